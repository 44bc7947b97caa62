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
#include <string>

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
// BEL act; the buffer scrolls at the bottom). In method 0 the bytes are
// text: bytes of 0x80 and above and control bytes other than bell,
// backspace, line feed and carriage return go out as their glyphs, so that
// no text from a file commands the terminal. The output is buffered until
// stdout_flush, a key read or a paint.
void dos_write_char(uint8_t c);                  // DOS function 6, DL = c
void stdout_write(const char* bytes, size_t n);  // plain standard output
// One character written at the cursor as a screen cell, method 0: every
// byte shows as its glyph, control bytes too (in a direct method, as
// dos_write_char).
void console_glyph(uint8_t c);
// The console layer's own ANSI sequences for method 0 (cursor moves,
// clears, attributes): these act on the terminal, with the border colour
// parameters SGR 50-57 kept back; nothing in a direct method, where the
// layer paints the screen itself. The strings of DOS function 9 (up to the
// "$") are the console layer's fixed sequences in method 0, and teletype
// text in a direct method, as other standard output.
void dos_write_string(const char* s);  // DOS function 9: up to "$"
void console_control(const char* seq, size_t n);
bool stdout_flush();  // false when a write failed (a full disk, a closed pipe)

// Terminal size in character cells (0, 0 when there is no terminal).
void terminal_size(int* rows, int* cols);
// The screen size for the run of a configured rows x cols screen: cut to a
// smaller terminal's rows, and to its columns but not below the 80 the
// layouts need, so that the screen's last row is the terminal's last row.
// A larger terminal shows the configured screen in its top-left corner.
// Without a terminal the configured size stands.
void terminal_fit_size(int* rows, int* cols);
// Tell the layer the configured screen size (at every display set-up and
// after every resize). When the terminal is still too small for the
// layouts (fewer than 80 columns or 24 rows, or than the screen when that
// is smaller) the layer says so in one line on the terminal's last row, the
// status row: in a direct method until the next key is read, in method 0
// where the next output may cover it. In method 0 a taller terminal scrolls
// only the screen's rows (scroll region), reset when the terminal is
// handed back.
void terminal_expect_size(int rows, int cols);
// True once after each SIGWINCH.
bool terminal_resized();
// Run by the keyboard readers (never inside a signal handler) when the
// terminal has changed size since they last looked, before the screen is
// painted again: the owner of the screen size fits it to the terminal.
using ResizeHandler = void (*)();
void set_resize_handler(ResizeHandler handler);

// True when standard input is a terminal and TERM is not "dumb".
bool terminal_is_interactive();
// True when the terminal's locale takes UTF-8.
bool terminal_utf8();

// Code page 437 text as UTF-8 for output that is not the screen (search
// results, listings read by other tools): every byte becomes the UTF-8 of
// its glyph, as in a video cell, so that no byte of a catalog text can
// command a terminal the output reaches. Appends to out.
void append_cp437_as_utf8(std::string& out, const char* text, size_t n);

}  // namespace plat
