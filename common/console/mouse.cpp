// Mouse (see mouse.h): buttons give Space and Enter, motion gives arrow
// keys. A vertical step takes cfg_mouse_sensitivity motion units, a
// horizontal one three times as many; horizontal motion is looked at
// first, and one poll gives at most one key.
#include "console/mouse.h"

#include "console/keys.h"
#include "console/screen.h"
#include "platform/mouse.h"

namespace krv {

MouseState mouse_state;

void reset_mouse_state() { mouse_state = MouseState{}; }

namespace {

constexpr uint16_t DRIVER_PRESENT = 0xFFFF;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_DOWN = 0x50;

uint16_t magnitude(int16_t v) {
    return v < 0 ? static_cast<uint16_t>(-static_cast<int32_t>(v)) : static_cast<uint16_t>(v);
}

}  // namespace

uint16_t button_pressed(uint16_t button) { return plat::mouse_presses(button) != 0 ? 1 : 0; }

int mouse_ready() {
    if (pointer_ready) return 1;
    if (plat::mouse_reset() != DRIVER_PRESENT) {
        // Switched off for the rest of the run (a later save stores NO);
        // the key that ends the message comes from the keyboard alone.
        use_mouse = 0;
        scr_message("Mouse driver not installed", 0);
        return 0;
    }
    pointer_ready = 1;
    return 1;
}

int16_t mouse_poll() {
    if (button_pressed(0)) return KEY_SPACE;
    if (button_pressed(1)) return KEY_ENTER;
    int16_t dx = 0, dy = 0;
    plat::mouse_motion(&dx, &dy);
    motion_x = static_cast<int16_t>(motion_x + dx);
    motion_y = static_cast<int16_t>(motion_y + dy);
    uint16_t x_step = static_cast<uint16_t>(3u * cfg_mouse_sensitivity);
    if (magnitude(motion_x) > x_step) {
        uint8_t scan = motion_x > 0 ? SCAN_RIGHT : SCAN_LEFT;
        motion_x = 0;
        push_extended_key(scan);
    } else if (magnitude(motion_y) > cfg_mouse_sensitivity) {
        uint8_t scan = motion_y > 0 ? SCAN_DOWN : SCAN_UP;
        motion_y = 0;
        push_extended_key(scan);
    }
    return -1;
}

}  // namespace krv
