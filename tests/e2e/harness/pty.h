// End-to-end test helper: runs a program in a pseudo-terminal and reads its
// screen as a terminal emulator (libvterm) renders it.
//
// A test reads like a user at the terminal:
//
//     e2e::Pty t;
//     t.start({KRV_BIN_DIR "/listmakr"}, {"KRVICNF=x.cnf"}, dir);
//     ASSERT_TRUE(t.wait_for("Main menu"));
//     t.type(e2e::key::Down);
//     t.type("q");
//     EXPECT_EQ(t.wait_exit(), 0);
//     EXPECT_TRUE(t.modes().normal());
//
// Everything is single-threaded: the program's output is read and fed to
// the emulator whenever the helper waits, types or is asked for the screen.
// Several Pty objects may run side by side, each used by one thread.
// Every wait is bounded; a wait that runs out fails the running test
// (gtest ADD_FAILURE, reported at the test's line) with a dump of the
// screen and returns false, so a test never hangs. The destructor kills a program that is still
// running.
//
// The pseudo-terminal's slave side stays open in the test process, so its
// terminal modes can be read after the program has ended: that is how the
// tests check that a program hands the terminal back in its normal mode.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

using Millis = std::chrono::milliseconds;
inline constexpr Millis kDefaultTimeout{30000};

// Keys as xterm sends them in its normal (not application) cursor mode.
namespace key {
inline constexpr const char* Enter = "\r";
inline constexpr const char* Esc = "\x1b";
inline constexpr const char* Tab = "\t";
inline constexpr const char* Backspace = "\x7f";
inline constexpr const char* Up = "\x1b[A";
inline constexpr const char* Down = "\x1b[B";
inline constexpr const char* Right = "\x1b[C";
inline constexpr const char* Left = "\x1b[D";
inline constexpr const char* Home = "\x1b[H";
inline constexpr const char* End = "\x1b[F";
inline constexpr const char* Ins = "\x1b[2~";
inline constexpr const char* Del = "\x1b[3~";
inline constexpr const char* PgUp = "\x1b[5~";
inline constexpr const char* PgDn = "\x1b[6~";
inline constexpr const char* CtrlLeft = "\x1b[1;5D";
inline constexpr const char* CtrlRight = "\x1b[1;5C";
inline constexpr const char* CtrlEnd = "\x1b[1;5F";
inline constexpr const char* F1 = "\x1bOP";
inline constexpr const char* F2 = "\x1bOQ";
inline constexpr const char* F3 = "\x1bOR";
inline constexpr const char* F4 = "\x1bOS";
inline constexpr const char* F5 = "\x1b[15~";
inline constexpr const char* F6 = "\x1b[17~";
inline constexpr const char* F7 = "\x1b[18~";
inline constexpr const char* F8 = "\x1b[19~";
inline constexpr const char* F9 = "\x1b[20~";
inline constexpr const char* F10 = "\x1b[21~";
// Function key n (1-12).
std::string F(int n);
// Ctrl+letter: the control byte (Ctrl('c') is "\x03").
std::string Ctrl(char letter);
// Alt+letter: Esc followed by the letter, as xterm sends it with metaSendsEscape.
std::string Alt(char letter);
}  // namespace key

// One screen cell as the emulator holds it. Colours are palette indexes
// (0-7 for SGR 30-37/40-47, 8-15 for the bright forms 90-97/100-107);
// -1 is the terminal's default colour.
struct Cell {
    std::string text;  // the character as UTF-8 ("" for an empty cell)
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
};

// The input modes of the pseudo-terminal that raw mode changes.
struct TermModes {
    bool echo = false;
    bool icanon = false;
    bool isig = false;
    bool iexten = false;
    bool ixon = false;
    bool icrnl = false;
    bool opost = false;
    bool onlcr = false;
    // A terminal as a shell expects it: echo, line editing, key signals.
    bool normal() const { return echo && icanon && isig; }
    bool operator==(const TermModes&) const = default;
};
std::string to_string(const TermModes& m);

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Start argv[0] (a path) in a new pseudo-terminal of rows x cols. The
    // program's environment is PATH, HOME, TERM=xterm, LANG=C.UTF-8 and the
    // sanitizer option variables of the test process, then each entry of
    // env: "NAME=value" sets, "NAME" alone removes. cwd "" keeps the test's
    // working directory. Returns false (and fails the test) when the
    // program cannot be started. One program per Pty object.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               const std::string& cwd = "", int rows = 25, int cols = 80,
               std::source_location at = std::source_location::current());

    // Bytes another program (the shell) writes to the terminal: before
    // start, what the terminal shows when the program begins; after the
    // program has ended, a way to see how it left the terminal (the
    // attributes later text gets, where the cursor is).
    void shell_writes(const std::string& bytes);

    // Send bytes as typed keys. When they end with Esc, waits past the
    // programs' lone-Esc timeout afterwards, as a person would, so the Esc
    // is not taken as the start of the next key's sequence. Type only once
    // the program shows that it waits (wait_for its prompt): keys typed
    // before it sets raw mode are echoed by the terminal and may be lost.
    void type(const std::string& bytes, std::source_location at = std::source_location::current());

    // Wait until the screen shows text: within one row, where blanks in text
    // match blank cells (also at a row's end); a text with "\n" is matched
    // against screen().
    bool wait_for(const std::string& text, Millis timeout = kDefaultTimeout,
                  std::source_location at = std::source_location::current());
    // Wait until the screen no longer contains text.
    bool wait_gone(const std::string& text, Millis timeout = kDefaultTimeout,
                   std::source_location at = std::source_location::current());
    // Wait until done() holds; what names the wait in the failure message.
    bool wait_until(const std::function<bool()>& done, const std::string& what,
                    Millis timeout = kDefaultTimeout,
                    std::source_location at = std::source_location::current());
    // Read output for a while (for "nothing more happens" checks).
    void settle(Millis quiet = Millis(200));

    // The screen as text: row n with trailing blanks removed, the whole
    // screen as rows joined by "\n", one cell, the cursor position.
    std::string row(int n);
    std::string screen();
    Cell cell(int col, int row);
    int cursor_row() { return cursor(true); }
    int cursor_col() { return cursor(false); }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // The screen framed with row numbers and the cursor, for messages.
    std::string dump();

    // Every byte the program has written so far, as received.
    const std::string& output();

    // Change the terminal size (the program gets SIGWINCH).
    void resize(int rows, int cols);
    void send_signal(int sig);

    // Wait for the program to end. Returns its exit code, 128 + signal
    // number when a signal ended it, -1 (and a test failure) on timeout.
    int wait_exit(Millis timeout = kDefaultTimeout,
                  std::source_location at = std::source_location::current());
    bool running();
    int term_signal() const { return term_signal_; }  // 0 unless a signal ended it
    int pid() const { return pid_; }                  // the program's process, -1 before start

    // The pseudo-terminal's modes now (also after the program has ended)
    // and as they were before the program started.
    TermModes modes() const;
    const TermModes& initial_modes() const { return initial_modes_; }

private:
    bool pump(Millis wait);  // read what is there (waiting at most wait); true if any
    void drain();
    std::string row_cells(int n);  // the whole row, blanks kept
    bool shows(const std::string& text);
    int cursor(bool want_row);
    bool reap(bool block);
    void kill_child();
    void feed(const char* bytes, size_t n);

    int master_ = -1;
    int slave_ = -1;
    int pid_ = -1;
    int exit_status_ = -1;
    int term_signal_ = 0;
    int rows_ = 25;
    int cols_ = 80;
    VTerm* vt_ = nullptr;
    VTermScreen* vts_ = nullptr;
    std::string output_;
    std::string before_start_;
    TermModes initial_modes_;
};

}  // namespace e2e
