// Cell-buffer painter, see painter.h.
#include "platform/core/painter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// Rows top..bottom of the terminal move by shift: up by shift when it is
// positive (rows come in at the bottom), down by -shift when it is
// negative (rows come in at the top).
struct Scroll {
    int top = 0, bottom = 0, shift = 0;
};

uint64_t row_hash(const uint16_t* row, int cols) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the cells
    for (int c = 0; c < cols; ++c) h = (h ^ row[c]) * 1099511628211ull;
    return h;
}

// The scroll that saves most: the longest run of rows that the buffer holds
// shift rows away from where the terminal shows them, taken when it puts
// at least two more changed rows right than the rows it brings in (which
// are sent whole) cost.
Scroll find_scroll(const uint16_t* cells, const uint16_t* shown, int stride, int rows, int cols) {
    std::vector<uint64_t> now(static_cast<size_t>(rows)), was(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        now[r] = row_hash(cells + r * stride, cols);
        was[r] = row_hash(shown + r * stride, cols);
    }
    // Buffer row a is what the terminal shows on row b.
    auto same = [&](int a, int b) {
        return now[a] == was[b] &&
               std::equal(cells + a * stride, cells + a * stride + cols, shown + b * stride);
    };
    std::vector<char> unchanged(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) unchanged[r] = same(r, r);
    Scroll best;
    if (std::all_of(unchanged.begin(), unchanged.end(), [](char u) { return u != 0; })) return best;
    int best_gain = 1;
    for (int shift = 1 - rows; shift < rows; ++shift) {
        if (shift == 0) continue;
        int r = std::max(0, -shift), end = std::min(rows, rows - shift);
        while (r < end) {
            if (!same(r, r + shift)) {
                ++r;
                continue;
            }
            int first = r, fixed = 0;
            while (r < end && same(r, r + shift)) fixed += !unchanged[r++];
            // The rows that come in blank; those the terminal already
            // showed right are lost.
            int in_top = shift > 0 ? r : first + shift, in_end = in_top + std::abs(shift);
            int lost = 0;
            for (int k = in_top; k < in_end; ++k) lost += unchanged[k];
            if (fixed - lost > best_gain) {
                best_gain = fixed - lost;
                best = shift > 0 ? Scroll{first, r - 1 + shift, shift}
                                 : Scroll{first + shift, r - 1, shift};
            }
        }
    }
    return best;
}

// Sends the scroll and makes shown what the terminal shows after it; the
// terminal's cursor is left on the row returned, in the first column. The
// rows that come in are blank in a colour that depends on the terminal
// (the current background, or its own); a PC attribute is never sure to be
// that, so they count as unlike every cell and are sent whole. A terminal
// wider than the buffer brings in cells beyond it too, which must be blank
// in the terminal's own colours as the first clear left them: the
// attributes go back to the terminal's own before such a scroll.
int send_scroll(const Scroll& sc, const uint16_t* cells, std::vector<uint16_t>& shown, int stride,
                bool wider, PaintState* state, std::string& out) {
    if (wider) {
        out += "\x1b[0m";
        state->attr = -1;
    }
    char buf[48];
    if (state->region_top != sc.top || state->region_bottom != sc.bottom) {
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dr", sc.top + 1, sc.bottom + 1);
        out += buf;
        state->region_top = sc.top;
        state->region_bottom = sc.bottom;
    }
    // Index at the bottom margin moves the region up a row; reverse index
    // at the top margin moves it down. The cursor stays where it is.
    const int margin = sc.shift > 0 ? sc.bottom : sc.top;
    append_move(out, margin, 0);
    for (int i = std::abs(sc.shift); i > 0; --i)
        out += sc.shift > 0 ? "\x1b"
                              "D"
                            : "\x1b"
                              "M";
    std::vector<uint16_t> was(shown.begin() + sc.top * stride,
                              shown.begin() + (sc.bottom + 1) * stride);
    for (int row = sc.top; row <= sc.bottom; ++row) {
        uint16_t* to = shown.data() + row * stride;
        int from = row + sc.shift;
        if (from >= sc.top && from <= sc.bottom) {
            std::copy_n(was.data() + (from - sc.top) * stride, stride, to);
        } else {
            for (int col = 0; col < stride; ++col)
                to[col] = static_cast<uint16_t>(~cells[row * stride + col]);
        }
    }
    return margin;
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
    bool hide = r.cursor < 0 || r.cursor >= r.rows * r.cols || r.cursor / r.cols >= rows ||
                r.cursor % r.cols >= cols;
    if (state->cursor_visible != 0 && hide) {
        out += "\x1b[?25l";  // hidden while painting too: no flicker
        state->cursor_visible = 0;
    }
    if (hide) state->cursor = -1;
    const uint16_t* shown = r.shown;
    std::vector<uint16_t> scrolled;
    if (shown && r.may_scroll) {
        Scroll sc = find_scroll(r.cells, shown, r.cols, rows, cols);
        if (sc.shift != 0) {
            scrolled.assign(shown, shown + static_cast<size_t>(r.rows) * r.cols);
            at_row =
                send_scroll(sc, r.cells, scrolled, r.cols, r.visible_cols > r.cols, state, out);
            at_col = 0;
            shown = scrolled.data();
            state->cursor = -1;
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            int i = row * r.cols + col;
            uint16_t cell = r.cells[i];
            if (shown && shown[i] == cell) continue;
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
