// Cell-buffer painter, see painter.h.
#include "platform/core/painter.h"

#include <cstdio>

#include "platform/core/cp437.h"

namespace plat {
namespace {

// PC colour bits (1 blue, 2 green, 4 red) to ANSI colour numbers (1 red,
// 2 green, 4 blue); the map is its own inverse.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_move(std::string& out, int row, int col) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
    out += buf;
}

}  // namespace

std::string sgr_for_attribute(uint8_t attr) {
    int fg = kPcToAnsi[attr & 7];
    int bg = kPcToAnsi[(attr >> 4) & 7];
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[0%s%s;%d;%dm", (attr & 0x08) ? ";1" : "",
                  (attr & 0x80) ? ";5" : "", (attr & 0x08) ? 90 + fg : 30 + fg, 40 + bg);
    return buf;
}

std::string paint_frame(const PaintRequest& r, PaintState* state) {
    std::string out;
    if (r.rows <= 0 || r.cols <= 0 || !r.cells) return out;
    int rows = r.visible_rows < r.rows ? r.visible_rows : r.rows;
    int cols = r.visible_cols < r.cols ? r.visible_cols : r.cols;
    // Where the terminal's cursor stands after the last byte sent; -1 unknown.
    int at_row = -1, at_col = -1;
    bool hide = r.cursor < 0 || r.cursor >= r.rows * r.cols ||
                r.cursor / r.cols >= rows || r.cursor % r.cols >= cols;
    if (state->cursor_visible != 0 && hide) {
        out += "\x1b[?25l";  // hidden while painting too: no flicker
        state->cursor_visible = 0;
    }
    if (hide) state->cursor = -1;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            int i = row * r.cols + col;
            uint16_t cell = r.cells[i];
            if (r.shown && r.shown[i] == cell) continue;
            if (at_row != row || at_col != col) append_move(out, row, col);
            int attr = cell >> 8;
            if (attr != state->attr) {
                out += sgr_for_attribute(static_cast<uint8_t>(attr));
                state->attr = attr;
            }
            cp437::append_cell(out, static_cast<uint8_t>(cell & 0xFF), r.utf8);
            at_row = row;
            at_col = col + 1;
            // At the right margin the terminal's cursor waits to wrap: its
            // place is not to be relied on.
            if (at_col >= cols) at_row = -1;
        }
    }
    if (!hide) {
        int row = r.cursor / r.cols, col = r.cursor % r.cols;
        bool moved = !out.empty() || state->cursor != r.cursor;
        if (moved && (at_row != row || at_col != col)) append_move(out, row, col);
        state->cursor = r.cursor;
        if (state->cursor_visible != 1) {
            out += "\x1b[?25h";
            state->cursor_visible = 1;
        }
    }
    return out;
}

}  // namespace plat
