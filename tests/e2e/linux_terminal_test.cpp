// The programs in the terminals Linux users have: an 80x24 window (the
// status row is the terminal's last row in every method), a resize while a
// menu is up, the alternate screen of the direct methods and the shell's
// screen given back on every way out, the Alt/Meta key modes asked for and
// put back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "listmakr_fixtures.h"
#include "platform/core/cp437.h"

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
                ASSERT_TRUE(t.wait_for(std::string("Enter/edit name for output database number ") +
                                       n + ":"));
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

// A listing that scrolls the screen is sent as terminal scrolls in VGA:
// what the terminal shows in the end is what method 0 shows.
TEST(LinuxTerminal, AScrollingListingLooksTheSameInVgaAsInMethodZero) {
    std::string screens[2];
    for (uint16_t method : kMethods) {
        Session s;
        ASSERT_TRUE(s.start(numbered_catalog(60), with_method(method)));
        ASSERT_TRUE(screen_listing(s));
        ASSERT_TRUE(s.t.wait_for("Hit any key to return to menu..."));
        s.t.settle();
        screens[method ? 1 : 0] = s.t.screen();
        if (method)
            EXPECT_NE(s.t.output().find("\x1b"
                                        "D"),
                      std::string::npos);
        s.t.type(" ");
        ASSERT_TRUE(s.back_at_menu());
    }
    EXPECT_EQ(screens[1], screens[0]);
}

// The painter's scrolls leave the terminal showing the text buffer cell for
// cell: glyph, colours, intensity and blink, after hundreds of steps of
// lines scrolled in, rows of a box moved up and down and cells changed;
// on a larger terminal the cells beyond the buffer stay blank in the
// terminal's own colours.
TEST(LinuxTerminal, ScrollsLeaveTheTerminalShowingTheBufferCellForCell) {
    constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const struct { int rows, cols; } sizes[] = {{25, 80}, {30, 100}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        TempDir dir;
        e2e::Pty t;
        ASSERT_TRUE(t.start({KRV_TEST_BIN_DIR "/platform_probe", "scroll", dir / "CELLS"}, {}, "",
                            size.rows, size.cols));
        ASSERT_TRUE(t.wait_for("done"));
        t.settle();
        const std::string cells = stream_test::read_file(dir / "CELLS");
        ASSERT_EQ(cells.size(), 25u * 80u * 2u);
        EXPECT_NE(t.output().find("\x1b"
                                  "D"),
                  std::string::npos);
        EXPECT_NE(t.output().find("\x1b"
                                  "M"),
                  std::string::npos);
        int wrong = 0;
        for (int r = 0; r < size.rows; ++r) {
            for (int c = 0; c < size.cols; ++c) {
                e2e::Cell got = t.cell(c, r);
                if (got.text.empty()) got.text = " ";
                e2e::Cell want;
                want.text = " ";
                if (r < 25 && c < 80) {
                    uint8_t ch = static_cast<uint8_t>(cells[(r * 80 + c) * 2]);
                    uint8_t attr = static_cast<uint8_t>(cells[(r * 80 + c) * 2 + 1]);
                    want.text.clear();
                    plat::cp437::append_cell(want.text, ch, true);
                    want.fg = kPcToAnsi[attr & 7] + (attr & 0x08 ? 8 : 0);
                    want.bg = kPcToAnsi[(attr >> 4) & 7];
                    want.bold = (attr & 0x08) != 0;
                    want.blink = (attr & 0x80) != 0;
                }
                bool same = got.text == want.text && got.fg == want.fg && got.bg == want.bg &&
                            got.bold == want.bold && got.blink == want.blink && !got.reverse;
                if (!same && ++wrong <= 5)
                    ADD_FAILURE() << "row " << r << " col " << c << ": shows '" << got.text
                                  << "' fg " << got.fg << " bg " << got.bg << ", the buffer holds '"
                                  << want.text << "' fg " << want.fg << " bg " << want.bg;
            }
        }
        EXPECT_EQ(wrong, 0) << t.dump();
        t.type("x");
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

TEST(LinuxTerminal, AResizeRepaintsWithNoNoticeInsideTheMenu) {
    for (uint16_t method : kMethods) {
        SCOPED_TRACE(method_name(method));
        Session s;
        ASSERT_TRUE(s.start(numbered_catalog(5), with_method(method)));
        s.t.settle();
        const std::string menu = s.t.screen();
        ASSERT_NE(menu.find("Multi-column printing"), std::string::npos);
        s.t.resize(24, 80);
        s.t.settle(e2e::Millis(300));
        // The menu is painted again as it was (it ends above row 17).
        for (int r = 0; r < 18; ++r)
            EXPECT_EQ(s.t.row(r), text_row(menu, r)) << r << "\n" << s.t.dump();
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
}

// Turning "Use Mouse" off switches the terminal's mouse reporting off at
// once, while the program runs on.
TEST(LinuxTerminal, MouseReportingStopsWhenUseMouseIsTurnedOff) {
    const std::string on = "\x1b[?1000h", off = "\x1b[?1000l";
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(5), [] {
        with_method(4)();
        krv::use_mouse = 1;
    }));
    ASSERT_NE(s.t.output().find(on), std::string::npos);
    s.t.type("o");
    ASSERT_TRUE(s.t.wait_for("Primary Configuration Menu"));
    s.t.type("m");
    ASSERT_TRUE(s.t.wait_for("Screen, keyboard and miscellaneous configuration"));
    s.t.settle();
    const size_t before = s.t.output().size();
    EXPECT_EQ(s.t.output().find(off), std::string::npos);
    s.t.type("m");  // Use Mouse: YES to NO
    ASSERT_TRUE(s.t.wait_until([&] { return s.t.output().find(off, before) != std::string::npos; },
                               "mouse reporting switched off"));
    EXPECT_EQ(s.t.output().find(on, before), std::string::npos);
    EXPECT_TRUE(s.t.running());
    s.t.type("\x1b\x1b");
    ASSERT_TRUE(s.back_at_menu());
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

// The scroll region a VGA listing leaves on the alternate screen is not
// the shell's: after quitting, lines written on the last row scroll the
// whole screen.
TEST(LinuxTerminal, TheShellsScreenScrollsWholeAfterAScrollingListing) {
    Session s;
    s.t.shell_writes(kShellScreen);
    ASSERT_TRUE(s.start(numbered_catalog(60), with_method(4), {"KRVDISP=V"}));
    ASSERT_TRUE(screen_listing(s));
    ASSERT_TRUE(s.t.wait_for("Hit any key to return to menu..."));
    ASSERT_NE(s.t.output().find("\x1b"
                                "D"),
              std::string::npos);
    s.t.type(" ");
    ASSERT_TRUE(s.back_at_menu());
    s.t.type("\x11");
    s.t.wait_exit();
    expect_shell_screen_back(s.t, 2);
    s.t.shell_writes("\x1b[25;1Hone\r\ntwo\r\n");
    // Two rows up: the shell's first two lines are gone, its prompt on top.
    EXPECT_EQ(s.t.row(0), "$") << s.t.dump();
    EXPECT_EQ(s.t.row(22), "one") << s.t.dump();
    EXPECT_EQ(s.t.row(23), "two");
    EXPECT_EQ(s.t.cursor_row(), 24);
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
    // The shell of "Push to DOS" and a stop get the terminal's own setting
    // too, and the program asks again when it takes the terminal back.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Push to DOS" : "SIGTSTP");
        Session s;
        ASSERT_TRUE(s.start(numbered_catalog(5), with_method(4), {"COMSPEC=/bin/sh", "ENV"}));
        const size_t before = s.t.output().size();
        auto sent_since = [&](const std::string& what, size_t from) {
            return [&s, what, from] { return s.t.output().find(what, from) != std::string::npos; };
        };
        if (way == 0) {
            s.t.type("s");
            ASSERT_TRUE(s.t.wait_for("EXIT to return>"));
        } else {
            s.t.send_signal(SIGTSTP);
        }
        ASSERT_TRUE(s.t.wait_until(sent_since(back, before), "the setting put back"));
        const size_t away = s.t.output().find(back, before);
        if (way == 0) {
            s.t.type("exit\r");
        } else {
            s.t.send_signal(SIGCONT);
        }
        ASSERT_TRUE(s.t.wait_until(sent_since(ask, away), "the modes asked for again"));
        ASSERT_TRUE(s.t.wait_for("Listmakr Main Menu"));
        s.t.type("\x11");
        s.t.wait_exit();
    }
}

// Texts holding escape sequences: a volume comment that would clear the
// screen, a file comment that would set the window title (its bell shows
// as the glyph of 0x07, a bullet, as every byte of a text on the screen).
const char* const kCommandsInTexts = R"(
disk ONE
id comment="\x1b[2J\x1b[Hvolume note"
file A.TXT 1 1990-01-01 10:00:00 comment="\x1b]0;pwned\x07file note"
)";
const std::string kEscGlyph = "\xe2\x86\x90";  // code page 437's 0x1B: a left arrow

// No text of a catalog or a comment file reaches a method-0 terminal as a
// command: its control bytes show as their glyphs, as in the direct methods.
TEST(LinuxTerminal, ControlBytesInTextsShowAsGlyphsInMethodZero) {
    Session s;
    auto settings = [] {
        short_pages();
        reports_test::names_and_notes();
        krv::cur_method = 0;
    };
    ASSERT_TRUE(s.start(kCommandsInTexts, settings));
    ASSERT_TRUE(screen_listing(s));
    ASSERT_TRUE(s.t.wait_for("Hit any key to return to menu..."));
    EXPECT_NE(s.t.screen().find(kEscGlyph + "]0;pwned\xe2\x80\xa2"
                                            "file note"),
              std::string::npos)
        << s.t.dump();
    s.t.type(" ");
    ASSERT_TRUE(s.back_at_menu());

    s.t.type("v");
    ASSERT_TRUE(s.t.wait_for("Enter option 0,1,2,3,U or ESC:"));
    s.t.type("0");
    ASSERT_TRUE(s.t.wait_for("Print volume comments and categories?"));
    s.t.type("y");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen"));
    s.t.type("s");
    ASSERT_TRUE(s.t.wait_for("Hit any key to return to menu..."));
    const std::string screen = s.t.screen();
    EXPECT_NE(screen.find(kEscGlyph + "[2J" + kEscGlyph + "[Hvolume note"), std::string::npos)
        << s.t.dump();
    EXPECT_NE(screen.find("ONE"), std::string::npos) << s.t.dump();  // not wiped
    EXPECT_EQ(s.t.output().find("\x1b]0;"), std::string::npos);      // no title was set
    s.t.type(" ");
    ASSERT_TRUE(s.back_at_menu());
}

TEST(LinuxTerminal, NoteloadPreviewShowsControlBytesAsGlyphs) {
    TempDir dir;
    stream_test::make_config(dir / "TEST.CNF");
    stream_test::make_catalog(dir / "KORVINAL.DIR", "disk ONE\nfile A.TXT 1 1990-01-01 10:00:00\n");
    stream_test::write_file(dir / "NOTES.TXT", "A        TXT \x1b[2J\x1b]0;pwned\x1b\\note\n");
    e2e::Pty t;
    ASSERT_TRUE(t.start({std::string(KRV_BIN_DIR) + "/noteload", "*", "*", "notes.txt"},
                        {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR"}, dir.path()));
    ASSERT_TRUE(t.wait_for("Strip high-bits from file? (Y/N):"));
    t.type(e2e::key::Enter);
    ASSERT_TRUE(t.wait_for("....+....1....+....2"));
    EXPECT_NE(t.screen().find("A        TXT " + kEscGlyph + "[2J" + kEscGlyph + "]0;pwned" +
                              kEscGlyph + "\\note"),
              std::string::npos)
        << t.dump();
    EXPECT_EQ(t.output().find("\x1b]0;"), std::string::npos);
}

// The screen is drawn on the controlling terminal whatever standard output
// is; without any terminal the program says so and ends with status 1.
TEST(LinuxTerminal, ARedirectedStandardOutputLeavesTheScreenOnTheTerminal) {
    Session s;
    reports_test::default_settings();
    stream_test::make_catalog(s.dir / "CAT.DIR", numbered_catalog(3));
    EXPECT_EQ(krv::write_config_file((s.dir / "TEST.CNF").c_str()), 0);
    const std::string cmd = "exec '" KRV_BIN_DIR "/listmakr' '*' CAT.DIR >OUT.TXT";
    ASSERT_TRUE(s.t.start({"/bin/sh", "-c", cmd}, {"KRVICNF=" + (s.dir / "TEST.CNF"), "KRVIDIR"},
                          s.dir.path()));
    ASSERT_TRUE(s.t.wait_for("Listmakr Main Menu"));
    s.t.type("\x11");
    EXPECT_EQ(s.t.wait_exit(), 0);
    EXPECT_TRUE(s.t.modes().normal());
    EXPECT_EQ(s.file("OUT.TXT"), "");

    const std::string alone =
        "setsid '" KRV_BIN_DIR "/listmakr' </dev/null >'" + (s.dir / "ALONE.TXT") + "' 2>&1";
    int status = std::system(alone.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(s.file("ALONE.TXT").find("listmakr: no terminal to draw on"), std::string::npos)
        << s.file("ALONE.TXT");
}

}  // namespace
