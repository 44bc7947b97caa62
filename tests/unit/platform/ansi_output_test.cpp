// Method-0 output filter: CP437 to UTF-8 outside sequences, SGR 50-57
// kept back, sequences split over writes.
#include "platform/core/ansi_output.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiOutput, BorderParametersAreKeptBack) {
    plat::AnsiOutput f;
    EXPECT_EQ(f.feed("\x1b[0;0;0;37;40;50m", 17, true), "\x1b[0;0;0;37;40m");
    EXPECT_EQ(f.border(), 0);
    EXPECT_EQ(f.feed("\x1b[53m", 5, true), "");  // only a border: nothing to send
    EXPECT_EQ(f.border(), 3);
    EXPECT_EQ(f.feed("\x1b[50;1m", 7, true), "\x1b[1m");
    EXPECT_EQ(f.feed("\x1b[0;5;5;37;40;55m", 17, true), "\x1b[0;5;5;37;40m");
    EXPECT_EQ(f.feed("\x1b[58m\x1b[m", 8, true), "\x1b[58m\x1b[m");  // not border codes
}

TEST(AnsiOutput, SplitSequencesAndTranslatedText) {
    plat::AnsiOutput f;
    std::string out;
    for (char c : std::string("\x1b[0;1;1;37;40;50m\xc9\xcd\x1b[2;5H\n\x82"))
        out += f.feed(&c, 1, true);
    EXPECT_EQ(out, "\x1b[0;1;1;37;40m\xe2\x95\x94\xe2\x95\x90\x1b[2;5H\n\xc3\xa9");
    EXPECT_EQ(f.feed("\xc9\xcd", 2, false), "+-");
    // A broken sequence goes out as it came.
    EXPECT_EQ(f.feed("\x1b[12\n", 5, true), "\x1b[12\n");
    EXPECT_EQ(f.feed("\x1b"
                     "7",
                     2, true),
              "\x1b"
              "7");
}

// Text from files never commands the terminal: control bytes show their
// glyphs, except bell, backspace, line feed and carriage return, which act
// (in cells they show too); the layer's own sequences act.
TEST(AnsiOutput, TextControlBytesAreGlyphs) {
    plat::AnsiOutput f;
    EXPECT_EQ(f.text("\x1b[2J\x07\b\r\n\t\x01\x7f", 11, true),
              "\xe2\x86\x90[2J\x07\b\r\n\xe2\x97\x8b\xe2\x98\xba\xe2\x8c\x82");
    EXPECT_EQ(f.text("\x07\b\r\n", 4, true, true),
              "\xe2\x80\xa2\xe2\x97\x98\xe2\x99\xaa\xe2\x97\x99");
    EXPECT_EQ(f.text("\x1b", 1, false), "?");
    EXPECT_EQ(f.feed("\x1b[2J", 4, true), "\x1b[2J");
    // A sequence the layer left unfinished is not finished by text.
    EXPECT_EQ(f.feed("\x1b[1", 3, true), "");
    EXPECT_EQ(f.text("m", 1, true), "m");
}

// Whether the cursor was left after text on its row, so that the end can
// put the shell's prompt on a fresh line.
TEST(AnsiOutput, MidLineFollowsTextAndPositions) {
    plat::AnsiOutput f;
    EXPECT_FALSE(f.mid_line());
    f.text("ab", 2, true);
    EXPECT_TRUE(f.mid_line());
    f.text("\r\n", 2, true);
    EXPECT_FALSE(f.mid_line());
    f.feed("\x1b[5;10H", 7, true);
    EXPECT_TRUE(f.mid_line());
    f.feed("\x1b[5;1H", 6, true);
    EXPECT_FALSE(f.mid_line());
    f.text("x", 1, true);
    f.feed("\x1b[H\x1b[2J", 7, true);
    EXPECT_FALSE(f.mid_line());
}

}  // namespace
