// The method-0 console stream on its way to a Linux terminal.
//
// The programs write code page 437 text, and the console layer its own
// ANSI sequences of the DOS console driver; the two come here apart, since
// text from a file must never command the terminal. On the way out text
// bytes of 0x80 and above become their glyphs (UTF-8, or the ASCII
// stand-ins), and so do control bytes other than bell, backspace, line
// feed and carriage return (ESC shows as its arrow). In the layer's own
// sequences SGR parameters 50-57 (the DOS driver's border colour) are kept
// here instead of being sent, since a terminal would read them as other
// attributes (55 is "not overlined"). Sequences may arrive split over many
// writes, so the filter holds an unfinished sequence until it ends.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

class AnsiOutput {
public:
    // Terminal bytes for the next piece of the console layer's own stream
    // (sequences act, text bytes as in text()).
    std::string feed(const char* bytes, size_t n, bool utf8);
    // Terminal bytes for text: every byte shows as its glyph except bell,
    // backspace, line feed and carriage return, which act (with cells,
    // these too show their glyphs).
    std::string text(const char* bytes, size_t n, bool utf8, bool cells = false);
    // The terminal's cursor was left after text on its row (not at the
    // start of a row), as far as the stream tells.
    bool mid_line() const { return mid_line_; }
    // The border colour last set by SGR 50-57 (0-7), -1 when none was.
    int border() const { return border_; }

private:
    void finish_sequence(std::string& out);

    void put_text(std::string& out, unsigned char c, bool utf8, bool cell = false);

    std::string seq_;  // an unfinished ESC sequence
    int border_ = -1;
    bool mid_line_ = false;
};

}  // namespace plat
