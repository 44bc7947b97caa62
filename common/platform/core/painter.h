// Cell-buffer painter: the terminal bytes that turn what the terminal shows
// into what the text buffer holds.
//
// A pure function over two cell arrays (character low byte, PC attribute
// high byte): only cells that differ are sent, the cursor is moved only
// where the next changed cell is not where the terminal's cursor already
// stands, and an SGR sequence is sent only where the attribute changes. When
// the text buffer scrolled since the last frame (rows of what the terminal
// shows reappear higher up), the terminal is made to scroll those rows
// itself (a scroll region and index or reverse index), and only what that
// leaves different is sent. The scroll region is left set for the next
// scroll: whoever clears the terminal or leaves the screen to other output
// sets it back to the whole screen (ESC [ r) and starts a fresh PaintState.
// The whole frame comes back as one string, for one write.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// What the painter knows of the terminal between frames.
struct PaintState {
    int attr = -1;                            // attribute the terminal draws with, -1 unknown
    int cursor_visible = -1;                  // -1 unknown
    int cursor = -1;                          // cell the terminal's cursor was left on, -1 unknown
    int region_top = -1, region_bottom = -1;  // scroll region left set; -1: the whole screen
};

struct PaintRequest {
    const uint16_t* cells = nullptr;  // rows * cols, row-major
    const uint16_t* shown = nullptr;  // what the terminal shows; null: nothing known
    int rows = 0, cols = 0;
    int visible_rows = 0, visible_cols = 0;  // the part that fits on the terminal
    int cursor = -1;  // cell index of the cursor; outside the buffer hides it
    bool utf8 = true;
    bool may_scroll = true;  // false: the terminal's rows must not move (a notice is up)
};

// SGR sequence of a PC attribute: foreground, background, intensity as bold
// with the bright colour, blink.
std::string sgr_for_attribute(uint8_t attr);

// The bytes of one frame. The caller copies cells into shown afterwards.
std::string paint_frame(const PaintRequest& request, PaintState* state);

}  // namespace plat
