// The console routines on a real terminal: console_demo (tests/e2e/programs)
// runs in a pseudo-terminal with the POSIX back end. Its banner, prompts and
// line edit must show in method 0 and in the direct methods, typed keys must
// reach the editor, and the terminal must come back in its normal mode
// however the program ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "pty.h"

namespace {

using e2e::Pty;
namespace key = e2e::key;

const char* const kDemo = KRV_TEST_BIN_DIR "/console_demo";

// krvdisp "" leaves KRVDISP unset; method_arg "" gives no second parameter.
bool start_demo(Pty& t, const std::string& way_out, const std::string& krvdisp,
                const std::string& method_arg = "") {
    std::vector<std::string> argv = {kDemo, way_out};
    if (!method_arg.empty()) argv.push_back(method_arg);
    std::vector<std::string> env;
    if (!krvdisp.empty()) env.push_back("KRVDISP=" + krvdisp);
    return t.start(argv, env);
}

// Accept every prompt with its default up to the closing message.
bool answer_defaults(Pty& t) {
    if (!t.wait_for("Your name: nobody")) return false;
    t.type(key::Enter);
    if (!t.wait_for("Go on (Y/N)? ")) return false;
    t.type("n");
    if (!t.wait_for("Edit: hello world")) return false;
    t.type(key::Enter);
    return t.wait_for("All done - hit any key");
}

void expect_restored(Pty& t) {
    EXPECT_TRUE(t.modes().normal()) << to_string(t.modes());
    EXPECT_EQ(t.modes(), t.initial_modes())
        << "now: " << to_string(t.modes()) << "\nbefore: " << to_string(t.initial_modes());
}

struct MethodCase {
    const char* krvdisp;
    const char* method_arg;
    unsigned method;
};
const MethodCase kMethods[] = {
    {"", "", 0},    // no KRVDISP: method 0, the ANSI stream
    {"V", "", 4},   // VGA, the text buffer painted as cells
    {"d", "C", 2},  // the command line chooses CGA
};

TEST(ConsoleDemo, BannerPromptsAndEditInEachMethod) {
    for (const MethodCase& m : kMethods) {
        SCOPED_TRACE(std::string("KRVDISP=") + m.krvdisp + " argument " + m.method_arg);
        Pty t;
        ASSERT_TRUE(start_demo(t, "ok", m.krvdisp, m.method_arg));
        ASSERT_TRUE(t.wait_for("console_demo - the console routines on a real terminal"));
        EXPECT_EQ(t.row(1), "Screen method " + std::to_string(m.method) + ", 80x25");
        // The program's name is in the highlight role (bold white on
        // black), the rest of the line in the normal role.
        e2e::Cell hl = t.cell(0, 0), normal = t.cell(15, 0);
        EXPECT_TRUE(hl.bold || hl.fg == 15) << "fg " << hl.fg;
        EXPECT_FALSE(normal.bold || normal.fg == 15) << "fg " << normal.fg;

        ASSERT_TRUE(t.wait_for("Your name: nobody"));
        EXPECT_FALSE(t.modes().echo || t.modes().icanon || t.modes().isig)
            << "raw while reading keys: " << to_string(t.modes());
        EXPECT_EQ(t.cursor_row(), 3);
        EXPECT_EQ(t.cursor_col(), 11);  // on the first letter of the default
        t.type("Ada");                  // overwrites "nob"
        t.type(key::CtrlEnd);           // cuts "ody"
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Hello, Ada"));
        EXPECT_EQ(t.row(4), "Hello, Ada");

        ASSERT_TRUE(t.wait_for("Go on (Y/N)? "));
        t.type("x");
        ASSERT_TRUE(t.wait_for("Y or N answer required: "));
        t.type("y");
        ASSERT_TRUE(t.wait_for("Answer: yes"));

        ASSERT_TRUE(t.wait_for("Edit: hello world"));
        EXPECT_EQ(t.row(t.cursor_row()), "Edit: hello world");
        EXPECT_EQ(t.cursor_col(), 6);  // on the first letter
        t.type(key::End);
        t.type(" there");
        t.type(key::Home);
        t.type(key::Del);
        t.type(key::Ins);
        ASSERT_TRUE(t.wait_for("INSERT  ON"));
        t.type("J");
        ASSERT_TRUE(t.wait_for("Edit: Jello world there"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Edited: [Jello world there] key 0x000D"));

        ASSERT_TRUE(t.wait_for("All done - hit any key"));
        t.type(" ");
        EXPECT_EQ(t.wait_exit(), 0);
        expect_restored(t);
    }
}

TEST(ConsoleDemo, EscapeAbortsTheNamePrompt) {
    Pty t;
    ASSERT_TRUE(start_demo(t, "ok", ""));
    ASSERT_TRUE(t.wait_for("Your name: nobody"));
    t.type(key::Esc);
    ASSERT_TRUE(t.wait_for("*** Command aborted ***"));
    ASSERT_TRUE(t.wait_for("Hello, (aborted)"));
}

// Every way out hands the terminal back: the normal end (display_restore),
// exit(1) without it, and the two crash signals.
TEST(ConsoleDemo, TerminalRestoredAfterEveryEnd) {
    struct Case {
        const char* way_out;
        int status;
    } cases[] = {{"ok", 0}, {"fail", 1}, {"segv", 128 + SIGSEGV}, {"abort", 128 + SIGABRT}};
    for (const char* krvdisp : {"", "V"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.way_out) + " with KRVDISP=" + krvdisp);
            Pty t;
            ASSERT_TRUE(start_demo(t, c.way_out, krvdisp));
            ASSERT_TRUE(answer_defaults(t));
            EXPECT_FALSE(t.modes().echo || t.modes().icanon);
            t.type(" ");
            EXPECT_EQ(t.wait_exit(), c.status);
            expect_restored(t);
        }
    }
}

TEST(ConsoleDemo, TerminalRestoredAfterTerminationSignals) {
    for (const char* krvdisp : {"", "V"}) {
        for (int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + " with KRVDISP=" + krvdisp);
            Pty t;
            ASSERT_TRUE(start_demo(t, "ok", krvdisp));
            ASSERT_TRUE(t.wait_for("Your name: nobody"));
            EXPECT_FALSE(t.modes().echo || t.modes().icanon);
            t.send_signal(sig);
            EXPECT_EQ(t.wait_exit(), 128 + sig);  // restored, then ended by the signal
            expect_restored(t);
        }
    }
}

}  // namespace
