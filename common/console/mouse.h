// Mouse as a second keyboard: motion gives arrow keys, the left button
// Space and the right button Enter. Polled by read_raw_key only while no
// key is waiting.
#pragma once
#include <cstdint>

namespace krv {

// The mouse's program-wide state, one object that reset_mouse_state puts
// back to a program's start; each value keeps its own name, a reference
// into it.
struct MouseState {
    uint16_t use_mouse = 0;               // "Use Mouse"
    uint16_t cfg_mouse_sensitivity = 50;  // "Mouse Sensitivity"
    uint16_t pointer_ready = 0;           // the driver was found
    int16_t motion_x = 0;                 // accumulated motion
    int16_t motion_y = 0;
};
extern MouseState mouse_state;
void reset_mouse_state();
inline constexpr uint16_t& use_mouse = mouse_state.use_mouse;
inline constexpr uint16_t& cfg_mouse_sensitivity = mouse_state.cfg_mouse_sensitivity;
inline constexpr uint16_t& pointer_ready = mouse_state.pointer_ready;
inline constexpr int16_t& motion_x = mouse_state.motion_x;
inline constexpr int16_t& motion_y = mouse_state.motion_y;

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
