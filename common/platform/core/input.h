// Shared state behind keyboard.h and mouse.h: the key decoder the readers
// take their keys from, and the mouse counters its reports feed. Used by
// both back ends; nothing above the platform includes it.
#pragma once
#include <cstdint>

#include "platform/core/key_decoder.h"

namespace plat::core {

KeyDecoder& key_decoder();
// Forget held input, queued keys, the break handler and mouse counters.
void input_reset();

// A mouse report from the terminal: motion in cells (8 units each) and
// presses of the left (0) and right (1) buttons.
void mouse_report(const MouseReport& report);
void mouse_add_motion(int dx, int dy);
void mouse_add_press(uint16_t button);
void mouse_reset_counters();

// Run the resize handler when the terminal's size changed since the last
// look (terminal.h set_resize_handler).
void check_resize();

// Run the Ctrl-Break handler as SIGINT or a Ctrl-C seen by function 0Bh
// does: without a handler, or when it returns 0, the back end ends the
// program (backend::break_exit).
void run_break_handler();

}  // namespace plat::core
