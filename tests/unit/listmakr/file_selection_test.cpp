// The pattern matching of the file selection, the padding of disk
// patterns, the per-file test of every option, the date limits in every
// entry order and the search strings.
#include "file_selection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/line_editor.h"
#include "platform/testing.h"
#include "support/catalog_state.h"
#include "unit/console/editor_setup.h"

namespace listmakr {
namespace {

// The selection code is exercised at three levels: the two text matchers alone, the whole test of
// a catalog entry, and the prompts that collect limits and search strings. The catalog tests point
// the global tables at a six-entry catalog held in the fixture and share the option globals, so
// these have to be reset between cases. The prompt tests queue their keystrokes first, call the
// prompt, and then compare the value returned and the text on the screen.
TEST(NameMatches, PatternsAgainstTexts) {
    struct Case {
        const char* pattern;
        const char* text;
        uint16_t match;
    };
    const Case cases[] = {
        {"*", "", 1},
        {"*", "anything", 1},
        {"AB*", "ABC", 1},
        {"AB*", "XAB", 0},
        {"AB*XYZ", "ABQ", 1},  // what follows a * is ignored
        {"AB??", "AB", 1},
        {"AB??", "ABC", 1},
        {"AB??", "ABCD", 1},
        {"AB??", "ABCDE", 0},
        {"A?C", "abc", 1},  // text upper-cased
        {"abc", "ABC", 0},  // the pattern is not
        {"", "", 1},
        {"", "BAS", 0},
        {"BAS", "", 0},
        {"*TEXT", "some text here", 1},
        {"*TEXT", "tex", 0},
        {"*T?XT", "TEXT", 0},  // no wildcards after *
        {"\\DOS", "\\DOS", 1},
        {"\\DOS", "\\DOS\\SUB", 0},
        {"\\DOS*", "\\DOS\\SUB", 1},
        {"A          ", "A          ", 1},
        {"A          ", "AB         ", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_matches(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
    }
    // Null differs from empty: a star matches an empty text but not a null one.
    EXPECT_EQ(name_matches(nullptr, "X"), 0);
    EXPECT_EQ(name_matches("*", nullptr), 0);
}

TEST(ContainsText, PatternsAgainstUpperCasedTexts) {
    struct Case {
        const char* pattern;
        const char* text;
        uint16_t found;
    };
    // AAB in aaaab and ABAC in ababac have a false start that overlaps the real match. ABAC fails
    // on its fourth character at offset 0 and is found at offset 2, so a search that went on
    // behind the failed characters would miss it.
    const Case cases[] = {
        {"BC", "abcd", 1},
        {"CDE", "abcd", 0},
        {"A", "", 0},
        {"", "x", 1},
        {"", "", 0},
        {"D", "abcd", 1},
        {"AAB", "aaaab", 1},
        {"ABAC", "ababac", 1},
        {"ABC", "ab", 0},
        {"bc", "abcd", 0},
        {"bc", "ABCD", 0},  // a lower-case pattern never
        {"7A", "F0007A.TXT", 1},
        {"7A", "f0007a", 1},
        {"7A", "7 A", 0},
        {"@", "`", 0},
        {"[", "{", 0},
        {"`", "@", 0},  // not letters
        {"\x82T\x82", "\x82t\x82", 1},
        {"\x90", "\x82", 0},  // other bytes as they are
        {"LEFT", "Letter to the left bank", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contains_text(c.pattern, c.text), c.found) << c.pattern << " in " << c.text;
    // The empty pattern is found in every text of the table, yet a null pattern is found in none.
    EXPECT_EQ(contains_text(nullptr, "X"), 0);
    EXPECT_EQ(contains_text("X", nullptr), 0);
}

TEST(AppendLimited, PadsBelowTheLimit) {
    char text[16] = "A";
    // The count 2 covers the destination and the blanks. The limit 12 includes the ending zero, so
    // the result has eleven characters, the same width as the padded label WORK in the catalog
    // below.
    append_limited(2, 12, text, "                                ");
    EXPECT_STREQ(text, "A          ");
    char two[16] = "AB";
    // Limit 6 leaves five characters: AB, all of CD, and only the E of EFGH.
    append_limited(3, 6, two, "CD", "EFGH");
    EXPECT_STREQ(two, "ABCDE");
}

// file_rejected on a small catalog in local tables: each case sets one
// option with its value and names the files that pass.
class FileRejected : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept aside so that a case can build and free its own exception list without touching the
        // one that was in force.
        saved_exceptions_ = krv::cfg_exception_list;
        krv::cfg_exception_list = nullptr;
        disks_.resize(2);
        std::strcpy(disks_[0].label, "WORK       ");
        std::strcpy(disks_[1].label, "DISK2\n");  // held with a line feed
        subdirs_ = {const_cast<char*>("Root"), const_cast<char*>("\\DOS")};
        krv::disk_table = disks_.data();
        krv::subdir_names = subdirs_.data();
        add("ROOT", "TXT", 0, 0);                        // 0
        add("TOOL", "COM", 0, 1);                        // 1 in \DOS
        add("PACK", "ZIP", 0, 1);                        // 2 archive in \DOS
        // With the member bit set in disk, dir holds the number of a file entry instead of a
        // subdirectory: 2 is PACK, whose own dir 1 leads to \DOS.
        add("INNER", "DOC", 0 | krv::DB_MEMBER_BIT, 2);  // 3 member of 2
        add("LOWER", "zip", 1, 0);                       // 4 lower-case extension
        add("OLD", "BAK", 1, 1);                         // 5 in \DOS of DISK2
        files_[0].category = const_cast<char*>("games");
        files_[1].date = 0x8000;  // above every signed 16-bit date
        // Above 2147483647, so a signed 32-bit comparison would take it for -1294967296 and put it
        // below every minimum.
        files_[1].size = 3000000000u;
        files_[4].date = 100;
        files_[4].size = 100;
        files_[5].comment = const_cast<char*>("Backup copy");
        // Taken only after the last add, because push_back may move the elements and leave an
        // earlier pointer dangling.
        krv::file_table = files_.data();
    }
    void TearDown() override {
        reset_selection_state();
        krv::reset_sort_state();
        // Frees what the case left in the global before the saved pointer goes back. In the other
        // order the list that was in force before the test would be freed.
        krv::spec_list_free(&krv::cfg_exception_list);
        krv::cfg_exception_list = saved_exceptions_;
    }
    void add(const char* name, const char* ext, uint16_t disk, uint16_t dir) {
        // The braces initialise the whole entry, so the fields that SetUp does not fill are not
        // left indeterminate.
        krv::FileEntry f{};
        std::strcpy(f.name, name);
        std::strcpy(f.ext, ext);
        f.disk = disk;
        f.dir = dir;
        files_.push_back(f);
    }
    // The files that pass with only option set.
    std::vector<uint16_t> passing(int16_t option) {
        // An option is recorded twice, as a flag and as a number in sel_options. Clearing the
        // flags keeps an option of an earlier call out of this one.
        std::memset(option_present, 0, sizeof option_present);
        option_flag(option) = 1;
        sel_options[0] = option;
        sel_option_count = 1;
        std::vector<uint16_t> pass;
        for (uint16_t i = 0; i < files_.size(); ++i) {
            // file_rejected answers 0 for a file that stays in the listing. The indices come out
            // ascending, the order in which the cases name them.
            if (file_rejected(i) == 0) pass.push_back(i);
        }
        return pass;
    }
    // A heap copy is needed because reset_selection_state releases the pattern globals, and a
    // string literal must not be freed.
    static char* text(const char* s) { return strdup(s); }

    // file_table, disk_table and subdir_names point into these three vectors, so they must not
    // grow once SetUp is done.
    std::vector<krv::FileEntry> files_;
    std::vector<krv::DiskEntry> disks_;
    std::vector<char*> subdirs_;
    krv::test::LentTables lent_;
    krv::spec_node* saved_exceptions_ = nullptr;
};

TEST_F(FileRejected, EachOptionOnItsOwn) {
    using Files = std::vector<uint16_t>;
    struct Case {
        const char* what;
        int16_t option;
        // Supplies what the option compares against. An empty body tests the option without a
        // pattern: 4 then keeps the files that have no comment, and -5 keeps all six.
        std::function<void()> set;
        Files pass;
    };
    const Case cases[] = {
        // A member answers through the subdirectory of its archive.
        {"2", 2, [] { subdir_pattern = text("\\DOS"); }, {1, 2, 3, 5}},
        {"-2", -2, [] { subdir_reject_pattern = text("\\DOS"); }, {0, 4}},
        // Only the checked disk's files are tested by option 2, -2 is not limited.
        {"2 backup",
         2,
         [] {
             // Disk 1 is the one checked. ROOT (0) lies in the root of disk 0 and passes untested,
             // while LOWER (4) lies in the root of disk 1 and is dropped.
             backup_mode = 1;
             krv::backup_disk = 1;
             subdir_pattern = text("\\DOS");
         },
         {0, 1, 2, 3, 5}},
        {"-2 backup",
         -2,
         [] {
             // Entries 1, 2 and 3 are dropped although they are on disk 0, which is not the
             // checked disk.
             backup_mode = 1;
             krv::backup_disk = 1;
             subdir_reject_pattern = text("\\DOS");
         },
         {0, 4}},
        // A label held with a line feed matches as shown, padded.
        {"3", 3, [] { disk_pattern = text("DISK2      "); }, {4, 5}},
        {"-3", -3, [] { disk_reject_pattern = text("W*"); }, {4, 5}},
        {"4 none", 4, [] {}, {0, 1, 2, 3, 4}},
        {"4 text", 4, [] { comment_pattern = text("*COPY"); }, {5}},
        {"-4", -4, [] { comment_reject_pattern = text("*"); }, {0, 1, 2, 3, 4}},
        {"5", 5, [] { category_pattern = text("GAMES"); }, {0}},
        {"-5 none", -5, [] {}, {0, 1, 2, 3, 4, 5}},
        {"-5", -5, [] { category_reject_pattern = text("G*"); }, {1, 2, 3, 4, 5}},
        // Dates and sizes compare unsigned, the limits included.
        {"6",
         6,
         [] {
             // Both ends are met exactly: LOWER has date 100 and TOOL has 0x8000. The files whose
             // date was not set fall outside.
             date_earliest = 100;
             date_latest = 0x8000;
         },
         {1, 4}},
        {"7",
         7,
         [] {
             // Again LOWER and TOOL sit exactly on the two limits, 100 and 3000000000 bytes.
             size_minimum = 100;
             size_maximum = 3000000000u;
         },
         {1, 4}},
        {"8",
         8,
         [] { krv::spec_list_append(&krv::cfg_exception_list, "*", "BAK"); },
         {0, 1, 2, 3, 4}},
        {"9", 9, [] {}, {0, 1, 2, 4, 5}},
        // The extension is compared case-sensitively.
        {"10", 10, [] {}, {2, 3}},
    };
    for (const Case& c : cases) {
        // This also sets backup_mode back to 0, which the two backup cases would otherwise leave
        // on for those after them.
        reset_selection_state();
        // Case 8 fills this list, and the later cases must start without exceptions.
        krv::spec_list_free(&krv::cfg_exception_list);
        c.set();
        EXPECT_EQ(passing(c.option), c.pass) << "option " << c.what;
    }
}

TEST_F(FileRejected, EveryOptionPresentMustPass) {
    sel_option_count = 0;
    // The flag alone has no effect while sel_option_count is 0: INNER, which option 9 drops in
    // EachOptionOnItsOwn, still passes here.
    option_flag(9) = 1;
    EXPECT_EQ(file_rejected(3), 0);  // no option read: every file passes
    subdir_pattern = text("\\DOS");
    // Each of the two rejections below fails just one of the options, so passing one does not make
    // up for failing the other.
    sel_options[0] = 9;
    sel_options[1] = 2;
    sel_option_count = 2;
    option_flag(2) = 1;
    EXPECT_EQ(file_rejected(1), 0);
    EXPECT_EQ(file_rejected(3), 1);  // in \DOS, but a member
    EXPECT_EQ(file_rejected(0), 1);  // not a member, but in the root
}

// A reset releases every text and list the selection holds (the sanitizer
// build reports a leak or a second release) and leaves no option and no
// limits, so every file passes; a second reset finds nothing to release.
TEST_F(FileRejected, ResetReleasesTheSelectionAndLetsEveryFilePass) {
    char** patterns[] = {&subdir_pattern,      &subdir_reject_pattern,  &disk_pattern,
                         &disk_reject_pattern, &comment_pattern,        &comment_reject_pattern,
                         &category_pattern,    &category_reject_pattern};
    // Every global gets its own heap copy, since one shared copy would be released eight times.
    for (char** p : patterns) *p = text("*");
    search_list = search_node_new("COPY");
    search_list->next = search_node_new("GAMES");
    krv::spec_list_append(&select_spec_list, "*", "TXT");
    krv::spec_list_append(&reject_spec_list, "OLD", "*");
    date_earliest = 100;
    date_latest = 200;
    size_minimum = 5;
    size_maximum = 6;
    backup_mode = 1;
    sel_index_count = 4;
    for (int16_t option = SEL_OPTION_MIN; option <= SEL_OPTION_MAX; ++option) {
        // Zero is what an empty slot of sel_options holds after a reset, so it is not an option
        // number.
        if (option == 0) continue;
        sel_options[sel_option_count++] = option;
        option_flag(option) = 1;
    }
    // The star in the reject patterns fits every file, so none can pass. That makes the passes at
    // the end of the test an effect of the reset.
    for (uint16_t i = 0; i < files_.size(); ++i) ASSERT_EQ(file_rejected(i), 1);
    for (int pass = 0; pass < 2; ++pass) {
        reset_selection_state();
        for (char** p : patterns) EXPECT_EQ(*p, nullptr);
        EXPECT_EQ(search_list, nullptr);
        EXPECT_EQ(select_spec_list, nullptr);
        EXPECT_EQ(reject_spec_list, nullptr);
        EXPECT_EQ(date_earliest, 0);
        EXPECT_EQ(date_latest, 0xFFFF);
        EXPECT_EQ(size_minimum, 0u);
        // TOOL's 3000000000 bytes lie above this default maximum. It passes in the last loop
        // because no option is selected, not because its size fits.
        EXPECT_EQ(size_maximum, 10000000u);
        EXPECT_EQ(backup_mode, 0);
        EXPECT_EQ(sel_index_count, 0);
        EXPECT_EQ(sel_option_count, 0);
        for (uint16_t flag : option_present) EXPECT_EQ(flag, 0);
        for (int16_t option : sel_options) EXPECT_EQ(option, 0);
    }
    for (uint16_t i = 0; i < files_.size(); ++i) EXPECT_EQ(file_rejected(i), 0);
}

// Every test has to use up exactly the keys it pushes. A remainder fails TearDown, as it means
// that a prompt returned earlier than expected or was not shown.
class DateLimits : public ::testing::Test {
protected:
    void SetUp() override { krv::test::direct_screen(); }
    void TearDown() override {
        krv::cfg_date_style = 0;
        // Needed after the change of style, so that later tests start with the month-first order
        // again.
        krv::set_date_order();
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }
    // Packs a date the way DOS does: years since 1980 from bit 9 up, the month from bit 5, the day
    // in the low five bits. 12/31/1999 gives 19 * 512 + 12 * 32 + 31 = 10143. Later dates give
    // larger numbers, so limits can be compared as plain unsigned values.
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
    // Style 0 puts the month first, 1 and 3 the day, 2 the year. Of the short years, 99, 90 and 5
    // become 1999, 1990 and 2005; four digits are taken as typed.
    const Case cases[] = {
        {0, "12/31/99", "mm/dd/yy", packed(1999, 12, 31)},
        {0, "1/1/2000", "mm/dd/yy", packed(2000, 1, 1)},
        {1, "31/12/1985", "dd/mm/yy", packed(1985, 12, 31)},
        {3, "5/3/5", "dd/mm/yy", packed(2005, 3, 5)},
        {2, "90/6/15", "yy/mm/dd", packed(1990, 6, 15)},
    };
    for (const Case& c : cases) {
        krv::test::direct_screen();
        // set_date_order is not called here, so get_date_limit has to pick up the changed style
        // without help from its caller.
        krv::cfg_date_style = c.style;
        plat::testing::push_input(std::string(c.typed) + "\r");
        EXPECT_EQ(get_date_limit("earliest", 0), c.packed) << c.typed;
        EXPECT_TRUE(krv::test::screen_shows(std::string("Enter earliest date (") + c.order + "): "))
            << c.typed;
    }
}

TEST_F(DateLimits, EmptyAndEscGiveNoLimitAndBadDatesAskAgain) {
    // Enter alone hands back the second argument, which is how an open upper limit becomes 0xFFFF.
    plat::testing::push_input("\r");
    EXPECT_EQ(get_date_limit("latest", 0xFFFF), 0xFFFF);
    // 12/31 lacks its year and is refused; the prompt comes again and takes 1/2/90.
    plat::testing::push_input("12/31\r1/2/90\r");
    EXPECT_EQ(get_date_limit("earliest", 0), packed(1990, 1, 2));
    EXPECT_TRUE(krv::test::screen_shows("Invalid date"));
    // The value 7 is neither a default nor the result of a typed date, so a variable left alone
    // can be told from one that was set.
    uint16_t earliest = 7, latest = 7;
    plat::testing::push_input("\x1b");
    get_date_range(&earliest, &latest);
    EXPECT_EQ(earliest, 0);
    EXPECT_EQ(latest, 7);  // not asked after Esc
    EXPECT_EQ(krv::edit_aborted, 1);
}

TEST_F(DateLimits, SearchStringsGetAStarInFront) {
    // Each Enter ends one string and an empty string ends the list. With a star in front,
    // name_matches looks for the text anywhere: *ABC is found wherever ABC occurs.
    plat::testing::push_input("abc\rx y\r\r");
    search_node* list = get_zip();
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->text, "*ABC");
    ASSERT_NE(list->next, nullptr);
    EXPECT_STREQ(list->next->text, "*X Y");
    EXPECT_EQ(list->next->next, nullptr);
    // The caller owns the returned list and has to free it.
    free_search_list(list);
    // Esc gives up the whole entry: abc was already accepted, yet the result is null and not a
    // list of one.
    plat::testing::push_input("abc\r\x1b");
    EXPECT_EQ(get_zip(), nullptr);
    plat::testing::push_input("\r");
    EXPECT_EQ(get_zip(), nullptr);
}

}  // namespace
}  // namespace listmakr
