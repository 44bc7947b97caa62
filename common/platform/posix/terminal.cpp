// The real terminal (terminal.h and the core's back-end hooks): raw input
// mode and its restore on every way out, the alternate screen of the direct
// methods, the Alt/Meta key modes, the method-0 output stream, the input
// bytes, the size watch and the mouse reporting switch.
//
// The terminal is the controlling terminal: standard input and output when
// they are terminals, else /dev/tty, so that a redirected standard output
// never takes the screen away from the user.
#include "platform/terminal.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/ansi_output.h"
#include "platform/core/backend.h"
#include "platform/core/input.h"
#include "platform/core/text_screen.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/safe_write.h"
#include "platform/video.h"

// Under the sanitizers a crash ends the program from the sanitizer's own
// report (it keeps SIGSEGV to itself, and UBSan stops at the bad store
// before any signal); each runtime calls its death callback first. The weak
// declaration is null in a build without a sanitizer.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace plat {
namespace {

// State the signal handlers read: plain flags, descriptors and the saved
// mode only.
struct termios g_saved;
volatile sig_atomic_t g_have_saved = 0;
volatile sig_atomic_t g_raw = 0;
volatile sig_atomic_t g_mouse_on = 0;
volatile sig_atomic_t g_alt_on = 0;      // the alternate screen is shown
volatile sig_atomic_t g_keys_asked = 0;  // the Alt/Meta modes were saved and set
volatile sig_atomic_t g_mid_line = 0;    // method 0 left the cursor after text on its row
int g_in_fd = STDIN_FILENO;              // where keys come from
int g_out_fd = STDOUT_FILENO;            // where the screen goes
volatile sig_atomic_t g_region_set = 0;
volatile sig_atomic_t g_direct = 0;  // a direct method paints (and may leave a scroll region)
volatile sig_atomic_t g_resize_serial = 0;
volatile sig_atomic_t g_in_signal = 0;
bool g_installed = false;
bool g_suspended_mouse = false;
bool g_suspended_alt = false;

std::string g_out;  // method-0 bytes not yet written
AnsiOutput g_ansi;

int g_expect_rows = 0, g_expect_cols = 0;  // the configured screen size
unsigned g_resize_checked = 0;
unsigned g_resize_reported = 0;
std::string g_notice;  // the last size notice, while the terminal is too small
int g_notice_row = 0;  // method 0: the terminal row (1-based) it was drawn on
// Method 0: the notice line is wiped by a screen clear that may follow it at
// once; the first clear puts it on the terminal's last row again.
bool g_notice_after_clear = false;

// Input bytes read but not yet handed out.
unsigned char g_in[256];
size_t g_in_len = 0, g_in_pos = 0;

bool write_all(const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(g_out_fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

void write_str(const char* s) { write_all(s, std::strlen(s)); }

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
// xterm's metaSendsEscape (1036) and altSendsEscape (1039): Alt+letter
// arrives as Esc and the letter instead of an 8-bit character. The
// terminal's own setting is saved (XTSAVE) first and put back (XTRESTORE);
// terminals that do not know the modes ignore all three.
constexpr char kKeysAsk[] = "\x1b[?1036;1039s\x1b[?1036;1039h";
constexpr char kKeysBack[] = "\x1b[?1036;1039r";
// The alternate screen, with the cursor saved on the way in and put back on
// the way out (1049): the shell's screen comes back as it was. The scroll
// region the painter may have left on the alternate screen is the whole
// screen again first: terminals keep one region for both screens.
constexpr char kAltOn[] = "\x1b[?1049h";
constexpr char kAltOff[] = "\x1b[r\x1b[?1049l";

// Hand the terminal back; only async-signal-safe calls, for the handlers.
void restore_mode() {
    if (!g_raw) return;
    if (g_mouse_on) write_str(kMouseOff);
    g_mouse_on = 0;
    if (g_keys_asked) write_str(kKeysBack);
    g_keys_asked = 0;
    if (g_region_set || (g_direct && !g_alt_on))
        write_str(
            "\x1b"
            "7\x1b[r\x1b"
            "8");                   // scroll region: whole screen
    write_str("\x1b[0m\x1b[?25h");  // plain attributes, cursor shown
    if (g_alt_on) {
        write_str(kAltOff);
        g_alt_on = 0;
    } else if (g_mid_line) {
        write_str("\r\n");  // the shell's prompt on a fresh line
    }
    g_mid_line = 0;
    if (g_have_saved) tcsetattr(g_in_fd, TCSANOW, &g_saved);
    g_raw = 0;
}

void enter_raw() {
    if (!isatty(g_in_fd)) return;
    if (!g_have_saved) {
        if (tcgetattr(g_in_fd, &g_saved) != 0) return;
        g_have_saved = 1;
    }
    struct termios t = g_saved;
    t.c_iflag &= ~(IXON        // Ctrl-S and Ctrl-Q reach the program: no flow control
                   | IXOFF     // nor flow control sent by us
                   | ICRNL     // Enter arrives as CR (13), not turned into LF
                   | INLCR     // a typed LF (Ctrl-J) stays LF
                   | IGNCR     // and CR is not dropped
                   | BRKINT    // a break condition does not send SIGINT
                   | ISTRIP    // all 8 bits of every byte (UTF-8, meta keys)
                   | INPCK);   // no parity checking
    t.c_lflag &= ~(ECHO        // typed keys are not echoed
                   | ICANON    // bytes arrive at once, no line editing
                   | ISIG      // Ctrl-C, Ctrl-\ and Ctrl-Z arrive as keys, not signals
                   | IEXTEN);  // Ctrl-V and Ctrl-O arrive as keys
    t.c_cc[VMIN] = 1;          // a read returns after one byte
    t.c_cc[VTIME] = 0;         // without an inter-byte timer (poll() times)
    // c_oflag is kept: OPOST and ONLCR still send a line feed as CR LF.
    if (tcsetattr(g_in_fd, TCSANOW, &t) != 0) return;
    g_raw = 1;
    if (!g_keys_asked) {
        write_str(kKeysAsk);
        g_keys_asked = 1;
    }
}

// Take the terminal back after a stop or the shell, as it was left: raw,
// the alternate screen of a direct method, mouse reporting.
void reenter(bool alt, bool mouse) {
    enter_raw();
    if (!g_raw) return;
    if (alt) {
        write_str(kAltOn);
        g_alt_on = 1;
    }
    if (mouse) {
        write_str(kMouseOn);
        g_mouse_on = 1;
    }
}

void on_fatal_signal(int sig) {
    restore_mode();
    remove_unfinished_writes();
    signal(sig, SIG_DFL);
    raise(sig);
}

void on_sigint(int) {
    g_in_signal = 1;
    core::run_break_handler();
    g_in_signal = 0;
}

// A stop request (kill -TSTP; Ctrl-Z is a key in raw mode): hand the
// terminal back, stop, and take it again when continued.
void on_sigtstp(int) {
    bool was_raw = g_raw;
    bool mouse = g_mouse_on, alt = g_alt_on;
    restore_mode();
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // blocked while its handler runs
    raise(SIGTSTP);                            // stops here until SIGCONT
    signal(SIGTSTP, on_sigtstp);
    if (was_raw) reenter(alt, mouse);
    g_resize_serial = g_resize_serial + 1;  // repaint everything
}

void on_sigwinch(int) { g_resize_serial = g_resize_serial + 1; }

void on_sigcont(int) {
    // Back from a stop: the shell has put the terminal in its own mode.
    if (g_have_saved && g_raw) {
        g_raw = 0;
        enter_raw();
        if (g_alt_on) write_str(kAltOn);
    }
    g_resize_serial = g_resize_serial + 1;  // repaint
}

void at_exit_restore() { terminal_restore(); }

void on_sanitizer_death() {
    restore_mode();
    remove_unfinished_writes();
}

// GCC loads ASan and UBSan as two shared runtimes, each with its own
// callback list: register with every loaded sanitizer runtime.
int register_with_runtime(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (!name || !std::strstr(name, "san")) return 0;
    if (void* lib = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {
        using SetCallback = void (*)(void (*)(void));
        if (auto set = reinterpret_cast<SetCallback>(dlsym(lib, "__sanitizer_set_death_callback")))
            set(on_sanitizer_death);
        dlclose(lib);
    }
    return 0;
}

void install_handlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_fatal_signal;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL})
        sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_sigint;
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = on_sigwinch;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = on_sigcont;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = on_sigtstp;
    sigaction(SIGTSTP, &sa, nullptr);
    std::atexit(at_exit_restore);
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(on_sanitizer_death);
        dl_iterate_phdr(register_with_runtime, nullptr);
    }
}

bool locale_utf8() {
    const char* v = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        v = std::getenv(name);
        if (v && *v) break;
        v = nullptr;
    }
    if (!v) return false;
    std::string s = v;
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
}

// Method 0 scrolls only the screen's rows of a taller terminal.
void apply_scroll_region() {
    if (!isatty(g_out_fd)) return;
    int rows = 0, cols = 0;
    terminal_size(&rows, &cols);
    int screen_rows = g_expect_rows, screen_cols = g_expect_cols;
    terminal_fit_size(&screen_rows, &screen_cols);
    if (!video_is_direct() && screen_rows > 0 && rows > screen_rows) {
        char buf[40];
        std::snprintf(buf, sizeof buf,
                      "\x1b"
                      "7\x1b[1;%dr\x1b"
                      "8",
                      screen_rows);
        stdout_flush();
        write_str(buf);
        g_region_set = 1;
    } else if (g_region_set) {
        stdout_flush();
        write_str(
            "\x1b"
            "7\x1b[r\x1b"
            "8");
        g_region_set = 0;
    }
}

// The smallest terminal the layouts fit: the framed menus need 80 columns
// and reach row 23.
constexpr int kLayoutRows = 24, kLayoutCols = 80;

// The notice on the terminal's last row, the cursor left where it was.
void append_bottom_notice(std::string& out) {
    int rows = 0, cols = 0;
    terminal_size(&rows, &cols);
    if (rows <= 0 || g_notice.empty()) return;
    g_notice_row = rows;
    out +=
        "\x1b"
        "7\x1b[" +
        std::to_string(rows) + ";1H\x1b[0;7m" + g_notice +
        "\x1b[0m\x1b[K\x1b"
        "8";
}

// After every set-up and resize: say so on the status row when the terminal
// is still too small for the layouts of the screen in force.
void check_size() {
    if (g_expect_rows <= 0) return;
    int rows = 0, cols = 0;
    terminal_size(&rows, &cols);
    if (rows <= 0 || cols <= 0) return;
    int need_rows = std::min(g_expect_rows, kLayoutRows);
    int need_cols = std::min(g_expect_cols, kLayoutCols);
    if (rows >= need_rows && cols >= need_cols) {
        if (!g_notice.empty() && !video_is_direct() && g_notice_row > 0) {
            // Method 0: the notice's row is wiped (it stays where it was
            // drawn when the terminal grows at the bottom).
            std::string erase =
                "\x1b"
                "7\x1b[" +
                std::to_string(g_notice_row) +
                ";1H\x1b[0m\x1b[K\x1b"
                "8";
            stdout_flush();
            write_all(erase.data(), erase.size());
        }
        g_notice.clear();
        g_notice_row = 0;
        core::video_clear_overlay();
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "Terminal %dx%d: the screens need at least %dx%d, please enlarge it", cols, rows,
                  need_cols, need_rows);
    std::string line(text);
    if (static_cast<int>(line.size()) > cols) line.resize(static_cast<size_t>(cols));
    g_notice = line;
    if (video_is_direct()) {
        core::video_set_overlay(line.c_str());
    } else {
        std::string out;
        append_bottom_notice(out);
        stdout_flush();
        write_all(out.data(), out.size());
        g_notice_after_clear = true;
    }
}

// Which descriptors are the terminal: standard input and output where they
// are terminals, the controlling terminal for the others. With claim, a
// program that has no terminal at all says so and ends.
void open_terminal(bool claim) {
    static bool opened = false;
    if (opened) return;
    opened = true;
    bool in_tty = isatty(STDIN_FILENO), out_tty = isatty(STDOUT_FILENO);
    if (in_tty && out_tty) return;
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
        if (!in_tty) g_in_fd = tty;
        if (!out_tty) g_out_fd = tty;
        return;
    }
    if (!claim || in_tty || out_tty) return;
    std::fprintf(stderr,
                 "%s: no terminal to draw on (standard input and output are not terminals, "
                 "and there is no controlling terminal)\n",
                 program_invocation_short_name);
    std::exit(1);
}

// Both kinds of method-0 output, once through the filter.
void queue_console(std::string text) {
    g_mid_line = g_ansi.mid_line();
    if (g_notice_after_clear && text.find("\x1b[2J") != std::string::npos) {
        g_notice_after_clear = false;
        append_bottom_notice(text);
    }
    g_out += text;
    if (g_out.size() >= 8192) stdout_flush();
}

// Lone-Esc timeout from ESCDELAY (milliseconds), the convention of curses
// programs, for slow links where a key's bytes arrive apart.
void apply_escdelay() {
    const char* v = std::getenv("ESCDELAY");
    if (!v || !*v) return;
    char* end = nullptr;
    long ms = std::strtol(v, &end, 10);
    if (*end != '\0' || ms < 1) return;
    set_escape_timeout(static_cast<int>(std::min(ms, 10000L)));
}

// Handlers, raw mode and the key modes, on whatever descriptors are the
// terminal (standard input and output unless terminal_init found others).
void take_terminal() {
    if (!g_installed) {
        g_installed = true;
        install_handlers();
        apply_escdelay();
    }
    if (!g_raw) enter_raw();
}

}  // namespace

void terminal_init() {
    open_terminal(true);
    take_terminal();
}

void terminal_restore() {
    // A screen handed back keeps what was written after that (a last
    // message) as lines on the normal screen; any other screen just goes.
    bool alt = g_alt_on;
    bool keep_text = alt && video_is_direct() && core::video_handed_back();
    if (video_is_direct() && g_raw && !alt) video_paint();  // the last frame
    stdout_flush();
    std::string text = keep_text ? core::video_text_lines(terminal_utf8()) : std::string();
    restore_mode();
    write_all(text.data(), text.size());
}

void terminal_suspend() {
    bool alt = g_alt_on;
    bool keep_text = alt && video_is_direct() && core::video_handed_back();
    if (video_is_direct() && !alt) video_paint();
    stdout_flush();
    std::string text = keep_text ? core::video_text_lines(terminal_utf8()) : std::string();
    g_suspended_mouse = g_mouse_on;
    g_suspended_alt = alt;
    restore_mode();
    write_all(text.data(), text.size());
}

void terminal_resume() {
    reenter(g_suspended_alt, g_suspended_mouse);
    g_region_set = 0;
    apply_scroll_region();
    video_invalidate();
}

bool stdout_flush() {
    bool ok = std::fflush(stdout) == 0;  // C stdio output first, in the order it was written
    if (g_out.empty()) return ok;
    ok = write_all(g_out.data(), g_out.size()) && ok;
    g_out.clear();
    return ok;
}

void terminal_size(int* rows, int* cols) {
    struct winsize ws;
    *rows = *cols = 0;
    if ((ioctl(g_out_fd, TIOCGWINSZ, &ws) == 0 || ioctl(g_in_fd, TIOCGWINSZ, &ws) == 0) &&
        ws.ws_row > 0 && ws.ws_col > 0) {
        *rows = ws.ws_row;
        *cols = ws.ws_col;
    }
}

void terminal_expect_size(int rows, int cols) {
    take_terminal();  // the screen is being set up: the terminal is ours from now on
    g_expect_rows = rows;
    g_expect_cols = cols;
    g_resize_checked = static_cast<unsigned>(g_resize_serial);
    check_size();
    apply_scroll_region();
}

bool terminal_resized() {
    unsigned serial = static_cast<unsigned>(g_resize_serial);
    if (serial == g_resize_reported) return false;
    g_resize_reported = serial;
    return true;
}

bool terminal_is_interactive() {
    const char* term = std::getenv("TERM");
    return isatty(g_in_fd) && term && *term && std::strcmp(term, "dumb") != 0;
}

bool terminal_utf8() {
    static const bool utf8 = locale_utf8();
    return utf8;
}

uint16_t mouse_reset() {
    core::mouse_reset_counters();
    if (!terminal_is_interactive()) return 0;
    if (!g_mouse_on) {
        stdout_flush();
        write_str(kMouseOn);
        g_mouse_on = 1;
    }
    return 0xFFFF;
}

void mouse_release() {
    if (!g_mouse_on) return;
    stdout_flush();
    write_str(kMouseOff);
    g_mouse_on = 0;
}

namespace backend {

void terminal_write(const char* bytes, size_t n) {
    stdout_flush();
    write_all(bytes, n);
}

void stdout_bytes(const char* bytes, size_t n) {
    queue_console(g_ansi.text(bytes, n, terminal_utf8()));
}

void console_glyphs(const char* bytes, size_t n) {
    queue_console(g_ansi.text(bytes, n, terminal_utf8(), true));
}

void console_sequence(const char* bytes, size_t n) {
    queue_console(g_ansi.feed(bytes, n, terminal_utf8()));
}

void ring_bell() {
    stdout_flush();
    write_str("\a");
}

int read_input_byte(int timeout_ms) {
    if (!g_installed) terminal_init();  // keys are read: raw mode, whoever forgot it
    if (static_cast<unsigned>(g_resize_serial) != g_resize_checked) {
        g_resize_checked = static_cast<unsigned>(g_resize_serial);
        check_size();
        apply_scroll_region();
    }
    if (timeout_ms != 0) g_notice_after_clear = false;  // waiting for a key: seen by now
    if (g_in_pos < g_in_len) return g_in[g_in_pos++];
    if (timeout_ms != 0) stdout_flush();
    struct pollfd p = {g_in_fd, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    if (r <= 0) return -1;  // nothing within the time, or a signal
    ssize_t n = read(g_in_fd, g_in, sizeof g_in);
    if (n < 0) return -1;
    if (n == 0) {
        // Standard input is closed: no key will ever come, and a program
        // waiting for one would wait for ever.
        terminal_restore();
        std::fputs("End of input\n", stderr);
        std::exit(1);
    }
    g_in_len = static_cast<size_t>(n);
    g_in_pos = 1;
    return g_in[0];
}

int64_t monotonic_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A poll of standard input costs a system call; typed keys need not be
// seen sooner than this during output.
int output_poll_interval_ms() { return 2; }

unsigned resize_serial() { return static_cast<unsigned>(g_resize_serial); }

void break_exit() {
    if (g_in_signal) {
        restore_mode();
        remove_unfinished_writes();
        _exit(1);
    }
    terminal_restore();
    std::exit(1);
}

void video_mode_changed(bool direct) {
    // The direct methods draw on the alternate screen, method 0 on the
    // normal one.
    stdout_flush();
    g_direct = direct;
    if (direct && !g_alt_on && g_raw && isatty(g_out_fd)) {
        write_str(kAltOn);
        g_alt_on = 1;
    } else if (!direct && g_alt_on) {
        write_str(kAltOff);
        g_alt_on = 0;
    }
    // The notice written in method 0 is painted over by a direct screen:
    // show it over the last row instead.
    if (direct && !g_notice.empty()) core::video_set_overlay(g_notice.c_str());
    apply_scroll_region();
}

const char* default_printer_command() {
    const char* path = std::getenv("PATH");
    if (!path) return nullptr;
    std::string dirs = path;
    size_t i = 0;
    while (i <= dirs.size()) {
        size_t j = dirs.find(':', i);
        if (j == std::string::npos) j = dirs.size();
        std::string dir = dirs.substr(i, j - i);
        if (dir.empty()) dir = ".";
        if (access((dir + "/lp").c_str(), X_OK) == 0) return "|lp";
        i = j + 1;
    }
    return nullptr;
}

}  // namespace backend
}  // namespace plat
