// What the shared platform code asks of the back end it is linked with.
//
// The service headers (terminal.h, video.h, keyboard.h, ...) are
// implemented partly here in core/ (decoding, the text buffer, path rules)
// and partly by one back end: posix/ for the programs, testing/ for the
// unit tests. The core code reaches the terminal, the input and the passing
// of time only through these functions, which each back end defines. Both
// back ends are built with the core objects inside them (see
// CMakeLists.txt), so these references always resolve.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace plat::backend {

// Bytes for the terminal exactly as they stand (painted frames, control
// sequences): the POSIX back end writes them to standard output, the test
// back end keeps them (testing.h painted_bytes).
void terminal_write(const char* bytes, size_t n);

// Method-0 standard output, code page 437 bytes as the program wrote them:
// text, and the console layer's own sequences.
void stdout_bytes(const char* bytes, size_t n);
void console_sequence(const char* bytes, size_t n);
// Method-0 text of which every byte is a glyph (screen cells).
void console_glyphs(const char* bytes, size_t n);

// The alarm (a bell byte written to standard output).
void ring_bell();

// One byte of terminal input. timeout_ms: 0 do not wait, -1 wait as long as
// it takes, else at most that long. Returns the byte, or -1 when none came.
int read_input_byte(int timeout_ms);

// Milliseconds of a monotonic clock (the test back end's advances only when
// the code waits).
int64_t monotonic_ms();

// Milliseconds that may pass between two looks at the keyboard while a
// program writes output (output_poll_due): a look is a system call per
// output line otherwise. The test back end answers 0 (look every time),
// so that scripted keys land on the line they were scripted for.
int output_poll_interval_ms();

// Counter that the back end increments on every change of the terminal's
// size (SIGWINCH).
unsigned resize_serial();

// A Ctrl-Break that no handler took: the POSIX back end restores the
// terminal and ends the program with status 1.
void break_exit();

// Called when the video method switches between direct and method 0.
void video_mode_changed(bool direct);

// The printer command used when KRVPRN is not set, or null for none.
const char* default_printer_command();

// The stream a safe write (safe_write.h) writes through, over the new
// file's descriptor: read and write and seekable (write only when fd is
// a device or pipe opened write-only), over a duplicate of fd (the caller
// keeps fd, to sync and close it). The test back end puts its write
// budget in front.
FILE* output_stream(int fd);

}  // namespace plat::backend
