// 8.3 names of krvindex: names that fit keep their upper-cased form, the
// others get VFAT-style made names, unique within their directory.
#include "short_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krvindex {
namespace {

std::string text(const ShortName& n) { return n.ext.empty() ? n.name : n.name + "." + n.ext; }

TEST(ShortNames, FittingNamesKeepTheirUpperCasedForm) {
    const struct {
        const char* name;
        const char* fits;  // null: does not fit
    } cases[] = {
        {"readme.txt", "README.TXT"},
        {"MAKEFILE", "MAKEFILE"},
        {"a.b", "A.B"},
        {"12345678.123", "12345678.123"},
        {"caf\x82.txt", "CAF\x90.TXT"},  // é has a capital in
                                         // code page 437
        {"na\x8Bve.c", "NAIVE.C"},       // ï becomes a plain I
        {"$tmp~1.{x}", "$TMP~1.{X}"},
        {"123456789.txt", nullptr},
        {"name.text", nullptr},
        {"two.dots.txt", nullptr},
        {".profile", nullptr},
        {"trail.", nullptr},
        {"with blank.txt", nullptr},
        {"a+b.txt", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        ShortName n;
        bool fits = ShortNamer::fits(c.name, false, &n);
        EXPECT_EQ(fits, c.fits != nullptr) << c.name;
        if (fits && c.fits) {
            EXPECT_EQ(text(n), c.fits);
            EXPECT_FALSE(n.made);
        }
    }
    ShortName n;
    EXPECT_FALSE(ShortNamer::fits("ok.txt", true, &n));  // characters were lost
}

TEST(ShortNames, MadeNamesAreUniqueWithinTheDirectory) {
    const struct {
        const char* name;
        const char* made;
    } cases[] = {
        {"A long file name.text", "ALONGF~1.TEX"},
        {"A long file name.texture", "ALONGF~2.TEX"},
        {"ALONGFILE.TEXT", "ALONGF~3.TEX"},
        {".profile", "PROFIL~1"},
        {"...dots", "DOTS~1"},
        {"archive.tar.gz", "ARCHIV~1.GZ"},
        {"a+b=c.txt", "ABC~1.TXT"},
        {"+++.txt", "_~1.TXT"},
        {"??", "_~1"},
        {"x y", "XY~1"},
        {"Readme.txt", "README~1.TXT"},
    };
    ShortNamer namer;
    for (const auto& c : cases) {
        ShortName n = namer.make(c.name);
        EXPECT_EQ(text(n), c.made) << c.name;
        EXPECT_TRUE(n.made);
    }
    // A fitting name that a made one already holds cannot be claimed.
    EXPECT_FALSE(namer.claim(ShortName{"ALONGF~1", "TEX", false}));
    EXPECT_TRUE(namer.claim(ShortName{"README", "TXT", false}));
}

TEST(ShortNames, NumbersPastNineShortenTheBase) {
    ShortNamer namer;
    std::vector<std::string> made;
    for (int i = 0; i < 120; ++i) made.push_back(text(namer.make("verylongname.dat")));
    EXPECT_EQ(made[0], "VERYLO~1.DAT");
    EXPECT_EQ(made[8], "VERYLO~9.DAT");
    EXPECT_EQ(made[9], "VERYL~10.DAT");
    EXPECT_EQ(made[98], "VERYL~99.DAT");
    EXPECT_EQ(made[99], "VERY~100.DAT");
    for (const std::string& m : made) EXPECT_LE(m.find('.'), 8u) << m;
}

TEST(ShortNames, DosUpperCase) {
    EXPECT_EQ(dos_upper('a'), 'A');
    EXPECT_EQ(dos_upper('Z'), 'Z');
    EXPECT_EQ(dos_upper(0x81), 0x9A);  // ü
    EXPECT_EQ(dos_upper(0xA4), 0xA5);  // ñ
    EXPECT_EQ(dos_upper(0xE1), 0xE1);  // ß has no capital
    EXPECT_FALSE(dos_name_char(' '));
    EXPECT_FALSE(dos_name_char('\n'));
    EXPECT_TRUE(dos_name_char(0xE1));
    EXPECT_TRUE(dos_name_char('~'));
}

}  // namespace
}  // namespace krvindex
