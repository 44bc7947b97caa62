// Code page 437 tables: glyphs, the reverse for typed characters, the
// ASCII stand-ins and the method-0 text translation.
#include "platform/core/cp437.h"

#include <gtest/gtest.h>

namespace {

namespace cp = plat::cp437;

TEST(Cp437, GlyphsAndReverseAgree) {
    EXPECT_EQ(cp::glyph(0xC9), 0x2554u);  // ╔
    EXPECT_EQ(cp::glyph(0x01), 0x263Au);  // ☺
    EXPECT_EQ(cp::glyph(0x7F), 0x2302u);  // ⌂
    EXPECT_EQ(cp::glyph('A'), static_cast<uint32_t>('A'));
    for (int b = 0x80; b <= 0xFF; ++b) EXPECT_EQ(cp::from_unicode(cp::glyph(static_cast<uint8_t>(b))), b);
    EXPECT_EQ(cp::from_unicode(0x20AC), -1);  // €
    EXPECT_EQ(cp::from_unicode(0x03B2), 0xE1);  // β typed for ß
}

TEST(Cp437, AsciiStandIns) {
    for (int b : {0xC4, 0xCD}) EXPECT_EQ(cp::ascii_fallback(static_cast<uint8_t>(b)), '-');
    for (int b : {0xB3, 0xBA}) EXPECT_EQ(cp::ascii_fallback(static_cast<uint8_t>(b)), '|');
    for (int b : {0xC9, 0xBB, 0xC8, 0xBC, 0xDA, 0xC5, 0xCE, 0xB4})
        EXPECT_EQ(cp::ascii_fallback(static_cast<uint8_t>(b)), '+') << b;
    for (int b : {0x82, 0xDB, 0xB0, 0xFE}) EXPECT_EQ(cp::ascii_fallback(static_cast<uint8_t>(b)), '?');
}

TEST(Cp437, TextKeepsControlBytes) {
    std::string out;
    for (char c : std::string("a\r\n\x07\x1b\x82")) cp::append_text(out, static_cast<uint8_t>(c), true);
    EXPECT_EQ(out, "a\r\n\x07\x1b\xc3\xa9");
}

}  // namespace
