// Printer service: the DOS device "PRN". KRVPRN names a file or device to
// write, or "|command" to pipe into; without it the stream goes to "lp"
// (CUPS filters the text for any queue) when that command exists. The
// stream writes CR LF for every line feed.
//
// A command runs without the terminal: its standard input is the stream,
// its standard output is dropped and its standard error kept, so nothing
// it says ("request id is ...") reaches the screen the program draws.
#pragma once
#include <cstdio>
#include <string>

namespace plat {

// True for the names DOS treats as the printer ("PRN", "LPT1", any case,
// with or without a trailing colon).
bool is_printer_name(const char* name);
// The printer as messages name it: "PRN (/dev/usb/lp0)", "PRN (|lp -d
// office)", or "PRN (no KRVPRN and no lp command)".
std::string printer_name();
// Null when the printer cannot be opened (also: no KRVPRN and no lp). A
// command that ends early gives write errors, never SIGPIPE.
FILE* printer_open();
// Non-zero when the flush, close or the command failed.
int printer_close(FILE* fp);
// After a printer_close that failed because the command did: "Printer
// command failed with status 3: lp -d office", then a line feed and the
// first line of what the command wrote to its standard error, if anything.
// Empty when the last close had no failed command (a file or device that
// failed is a write error).
std::string printer_failure();

}  // namespace plat
