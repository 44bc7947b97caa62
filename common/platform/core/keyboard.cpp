// DOS (functions 6, 7, 0Bh) and BIOS (INT 16h functions 0, 1) keyboard
// readers over the key decoder (keyboard.h). Bytes come from the back end;
// the passing of time that tells a lone Esc from a sequence is measured on
// the back end's monotonic clock and handed to the decoder.
#include "platform/keyboard.h"

#include <cstdint>

#include "platform/core/backend.h"
#include "platform/core/input.h"
#include "platform/core/text_screen.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace plat {
namespace {

struct Keyboard {
    KeyDecoder decoder;
    int pending_scan = -1;  // DOS readers: the scan code that follows a 0
    bool break_state = true;
    bool typing_alarm = true;
    int64_t accounted_ms = 0;              // time up to which the decoder was told
    int64_t output_polled_ms = INT64_MIN;  // when output_poll_due last said true
    unsigned output_calls = 0;             // output_poll_due's calls since then
};

// The Ctrl-Break handler is read by the SIGINT handler, which may strike
// while kb() is still being set up: a plain, constant-initialized variable.
BreakHandler g_break_handler = nullptr;

Keyboard& kb() {
    // Never destroyed: exit handlers may still read keys after static
    // destructors have run.
    static Keyboard& k = *new Keyboard;
    return k;
}

void account_time() {
    Keyboard& k = kb();
    int64_t now = backend::monotonic_ms();
    if (k.decoder.holding() && now > k.accounted_ms)
        k.decoder.elapse(
            static_cast<int>(now - k.accounted_ms > 1000000 ? 1000000 : now - k.accounted_ms));
    k.accounted_ms = now;
}

// Bring the next key to the head of the decoder's queue, handling the mouse
// reports and alarms met on the way. With wait, block until there is one.
bool next_key(bool wait, uint16_t* code) {
    Keyboard& k = kb();
    KeyDecoder& d = k.decoder;
    for (;;) {
        while (d.has_event()) {
            const KeyEvent& e = d.peek_event();
            if (e.kind == KeyEvent::Kind::key) {
                *code = e.code;
                return true;
            }
            KeyEvent ev = d.next_event();
            if (ev.kind == KeyEvent::Kind::mouse) {
                core::mouse_report(ev.mouse);
            } else if (k.typing_alarm) {
                backend::ring_bell();  // a typed character code page 437 lacks
            }
        }
        account_time();
        if (d.has_event()) continue;
        int timeout = !wait ? 0 : d.holding() ? d.ms_until_timeout() : -1;
        int b = backend::read_input_byte(timeout);
        if (b >= 0) {
            d.feed(static_cast<uint8_t>(b));
            k.accounted_ms = backend::monotonic_ms();
            continue;
        }
        if (!wait) {
            account_time();
            if (d.has_event()) continue;
            return false;
        }
        core::check_resize();  // woken by a signal: a resize refits and repaints
        video_paint();
    }
}

uint16_t take_key() {
    core::video_clear_overlay();
    return kb().decoder.next_event().code;
}

// DOS delivers an extended key as 0 and then its scan code.
int dos_byte(uint16_t code) {
    if (code & 0xFF) return code & 0xFF;
    kb().pending_scan = code >> 8;
    return 0;
}

}  // namespace

int dos_poll_char() {
    Keyboard& k = kb();
    if (k.pending_scan >= 0) {
        int scan = k.pending_scan;
        k.pending_scan = -1;
        return scan;
    }
    core::check_resize();
    video_paint();
    uint16_t code;
    if (!next_key(false, &code)) return -1;
    return dos_byte(take_key());
}

uint8_t dos_read_char() {
    Keyboard& k = kb();
    if (k.pending_scan >= 0) {
        int scan = k.pending_scan;
        k.pending_scan = -1;
        return static_cast<uint8_t>(scan);
    }
    core::check_resize();
    video_paint();
    uint16_t code;
    next_key(true, &code);
    return static_cast<uint8_t>(dos_byte(take_key()));
}

int dos_key_status() {
    Keyboard& k = kb();
    if (k.pending_scan >= 0) return 1;
    core::check_resize();
    video_paint();
    uint16_t code;
    if (!next_key(false, &code)) return 0;
    if (code == 3) {
        take_key();
        core::run_break_handler();
        return next_key(false, &code) ? 1 : 0;
    }
    return 1;
}

bool bios_key_waiting(uint16_t* key) {
    core::check_resize();
    video_paint();
    uint16_t code;
    if (!next_key(false, &code)) return false;
    if (key) *key = code;
    return true;
}

uint16_t bios_read_key() {
    core::check_resize();
    video_paint();
    uint16_t code;
    next_key(true, &code);
    return take_key();
}

bool output_poll_due() {
    Keyboard& k = kb();
    const int interval = backend::output_poll_interval_ms();
    if (interval <= 0) return true;
    // Between output lines the clock itself need not be read every time:
    // sixty-four lines take a few microseconds.
    if (k.output_polled_ms != INT64_MIN && ++k.output_calls % 64 != 0) return false;
    const int64_t now = backend::monotonic_ms();
    if (k.output_polled_ms != INT64_MIN && now - k.output_polled_ms < interval) return false;
    k.output_polled_ms = now;
    return true;
}

void set_ctrl_break_handler(BreakHandler handler) { g_break_handler = handler; }
bool get_break_state() { return kb().break_state; }
void set_break_state(bool on) { kb().break_state = on; }
void set_escape_timeout(int ms) { kb().decoder.set_escape_timeout(ms); }
int escape_timeout() { return kb().decoder.escape_timeout(); }
void set_typing_alarm(bool on) { kb().typing_alarm = on; }
int raw_input_byte(int timeout_ms) { return backend::read_input_byte(timeout_ms); }
int64_t monotonic_ms() { return backend::monotonic_ms(); }

namespace core {

KeyDecoder& key_decoder() { return kb().decoder; }

void input_reset() {
    Keyboard& k = kb();
    k.decoder = KeyDecoder();
    k.pending_scan = -1;
    g_break_handler = nullptr;
    k.break_state = true;
    k.typing_alarm = true;
    k.accounted_ms = backend::monotonic_ms();
    k.output_polled_ms = INT64_MIN;
    k.output_calls = 0;
    mouse_reset_counters();
    set_resize_handler(nullptr);
}

void run_break_handler() {
    BreakHandler h = g_break_handler;
    if (!h || h() == 0) backend::break_exit();
}

}  // namespace core
}  // namespace plat
