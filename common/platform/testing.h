// Controls of the test back end (krv_platform_test). Only unit tests
// include this header; the programs link the POSIX back end, where these
// functions do not exist.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat::testing {

// Put the whole test back end back to its start state (no input, empty
// captured output, clock at 2026-12-30 12:00:00, free memory 8 MB, no write
// budget, 80 x 25 video buffer, method-0 mode, break state on).
void reset();

// Keyboard: bytes as a terminal would send them ("\x1b[A" is Up); they go
// through the same key decoder as the real back end. A reader that finds
// the script exhausted fails the running test (gtest ADD_FAILURE) and
// returns Esc, so a test can never hang.
void push_input(const std::string& bytes);
// The terminal sends nothing for a while: the next reader that waits for
// more bytes of a sequence times out here ("\x1b" then a pause is a lone
// Esc; without it "\x1b" "a" is Alt+A).
void push_pause();
size_t input_left();

// Everything written to standard output (method 0 stream, beeps, ...).
const std::string& stdout_bytes();
void clear_stdout();
// Everything the video painter sent to the terminal (direct methods).
const std::string& painted_bytes();
void clear_painted();

// Clock: the value returned by dos_get_date/dos_get_time; advance_seconds
// moves it (sleep_ms advances it too, so pause loops end).
void set_clock(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
               uint8_t second);
void advance_seconds(int s);

// Free memory figure of plat::free_memory().
void set_free_memory(uint32_t bytes);

// Files opened for writing through plat::file_open together accept at most
// this many more bytes; later writes fail as on a full disk. -1: no limit.
void set_write_budget(long long bytes);

// Mouse: present or not, motion and presses to report.
void set_mouse_present(bool present);
void mouse_move(int16_t dx, int16_t dy);
void mouse_press(uint16_t button);
// The terminal reports the mouse (from mouse_reset until mouse_release).
bool mouse_reporting();

// Shell: the result run_shell gives, and the last prompt it was given.
void set_shell_result(int result);
const std::string& last_shell_prompt();
int shell_runs();

// Terminal: its size (default 25 rows x 80 columns; a change counts as a
// resize), whether its locale is UTF-8 (default yes).
void set_terminal_size(int rows, int cols);
void set_utf8(bool utf8);
// Times a Ctrl-Break found no handler (the real back end ends the program).
int break_exits();
// Between terminal_init/terminal_resume and terminal_restore/suspend.
bool terminal_raw();

// Cells of the video buffer as text (one line per row, trailing blanks
// kept) and a cell's attribute.
std::string screen_text();
std::string screen_row(int row);
uint8_t cell_attr(int col, int row);

}  // namespace plat::testing
