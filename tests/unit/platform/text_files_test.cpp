// The character set of the text files: code page 437 bytes as UTF-8, or
// as they are with KRVCHARSET=CP437; a message's text in UTF-8 the same
// way.
#include "platform/text_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/cp437.h"

namespace {

// What write_text puts into a file for the bytes of text.
std::string written(const std::string& text, bool utf8) {
    FILE* fp = std::tmpfile();
    EXPECT_NE(fp, nullptr);
    if (fp == nullptr) return "";
    EXPECT_TRUE(plat::write_text(fp, text.data(), text.size(), utf8));
    std::rewind(fp);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
    std::fclose(fp);
    return out;
}

TEST(TextFiles, EveryByteAsItsCharacterOrAsItIs) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(written(all, false), all);
    const std::string utf8 = written(all, true);
    EXPECT_EQ(utf8.substr(0, 0x80), all.substr(0, 0x80)) << "bytes below 0x80 pass unchanged";
    std::string expected = all.substr(0, 0x80);
    for (int b = 0x80; b < 256; ++b)
        plat::cp437::append_utf8(expected, plat::cp437::glyph(static_cast<uint8_t>(b)));
    EXPECT_EQ(utf8, expected);
    EXPECT_EQ(plat::utf8_text(all), expected);
    // "Été à Nice", a frame corner and an empty text.
    EXPECT_EQ(plat::utf8_text("\x90t\x82 \x85 Nice"), "\xC3\x89t\xC3\xA9 \xC3\xA0 Nice");
    EXPECT_EQ(written("\xDA\xC4", true), "\xE2\x94\x8C\xE2\x94\x80");
    EXPECT_EQ(written("", true), "");
    EXPECT_EQ(plat::utf8_text(""), "");
}

TEST(TextFiles, UpperHalfBytesAnywhereInALongText) {
    // Plain runs of every length around the thirty-two and the eight bytes
    // looked at at once, with upper-half bytes before, between and after
    // them.
    for (size_t before = 0; before < 70; ++before)
        for (size_t after = 0; after < 70; after += 3) {
            const std::string text = std::string(before, 'a') + "\x82" + std::string(after, 'b') +
                                     "\xDA\xC4" + std::string(before + after, 'c');
            EXPECT_EQ(written(text, true), plat::utf8_text(text)) << before << " " << after;
            EXPECT_EQ(written(text, false), text);
        }
}

TEST(TextFiles, TheVariableChoosesCodePage437) {
    const struct {
        const char* value;  // null: unset
        bool utf8;
    } cases[] = {{nullptr, true}, {"CP437", false}, {"cp437", false}, {"437", false},
                 {"UTF-8", true}, {"", true},       {"CP4370", true}};
    for (const auto& c : cases) {
        if (c.value) setenv("KRVCHARSET", c.value, 1);
        else unsetenv("KRVCHARSET");
        EXPECT_EQ(plat::text_files_utf8(), c.utf8) << (c.value ? c.value : "(unset)");
    }
    unsetenv("KRVCHARSET");
}

TEST(TextFiles, AWriteThatFailsIsReported) {
    FILE* fp = std::fopen("/dev/full", "w");
    ASSERT_NE(fp, nullptr);
    std::setvbuf(fp, nullptr, _IONBF, 0);
    EXPECT_FALSE(plat::write_text(fp, "\x90t\x82", 3, true));
    EXPECT_FALSE(plat::write_text(fp, "abc", 3, false));
    std::fclose(fp);
}

}  // namespace
