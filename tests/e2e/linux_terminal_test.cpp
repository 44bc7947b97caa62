// The programs in the terminals Linux users have: an 80x24 window (the
// status row is the terminal's last row in every method), a resize while a
// menu is up, the alternate screen of the direct methods and the shell's
// screen given back on every way out, the Alt/Meta key modes asked for and
// put back.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "listmakr_fixtures.h"

namespace {

using reports_test::numbered_catalog;
using reports_test::Session;
using reports_test::short_pages;
using stream_test::TempDir;

// Row r of a screen() text.
std::string text_row(const std::string& screen, int r) {
    size_t at = 0;
    for (int i = 0; i < r && at != std::string::npos; ++i) {
        at = screen.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    return screen.substr(at, screen.find('\n', at) - at);
}

constexpr uint16_t kMethods[] = {0, 4};  // method 0 and VGA

std::string method_name(uint16_t method) { return method == 0 ? "method 0" : "VGA"; }

std::function<void()> with_method(uint16_t method) {
    return [method] {
        short_pages();
        krv::cur_method = method;
        krv::use_colour = 1;
    };
}

// The listing of n files to the screen in one column, unsorted, started by
// the Enter at the sort-key prompt followed by extra.
bool screen_listing(Session& s, const std::string& extra = "") {
    if (!s.report("m", "multi-column listing")) return false;
    s.t.type("1\r");
    if (!s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? ")) return false;
    s.t.type("s");
    if (!s.select("")) return false;
    if (!s.t.wait_for("Enter/edit options separated by commas (none for unsorted) or ESC:"))
        return false;
    s.t.type("\r" + extra);
    return true;
}

TEST(LinuxTerminal, StatusRowPromptsAreOnTheLastRowOfA24RowTerminal) {
    for (uint16_t method : kMethods) {
        SCOPED_TRACE(method_name(method));
        {
            Session s;
            ASSERT_TRUE(s.start(numbered_catalog(5), with_method(method), {}, 24, 80));
            ASSERT_TRUE(screen_listing(s));
            ASSERT_TRUE(s.t.wait_for("Hit any key to return to menu..."));
            EXPECT_EQ(s.t.row(23).rfind("Hit any key to return to menu...", 0), 0u) << s.t.dump();
            s.t.type(" ");
            ASSERT_TRUE(s.back_at_menu());
        }
        {
            Session s;
            ASSERT_TRUE(s.start(numbered_catalog(300), with_method(method), {}, 24, 80));
            ASSERT_TRUE(screen_listing(s, "\x03"));
            ASSERT_TRUE(s.t.wait_for("Abort printing (Y/N)?"));
            EXPECT_EQ(s.t.row(23).rfind("Abort printing (Y/N)?", 0), 0u) << s.t.dump();
            s.t.type("y");
            ASSERT_TRUE(s.back_at_menu());
        }
        {
            TempDir dir;
            stream_test::make_config(dir / "TEST.CNF", method);
            stream_test::make_catalog(dir / "KORVINAL.DIR", numbered_catalog(4, 1));
            e2e::Pty t;
            ASSERT_TRUE(stream_test::start(t, dir, "halver", {}, 24, 80));
            ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
            t.type(e2e::key::Enter);
            for (const char* n : {"1", "2"}) {
                ASSERT_TRUE(t.wait_for(std::string("Enter/edit name for output database number ") + n + ":"));
                t.type(e2e::key::Enter);
            }
            ASSERT_TRUE(t.wait_for("space - toggle mark"));
            EXPECT_EQ(t.row(23).rfind("space - toggle mark, arrows or PgUp/PgDn - move", 0), 0u)
                << t.dump();
            t.type("a");
            ASSERT_TRUE(t.wait_for(" - hit any key"));
            EXPECT_NE(t.row(23).find(" - hit any key"), std::string::npos) << t.dump();
            t.type(" ");
            t.wait_exit();
        }
    }
}

TEST(LinuxTerminal, AResizeRepaintsWithNoNoticeInsideTheMenu) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(5), with_method(4)));
    const std::string menu = s.t.screen();
    ASSERT_NE(menu.find("Multi-column printing"), std::string::npos);
    s.t.resize(24, 80);
    s.t.settle(e2e::Millis(300));
    // The menu is painted again as it was (it ends above row 17).
    for (int r = 0; r < 18; ++r) EXPECT_EQ(s.t.row(r), text_row(menu, r)) << r;
    EXPECT_EQ(s.t.screen().find("Terminal"), std::string::npos) << s.t.dump();
    s.t.resize(25, 80);
    s.t.settle(e2e::Millis(300));
    EXPECT_EQ(s.t.screen(), menu) << s.t.dump();
    // A terminal too narrow: the notice on the status row, below the menu.
    s.t.resize(25, 70);
    ASSERT_TRUE(s.t.wait_for("Terminal 70x25: the screens need at least 80x24"));
    EXPECT_EQ(s.t.row(24).rfind("Terminal 70x25", 0), 0u) << s.t.dump();
    s.t.resize(25, 80);
    s.t.type("m");  // the menu still answers
    ASSERT_TRUE(s.t.wait_for("Enter/edit printer configuration file name:"));
}

// What the terminal showed before the program started, and where later
// text goes once it has ended.
const char* const kShellScreen = "\x1b[32mearlier output\x1b[0m\r\n$ listmakr\r\n";

void expect_shell_screen_back(e2e::Pty& t, int prompt_row) {
    EXPECT_EQ(t.row(0), "earlier output") << t.dump();
    EXPECT_EQ(t.row(1), "$ listmakr") << t.dump();
    EXPECT_EQ(t.cell(0, 0).fg, 2);  // its own colours too
    EXPECT_EQ(t.cursor_row(), prompt_row);
    EXPECT_EQ(t.cursor_col(), 0);
    t.shell_writes("$ ");
    e2e::Cell prompt = t.cell(0, prompt_row);
    EXPECT_EQ(prompt.text, "$");
    EXPECT_EQ(prompt.fg, -1);  // the terminal's own colours
    EXPECT_EQ(prompt.bg, -1);
    EXPECT_FALSE(prompt.bold || prompt.reverse || prompt.blink);
}

TEST(LinuxTerminal, ADirectMethodGivesTheShellScreenBackOnEveryWayOut) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "quit" : "SIGTERM");
        Session s;
        s.t.shell_writes(kShellScreen);
        // KRVDISP: the banner too is drawn in VGA, before the configuration is read.
        ASSERT_TRUE(s.start(numbered_catalog(5), with_method(4), {"KRVDISP=V"}));
        EXPECT_EQ(s.t.screen().find("earlier output"), std::string::npos);
        if (way == 0) {
            s.t.type("\x11");  // ^Q quick quit
        } else {
            s.t.send_signal(SIGTERM);
        }
        s.t.wait_exit();
        expect_shell_screen_back(s.t, 2);
        EXPECT_TRUE(s.t.modes().normal());
    }
}

TEST(LinuxTerminal, ALastMessageOfADirectMethodStaysOnTheShellScreen) {
    TempDir dir;
    stream_test::make_config(dir / "TEST.CNF", 4);
    stream_test::make_catalog(dir / "KORVINAL.DIR", numbered_catalog(4, 1));
    e2e::Pty t;
    t.shell_writes(kShellScreen);
    ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {}, 25, 80, {"KRVDISP=V"}));
    ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
    t.type(e2e::key::Enter);
    ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
    t.type(e2e::key::Enter);
    EXPECT_EQ(t.wait_exit(), 0);
    // The screen handed back, then "** Done **" written: that line is kept.
    EXPECT_EQ(t.row(0), "earlier output") << t.dump();
    EXPECT_EQ(t.row(1), "$ listmakr");
    EXPECT_EQ(t.row(2), "** Done **") << t.dump();
    EXPECT_EQ(t.cursor_row(), 3);
    EXPECT_EQ(t.cursor_col(), 0);
}

TEST(LinuxTerminal, MethodZeroEndsOnAFreshLineWithPlainAttributes) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(5), with_method(0)));
    s.t.type("\x11");
    EXPECT_EQ(s.t.wait_exit(), 0);
    int row = s.t.cursor_row();
    EXPECT_EQ(s.t.cursor_col(), 0);
    s.t.shell_writes("$ ");
    EXPECT_EQ(s.t.cell(0, row).fg, -1);
    EXPECT_EQ(s.t.cell(0, row).bg, -1);
}

TEST(LinuxTerminal, AltAndMetaKeyModesAreAskedForAndPutBack) {
    const std::string ask = "\x1b[?1036;1039s\x1b[?1036;1039h";
    const std::string back = "\x1b[?1036;1039r";
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "quit" : "SIGTERM");
        Session s;
        ASSERT_TRUE(s.start(numbered_catalog(5), with_method(4)));
        EXPECT_NE(s.t.output().find(ask), std::string::npos);
        EXPECT_EQ(s.t.output().find(back), std::string::npos);
        if (way == 0) {
            s.t.type("\x11");
        } else {
            s.t.send_signal(SIGTERM);
        }
        s.t.wait_exit();
        size_t at = s.t.output().rfind(back);
        ASSERT_NE(at, std::string::npos);
        EXPECT_GT(at, s.t.output().find(ask));
    }
}

}  // namespace
