// The text buffer of the direct video methods, the CRT controller and the
// other video ports, and the INT 10h record (video.h). Painting goes through
// the painter to the back end's terminal.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/cp437.h"
#include "platform/core/painter.h"
#include "platform/core/text_screen.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace plat {
namespace {

constexpr uint16_t kBlankCell = 0x0720;
constexpr int kMaxSide = 255;

struct Screen {
    int rows = 25, cols = 80;
    std::vector<uint16_t> cells = std::vector<uint16_t>(25 * 80, kBlankCell);
    std::vector<uint16_t> shown;  // empty: the terminal's content is unknown
    PaintState paint;
    bool direct = false;
    bool handed_back = false;
    unsigned resize_seen = 0;
    std::string overlay;
    bool overlay_drawn = false;
    int overlay_row = 0;

    std::array<uint8_t, 0x400> ports{};  // plain register file of ports 0-0x3FF
    std::array<uint8_t, 32> crtc{};      // CRT controller registers
    uint8_t crtc_index = 0;
    std::array<uint8_t, 32> attr_ctl{};  // attribute controller (0x11: overscan)
    uint8_t attr_index = 0;
    bool attr_flip = false;  // false: next 0x3C0 write is an index
    uint8_t status = 0;      // toggles on every read of 0x3DA/0x3BA
    uint16_t int10[2] = {0, 0};
};

Screen& screen() {
    // Never destroyed: the terminal's exit handler paints the last frame
    // after static destructors may have run.
    static Screen& s = *new Screen;
    return s;
}

void set_cursor_cell(int cell) {
    Screen& s = screen();
    s.crtc[0x0E] = static_cast<uint8_t>(cell >> 8);
    s.crtc[0x0F] = static_cast<uint8_t>(cell & 0xFF);
}

}  // namespace

void video_configure(int rows, int cols) {
    Screen& s = screen();
    rows = std::clamp(rows, 1, kMaxSide);
    cols = std::clamp(cols, 1, kMaxSide);
    if (rows == s.rows && cols == s.cols) return;
    std::vector<uint16_t> cells(static_cast<size_t>(rows) * cols, kBlankCell);
    for (int r = 0; r < std::min(rows, s.rows); ++r)
        for (int c = 0; c < std::min(cols, s.cols); ++c)
            cells[r * cols + c] = s.cells[r * s.cols + c];
    s.cells.swap(cells);
    s.rows = rows;
    s.cols = cols;
    video_invalidate();
}

void video_resize(int rows, int cols, uint16_t blank) {
    Screen& s = screen();
    rows = std::clamp(rows, 1, kMaxSide);
    cols = std::clamp(cols, 1, kMaxSide);
    if (rows == s.rows && cols == s.cols) return;
    std::vector<uint16_t> cells(static_cast<size_t>(rows) * cols, blank);
    auto copy_row = [&](int from, int to) {
        for (int c = 0; c < std::min(cols, s.cols); ++c)
            cells[to * cols + c] = s.cells[from * s.cols + c];
    };
    int kept = std::min(rows, s.rows) - 1;  // rows above the last that stay where they are
    for (int r = 0; r < kept; ++r) copy_row(r, r);
    copy_row(s.rows - 1, rows - 1);
    s.cells.swap(cells);
    s.rows = rows;
    s.cols = cols;
    video_invalidate();
}

int video_rows() { return screen().rows; }
int video_cols() { return screen().cols; }
uint16_t* video_cells() { return screen().cells.data(); }

void video_set_direct(bool direct) {
    Screen& s = screen();
    bool changed = s.direct != direct;
    s.direct = direct;
    s.handed_back = false;
    if (direct) video_invalidate();
    if (changed) backend::video_mode_changed(direct);
}

bool video_is_direct() { return screen().direct; }

void video_hand_back() { screen().handed_back = true; }

void video_invalidate() {
    Screen& s = screen();
    s.shown.clear();
    s.paint = PaintState{};
}

void video_paint() {
    Screen& s = screen();
    if (!s.direct) {
        stdout_flush();
        return;
    }
    unsigned serial = backend::resize_serial();
    if (serial != s.resize_seen) {
        s.resize_seen = serial;
        video_invalidate();
    }
    int trows = 0, tcols = 0;
    terminal_size(&trows, &tcols);
    if (trows <= 0 || tcols <= 0) {  // not a terminal: draw the whole screen
        trows = s.rows;
        tcols = s.cols;
    }
    // A notice over the terminal's last row keeps that row from being
    // painted while it is up.
    bool overlay_on = !s.overlay.empty();
    int overlay_row = trows - 1;
    if (overlay_on && !s.shown.empty() && overlay_row < s.rows)
        std::copy_n(s.cells.begin() + overlay_row * s.cols, s.cols,
                    s.shown.begin() + overlay_row * s.cols);
    // Nothing is known of the terminal's content (start, resize, method
    // change, after the shell): clear it, so that a larger terminal shows
    // the screen in its top-left corner and nothing else, and set the
    // scroll region to the whole screen, as a fresh PaintState takes it.
    std::string frame;
    if (s.shown.empty()) {
        frame = "\x1b[0m\x1b[r\x1b[H\x1b[2J";
        s.paint.attr = -1;
        s.paint.cursor = -1;
    }
    PaintRequest req;
    req.cells = s.cells.data();
    req.shown = s.shown.empty() ? nullptr : s.shown.data();
    req.rows = s.rows;
    req.cols = s.cols;
    req.visible_rows = trows;
    req.visible_cols = tcols;
    req.cursor = crt_cursor();
    req.utf8 = terminal_utf8();
    req.may_scroll = !overlay_on;
    frame += paint_frame(req, &s.paint);
    bool full = req.shown == nullptr;
    s.shown = s.cells;
    if (overlay_on && (!s.overlay_drawn || full)) {
        frame +=
            "\x1b"
            "7\x1b[" +
            std::to_string(trows) + ";1H\x1b[0;7m" + s.overlay +
            "\x1b[0m\x1b[K\x1b"
            "8";
        s.overlay_drawn = true;
        s.overlay_row = overlay_row;
    }
    if (!frame.empty()) backend::terminal_write(frame.data(), frame.size());
    // A stop and continue (or a resize) while the frame went out: the
    // terminal took the rest of it onto a screen it cleared meanwhile, so
    // the whole screen is painted again.
    if (backend::resize_serial() != s.resize_seen) video_paint();
}

void port_out(uint16_t port, uint8_t value) {
    Screen& s = screen();
    switch (port) {
        case 0x3B4:
        case 0x3D4: s.crtc_index = value & 0x1F; break;
        case 0x3B5:
        case 0x3D5: s.crtc[s.crtc_index] = value; break;
        case 0x3C0:
            if (!s.attr_flip) {
                s.attr_index = value & 0x1F;
            } else {
                s.attr_ctl[s.attr_index] = value;
            }
            s.attr_flip = !s.attr_flip;
            break;
        default: break;
    }
    if (port < s.ports.size()) s.ports[port] = value;
}

uint8_t port_in(uint16_t port) {
    Screen& s = screen();
    switch (port) {
        case 0x3BA:
        case 0x3DA:
            // Input status: reading it resets the attribute controller's
            // flip-flop. Retrace (bits 0 and 3) comes and goes on every read,
            // so both "wait until clear" and "wait until set" loops end.
            s.attr_flip = false;
            s.status ^= 0x09;
            return s.status;
        case 0x3B5:
        case 0x3D5: return s.crtc[s.crtc_index];
        default: return port < s.ports.size() ? s.ports[port] : 0xFF;
    }
}

uint16_t crt_cursor() {
    const Screen& s = screen();
    return static_cast<uint16_t>(s.crtc[0x0E] << 8 | s.crtc[0x0F]);
}

void bios_int10(uint16_t ax) {
    Screen& s = screen();
    s.int10[1] = s.int10[0];
    s.int10[0] = ax;
}

uint16_t video_last_int10(int back) { return back == 0 ? screen().int10[0] : screen().int10[1]; }

namespace core {

void teletype(uint8_t c) {
    Screen& s = screen();
    int cell = crt_cursor();
    if (cell >= s.rows * s.cols) cell = (s.rows - 1) * s.cols;
    int row = cell / s.cols, col = cell % s.cols;
    switch (c) {
        case '\r': col = 0; break;
        case '\n':
            // Standard output is a text-mode stream: a line feed is CR LF,
            // as the terminal's own output processing makes it in method 0.
            col = 0;
            ++row;
            break;
        case '\b':
            if (col > 0) --col;
            break;
        case '\a': backend::ring_bell(); break;
        default: {
            uint16_t& target = s.cells[row * s.cols + col];
            target = static_cast<uint16_t>((target & 0xFF00) | c);
            if (++col == s.cols) {
                col = 0;
                ++row;
            }
        }
    }
    if (row >= s.rows) {
        // BIOS scrolling: the new bottom row takes the attribute of the cell
        // the cursor was on.
        uint16_t blank =
            static_cast<uint16_t>((s.cells[(s.rows - 1) * s.cols + col] & 0xFF00) | 0x20);
        std::copy(s.cells.begin() + s.cols, s.cells.end(), s.cells.begin());
        std::fill(s.cells.end() - s.cols, s.cells.end(), blank);
        row = s.rows - 1;
    }
    set_cursor_cell(row * s.cols + col);
}

bool video_handed_back() { return screen().handed_back; }

std::string video_text_lines(bool utf8) {
    const Screen& s = screen();
    std::string out;
    size_t kept = 0;  // out's length up to the last row with text
    for (int r = 0; r < s.rows; ++r) {
        int end = s.cols;
        auto blank = [](uint16_t cell) {
            uint8_t c = static_cast<uint8_t>(cell & 0xFF);
            return c == ' ' || c == 0 || c == 0xFF;
        };
        while (end > 0 && blank(s.cells[r * s.cols + end - 1])) --end;
        for (int c = 0; c < end; ++c)
            cp437::append_cell(out, static_cast<uint8_t>(s.cells[r * s.cols + c] & 0xFF), utf8);
        out += "\r\n";
        if (end > 0) kept = out.size();
    }
    out.resize(kept);
    return out;
}

void video_reset() {
    Screen& s = screen();
    s = Screen{};
}

void video_set_overlay(const char* text) {
    Screen& s = screen();
    s.overlay = text ? text : "";
    s.overlay_drawn = false;
}

void video_clear_overlay() {
    Screen& s = screen();
    if (s.overlay.empty()) return;
    s.overlay.clear();
    if (s.overlay_drawn) {
        if (!s.shown.empty() && s.overlay_row < s.rows) {
            for (int c = 0; c < s.cols; ++c) {  // differs from every cell of the row
                size_t i = static_cast<size_t>(s.overlay_row) * s.cols + c;
                s.shown[i] = static_cast<uint16_t>(~s.cells[i]);
            }
        } else {
            std::string erase =
                "\x1b"
                "7\x1b[" +
                std::to_string(s.overlay_row + 1) +
                ";1H\x1b[0m\x1b[K\x1b"
                "8";
            backend::terminal_write(erase.data(), erase.size());
        }
    }
    s.overlay_drawn = false;
}

}  // namespace core
}  // namespace plat
