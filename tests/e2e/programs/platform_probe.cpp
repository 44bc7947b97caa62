// A small program over the platform services alone, driven by
// tests/e2e/platform_terminal_test.cpp:
//
//     platform_probe keys|clear|break|crash|abort|direct|shell|mouse
//     platform_probe scroll FILE
//
// keys: echoes each key's code until q (no Ctrl-Break handler: SIGINT ends
// it); clear: the same after clearing the screen and a banner line; break: a handler counts SIGINTs
// and Ctrl-C seen by function 0Bh; crash/abort: a null write or abort() after the first key;
// direct: paints cells in VGA colours and changes them after a key; shell: runs the shell with a
// prompt and reports after; mouse: turns reporting on and reports presses and motion on each key;
// scroll: in VGA, a few hundred steps of lines written through standard output (the BIOS scroll),
// rows of a box scrolled up and down and cells changed, painted after each step, then "done" on the
// last row and the cells written to FILE (two bytes a cell, low byte first).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/shell.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace {

int* volatile null_target = nullptr;
int g_breaks = 0;

int count_break() {
    ++g_breaks;
    return 1;
}

void say(const std::string& s) {
    plat::stdout_write(s.data(), s.size());
    plat::stdout_flush();
}

void put(int row, int col, const char* text, uint8_t attr) {
    uint16_t* cells = plat::video_cells();
    for (int i = 0; text[i]; ++i)
        cells[row * plat::video_cols() + col + i] =
            static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(text[i]));
}

void set_cursor(int cell) {
    plat::port_out(0x3D4, 0x0E);
    plat::port_out(0x3D5, static_cast<uint8_t>(cell >> 8));
    plat::port_out(0x3D4, 0x0F);
    plat::port_out(0x3D5, static_cast<uint8_t>(cell & 0xFF));
}

// Key codes until q, one line each.
void echo_keys() {
    for (;;) {
        uint16_t k = plat::bios_read_key();
        char buf[64];
        std::snprintf(buf, sizeof buf, "key %04X breaks %d\n", k, g_breaks);
        say(buf);
        if (k == 'q') return;
        if (k == 's') {  // function 0Bh, which takes a waiting Ctrl-C
            say("polling\n");
            int before = g_breaks, status = 0;
            for (int i = 0; i < 500 && g_breaks == before && !status; ++i) {
                status = plat::dos_key_status();
                plat::sleep_ms(10);
            }
            std::snprintf(buf, sizeof buf, "status %d breaks %d\n", status, g_breaks);
            say(buf);
        }
    }
}

// Pseudo-random numbers of a fixed sequence.
uint32_t next_random() {
    static uint32_t state = 12345;
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

// An attribute; the DOS default grey on black every other time.
uint8_t some_attribute() { return next_random() % 2 ? 0x07 : static_cast<uint8_t>(next_random()); }

// Rows top..bottom move up by n (down when n is negative), the rows that
// come in filled with blanks of attribute blank, as INT 10h functions 6
// and 7 do.
void scroll_rows(int top, int bottom, int n, uint8_t blank) {
    uint16_t* cells = plat::video_cells();
    const int cols = plat::video_cols();
    uint16_t fill = static_cast<uint16_t>(blank << 8 | ' ');
    if (n > 0) {
        for (int r = top; r <= bottom; ++r)
            for (int c = 0; c < cols; ++c)
                cells[r * cols + c] = r + n <= bottom ? cells[(r + n) * cols + c] : fill;
    } else {
        for (int r = bottom; r >= top; --r)
            for (int c = 0; c < cols; ++c)
                cells[r * cols + c] = r + n >= top ? cells[(r + n) * cols + c] : fill;
    }
}

void scroll_steps(const char* file) {
    plat::video_set_direct(true);
    const int rows = plat::video_rows(), cols = plat::video_cols();
    for (int i = 0; i < rows * cols; ++i) plat::video_cells()[i] = 0x0720;
    static const char kChars[] = "Ab9 .\xb3\xc4\xc9\xbb\xdb\xb0\x01\x1b\x07\xff\xe1";
    for (int step = 0; step < 400; ++step) {
        uint32_t what = next_random() % 8;
        if (what < 4) {
            // A line of text on the bottom row; the new row takes the
            // attribute of the cell under the cursor.
            uint8_t attr = some_attribute();
            for (int c = 0; c < cols; ++c)
                plat::video_cells()[(rows - 1) * cols + c] = static_cast<uint16_t>(
                    attr << 8 | (plat::video_cells()[(rows - 1) * cols + c] & 0xFF));
            set_cursor((rows - 1) * cols);
            std::string line = "line " + std::to_string(step);
            line.append(next_random() % 50, kChars[next_random() % (sizeof kChars - 1)]);
            line += "\n";
            plat::stdout_write(line.data(), line.size());
        } else if (what < 7) {
            int top = static_cast<int>(next_random() % 8),
                bottom = rows - 1 - static_cast<int>(next_random() % 8);
            int n = 1 + static_cast<int>(next_random() % 3);
            if (what == 6) n = -n;
            scroll_rows(top, bottom, n, some_attribute());
            int in = n > 0 ? bottom : top;  // one new row gets text
            put(in, static_cast<int>(next_random() % 40), ("box " + std::to_string(step)).c_str(),
                static_cast<uint8_t>(next_random()));
        } else {
            for (int k = 0; k < 5; ++k) {
                uint16_t cell = static_cast<uint16_t>(next_random());
                plat::video_cells()[next_random() % (rows * cols)] = cell;
            }
        }
        set_cursor(next_random() % 3 ? rows * cols
                                     : static_cast<int>(next_random() % (rows * cols)));
        plat::video_paint();
    }
    put(rows - 1, cols - 4, "done", 0x07);
    FILE* fp = std::fopen(file, "wb");
    for (int i = 0; fp && i < rows * cols; ++i) {
        uint16_t cell = plat::video_cells()[i];
        std::fputc(cell & 0xFF, fp);
        std::fputc(cell >> 8, fp);
    }
    if (fp) std::fclose(fp);
    plat::dos_read_char();
    plat::video_set_direct(false);
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "keys";
    plat::terminal_init();
    plat::video_configure(25, 80);
    plat::terminal_expect_size(25, 80);
    if (mode == "break") plat::set_ctrl_break_handler(count_break);
    if (mode == "clear") {  // a program that clears the screen before its banner
        plat::dos_write_string("\x1b[H\x1b[2J$");
        say("banner\n");
        mode = "keys";
    }
    if (mode == "keys" || mode == "break") {
        say("ready\n");
        echo_keys();
    } else if (mode == "crash" || mode == "abort") {
        say("ready\n");
        plat::dos_read_char();
        if (mode == "crash") *null_target = 1;
        std::abort();
    } else if (mode == "direct") {
        plat::video_set_direct(true);
        for (int i = 0; i < 25 * 80; ++i) plat::video_cells()[i] = 0x0720;
        put(0, 0, "\xc9\xcd\xcd\xbb", 0x1E);  // yellow box corner on blue
        put(2, 0, "Hello", 0x70);
        put(24, 0, "last row", 0x07);
        set_cursor(2 * 80 + 5);
        plat::dos_read_char();
        put(2, 0, "World", 0x0F);
        set_cursor(3 * 80);
        plat::stdout_write("teletype\n", 9);  // standard output into the buffer
        plat::dos_read_char();
        plat::video_set_direct(false);
        plat::terminal_restore();
        return 0;
    } else if (mode == "shell") {
        say("ready\n");
        plat::dos_read_char();
        int rc = plat::run_shell("EXIT to return>", nullptr);
        say("back " + std::to_string(rc) + "\n");
        echo_keys();
    } else if (mode == "scroll" && argc > 2) {
        scroll_steps(argv[2]);
    } else if (mode == "mouse") {
        char buf[80];
        std::snprintf(buf, sizeof buf, "mouse %04X\n", plat::mouse_reset());
        say(buf);
        for (;;) {
            uint8_t c = plat::dos_read_char();
            int16_t dx, dy;
            plat::mouse_motion(&dx, &dy);
            std::snprintf(buf, sizeof buf, "key %02X left %u right %u dx %d dy %d\n", c,
                          plat::mouse_presses(0), plat::mouse_presses(1), dx, dy);
            say(buf);
            if (c == 'q') break;
        }
    }
    plat::terminal_restore();
    return 0;
}
