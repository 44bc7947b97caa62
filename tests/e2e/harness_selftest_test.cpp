// Checks of the pseudo-terminal helper itself, on /bin/sh and the usual
// command-line tools, so that a failing end-to-end test of a program points
// at the program and not at the helper.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "pty.h"

namespace {

using e2e::Millis;
using e2e::Pty;

// Run a shell script in a fresh terminal.
bool sh(Pty& t, const std::string& script, const std::vector<std::string>& env = {},
        const std::string& cwd = "", int rows = 25, int cols = 80) {
    return t.start({"/bin/sh", "-c", script}, env, cwd, rows, cols);
}

TEST(PtyHarness, TypedLineReachesProgramAndExitCodeComesBack) {
    Pty t;
    ASSERT_TRUE(sh(t, "printf 'name? '; read x; echo \"got <$x>\"; exit 3"));
    ASSERT_TRUE(t.wait_for("name?"));
    t.type("abc");
    t.type(e2e::key::Enter);
    ASSERT_TRUE(t.wait_for("got <abc>"));
    EXPECT_EQ(t.row(0), "name? abc");  // echoed by the terminal in its normal mode
    EXPECT_EQ(t.row(1), "got <abc>");
    EXPECT_EQ(t.wait_exit(), 3);
    EXPECT_EQ(t.term_signal(), 0);
}

TEST(PtyHarness, EnvironmentIsCleanAndOverridable) {
    setenv("KRVICNF", "/leaked/from/the/test/runner", 1);
    Pty t;
    ASSERT_TRUE(sh(t, "echo \"[$KRVX|$TERM|${KRVICNF-unset}|${HOME-nohome}|$(pwd)]\"",
                   {"KRVX=1", "HOME"}, "/tmp"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.row(0), "[1|xterm|unset|nohome|/tmp]");
    unsetenv("KRVICNF");
}

TEST(PtyHarness, ColoursAttributesAndGlyphsAsRendered) {
    Pty t;
    ASSERT_TRUE(sh(t,
                   "printf '\\033[2;3H\\033[1;5;33;44mX\\033[0mY\\033[97;45mZ\\033[0m"
                   "\\n\\342\\225\\224\\342\\225\\220\\342\\225\\227'"));
    EXPECT_EQ(t.wait_exit(), 0);
    e2e::Cell x = t.cell(2, 1);
    EXPECT_EQ(x.text, "X");
    EXPECT_EQ(x.fg, 3);
    EXPECT_EQ(x.bg, 4);
    EXPECT_TRUE(x.bold);
    EXPECT_TRUE(x.blink);
    e2e::Cell y = t.cell(3, 1);
    EXPECT_EQ(y.text, "Y");
    EXPECT_EQ(y.fg, -1);
    EXPECT_EQ(y.bg, -1);
    EXPECT_FALSE(y.bold || y.blink);
    e2e::Cell z = t.cell(4, 1);
    EXPECT_EQ(z.fg, 15);
    EXPECT_EQ(z.bg, 5);
    EXPECT_EQ(t.cell(0, 0).text, "");
    EXPECT_EQ(t.row(2), "╔═╗");
    // The raw stream keeps the bytes exactly as the program sent them.
    EXPECT_NE(t.output().find("\x1b[1;5;33;44mX\x1b[0mY"), std::string::npos);
}

TEST(PtyHarness, CursorAndScreenFollowTheProgram) {
    Pty t;
    ASSERT_TRUE(sh(t, "printf 'one\\ntwo\\033[10;20H'; read x", {}, "", 12, 40));
    ASSERT_TRUE(t.wait_until([&] { return t.cursor_row() == 9; }, "cursor on row 9"));
    EXPECT_EQ(t.cursor_col(), 19);
    EXPECT_EQ(t.screen(), "one\ntwo" + std::string(10, '\n'));
    EXPECT_EQ(t.rows(), 12);
    EXPECT_EQ(t.cols(), 40);
}

// Each typed key arrives as the bytes xterm sends; the program reads them
// in raw mode and prints them in hex.
TEST(PtyHarness, KeysArriveAsTerminalBytes) {
    Pty t;
    ASSERT_TRUE(sh(t, "stty raw -echo; echo ready; dd bs=1 count=13 2>/dev/null | od -An -tx1"));
    ASSERT_TRUE(t.wait_for("ready"));
    t.type(e2e::key::Up);
    t.type(e2e::key::F(5));
    t.type(e2e::key::Alt('x'));
    t.type(e2e::key::Ctrl('c'));
    t.type(e2e::key::F1);
    ASSERT_TRUE(t.wait_for("1b 5b 41 1b 5b 31 35 7e 1b 78 03 1b 4f"));
    EXPECT_EQ(t.wait_exit(), 0);
}

// The function keys and editing keys are those that the terminal database
// gives for xterm; the cursor keys are its normal-mode (CSI) forms.
TEST(PtyHarness, KeyTableAgreesWithTerminfo) {
    struct Row {
        const char* cap;
        std::string bytes;
    } rows[] = {
        {"kf1", e2e::key::F1},       {"kf2", e2e::key::F2},         {"kf3", e2e::key::F3},
        {"kf4", e2e::key::F4},       {"kf5", e2e::key::F5},         {"kf6", e2e::key::F6},
        {"kf7", e2e::key::F7},       {"kf8", e2e::key::F8},         {"kf9", e2e::key::F9},
        {"kf10", e2e::key::F10},     {"kf11", e2e::key::F(11)},     {"kf12", e2e::key::F(12)},
        {"kich1", e2e::key::Ins},    {"kdch1", e2e::key::Del},      {"kpp", e2e::key::PgUp},
        {"knp", e2e::key::PgDn},     {"kLFT5", e2e::key::CtrlLeft}, {"kRIT5", e2e::key::CtrlRight},
        {"kEND5", e2e::key::CtrlEnd}};
    for (const Row& r : rows) {
        std::string cmd = std::string("TERM=xterm tput ") + r.cap + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string got;
        for (int c; (c = fgetc(p)) != EOF;) got += static_cast<char>(c);
        pclose(p);
        EXPECT_EQ(got, r.bytes) << r.cap;
    }
}

TEST(PtyHarness, TerminalAnswersQueries) {
    Pty t;
    // A cursor position report comes back as a terminal sends it: ESC [ 3 ; 5 R.
    ASSERT_TRUE(sh(t,
                   "stty raw -echo; printf '\\033[3;5H\\033[6n'; "
                   "dd bs=1 count=6 2>/dev/null | od -An -tx1"));
    ASSERT_TRUE(t.wait_for("1b 5b 33 3b 35 52"));
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST(PtyHarness, ResizeReachesProgram) {
    Pty t;
    ASSERT_TRUE(sh(t, "stty size; read x; stty size"));
    ASSERT_TRUE(t.wait_for("25 80"));
    t.resize(30, 100);
    t.type(e2e::key::Enter);
    ASSERT_TRUE(t.wait_for("30 100"));
    EXPECT_EQ(t.wait_exit(), 0);
}

// The mode check must see a program that leaves the terminal raw.
TEST(PtyHarness, ModesAfterExitShowWhatTheProgramLeft) {
    {
        Pty t;
        ASSERT_TRUE(sh(t, "stty raw -echo; exit 0"));
        EXPECT_TRUE(t.initial_modes().normal()) << to_string(t.initial_modes());
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_FALSE(t.modes().echo);
        EXPECT_FALSE(t.modes().icanon);
        EXPECT_FALSE(t.modes().isig);
        EXPECT_NE(t.modes(), t.initial_modes());
    }
    {
        Pty t;
        ASSERT_TRUE(sh(t, "s=$(stty -g); stty raw -echo; stty \"$s\"; exit 1"));
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_TRUE(t.modes().normal());
        EXPECT_EQ(t.modes(), t.initial_modes()) << to_string(t.modes());
    }
}

TEST(PtyHarness, SignalsEndTheProgram) {
    for (int sig : {SIGTERM, SIGHUP, SIGKILL}) {
        Pty t;
        ASSERT_TRUE(t.start({"cat"}));
        t.type("x\r");
        ASSERT_TRUE(t.wait_for("x\nx"));  // echo, then cat's own copy
        t.send_signal(sig);
        EXPECT_EQ(t.wait_exit(), 128 + sig);
        EXPECT_EQ(t.term_signal(), sig);
    }
}

// Every wait is bounded and reports the screen when it runs out.
TEST(PtyHarness, TimeoutsFailTheTestWithTheScreen) {
    Pty t;
    ASSERT_TRUE(t.start({"cat"}));
    t.type("visible\r");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(t.wait_for("never shown", Millis(300))), "|visible");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(t.wait_exit(Millis(300)), -1), "did not end");
    EXPECT_FALSE(t.running());  // killed after the failed wait
}

TEST(PtyHarness, WaitStopsWhenTheProgramEnds) {
    Pty t;
    ASSERT_TRUE(sh(t, "echo bye; exit 2"));
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(t.wait_for("never shown", Millis(20000))),
                            "ended (status 2)");
}

TEST(PtyHarness, MissingProgramIsReported) {
    Pty t;
    ASSERT_TRUE(t.start({"/nonexistent/program"}));
    EXPECT_EQ(t.wait_exit(), 127);
    EXPECT_TRUE(t.wait_for("cannot run /nonexistent/program"));
}

}  // namespace
