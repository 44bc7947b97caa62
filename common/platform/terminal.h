// Terminal service: the stand-in for the DOS console device and the PC
// screen as a whole. It owns raw mode, the restore on every way out, the
// code page 437 to UTF-8 translation and the terminal size.
//
// Every program calls terminal_init() once before any output (the layer
// also calls it when the screen size is first set or a key is first read);
// the layer then hands the terminal back by itself on normal end, exit(),
// SIGTERM, SIGHUP and crash signals. Output written through this header is code
// page 437 bytes; the layer translates bytes of 0x80 and above (and, for
// the direct video methods, cell control bytes) to their glyphs.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// Raw input mode (no echo, no line editing, no key signals, no flow
// control), output processing kept; installs the restore handlers and the
// SIGWINCH watch. Safe to call more than once.
void terminal_init();
// Hand the terminal back in the mode it was found (also run at exit).
void terminal_restore();
// Give the terminal back for a child process and take it again after.
void terminal_suspend();
void terminal_resume();

// Standard output as the DOS console sees it in method 0 ("DOS"), and as
// standard output text of any method. In a direct video method (see
// video.h video_set_direct) the bytes are written into the text buffer at
// the CRT cursor, as BIOS teletype output, instead (CR, LF as CR LF, BS,
// BEL act; the buffer scrolls at the bottom). In method 0 bytes of 0x80 and
// above go out as their glyphs, control bytes keep their meaning, and the
// border colour parameters SGR 50-57 are kept back; the output is buffered
// until stdout_flush, a key read or a paint.
void dos_write_char(uint8_t c);                  // DOS function 6, DL = c
void dos_write_string(const char* s);            // DOS function 9: up to "$"
void stdout_write(const char* bytes, size_t n);  // plain standard output
bool stdout_flush();  // false when a write failed (a full disk, a closed pipe)

// Terminal size in character cells (0, 0 when standard output is not a
// terminal).
void terminal_size(int* rows, int* cols);
// Tell the layer the screen size the program uses (also on every later
// display set-up). When the terminal is smaller the layer says so once per
// terminal size, in one line naming both sizes and the video board menu's
// "Screen Height" and "Screen wIdth": in method 0 as a line on the terminal
// (so before the banner), in a direct method over the terminal's last row
// until the next key is read. In method 0 a taller terminal scrolls only
// the screen's rows (scroll region), reset when the terminal is handed back.
void terminal_expect_size(int rows, int cols);
// True once after each SIGWINCH.
bool terminal_resized();

// True when standard input is a terminal and TERM is not "dumb".
bool terminal_is_interactive();
// True when the terminal's locale takes UTF-8.
bool terminal_utf8();

}  // namespace plat
