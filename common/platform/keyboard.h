// Keyboard service: DOS and BIOS keyboard functions over the terminal's
// input, decoded into PC key codes by the key decoder (key_decoder.h).
//
// A character key is its byte; an extended key is delivered by the DOS
// functions as 0 followed by its scan code, by the BIOS functions as one
// scan/character word with character 0. Every reader paints the video
// buffer before it waits.
#pragma once
#include <cstdint>

namespace plat {

// DOS function 6 with DL = 0xFF: the next input byte, or -1 when none is
// waiting. Does not wait.
int dos_poll_char();
// DOS function 7: wait for the next input byte, no echo.
uint8_t dos_read_char();
// DOS function 0Bh: 1 when a byte is waiting, else 0. A waiting Ctrl-C
// (byte 3) is taken and the Ctrl-Break handler is run, as DOS does.
int dos_key_status();

// INT 16h function 1: true when a key is waiting; *key gets its
// scan*256+char word without taking it.
bool bios_key_waiting(uint16_t* key);
// INT 16h function 0: wait for and take a key (scan*256 + char).
uint16_t bios_read_key();

// Between output lines: true when the keyboard is due to be looked at
// again, that is when the back end's output poll interval (2 ms on a
// terminal) has passed since this last said true (the clock is read at
// every sixteenth call, a line takes microseconds). A listing then looks
// at the keyboard every few milliseconds rather than after every line,
// and Ctrl-C, Ctrl-Break and the pause keys still act at once.
bool output_poll_due();

// Ctrl-Break: SIGINT runs the installed handler (the program goes on when
// it returns non-zero). Without a handler SIGINT ends the program with the
// terminal restored and exit status 1.
using BreakHandler = int (*)();
void set_ctrl_break_handler(BreakHandler handler);

// DOS BREAK state (function 33h): kept by the layer, no other effect.
bool get_break_state();
void set_break_state(bool on);

// Lone-Esc timeout in milliseconds: 50 by default, the ESCDELAY
// environment variable's value when it is set (read when the terminal is
// taken, terminal.h terminal_init).
void set_escape_timeout(int ms);
int escape_timeout();

// A typed character that code page 437 does not have is dropped with the
// alarm (a bell on standard output); off, it is dropped silently. On by
// default; the "Enable Alarm sound" setting belongs here too.
void set_typing_alarm(bool on);

// For diagnostic tools (keyprobe) that decode by themselves: the next raw
// byte of terminal input within timeout_ms (0 no wait, -1 as long as it
// takes), or -1 when none came; and the monotonic clock the readers use.
int raw_input_byte(int timeout_ms);
int64_t monotonic_ms();

}  // namespace plat
