// The pattern matching of the file selection, the padding of disk
// patterns, the date limits in every entry order and the search strings.
#include "file_selection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config_record.h"
#include "console/dates.h"
#include "console/line_editor.h"
#include "platform/testing.h"
#include "unit/console/editor_setup.h"

namespace listmakr {
namespace {

TEST(NameMatches, PatternsAgainstTexts) {
    struct Case {
        const char* pattern;
        const char* text;
        uint16_t match;
    };
    const Case cases[] = {
        {"*", "", 1},           {"*", "anything", 1},      {"AB*", "ABC", 1},
        {"AB*", "XAB", 0},      {"AB*XYZ", "ABQ", 1},      // what follows a * is ignored
        {"AB??", "AB", 1},      {"AB??", "ABC", 1},        {"AB??", "ABCD", 1},
        {"AB??", "ABCDE", 0},   {"A?C", "abc", 1},         // text upper-cased
        {"abc", "ABC", 0},      // the pattern is not
        {"", "", 1},            {"", "BAS", 0},            {"BAS", "", 0},
        {"*TEXT", "some text here", 1}, {"*TEXT", "tex", 0}, {"*T?XT", "TEXT", 0},  // no wildcards after *
        {"\\DOS", "\\DOS", 1},  {"\\DOS", "\\DOS\\SUB", 0}, {"\\DOS*", "\\DOS\\SUB", 1},
        {"A          ", "A          ", 1}, {"A          ", "AB         ", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_matches(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
    }
    EXPECT_EQ(name_matches(nullptr, "X"), 0);
    EXPECT_EQ(name_matches("*", nullptr), 0);
    EXPECT_EQ(contains_text("BC", "abcd"), 1);
    EXPECT_EQ(contains_text("CDE", "abcd"), 0);
    EXPECT_EQ(contains_text("A", ""), 0);
}

TEST(AppendLimited, PadsBelowTheLimit) {
    char text[16] = "A";
    append_limited(2, 12, text, "                                ");
    EXPECT_STREQ(text, "A          ");
    char two[16] = "AB";
    append_limited(3, 6, two, "CD", "EFGH");
    EXPECT_STREQ(two, "ABCDE");
}

class DateLimits : public ::testing::Test {
protected:
    void SetUp() override { krv::test::direct_screen(); }
    void TearDown() override {
        krv::cfg_date_style = 0;
        krv::set_date_order();
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }
    static uint16_t packed(int year, int month, int day) {
        return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
    }
};

TEST_F(DateLimits, EveryEntryOrderAndTheCentury) {
    struct Case {
        uint16_t style;
        const char* typed;
        const char* order;
        uint16_t packed;
    };
    const Case cases[] = {
        {0, "12/31/99", "mm/dd/yy", packed(1999, 12, 31)},
        {0, "1/1/2000", "mm/dd/yy", packed(2000, 1, 1)},
        {1, "31/12/1985", "dd/mm/yy", packed(1985, 12, 31)},
        {3, "5/3/5", "dd/mm/yy", packed(2005, 3, 5)},
        {2, "90/6/15", "yy/mm/dd", packed(1990, 6, 15)},
    };
    for (const Case& c : cases) {
        krv::cfg_date_style = c.style;
        krv::test::direct_screen();
        plat::testing::push_input(std::string(c.typed) + "\r");
        EXPECT_EQ(get_date_limit("earliest", 0), c.packed) << c.typed;
        EXPECT_TRUE(krv::test::screen_shows(std::string("Enter earliest date (") + c.order + "): "))
            << c.typed;
    }
}

TEST_F(DateLimits, EmptyAndEscGiveNoLimitAndBadDatesAskAgain) {
    plat::testing::push_input("\r");
    EXPECT_EQ(get_date_limit("latest", 0xFFFF), 0xFFFF);
    plat::testing::push_input("12/31\r1/2/90\r");
    EXPECT_EQ(get_date_limit("earliest", 0), packed(1990, 1, 2));
    EXPECT_TRUE(krv::test::screen_shows("Invalid date"));
    uint16_t earliest = 7, latest = 7;
    plat::testing::push_input("\x1b");
    get_date_range(&earliest, &latest);
    EXPECT_EQ(earliest, 0);
    EXPECT_EQ(latest, 7);  // not asked after Esc
    EXPECT_EQ(krv::edit_aborted, 1);
}

TEST_F(DateLimits, SearchStringsGetAStarInFront) {
    plat::testing::push_input("abc\rx y\r\r");
    search_node* list = get_zip();
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->text, "*ABC");
    ASSERT_NE(list->next, nullptr);
    EXPECT_STREQ(list->next->text, "*X Y");
    EXPECT_EQ(list->next->next, nullptr);
    free_search_list(list);
    plat::testing::push_input("abc\r\x1b");
    EXPECT_EQ(get_zip(), nullptr);
    plat::testing::push_input("\r");
    EXPECT_EQ(get_zip(), nullptr);
}

}  // namespace
}  // namespace listmakr
