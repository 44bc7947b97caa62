// The POSIX back end on a real terminal (a pseudo-terminal rendered by
// libvterm), through tests/e2e/programs/platform_probe: raw mode and its
// restore on every way out, SIGINT as Ctrl-Break, painted cells and
// colours, the size notice, the shell's normal mode, mouse reporting.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "pty.h"

namespace {

using e2e::Pty;

const char* const kProbe = KRV_TEST_BIN_DIR "/platform_probe";

void expect_restored(Pty& t) {
    EXPECT_TRUE(t.modes().normal()) << to_string(t.modes());
    EXPECT_EQ(t.modes(), t.initial_modes()) << "now: " << to_string(t.modes());
}

TEST(PlatformTerminal, RawWhileRunningAndBackAfterANormalEnd) {
    Pty t;
    ASSERT_TRUE(t.start({kProbe, "keys"}));
    ASSERT_TRUE(t.wait_for("ready"));
    auto m = t.modes();
    EXPECT_FALSE(m.echo || m.icanon || m.isig || m.iexten || m.ixon || m.icrnl) << to_string(m);
    EXPECT_TRUE(m.opost && m.onlcr);  // output processing stays on
    t.type(
        "\x1b[1;5D"
        "\xc3\xa9"
        "\x13");
    ASSERT_TRUE(t.wait_for("key 7300"));
    ASSERT_TRUE(t.wait_for("key 0082"));
    ASSERT_TRUE(t.wait_for("key 0013"));  // Ctrl-S: no flow control
    t.type("q");
    EXPECT_EQ(t.wait_exit(), 0);
    expect_restored(t);
}

// A slow link: the bytes of an arrow key 200 ms apart are one key when
// ESCDELAY allows 300 ms, and Esc, '[', 'A' with the default timeout.
TEST(PlatformTerminal, EscdelaySetsTheLoneEscTimeout) {
    struct Case {
        std::vector<std::string> env;
        const char* first;
    } cases[] = {{{"ESCDELAY=300"}, "key 4800"}, {{}, "key 001B"}};
    for (const Case& c : cases) {
        Pty t;
        ASSERT_TRUE(t.start({kProbe, "keys"}, c.env));
        ASSERT_TRUE(t.wait_for("ready"));
        t.type("\x1b");  // waits 150 ms after an Esc
        t.settle(e2e::Millis(50));
        t.type("[A");
        ASSERT_TRUE(t.wait_for(c.first));
        if (c.env.empty()) ASSERT_TRUE(t.wait_for("key 0041"));
        t.type("q");
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

TEST(PlatformTerminal, SigintWithoutHandlerEndsWithStatusOne) {
    Pty t;
    ASSERT_TRUE(t.start({kProbe, "keys"}));
    ASSERT_TRUE(t.wait_for("ready"));
    t.send_signal(SIGINT);
    EXPECT_EQ(t.wait_exit(), 1);
    expect_restored(t);
}

TEST(PlatformTerminal, SigintAndCtrlCRunTheBreakHandler) {
    Pty t;
    ASSERT_TRUE(t.start({kProbe, "break"}));
    ASSERT_TRUE(t.wait_for("ready"));
    t.send_signal(SIGINT);
    t.type("a");
    ASSERT_TRUE(t.wait_for("key 0061 breaks 1"));
    t.type("s");
    ASSERT_TRUE(t.wait_for("polling"));
    t.type("\x03");  // function 0Bh finds the Ctrl-C and runs the handler
    ASSERT_TRUE(t.wait_for("status 0 breaks 2"));
    t.type("q");
    EXPECT_EQ(t.wait_exit(), 0);
    expect_restored(t);
}

TEST(PlatformTerminal, RestoredAfterSignalsAndCrashes) {
    struct Way {
        const char* mode;
        int signal;  // sent by the test, 0: the program crashes by itself
        int expect_signal;
    };
    const Way ways[] = {{"keys", SIGTERM, SIGTERM},
                        {"keys", SIGHUP, SIGHUP},
                        {"crash", 0, SIGSEGV},
                        {"abort", 0, SIGABRT}};
    for (const Way& w : ways) {
        SCOPED_TRACE(std::string(w.mode) + " " + std::to_string(w.expect_signal));
        Pty t;
        ASSERT_TRUE(t.start({kProbe, w.mode}));
        ASSERT_TRUE(t.wait_for("ready"));
        if (w.signal) {
            t.send_signal(w.signal);
        } else {
            t.type("x");
        }
        int status = t.wait_exit();
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers end a crashing program from their own report.
        if (!w.signal) {
            EXPECT_NE(status, 0);
        } else {
            EXPECT_EQ(t.term_signal(), w.expect_signal);
        }
#else
        (void)status;
        EXPECT_EQ(t.term_signal(), w.expect_signal);
#endif
        expect_restored(t);
    }
}

TEST(PlatformTerminal, DirectCellsArePaintedWithTheirColours) {
    Pty t;
    ASSERT_TRUE(t.start({kProbe, "direct"}));
    ASSERT_TRUE(t.wait_for("Hello"));
    e2e::Cell corner = t.cell(0, 0), h = t.cell(0, 2);
    EXPECT_EQ(corner.text, "\xe2\x95\x94");  // ╔
    EXPECT_EQ(t.cell(1, 0).text, "\xe2\x95\x90");
    EXPECT_TRUE(corner.bold || corner.fg == 11) << corner.fg;  // bright yellow
    EXPECT_EQ(corner.bg, 4);                                   // blue
    EXPECT_EQ(h.fg, 0);
    EXPECT_EQ(h.bg, 7);
    EXPECT_EQ(t.row(24), "last row");
    EXPECT_EQ(t.cursor_row(), 2);
    EXPECT_EQ(t.cursor_col(), 5);
    t.type("x");
    ASSERT_TRUE(t.wait_for("World"));
    ASSERT_TRUE(t.wait_for("teletype"));
    EXPECT_EQ(t.row(3), "teletype");
    EXPECT_EQ(t.cursor_row(), 4);  // the line feed was CR LF
    EXPECT_EQ(t.cursor_col(), 0);
    t.type("x");
    EXPECT_EQ(t.wait_exit(), 0);
    expect_restored(t);
}

// A terminal too small for the layouts is named on its last row (the status
// row) at the start and after every resize, never at the cursor.
TEST(PlatformTerminal, TooSmallATerminalIsNamedOnTheStatusRow) {
    const std::string notice = "Terminal 70x20: the screens need at least 80x24";
    {
        Pty t;  // method 0
        ASSERT_TRUE(t.start({kProbe, "keys"}, {}, "", 20, 70));
        ASSERT_TRUE(t.wait_for("ready"));
        EXPECT_EQ(t.row(19).rfind(notice, 0), 0u) << t.dump();
        EXPECT_EQ(t.row(0), "ready");
        EXPECT_EQ(t.cursor_row(), 1);  // the cursor is put back
        t.resize(24, 80);              // big enough: the notice goes
        t.type("a");
        ASSERT_TRUE(t.wait_for("key 0061"));
        EXPECT_EQ(t.screen().find("Terminal"), std::string::npos) << t.dump();
        t.resize(22, 70);  // too small again: named again, with the new size
        t.type("b");
        ASSERT_TRUE(t.wait_for("Terminal 70x22"));
        EXPECT_EQ(t.row(21).rfind("Terminal 70x22", 0), 0u) << t.dump();
        t.type("q");
        EXPECT_EQ(t.wait_exit(), 0);
    }
    {
        Pty t;  // method 0, a clear before the banner: on the last row again
        ASSERT_TRUE(t.start({kProbe, "clear"}, {}, "", 20, 70));
        ASSERT_TRUE(t.wait_for("ready"));
        EXPECT_EQ(t.row(0), "banner");
        EXPECT_EQ(t.row(19).rfind(notice, 0), 0u) << t.dump();
        EXPECT_EQ(t.cursor_row(), 2);
        t.type("q");
        EXPECT_EQ(t.wait_exit(), 0);
    }
    {
        Pty t;  // direct: over the last row until a key is read
        ASSERT_TRUE(t.start({kProbe, "direct"}, {}, "", 20, 70));
        ASSERT_TRUE(t.wait_for("Hello"));
        ASSERT_TRUE(t.wait_for(notice));
        EXPECT_EQ(t.row(19).rfind(notice, 0), 0u) << t.dump();
        EXPECT_EQ(t.cursor_row(), 2);  // the cursor is put back
        t.type("x");
        ASSERT_TRUE(t.wait_gone("Terminal 70x20"));
        EXPECT_EQ(t.row(19), "");  // the row under the notice painted again
        t.type("x");
        EXPECT_EQ(t.wait_exit(), 0);
    }
    {
        Pty t;  // a terminal of 80x24 needs no notice
        ASSERT_TRUE(t.start({kProbe, "keys"}, {}, "", 24, 80));
        ASSERT_TRUE(t.wait_for("ready"));
        t.settle();
        EXPECT_EQ(t.screen().find("Terminal"), std::string::npos) << t.dump();
        t.type("q");
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

TEST(PlatformTerminal, ShellRunsInNormalModeWithThePrompt) {
    Pty t;
    ASSERT_TRUE(t.start({kProbe, "shell"}, {"COMSPEC=/bin/sh", "ENV"}));
    ASSERT_TRUE(t.wait_for("ready"));
    t.type("x");
    ASSERT_TRUE(t.wait_for("EXIT to return>"));
    EXPECT_TRUE(t.modes().normal()) << to_string(t.modes());
    t.type("exit\r");
    ASSERT_TRUE(t.wait_for("back 0"));
    EXPECT_FALSE(t.modes().echo || t.modes().icanon) << to_string(t.modes());
    t.type("q");
    EXPECT_EQ(t.wait_exit(), 0);
    expect_restored(t);

    Pty u;  // a command processor that cannot be started
    ASSERT_TRUE(u.start({kProbe, "shell"}, {"COMSPEC=/nonexistent/command"}));
    ASSERT_TRUE(u.wait_for("ready"));
    u.type("x");
    ASSERT_TRUE(u.wait_for("back 1"));
    u.type("q");
    EXPECT_EQ(u.wait_exit(), 0);
}

TEST(PlatformTerminal, MouseReportingOnAndOff) {
    Pty t;
    ASSERT_TRUE(t.start({kProbe, "mouse"}));
    ASSERT_TRUE(t.wait_for("mouse FFFF"));
    EXPECT_NE(t.output().find("\x1b[?1006h"), std::string::npos);
    t.type(
        "\x1b[<35;10;5M\x1b[<35;12;7M\x1b[<0;12;7M\x1b[<0;12;7m"
        "a");
    ASSERT_TRUE(t.wait_for("key 61 left 1 right 0 dx 16 dy 16"));
    t.type("q");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_NE(t.output().find("\x1b[?1006l"), std::string::npos);
    expect_restored(t);

    Pty u;
    ASSERT_TRUE(u.start({kProbe, "mouse"}, {"TERM=dumb"}));
    ASSERT_TRUE(u.wait_for("mouse 0000"));
    u.type("q");
    EXPECT_EQ(u.wait_exit(), 0);
}

// keyprobe names every kind of mouse report, the wheel and a motion
// without a button among them.
TEST(PlatformTerminal, KeyprobeNamesTheMouseReports) {
    Pty t;
    ASSERT_TRUE(t.start({KRV_BIN_DIR "/keyprobe", "-m"}));
    ASSERT_TRUE(t.wait_for("press keys"));
    t.type("\x1b[<35;3;4M");
    ASSERT_TRUE(t.wait_for("mouse move, no button, at 2,3"));
    t.type("\x1b[<32;5;4M");
    ASSERT_TRUE(t.wait_for("mouse move, button 0 held, at 4,3"));
    t.type("\x1b[<64;5;4M");
    ASSERT_TRUE(t.wait_for("mouse wheel up at 4,3"));
    t.type("\x1b[<65;5;4M");
    ASSERT_TRUE(t.wait_for("mouse wheel down at 4,3"));
    t.type("\x1b[<2;5;4M");
    ASSERT_TRUE(t.wait_for("mouse button 2 press at 4,3"));
    t.type("q");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_NE(t.output().find("\x1b[?1006l"), std::string::npos);  // reporting off again
}

// A typed character outside ASCII is named by its glyph, once: the UTF-8
// the terminal sent comes back as the same UTF-8, with its code page 437 code.
TEST(PlatformTerminal, KeyprobeNamesACharacterByItsGlyph) {
    Pty t;
    ASSERT_TRUE(t.start({KRV_BIN_DIR "/keyprobe"}));
    ASSERT_TRUE(t.wait_for("press keys"));
    t.type("\xc3\xa9");
    ASSERT_TRUE(t.wait_for("(CP437 0x82)"));
    EXPECT_NE(t.screen().find("key 0x0082  '\xc3\xa9' (CP437 0x82)"), std::string::npos)
        << t.screen();
    t.type("q");
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
