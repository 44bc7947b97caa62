// The pseudo-terminal helper of pty.h: posix_openpt + fork for the child
// (by hand rather than forkpty, whose <pty.h> this file's own header
// shadows, and so that the test keeps the slave side open), libvterm for
// the screen, poll() with deadlines for every wait.
#include "pty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs one child program per Pty on a pseudo-terminal and lets a test type to it and look at what
// it drew. start() opens both ends, sets up the emulator and forks; after that pump() is the one
// place that reads the master, and feed() passes those bytes to output_ and to the emulator. The
// waits, type() and the screen accessors call pump() themselves, so output moves only while the
// test is inside one of them. reap() turns the wait status into exit_status_ and sets pid_ to -1,
// which tells running() and kill_child() that the child is gone.
extern char** environ;

namespace e2e {

namespace {

// Records a failure at the test's own line and yields a stream for the message. It does not leave
// the function, so each use needs its own return.
#define FAIL_AT(at) ADD_FAILURE_AT((at).file_name(), static_cast<int>((at).line()))

using Clock = std::chrono::steady_clock;

// The programs tell a lone Esc from a key sequence by a 50 ms timeout.
constexpr Millis kAfterEsc{150};
// After the program has ended: what it wrote is read until the terminal
// has been quiet this long, for at most kDrainMax (a child it left behind
// may go on writing).
constexpr Millis kDrainQuiet{50};
constexpr Millis kDrainMax{1000};
// Limit for a whole type() call, looked at only when a write makes no progress.
constexpr Millis kWriteTimeout{5000};

// Example: U+2500 takes the three-byte branch and gives E2 94 80. Callers must filter out
// libvterm's (uint32_t)-1 marker, which is no character.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int colour_index(const VTermColor& c, bool fg) {
    // Tested first because a default colour in libvterm also carries an indexed or RGB type and
    // would otherwise be reported as a plain colour.
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return -2;  // a true-colour value; the programs never send one
}

// Answers of the emulator (cursor position reports and the like) go back
// to the program as a terminal would send them.
void reply_to_program(const char* bytes, size_t len, void* user) {
    // user is the address of master_, registered in start(), so the Pty must stay where it is in
    // memory while the emulator lives.
    int fd = *static_cast<int*>(user);
    while (len > 0) {
        ssize_t n = write(fd, bytes, len);
        if (n <= 0) return;
        bytes += n;
        len -= static_cast<size_t>(n);
    }
}

std::vector<std::string> child_environment(const std::vector<std::string>& env) {
    std::vector<std::string> out;
    const char* path = getenv("PATH");
    const char* home = getenv("HOME");
    out.push_back(std::string("PATH=") + (path ? path : "/usr/local/bin:/usr/bin:/bin"));
    out.push_back(std::string("HOME=") + (home ? home : "/"));
    out.push_back("TERM=xterm");
    out.push_back("LANG=C.UTF-8");
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        // "SAN_OPTIONS" has 11 characters, so at least one must come before it: ASAN_OPTIONS
        // passes, a bare SAN_OPTIONS does not.
        if (name.size() > 11 && name.ends_with("SAN_OPTIONS")) out.push_back(entry);
    }
    for (const std::string& entry : env) {
        std::string name = entry.substr(0, entry.find('='));
        // The "=" is part of the comparison, so an entry for TERM leaves TERMINFO alone. Erasing
        // before adding keeps one value per name; of duplicates in env the last one wins.
        std::erase_if(out, [&](const std::string& e) {
            return e.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (entry.find('=') != std::string::npos) out.push_back(entry);
    }
    return out;
}

// The pointers lead into v's strings, so v must outlive the result and stay unchanged. The closing
// null is the end mark that execvp() and environ need.
std::vector<char*> c_strings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (std::string& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

namespace key {
// A table because the numbers in the sequences have gaps: F5 is 15 but F6 is 17, F10 is 21 but F11
// is 23.
std::string F(int n) {
    static const char* const table[] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",
                                        "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                                        "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
    return (n >= 1 && n <= 12) ? table[n - 1] : "";
}
// Keeps the low five bits, so case makes no difference: 'c' (0x63) and 'C' (0x43) both give 0x03.
std::string Ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }
std::string Alt(char letter) { return std::string("\x1b") + letter; }
}  // namespace key

std::string to_string(const TermModes& m) {
    std::string s;
    auto flag = [&](bool on, const char* name) {
        s += on ? " " : " -";
        s += name;
    };
    flag(m.echo, "echo");
    flag(m.icanon, "icanon");
    flag(m.isig, "isig");
    flag(m.iexten, "iexten");
    flag(m.ixon, "ixon");
    flag(m.icrnl, "icrnl");
    flag(m.opost, "opost");
    flag(m.onlcr, "onlcr");
    // Each flag puts a blank in front of itself; this drops the first one.
    return s.substr(1);
}

// The child is killed and reaped before the descriptors close. vts_ is not freed separately, as it
// belongs to vt_.
Pty::~Pty() {
    kill_child();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (vt_) vterm_free(vt_);
}

bool Pty::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& cwd, int rows, int cols, std::source_location at) {
    if (master_ >= 0 || argv.empty()) {  // one program per Pty
        FAIL_AT(at) << "Pty::start: " << (argv.empty() ? "no program given" : "already started");
        return false;
    }
    rows_ = rows;
    cols_ = cols;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // Non-blocking, so that type() can go on reading output while the input queue is full.
    // Close-on-exec keeps the master out of the started programs.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // ptsname_r: tests may start programs from several threads, and
    // ptsname's static buffer would hand one thread another's terminal.
    char slave_name[128];
    // The slave can be opened only after grantpt and unlockpt. As slave_ then stays open here, the
    // master sees no hang-up when the child exits, and the child's last output can still be read.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, slave_name, sizeof slave_name) != 0 ||
        (slave_ = open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
        FAIL_AT(at) << "cannot open a pseudo-terminal: " << strerror(errno);
        return false;
    }
    // Set before fork, so the program finds the right size at its first query.
    ioctl(slave_, TIOCSWINSZ, &ws);
    initial_modes_ = modes();

    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, reply_to_program, &master_);
    vts_ = vterm_obtain_screen(vt_);
    // Without this libvterm ignores a program's switch to the alternate screen.
    vterm_screen_enable_altscreen(vts_, 1);
    vterm_screen_reset(vts_, 1);
    // Must follow the reset, which clears the screen. These bytes go to the emulator only, so
    // output() holds nothing but what came through the terminal.
    vterm_input_write(vt_, before_start_.data(), before_start_.size());

    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = child_environment(env);
    std::vector<char*> c_args = c_strings(args);
    std::vector<char*> c_envs = c_strings(envs);
    const char* dir = cwd.empty() ? nullptr : cwd.c_str();

    pid_ = fork();
    if (pid_ < 0) {
        FAIL_AT(at) << "fork: " << strerror(errno);
        return false;
    }
    if (pid_ == 0) {
        // A new session with the pty as controlling terminal and 0, 1, 2.
        setsid();
        // Only a session leader without a terminal can take one, hence after setsid().
        ioctl(slave_, TIOCSCTTY, 0);
        // dup2 clears close-on-exec on the copies, so 0, 1 and 2 survive the exec while slave_
        // itself is closed by it.
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        // A test runner may have blocked or ignored signals; the program
        // must see them as it would from a shell.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
        if (dir && chdir(dir) != 0) {
            dprintf(2, "cannot change to %s: %s\r\n", dir, strerror(errno));
            // _exit rather than exit: the forked copy must not run the test process's exit
            // handlers or flush its stdio buffers.
            _exit(127);
        }
        // Set before execvp, so a PATH given in env also decides where a bare program name is
        // looked up.
        environ = c_envs.data();
        execvp(c_args[0], c_args.data());
        dprintf(2, "cannot run %s: %s\r\n", c_args[0], strerror(errno));
        _exit(127);
    }
    // True means only that the fork worked. A failed chdir or exec shows up later as exit status
    // 127, with its message on the screen.
    return true;
}

void Pty::shell_writes(const std::string& bytes) {
    if (!vt_) {
        before_start_ += bytes;
        return;
    }
    // Brings in what the program has already written, so that the new bytes land after it.
    pump(Millis(0));
    vterm_input_write(vt_, bytes.data(), bytes.size());
}

void Pty::feed(const char* bytes, size_t n) {
    output_.append(bytes, n);
    // May call reply_to_program() before it returns, so the emulator's answers go out while output
    // is being read.
    vterm_input_write(vt_, bytes, n);
}

bool Pty::pump(Millis wait) {
    if (master_ < 0) return false;
    bool got = false;
    pollfd p{master_, POLLIN, 0};
    int ms = static_cast<int>(wait.count());
    // Only the first poll waits; once something has arrived the rest is taken without waiting.
    // wait must not be negative, which poll() takes as no limit.
    while (poll(&p, 1, got ? 0 : ms) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        feed(buf, static_cast<size_t>(n));
        got = true;
    }
    return got;
}

void Pty::drain() {
    auto deadline = Clock::now() + kDrainMax;
    while (pump(kDrainQuiet) && Clock::now() < deadline) {
    }
}

void Pty::type(const std::string& bytes, std::source_location at) {
    if (master_ < 0) {
        FAIL_AT(at) << "Pty::type before start";
        return;
    }
    auto deadline = Clock::now() + kWriteTimeout;
    size_t done = 0;
    while (done < bytes.size()) {
        // May take only part of the bytes, so done counts what has gone out. EAGAIN means that the
        // input queue is full, and the loop tries again until the deadline.
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            FAIL_AT(at) << "writing to the terminal: " << strerror(errno);
            return;
        } else if (Clock::now() >= deadline) {
            FAIL_AT(at) << "the program reads no input; " << (bytes.size() - done)
                        << " bytes not typed\n"
                        << dump();
            return;
        } else {
            pump(Millis(10));  // the program may be blocked writing to us
        }
    }
    pump(Millis(0));
    if (!bytes.empty() && bytes.back() == '\x1b') settle(kAfterEsc);
}

bool Pty::wait_until(const std::function<bool()>& done, const std::string& what, Millis timeout,
                     std::source_location at) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        pump(Millis(0));
        if (done()) return true;
        if (!running()) {
            // The program may have written its last output between the pump above and its exit, so
            // the condition gets one more check after everything is read.
            drain();
            if (done()) return true;
            FAIL_AT(at) << "the program ended (status " << exit_status_ << ") while waiting for "
                        << what << "\n"
                        << dump();
            return false;
        }
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
        if (left.count() <= 0) break;
        // Waits in slices of at most 50 ms because the program's exit does not wake poll();
        // running() has to be asked again.
        pump(std::min(left, Millis(50)));
    }
    FAIL_AT(at) << "timed out after " << timeout.count() << " ms waiting for " << what << "\n"
                << dump();
    return false;
}

bool Pty::shows(const std::string& text) {
    // screen() trims every row, so blanks right before a "\n" in text can never match.
    if (text.find('\n') != std::string::npos) return screen().find(text) != std::string::npos;
    for (int r = 0; r < rows_; ++r)
        if (row_cells(r).find(text) != std::string::npos) return true;
    return false;
}

bool Pty::wait_for(const std::string& text, Millis timeout, std::source_location at) {
    return wait_until([&] { return shows(text); }, "\"" + text + "\"", timeout, at);
}

bool Pty::wait_gone(const std::string& text, Millis timeout, std::source_location at) {
    // Also true at once when text has not been drawn yet; wait for it to appear first if that
    // matters.
    return wait_until([&] { return !shows(text); }, "\"" + text + "\" to disappear", timeout, at);
}

void Pty::settle(Millis quiet) {
    auto deadline = Clock::now() + quiet;
    // Output does not end or extend the wait: the full time passes, with everything that arrives
    // being read.
    for (auto now = Clock::now(); now < deadline; now = Clock::now())
        pump(std::chrono::duration_cast<Millis>(deadline - now));
}

std::string Pty::row_cells(int n) {
    pump(Millis(0));
    std::string out;
    if (!vts_ || n < 0 || n >= rows_) return out;
    for (int c = 0; c < cols_; ++c) {
        VTermScreenCell cell;
        vterm_screen_get_cell(vts_, VTermPos{n, c}, &cell);
        if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide glyph
        // An empty cell becomes a blank, so gaps between words keep their width.
        if (cell.chars[0] == 0) out += ' ';
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
            append_utf8(out, cell.chars[i]);
    }
    return out;
}

std::string Pty::row(int n) {
    std::string out = row_cells(n);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which erases the
    // whole row.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

std::string Pty::screen() {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        if (r) out += '\n';
        out += row(r);
    }
    return out;
}

Cell Pty::cell(int col, int row) {
    pump(Millis(0));
    Cell out;
    // A position off the screen, or a call before start(), gives the default Cell.
    if (!vts_ || row < 0 || row >= rows_ || col < 0 || col >= cols_) return out;
    VTermScreenCell c;
    vterm_screen_get_cell(vts_, VTermPos{row, col}, &c);
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] && c.chars[i] != uint32_t(-1); ++i)
        append_utf8(out.text, c.chars[i]);
    // Colours are reported as set; reverse is a separate flag and does not swap them.
    out.fg = colour_index(c.fg, true);
    out.bg = colour_index(c.bg, false);
    out.bold = c.attrs.bold;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    out.underline = c.attrs.underline != 0;
    return out;
}

int Pty::cursor(bool want_row) {
    pump(Millis(0));
    if (!vt_) return 0;
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return want_row ? pos.row : pos.col;
}

std::string Pty::dump() {
    // Read first, since this also pumps pending output before the rows are drawn.
    int crow = cursor_row(), ccol = cursor_col();
    std::string out = "screen " + std::to_string(rows_) + "x" + std::to_string(cols_) +
                      ", cursor at row " + std::to_string(crow) + " col " + std::to_string(ccol) +
                      ":\n    +" + std::string(cols_, '-') + "+\n";
    for (int r = 0; r < rows_; ++r) {
        char num[16];
        snprintf(num, sizeof num, "%3d", r);
        out += std::string(num) + " |" + row_cells(r) + "|\n";
    }
    out += "    +" + std::string(cols_, '-') + "+";
    return out;
}

const std::string& Pty::output() {
    pump(Millis(0));
    // A reference to the live buffer, which grows with later calls; copy it to compare two
    // moments.
    return output_;
}

void Pty::resize(int rows, int cols) {
    if (master_ < 0) return;
    rows_ = rows;
    cols_ = cols;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
    vterm_set_size(vt_, rows, cols);
}

void Pty::send_signal(int sig) {
    // running() reaps first and guards the kill: pid_ is -1 once the child is gone, and kill(-1,
    // sig) would reach every process the test may signal.
    if (running()) kill(pid_, sig);
}

bool Pty::reap(bool block) {
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG, 0 means that the child is still running.
    if (r != pid_) return false;
    // Forgotten at once, because the kernel may give a reaped pid to another process.
    pid_ = -1;
    if (WIFSIGNALED(status)) {
        term_signal_ = WTERMSIG(status);
        // As a shell reports it: SIGTERM (15) gives 143.
        exit_status_ = 128 + term_signal_;
    } else {
        exit_status_ = WEXITSTATUS(status);
    }
    return true;
}

bool Pty::running() {
    reap(false);
    return pid_ > 0;
}

int Pty::wait_exit(Millis timeout, std::source_location at) {
    auto deadline = Clock::now() + timeout;
    while (running()) {
        if (Clock::now() >= deadline) {
            FAIL_AT(at) << "the program did not end within " << timeout.count() << " ms\n"
                        << dump();
            kill_child();
            return -1;
        }
        // Output must be read while waiting, or a program blocked on a full terminal would never
        // get to its exit.
        pump(Millis(20));
    }
    drain();
    return exit_status_;
}

void Pty::kill_child() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);  // the program leads its own session and group
    // Reaches a child that has not yet run setsid(), when no group with its pid exists.
    kill(pid_, SIGKILL);
    reap(true);
}

TermModes Pty::modes() const {
    TermModes m;
    termios t{};
    // Without an open slave every flag stays false, so normal() is false too.
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) return m;
    m.echo = t.c_lflag & ECHO;
    m.icanon = t.c_lflag & ICANON;
    m.isig = t.c_lflag & ISIG;
    m.iexten = t.c_lflag & IEXTEN;
    m.ixon = t.c_iflag & IXON;
    m.icrnl = t.c_iflag & ICRNL;
    m.opost = t.c_oflag & OPOST;
    m.onlcr = t.c_oflag & ONLCR;
    return m;
}

}  // namespace e2e
