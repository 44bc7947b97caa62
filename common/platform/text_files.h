// Text files service: the character set of the text the programs write for
// other programs to read (listing and export files, the printer stream).
//
// Inside the programs text is code page 437. These files are UTF-8 by
// default, each byte of 0x80 and above as the Unicode character of its
// glyph (so a layout counted in bytes is the same layout counted in
// characters); bytes below 0x80 pass unchanged. KRVCHARSET=CP437 (or 437)
// writes the code page 437 bytes themselves, for printers that expect
// them. Catalog and configuration files always keep their bytes.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace plat {

// True unless KRVCHARSET asks for code page 437 (read at each call).
bool text_files_utf8();

// Writes n bytes of code page 437 text to fp in the text files' character
// set (utf8 as text_files_utf8 gave it). False when a write failed.
bool write_text(FILE* fp, const char* s, size_t n, bool utf8);

// Code page 437 text as UTF-8 in the same way (for messages on a Linux
// terminal or log).
std::string utf8_text(const std::string& cp437);

}  // namespace plat
