// The method-0 console stream on its way to a Linux terminal.
//
// The programs write code page 437 text with the ANSI sequences of the DOS
// console driver. On the way out bytes of 0x80 and above become their
// glyphs (UTF-8, or the ASCII stand-ins), and SGR parameters 50-57 (the
// DOS driver's border colour) are kept here instead of being sent, since a
// terminal would read them as other attributes (55 is "not overlined").
// Sequences may arrive split over many writes (function 6 writes one byte
// at a time), so the filter holds an unfinished sequence until it ends.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

class AnsiOutput {
public:
    // Terminal bytes for the next piece of the stream.
    std::string feed(const char* bytes, size_t n, bool utf8);
    // The border colour last set by SGR 50-57 (0-7), -1 when none was.
    int border() const { return border_; }

private:
    void finish_sequence(std::string& out);

    std::string seq_;  // an unfinished ESC sequence
    int border_ = -1;
};

}  // namespace plat
