// Date styles: field order, the two display forms, two-digit years, month
// names, and packing typed dates.
#include "console/dates.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_record.h"

namespace krv {
namespace {

// Sends packed dates through the whole display path and compares the text. The style is set first,
// set_date_order turns it into field pointers, the date words are filled, and format_date prints
// them through those pointers. Styles 0 to 2 use the numeric format and style 3 the named one.
// Style, pointers and words are globals that outlast a call, so a test that skips this helper sets
// them itself. The returned length must match the text without its terminator.
std::string shown(uint16_t style, uint16_t packed, const char* numeric = "%2u/%2u/%2u",
                  const char* named = "%2u-%.3s-%2u") {
    cfg_date_style = style;
    set_date_order();
    unpack_date(packed);
    char out[64];
    const int16_t n = format_date(out, sizeof out, numeric, named);
    EXPECT_EQ(n, static_cast<int16_t>(std::string(out).size()));
    return out;
}

// Years since 1980 times 512, plus month times 32, plus day: 5120 + 96 + 5 = 5221.
constexpr uint16_t kMarch5th1990 = (1990 - 1980) * 512 + 3 * 32 + 5;

TEST(Dates, EachStyleShowsItsOrder) {
    EXPECT_EQ(shown(0, kMarch5th1990), " 3/ 5/90");
    EXPECT_EQ(shown(1, kMarch5th1990), " 5/ 3/90");
    EXPECT_EQ(shown(2, kMarch5th1990), "90/ 3/ 5");
    EXPECT_EQ(shown(3, kMarch5th1990), " 5-Mar-90");
    // Each listing chooses its own widths.
    EXPECT_EQ(shown(2, kMarch5th1990, "%u/%2u/%2u", "%2u-%.3s-%2u"), "90/ 3/ 5");
    // The numeric format is empty here, which shows that style 3 never uses it.
    EXPECT_EQ(shown(3, kMarch5th1990, "", "%3u-%.3s-%2u"), "  5-Mar-90");
}

TEST(Dates, TwoDigitYearsAndTheHeadingYear) {
    const uint16_t jan1st2000 = (2000 - 1980) * 512 + 1 * 32 + 1;
    // The year 2000 is kept as 0, and %2u pads with a blank, so it shows as " 0" and not "00".
    EXPECT_EQ(shown(0, jan1st2000), " 1/ 1/ 0");
    EXPECT_EQ(date_year, 0);
    // Today's date in a page heading is the year modulo 100 as well.
    cfg_date_style = 0;
    set_date_order();
    set_date_words(2026, 12, 30);
    char out[32];
    format_date(out, sizeof out, "%3u/%2u/%2u", "%3u-%.3s-%2u");
    EXPECT_STREQ(out, " 12/30/26");
    set_date_words(2000, 1, 2);
    format_date(out, sizeof out, "%3u/%2u/%2u", "%3u-%.3s-%2u");
    EXPECT_STREQ(out, "  1/ 2/ 0");
}

TEST(Dates, MonthNames) {
    // Months 0 and 15 fit the packed field but have no name; "illegal month" cut to three letters
    // gives "ill". 15 * 32 is 480, below 512, so the year is not disturbed.
    EXPECT_EQ(shown(3, (1990 - 1980) * 512 + 0 * 32 + 9), " 9-ill-90");
    EXPECT_EQ(shown(3, (1990 - 1980) * 512 + 15 * 32 + 9), " 9-ill-90");
    EXPECT_STREQ(month_name(1), "January");
    EXPECT_STREQ(month_name(12), "December");
    EXPECT_STREQ(month_name(0), "illegal month");
    EXPECT_STREQ(month_name(13), "illegal month");
}

TEST(Dates, OrderFollowsTheStyleAndAnUnknownStyleBecomesZero) {
    struct {
        uint16_t style;
        uint16_t* first;
        uint16_t* second;
        uint16_t* third;
    } cases[] = {
        {0, &date_month, &date_day, &date_year},
        {1, &date_day, &date_month, &date_year},
        {2, &date_year, &date_month, &date_day},
        {3, &date_day, &date_month, &date_year},
    };
    for (const auto& c : cases) {
        cfg_date_style = c.style;
        set_date_order();
        EXPECT_EQ(date_field1, c.first);
        EXPECT_EQ(date_field2, c.second);
        EXPECT_EQ(date_field3, c.third);
    }
    // The loop ended on style 3 with the day first, so finding the month first proves that the
    // pointers moved as well as the style.
    cfg_date_style = 9;
    set_date_order();
    EXPECT_EQ(cfg_date_style, 0);
    EXPECT_EQ(date_field1, &date_month);
}

TEST(Dates, PromptNamesAndStyleNames) {
    const char* expected[] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "dd/mm/yy"};
    for (uint16_t s = 0; s < 4; ++s) {
        cfg_date_style = s;
        EXPECT_STREQ(date_entry_name(), expected[s]);
    }
    EXPECT_STREQ(date_style_names[3], "01-Jan-87");
}

TEST(Dates, PackingTypedDates) {
    const uint16_t dec31st1999 = (1999 - 1980) * 512 + 12 * 32 + 31;
    EXPECT_EQ(pack_date(99, 12, 31), dec31st1999);
    EXPECT_EQ(pack_date(1999, 12, 31), dec31st1999);
    const uint16_t jan1st2000 = (2000 - 1980) * 512 + 1 * 32 + 1;
    // A two-digit 0 means 2000 while 99 means 1999; full years are accepted too.
    EXPECT_EQ(pack_date(0, 1, 1), jan1st2000);
    EXPECT_EQ(pack_date(2000, 1, 1), jan1st2000);
    // 37 modulo 32 is 5. Added unmasked, it would carry into the month and give 5 April.
    EXPECT_EQ(pack_date(90, 3, 37), (1990 - 1980) * 512 + 3 * 32 + 5);  // day modulo 32
    // Packed dates compare as unsigned numbers.
    EXPECT_LT(pack_date(99, 12, 31), pack_date(0, 1, 1));
    EXPECT_EQ(packed_month(kMarch5th1990), 3);
    EXPECT_EQ(packed_day(kMarch5th1990), 5);
    // The packed year counts from 1980, so 1990 reads as 10, not 90.
    EXPECT_EQ(packed_year(kMarch5th1990), 10);
}

}  // namespace
}  // namespace krv
