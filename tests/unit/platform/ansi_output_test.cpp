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
    EXPECT_EQ(f.feed("\x1b" "7", 2, true), "\x1b" "7");
}

}  // namespace
