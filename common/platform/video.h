// Video service: the stand-in for PC text memory, the CRT controller and
// the video BIOS size calls.
//
// A virtual text buffer of rows x cols 16-bit cells (character in the low
// byte, attribute in the high byte) stands for the memory at the text
// segment. The layer paints the cells that changed since the last paint to
// the terminal (SGR colours from the PC attribute, code page 437 glyphs)
// whenever a key is read, whenever output polls the keyboard, and at exit.
#pragma once
#include <cstdint>

namespace plat {

// Size the buffer (cells kept where they fit, new cells blank 0x0720).
void video_configure(int rows, int cols);
// After a resize of the terminal: as video_configure, but the last row
// moves to the new last row (the status row stays on the terminal's last)
// and new cells are blank.
void video_resize(int rows, int cols, uint16_t blank);
int video_rows();
int video_cols();
// The cell array of the current size, row-major; index = row*cols + col.
// Callers check bounds; writes outside rows*cols must not be made.
uint16_t* video_cells();

// Direct methods (1-4) paint the buffer; method 0 leaves the terminal to
// the ANSI stream. Switching to direct forces a full repaint.
void video_set_direct(bool direct);
bool video_is_direct();

// The program hands the screen back (display_restore). The direct methods
// run on the terminal's alternate screen; what is written into the buffer
// from here until the next video_set_direct is text for the normal screen:
// when the terminal is handed back or given to the shell, the alternate
// screen is left and the buffer's rows up to the last one with text are
// written on the normal screen as lines.
void video_hand_back();

// Paint changed cells now (also called by the keyboard service before it
// waits, by poll paths and at exit).
void video_paint();
// Forget what was painted, so the next paint clears the terminal and sends
// every cell (also after a resize, a switch to direct, the shell).
void video_invalidate();

// I/O ports: CRT controller index/data at 0x3B4/0x3B5 and 0x3D4/0x3D5
// (registers 0x0E, 0x0F cursor), CGA mode 0x3D8, colour select 0x3D9,
// status 0x3DA / 0x3BA (retrace bits 0 and 3 come and go on every read, so
// both "wait until clear" and "wait until set" loops end), attribute
// controller 0x3C0 (overscan). Other ports are kept in a register file.
void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);
// Cursor position as the CRT controller registers hold it (cell index).
uint16_t crt_cursor();

// INT 10h with the given AX: recorded (video_last_int10 gives the last
// two); mode calls have no other effect.
void bios_int10(uint16_t ax);
uint16_t video_last_int10(int back);  // back 0: last call, 1: one before

}  // namespace plat
