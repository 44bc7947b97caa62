// krvfind's command line: the size and date ranges in every form, with
// the bounds of 32-bit sizes and of packed DOS dates, and how options and
// operands are told apart.
#include "find_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krvfind {
namespace {

// Checks the two range parsers, then whole command lines, against accepted and refused input. The
// expected dates come from packed: years since 1980 from bit 9 up, month from bit 5, day in the
// low five bits. So 2001-02-03 is 21 * 512 + 2 * 32 + 3 = 10819, and later dates compare greater.
constexpr uint16_t packed(unsigned y, unsigned m, unsigned d) {
    return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}

// Suffixes multiply by powers of 1024, and an open end takes the bound of the type. 3G still fits
// in 32 bits, while 4G is 4294967296, one past the largest value, and must be refused, not wrapped
// to 0.
TEST(FindOptions, SizeRanges) {
    const struct {
        const char* text;
        bool ok;
        uint32_t min, max;
    } cases[] = {
        {"100", true, 100, 100},
        {"1K-2K", true, 1024, 2048},
        {"2g-", true, 2147483648u, UINT32_MAX},
        {"-1m", true, 0, 1048576},
        {"0-4294967295", true, 0, UINT32_MAX},
        {"3G", true, 3221225472u, 3221225472u},
        {"4294967296", false, 0, 0},
        {"4G", false, 0, 0},
        {"5X", false, 0, 0},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"1KB", false, 0, 0},
        {"1-2-3", false, 0, 0},
        {"+5", false, 0, 0},
        {"99999999999999999999", false, 0, 0},
    };
    for (const auto& c : cases) {
        // No accepted row expects 7, so a bound the parser left unset shows up.
        uint32_t min = 7, max = 7;
        std::string error;
        EXPECT_EQ(parse_size_range(c.text, &min, &max, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(min, c.min) << c.text;
            EXPECT_EQ(max, c.max) << c.text;
        } else {
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

// A dash joins the parts of a date and also separates two dates, so 1999-12-31-2000-1-1 splits
// after its third number. Days are checked against their month: 2000 is a leap year, 2100 is not,
// as it divides by 100 but not by 400.
TEST(FindOptions, DateRanges) {
    const struct {
        const char* text;
        bool ok;
        uint16_t from, to;
    } cases[] = {
        {"2001-02-03", true, packed(2001, 2, 3), packed(2001, 2, 3)},
        {"1999-12-31-2000-1-1", true, packed(1999, 12, 31), packed(2000, 1, 1)},
        {"1980-01-01-", true, packed(1980, 1, 1), 0xFFFF},
        {"-2107-12-31", true, 0, packed(2107, 12, 31)},
        {"1979-12-31", false, 0, 0},
        {"2108-01-01", false, 0, 0},
        {"2001-13-01", false, 0, 0},
        {"2001-00-10", false, 0, 0},
        {"2001-01-32", false, 0, 0},
        {"01-01-2001", false, 0, 0},
        {"1990-02-30", false, 0, 0},
        {"2001-04-31", false, 0, 0},
        {"2001-02-29", false, 0, 0},
        {"2000-02-29", true, packed(2000, 2, 29), packed(2000, 2, 29)},
        {"2100-02-29", false, 0, 0},
        {"2001-01-01-x", false, 0, 0},
        {"2001-01-01x", false, 0, 0},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"2001- 1-01", false, 0, 0},
        {"2001-+1-01", false, 0, 0},
    };
    for (const auto& c : cases) {
        uint16_t from = 7, to = 7;
        std::string error;
        EXPECT_EQ(parse_date_range(c.text, &from, &to, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(from, c.from) << c.text;
            EXPECT_EQ(to, c.to) << c.text;
        }
    }
}

// The strings are taken by value to be handed on as writable pointers; they die on return, so what
// Options keeps must be copies.
bool parse(std::vector<std::string> args, Options* o, std::string* error) {
    std::vector<char*> argv = {const_cast<char*>("krvfind")};
    for (std::string& a : args) argv.push_back(a.data());
    return parse_options(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(FindOptions, OptionsOperandsAndValues) {
    Options o;
    std::string error;
    // A value may be joined to its option, follow an equals sign or be the next argument, even one
    // starting with a dash such as -6. After -- the rest are operands, so --count lands in
    // patterns.
    ASSERT_TRUE(parse({"-cA.DIR", "*.BAS", "--catalog=B.DIR", "-c", "C.DIR", "--sort", "-6",
                       "--comment=", "--text", "x", "--text=y", "--", "--count", "-"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.catalogs, (std::vector<std::string>{"A.DIR", "B.DIR", "C.DIR"}));
    EXPECT_EQ(o.patterns, (std::vector<std::string>{"*.BAS", "--count", "-"}));
    EXPECT_EQ(o.sort, "-6");
    EXPECT_EQ(o.comment, "");  // given and empty: files without a comment
    EXPECT_FALSE(o.category.has_value());
    EXPECT_EQ(o.texts, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(o.format, Format::text);

    // Among the refused lists are a missing value, a value given to --csv, --json together with
    // --count, and a repeated --size.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--sort"},
                                                {"--csv=1"},
                                                {"--json", "--count"},
                                                {"-hV"},
                                                {"--size", "1", "--size", "2"},
                                                {"--subdir="},
                                                {"--nope"}}) {
        Options p;
        EXPECT_FALSE(parse(bad, &p, &error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace krvfind
