// Mouse as a second keyboard: motion gives arrow keys, the left button
// Space and the right button Enter. Polled by read_raw_key only while no
// key is waiting.
#pragma once
#include <cstdint>

namespace krv {

extern uint16_t use_mouse;              // "Use Mouse", default 0
extern uint16_t cfg_mouse_sensitivity;  // "Mouse Sensitivity", default 50
extern uint16_t pointer_ready;          // the driver was found
extern int16_t motion_x;                // accumulated motion
extern int16_t motion_y;

// 1 if the button (0 left, 1 right) was pressed since the last call.
uint16_t button_pressed(uint16_t button);

// First-use driver check: when no driver answers, use_mouse is cleared and
// "Mouse driver not installed" shown. Returns 1 when the mouse is usable.
int mouse_ready();
// One poll of buttons and motion (called while no key is waiting): returns
// 0x20 for a left press, 0x0D for a right press; an arrow key from motion
// is pushed onto the pending-key queue and -1 returned; -1 also when
// nothing happened.
int16_t mouse_poll();

}  // namespace krv
