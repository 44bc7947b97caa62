// The test back end: the service headers over scripted input, captured
// output, a clock that moves only when told (or when the code waits) and
// fixed figures, with the controls of testing.h. The key decoder, the text
// buffer and the path rules are the same core code the programs use.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/core/backend.h"
#include "platform/core/input.h"
#include "platform/core/text_screen.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/shell.h"
#include "platform/terminal.h"
#include "platform/testing.h"
#include "platform/testing/report/report.h"
#include "platform/video.h"

namespace plat {
namespace {

constexpr int kPause = -1;  // script entry: the terminal sends nothing for a while
// Reads of an empty script tolerated before the test is stopped: a reader
// that loops on the Esc it is given would otherwise never end.
constexpr int kMaxExhaustedReads = 200;
// Polls of an empty script tolerated before they count as a wait.
constexpr int kMaxEmptyPolls = 100000;

// Holds every setting and record of the back end in one object, so the defaults written here are
// the start state that reset brings back. The input script is made of ints rather than chars,
// which leaves room for kPause beside the byte values 0 to 255.
struct TestState {
    std::deque<int> input;
    int exhausted_reads = 0;
    int empty_polls = 0;
    std::string out;
    std::string painted;
    // Kept apart from date and time: set_clock changes those and leaves this count alone, so
    // intervals measured with it do not jump when a test sets the calendar.
    int64_t mono_ms = 0;
    DosDate date{2026, 12, 30, 3};
    DosTime time{12, 0, 0, 0};
    uint32_t free_mem = 8u << 20;
    long long write_budget = -1;
    bool mouse_present = true;
    int shell_result = 0;
    std::string shell_prompt;
    int shell_runs = 0;
    int term_rows = 25, term_cols = 80;
    int expect_rows = 0, expect_cols = 0;
    bool utf8 = true;
    // A resize is pending while the two numbers differ. terminal_resized makes them equal, so
    // several size changes in a row are reported as one.
    unsigned resize_serial = 0, resize_reported = 0;
    int break_exits = 0;
    bool raw = false;
    bool mouse_reporting = false;
};

// The object stays on the heap for the whole run because streams still open at exit are flushed
// through budget_write, which needs the budget after static objects may be gone.
TestState& st() {
    static TestState& s = *new TestState;  // never destroyed
    return s;
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Steps one day at a time so that the weekday, month and year carry together: one day after
// 2026-12-31 gives day 32, then day 1 of month 13, then 2027-01-01. Zero or a negative count
// changes nothing.
void add_days(int n) {
    DosDate& d = st().date;
    while (n-- > 0) {
        d.weekday = static_cast<uint8_t>((d.weekday + 1) % 7);
        if (++d.day > days_in_month(d.year, d.month)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
    }
}

// Moves both clocks, carrying from hundredths up to days. From 23:59:59.50, 1500 ms gives 200
// hundredths, so 61 seconds, 60 minutes and 24 hours: the time becomes 00:00:01.00 and add_days
// gets 1. The time of day moves in steps of 10 ms; a smaller remainder goes to mono_ms only.
void advance_ms(long long ms) {
    TestState& s = st();
    s.mono_ms += ms;
    long long hs = s.time.hundredths + ms / 10;
    long long secs = s.time.second + hs / 100;
    s.time.hundredths = static_cast<uint8_t>(hs % 100);
    long long mins = s.time.minute + secs / 60;
    s.time.second = static_cast<uint8_t>(secs % 60);
    long long hours = s.time.hour + mins / 60;
    s.time.minute = static_cast<uint8_t>(mins % 60);
    s.time.hour = static_cast<uint8_t>(hours % 24);
    add_days(static_cast<int>(hours / 24));
}

// Files written through file_open share the write budget: a cookie FILE in
// front of the real one refuses bytes beyond it, as a full disk does.
ssize_t budget_write(void* cookie, const char* buf, size_t size) {
    FILE* f = static_cast<FILE*>(cookie);
    long long& budget = st().write_budget;
    size_t n = size;
    // Cuts the request to what is left; a negative budget means no limit. With 10 bytes left, a
    // write of 16 passes 10 on, brings the budget to 0 and returns the short count with ENOSPC,
    // and the next write passes nothing on.
    if (budget >= 0 && static_cast<long long>(n) > budget) n = static_cast<size_t>(budget);
    size_t w = n ? std::fwrite(buf, 1, n, f) : 0;
    if (budget >= 0) budget -= static_cast<long long>(w);
    if (w < size) {
        errno = ENOSPC;
        return w > 0 ? static_cast<ssize_t>(w) : -1;
    }
    return static_cast<ssize_t>(w);
}

ssize_t budget_read(void* cookie, char* buf, size_t size) {
    FILE* f = static_cast<FILE*>(cookie);
    size_t n = std::fread(buf, 1, size, f);
    // A count of zero means end of file unless the inner stream has its error flag set; only then
    // is it a failure.
    if (n == 0 && std::ferror(f)) return -1;
    return static_cast<ssize_t>(n);
}

// The cookie interface expects the resulting absolute position back in *offset, whatever whence
// was, hence the ftello after the seek.
int budget_seek(void* cookie, off64_t* offset, int whence) {
    FILE* f = static_cast<FILE*>(cookie);
    if (fseeko(f, *offset, whence) != 0) return -1;
    *offset = ftello(f);
    return 0;
}

// The wrapper owns the inner stream, so closing the wrapper closes both. A failed final flush of
// the inner stream is passed on to the caller's fclose.
int budget_close(void* cookie) { return std::fclose(static_cast<FILE*>(cookie)) == 0 ? 0 : -1; }

}  // namespace

// ---- terminal.h ----

void terminal_init() { st().raw = true; }
void terminal_restore() { st().raw = false; }
void terminal_suspend() { st().raw = false; }
void terminal_resume() {
    st().raw = true;
    video_invalidate();
}
bool stdout_flush() { return true; }

void terminal_size(int* rows, int* cols) {
    *rows = st().term_rows;
    *cols = st().term_cols;
}

void terminal_expect_size(int rows, int cols) {
    st().expect_rows = rows;
    st().expect_cols = cols;
}

bool terminal_resized() {
    TestState& s = st();
    if (s.resize_reported == s.resize_serial) return false;
    s.resize_reported = s.resize_serial;
    return true;
}

// Follows the mouse setting: set_mouse_present(false) also makes the terminal count as not
// interactive.
bool terminal_is_interactive() { return st().mouse_present; }
bool terminal_utf8() { return st().utf8; }

// ---- clock.h, memory.h, mouse.h, shell.h, files.h ----

DosDate dos_get_date() { return st().date; }
DosTime dos_get_time() { return st().time; }
// Paints before the clock moves, so what the program drew ahead of a pause is captured. Zero or a
// negative time still paints.
void sleep_ms(int ms) {
    video_paint();
    if (ms > 0) advance_ms(ms);
}

uint32_t free_memory() { return st().free_mem; }

uint16_t mouse_reset() {
    core::mouse_reset_counters();
    st().mouse_reporting = st().mouse_present;
    return st().mouse_present ? 0xFFFF : 0;
}

void mouse_release() { st().mouse_reporting = false; }

int run_shell(const char* prompt, const char** name_out) {
    TestState& s = st();
    // A null prompt is recorded as an empty string, so last_shell_prompt does not tell the two
    // apart.
    s.shell_prompt = prompt ? prompt : "";
    ++s.shell_runs;
    if (name_out) *name_out = "/bin/sh";
    video_invalidate();
    return s.shell_result;
}

FILE* file_open(const char* name, const char* mode) {
    std::string path = host_path(name);
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    FILE* f = std::fopen(path.c_str(), mode);
    if (!f) return nullptr;
    std::string m = mode;
    // Streams that can only read, such as "rb", are returned unwrapped and have no budget; "wb",
    // "ab" and "r+b" all get the wrapper.
    if (m.find_first_of("wa+") == std::string::npos) return f;
    cookie_io_functions_t io{budget_read, budget_write, budget_seek, budget_close};
    FILE* wrapped = fopencookie(f, mode, io);
    if (!wrapped) {
        std::fclose(f);
        return nullptr;
    }
    return wrapped;
}

// ---- hooks of the core code ----

namespace backend {

FILE* output_stream(int fd) {
    // The stream gets a duplicate descriptor, so closing it leaves the caller's fd open.
    int own = dup(fd);
    // fdopen needs a mode that fits the descriptor's access, so a write-only one cannot be opened
    // as "w+b". Neither mode truncates the file here, since fdopen does not.
    const bool write_only = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY;
    FILE* f = own >= 0 ? fdopen(own, write_only ? "wb" : "w+b") : nullptr;
    if (!f) {
        if (own >= 0) close(own);
        return nullptr;
    }
    std::setvbuf(f, nullptr, _IONBF, 0);  // each budgeted write reaches the file at once
    cookie_io_functions_t io{budget_read, budget_write, budget_seek, budget_close};
    FILE* wrapped = fopencookie(f, "w+b", io);
    if (!wrapped) {
        std::fclose(f);
        return nullptr;
    }
    return wrapped;
}

// Painter output is collected apart from the other output hooks, so a test can check what was
// painted and what went to standard output separately.
void terminal_write(const char* bytes, size_t n) { st().painted.append(bytes, n); }
void stdout_bytes(const char* bytes, size_t n) { st().out.append(bytes, n); }
void console_sequence(const char* bytes, size_t n) { st().out.append(bytes, n); }
void console_glyphs(const char* bytes, size_t n) { st().out.append(bytes, n); }
void ring_bell() { st().out += '\a'; }

// A positive timeout waits that long, zero only polls, and a negative one waits for a key.
// Scripted bytes are returned at once whatever the timeout; no real time passes in any case.
int read_input_byte(int timeout_ms) {
    TestState& s = st();
    while (!s.input.empty() && s.input.front() == kPause) {
        s.input.pop_front();
        // Only a timed read uses up a pause as its timeout; a poll or an untimed wait drops it and
        // goes on to the next entry. For "\x1b", a pause, then "a", a timed read after the Esc
        // gets -1, and "a" is left for a later read.
        if (timeout_ms > 0) {
            s.mono_ms += timeout_ms;
            return -1;
        }
    }
    if (!s.input.empty()) {
        int b = s.input.front();
        s.input.pop_front();
        s.empty_polls = 0;
        return b;
    }
    if (timeout_ms > 0) {  // held bytes wait out their timeout at once
        advance_ms(timeout_ms);
        // The count starts again at each byte delivered. The first 99,999 empty reads in a row
        // return -1; the next falls through and is treated as a wait for a key the test never
        // supplied.
        if (++s.empty_polls < kMaxEmptyPolls) return -1;
    } else if (timeout_ms == 0 && ++s.empty_polls < kMaxEmptyPolls) {
        return -1;
    }
    // A wait on an empty script: the test gave too few keys.
    s.empty_polls = 0;
    test_report::script_mistake("keyboard read with the input script exhausted; Esc given instead");
    // The first 200 such reads get an Esc, and the next one throws. push_input sets the count back
    // to zero, so a test that supplies more keys starts afresh.
    if (++s.exhausted_reads > kMaxExhaustedReads)
        throw std::runtime_error("the code keeps reading keys after the input script ended");
    s.input.push_back(kPause);  // so that the Esc stands alone
    return 0x1B;
}

int64_t monotonic_ms() { return st().mono_ms; }
int output_poll_interval_ms() { return 0; }
unsigned resize_serial() { return st().resize_serial; }
void break_exit() { ++st().break_exits; }
void video_mode_changed(bool) {}
// Acts as a host without lp, so there is no print command to fall back on when KRVPRN is not set.
const char* default_printer_command() { return nullptr; }

}  // namespace backend

// ---- testing.h ----

namespace testing {

void reset() {
    // Assigns over the existing object, so references obtained from st() stay valid. The screen
    // and input core keep state of their own, which the two calls below reset.
    st() = TestState{};
    core::video_reset();
    core::input_reset();
}

void push_input(const std::string& bytes) {
    TestState& s = st();
    // The unsigned type matters: where char is signed, byte 0xFF would be stored as -1 and read as
    // kPause.
    for (unsigned char c : bytes) s.input.push_back(c);
    s.exhausted_reads = 0;
    s.empty_polls = 0;
}

void push_pause() { st().input.push_back(kPause); }

size_t input_left() {
    size_t n = 0;
    for (int b : st().input)
        if (b != kPause) ++n;
    return n;
}

const std::string& stdout_bytes() { return st().out; }
void clear_stdout() { st().out.clear(); }
const std::string& painted_bytes() { return st().painted; }
void clear_painted() { st().painted.clear(); }

void set_clock(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
               uint8_t second) {
    TestState& s = st();
    // Weekday by Zeller's congruence, 0 = Sunday.
    int y = year, m = month;
    // The formula counts January and February as months 13 and 14 of the year before, which puts
    // the leap day at the end of its year.
    if (m < 3) {
        m += 12;
        --y;
    }
    // For 2026-12-30 the sum is 30 + 33 + 2026 + 506 - 20 + 5 = 2580, which leaves 4 after
    // division by 7. The next line turns that into (4 + 6) % 7 = 3, Wednesday, as in the start
    // state.
    int h = (day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;  // 0 = Saturday
    s.date = DosDate{year, month, day, static_cast<uint8_t>((h + 6) % 7)};
    s.time = DosTime{hour, minute, second, 0};
}

void advance_seconds(int seconds) {
    // The clock only moves forward here. Widening before the multiplication keeps a large number
    // of seconds from overflowing int.
    if (seconds > 0) advance_ms(static_cast<long long>(seconds) * 1000);
}

void set_free_memory(uint32_t bytes) { st().free_mem = bytes; }
void set_write_budget(long long bytes) { st().write_budget = bytes; }

void set_mouse_present(bool present) { st().mouse_present = present; }
void mouse_move(int16_t dx, int16_t dy) { core::mouse_add_motion(dx, dy); }
void mouse_press(uint16_t button) { core::mouse_add_press(button); }

void set_shell_result(int result) { st().shell_result = result; }
const std::string& last_shell_prompt() { return st().shell_prompt; }
int shell_runs() { return st().shell_runs; }

void set_terminal_size(int rows, int cols) {
    TestState& s = st();
    s.term_rows = rows;
    s.term_cols = cols;
    // Counts on every call, so setting the same size again is also reported as a resize.
    ++s.resize_serial;
}
void set_utf8(bool utf8) { st().utf8 = utf8; }
int break_exits() { return st().break_exits; }
bool mouse_reporting() { return st().mouse_reporting; }

bool terminal_raw() { return st().raw; }

std::string screen_row(int row) {
    std::string s;
    if (row < 0 || row >= video_rows()) return s;
    const uint16_t* cells = video_cells() + row * video_cols();
    // A cell holds its character in the low byte and its attribute in the high byte: 0x1F41 gives
    // 'A' here and 0x1F in cell_attr.
    for (int c = 0; c < video_cols(); ++c) s += static_cast<char>(cells[c] & 0xFF);
    return s;
}

std::string screen_text() {
    std::string s;
    for (int r = 0; r < video_rows(); ++r) s += screen_row(r) + "\n";
    return s;
}

uint8_t cell_attr(int col, int row) {
    // A position outside the screen gives 0, which a test cannot tell from a cell whose attribute
    // is 0.
    if (row < 0 || row >= video_rows() || col < 0 || col >= video_cols()) return 0;
    return static_cast<uint8_t>(video_cells()[row * video_cols() + col] >> 8);
}

}  // namespace testing
}  // namespace plat
