// Code page 437, the character set of the PC screen and of every file the
// programs read and write, and its faces on a Linux terminal.
//
// Inside the programs characters are CP437 bytes; only the terminal sees
// UTF-8. In a direct video cell every byte is a glyph (0x01 is a smiling
// face); on the method-0 stream bytes below 0x80 keep their console meaning
// and only 0x80 and above are translated. When the terminal's locale is not
// UTF-8 the line-drawing characters go out as + - | and any other byte
// above 0x7F as "?".
//
// This is the one code page 437 table and the one UTF-8 decoder of the
// tree: whatever reads UTF-8 (typed keys, host file names, catalog
// descriptions) takes the same bytes for a character and the same bytes
// for invalid UTF-8, and only decides what to do with the latter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat::cp437 {

// Unicode code point of the glyph of byte b (byte 0 shows as a blank).
uint32_t glyph(uint8_t b);

// The CP437 byte of 0x80 to 0xFF whose glyph is the code point cp, or -1
// when code page 437 has no such character.
int from_unicode(uint32_t cp);

// ASCII stand-in of byte b for a terminal without UTF-8: + - | for the
// line-drawing characters, "?" for the rest above 0x7F and for the glyphs
// of control bytes; printable ASCII unchanged.
char ascii_fallback(uint8_t b);

void append_utf8(std::string& out, uint32_t cp);

// Length of the UTF-8 character lead byte b starts: 1 for ASCII, 2 to 4
// for a lead byte, 0 for a byte no character starts with (a continuation
// byte, 0xC0, 0xC1, 0xF5 to 0xFF).
size_t utf8_length(uint8_t b);

// The UTF-8 character at s, of the n bytes there: its length, with its
// code point in *cp; 0 when the bytes are no character (cut short, a byte
// that is not a continuation, an overlong form, a surrogate, a code point
// past U+10FFFF).
size_t utf8_decode(const char* s, size_t n, uint32_t* cp);

// UTF-8 text as code page 437 bytes: a character the code page lacks, and
// every byte of what is not UTF-8, becomes "?"; *lossy (if given) tells
// whether that happened.
std::string from_utf8(const std::string& text, bool* lossy = nullptr);

// Face of a video cell's byte: every byte is a glyph.
void append_cell(std::string& out, uint8_t b, bool utf8);

// Face of a byte on the method-0 stream: below 0x80 the byte itself (control
// bytes keep their meaning), above as append_cell.
void append_text(std::string& out, uint8_t b, bool utf8);

}  // namespace plat::cp437
