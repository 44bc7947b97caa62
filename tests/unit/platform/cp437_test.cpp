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
    for (int b = 0x80; b <= 0xFF; ++b)
        EXPECT_EQ(cp::from_unicode(cp::glyph(static_cast<uint8_t>(b))), b);
    EXPECT_EQ(cp::from_unicode(0x20AC), -1);    // €
    EXPECT_EQ(cp::from_unicode(0x03B2), 0xE1);  // β typed for ß
}

TEST(Cp437, AsciiStandIns) {
    for (int b : {0xC4, 0xCD}) EXPECT_EQ(cp::ascii_fallback(static_cast<uint8_t>(b)), '-');
    for (int b : {0xB3, 0xBA}) EXPECT_EQ(cp::ascii_fallback(static_cast<uint8_t>(b)), '|');
    for (int b : {0xC9, 0xBB, 0xC8, 0xBC, 0xDA, 0xC5, 0xCE, 0xB4})
        EXPECT_EQ(cp::ascii_fallback(static_cast<uint8_t>(b)), '+') << b;
    for (int b : {0x82, 0xDB, 0xB0, 0xFE})
        EXPECT_EQ(cp::ascii_fallback(static_cast<uint8_t>(b)), '?');
}

TEST(Cp437, TextKeepsControlBytes) {
    std::string out;
    for (char c : std::string("a\r\n\x07\x1b\x82"))
        cp::append_text(out, static_cast<uint8_t>(c), true);
    EXPECT_EQ(out, "a\r\n\x07\x1b\xc3\xa9");
}

// The one UTF-8 decoder: each case the bytes, the length taken and the
// code point (length 0: not a character).
TEST(Cp437, Utf8Decode) {
    const struct {
        std::string bytes;
        size_t length;
        uint32_t code_point;
    } cases[] = {
        {"A", 1, 'A'},
        {"\xC3\xA9x", 2, 0xE9},
        {"\xE2\x95\x94", 3, 0x2554},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC1\x81", 0, 0},              // overlong "A"
        {"\xE0\x9F\xBF", 0, 0},          // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", 0, 0},      // overlong four-byte form
        {"\xED\xA0\x80", 0, 0},          // surrogate
        {"\xF4\x90\x80\x80", 0, 0},      // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0, 0},  // five-byte form
        {"\x81", 0, 0},                  // continuation byte first
        {"\xC3", 0, 0},                  // cut short
        {"\xE2\x95", 0, 0},              // cut short
        {"\xC3(", 0, 0},                 // no continuation
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t cp = 0;
        EXPECT_EQ(cp::utf8_decode(c.bytes.data(), c.bytes.size(), &cp), c.length) << c.bytes;
        if (c.length) EXPECT_EQ(cp, c.code_point) << c.bytes;
    }
}

TEST(Cp437, FromUtf8MarksWhatIsLost) {
    bool lossy = true;
    EXPECT_EQ(cp::from_utf8("plain", &lossy), "plain");
    EXPECT_FALSE(lossy);
    EXPECT_EQ(cp::from_utf8("\xC3\xA9t\xC3\xA9", &lossy), "\x82t\x82");
    EXPECT_FALSE(lossy);
    EXPECT_EQ(cp::from_utf8("x\xC1\x81y \xE2\x82\xAC", &lossy), "x??y ?");
    EXPECT_TRUE(lossy);
}

}  // namespace
