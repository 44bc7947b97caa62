// Mouse counters of INT 33h functions 5 and 0Bh (mouse.h), fed by the
// terminal's mouse reports as the keyboard readers decode them. One cell of
// pointer motion counts 8 motion units, the text-mode driver's ratio.
#include "platform/mouse.h"
#include "platform/core/backend.h"
#include "platform/core/input.h"

namespace plat {
namespace {

constexpr int kUnitsPerCell = 8;

struct MouseState {
    int dx = 0, dy = 0;
    uint16_t presses[2] = {0, 0};
    int last_col = -1, last_row = -1;  // -1: no report yet
};

MouseState& state() {
    static MouseState& s = *new MouseState;  // never destroyed, see video.cpp
    return s;
}

int16_t clamp16(int v) { return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

// Drain the input, so that reports the terminal sent are counted; wait_ms
// is how long the first byte may take.
void poll_input(int wait_ms = 0) {
    KeyDecoder& d = core::key_decoder();
    for (int i = 0; i < 256; ++i) {
        int b = backend::read_input_byte(i == 0 ? wait_ms : 0);
        if (b < 0) break;
        d.feed(static_cast<uint8_t>(b));
    }
    // Mouse events at the head of the queue belong to us; keys stay for the
    // keyboard readers.
    while (d.has_event() && d.peek_event().kind == KeyEvent::Kind::mouse)
        core::mouse_report(d.next_event().mouse);
}

}  // namespace

uint16_t mouse_presses(uint16_t button) {
    poll_input();
    if (button > 1) return 0;
    uint16_t n = state().presses[button];
    state().presses[button] = 0;
    return n;
}

void mouse_motion(int16_t* dx, int16_t* dy) {
    poll_input();
    MouseState& s = state();
    // The mouse is polled in a loop while no key is waiting: with nothing
    // to report, give the terminal a moment rather than spin.
    if (s.dx == 0 && s.dy == 0 && !core::key_decoder().has_event()) poll_input(10);
    *dx = clamp16(s.dx);
    *dy = clamp16(s.dy);
    s.dx = s.dy = 0;
}

namespace core {

void mouse_report(const MouseReport& r) {
    MouseState& s = state();
    if (s.last_col >= 0)
        mouse_add_motion((r.col - s.last_col) * kUnitsPerCell,
                         (r.row - s.last_row) * kUnitsPerCell);
    s.last_col = r.col;
    s.last_row = r.row;
    if (r.press) {
        if (r.button == 0) mouse_add_press(0);
        if (r.button == 2) mouse_add_press(1);
    }
}

void mouse_add_motion(int dx, int dy) {
    MouseState& s = state();
    s.dx = clamp16(s.dx + dx);
    s.dy = clamp16(s.dy + dy);
}

void mouse_add_press(uint16_t button) {
    if (button > 1) return;
    uint16_t& n = state().presses[button];
    if (n < 0xFFFF) ++n;
}

void mouse_reset_counters() { state() = MouseState{}; }

}  // namespace core
}  // namespace plat
