// Printer service: the DOS device "PRN". KRVPRN names a file or device to
// write, or "|command" to pipe into; without it the stream goes to
// "lp -o raw" when that command exists. The stream writes CR LF for every
// line feed.
#pragma once
#include <cstdio>

namespace plat {

// True for the names DOS treats as the printer ("PRN", "LPT1", any case,
// with or without a trailing colon).
bool is_printer_name(const char* name);
// Null when the printer cannot be opened (also: no KRVPRN and no lp). A
// command that ends early gives write errors, never SIGPIPE.
FILE* printer_open();
// Non-zero when the flush, close or the command failed.
int printer_close(FILE* fp);

}  // namespace plat
