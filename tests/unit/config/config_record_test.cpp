// Defaults of the configuration record: the reset column of catalog_setup
// operations 0 and 4, the maxima chosen by free memory, zero maxima.
#include "config/config_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "console/list_editor.h"
#include "platform/testing.h"

namespace krv {
namespace {

// Writes values that differ from the defaults into the global configuration record, runs a reset
// or maxima function, and reads the same globals back. reset_config_defaults restores only part of
// the record and keeps the rest, while reset_config_state restores all that config_state holds.
// The row tables join each value's address to its default, so two tests walk them instead of
// naming fields. Those values are shared by the whole process, so a test sets up what it checks.
// The exception is values_at_start, copied before the first test can run.
TEST(ConfigRecord, ResetPutsBackOnlyTheResetValues) {
    plat::testing::reset();
    // Reset flags are expected to be 0 or 1 below, so a flag still holding 2 was not touched.
    for (uint16_t* f : config_flags) *f = 2;
    for (auto& a : cfg_archive_exts) a.flag = 2;
    for (uint16_t* w : config_words) *w = 1234;
    for (int i = 0; i < 3; ++i) set_index_drive(i, 'Q');
    strcpy(cfg_index_path, "Q:\\X");
    strcpy(cfg_auto_category_string, "kept");
    // Emptied first, so the single COMMAND.COM entry found later must have been added by the
    // reset.
    spec_list_free(&cfg_exception_list);

    reset_config_defaults();

    // Reset yes: back to the default.
    const struct {
        uint16_t* value;
        uint16_t dflt;
    } reset[] = {
        {&cfg_print_archive_name, 1},
        {&cfg_print_category, 1},
        {&cfg_change_prompt, 1},
        {&cfg_print_comment, 1},
        {&cfg_print_date, 1},
        {&cfg_dup_flag, 0},
        {&cfg_extract_comments, 0},
        {&fkey_remap, 1},
        {&cfg_create_bak, 1},
        {&cfg_newline_comment, 1},
        {&cfg_pause_page_breaks, 0},
        {&cfg_print_seconds, 1},
        {&cfg_print_size, 1},
        {&snow_suppress, 0},
        {&cfg_print_subdir, 1},
        {&cfg_print_time, 1},
        {&cfg_truncate_one_line, 0},
        {&raw_output, 0},
        {&use_colour, 0},
        {&cfg_print_volume, 1},
        {&cfg_left_margin, 0},
        {&cfg_paper_length, 66},
        {&cfg_paper_width, 80},
        {&cfg_date_style, 0},
        {&cfg_max_files, 3000},
        {&cfg_max_subdirs, 600},
        {&cfg_max_disks, 300},
    };
    // The maxima 3000, 600 and 300 are the set that set_default_maxima picks for the larger memory
    // figure in the last test.
    for (const auto& r : reset) EXPECT_EQ(*r.value, r.dflt);
    for (const auto& a : cfg_archive_exts) EXPECT_EQ(a.flag, 0);
    EXPECT_STREQ(cfg_index_drive2, "A:\\");
    EXPECT_STREQ(cfg_index_spec3, "A:\\*.*");
    // The path goes back to the bare drive, without the backslash that the drive string above ends
    // in.
    EXPECT_STREQ(cfg_index_path, "A:");
    // An assertion that stops the test, because the next two lines read through the list head.
    ASSERT_EQ(list_length(cfg_exception_list), 1);
    EXPECT_STREQ(cfg_exception_list->name, "COMMAND");
    EXPECT_STREQ(cfg_exception_list->ext, "COM");

    // Reset no: kept.
    for (uint16_t* kept :
         {&cfg_auto_category, &cfg_auto_comment, &cfg_make_id_entries, &cfg_use_formfeeds,
          &swap_pages, &alarm_off, &use_mouse, &kbd_by_bios, &size_call_on, &cfg_indexer_flag1})
        EXPECT_EQ(*kept, 2);
    for (uint16_t* kept : {&cfg_bottom_margin, &cfg_top_margin, &cfg_width_archive,
                           &cfg_mouse_sensitivity, &size_call_ax, &exit_call_ax})
        EXPECT_EQ(*kept, 1234);
    EXPECT_STREQ(cfg_auto_category_string, "kept");
    // The reset keeps this string, so it is cleared by hand or "kept" would remain for tests that
    // run later in the process.
    cfg_auto_category_string[0] = 0;
}

// The value of every settings row when the program starts, before any
// test changes one: for the console's rows the console layer's own
// definitions give it.
const std::vector<uint16_t> values_at_start = [] {
    // Runs during static initialisation, before main starts the tests. Flags go in first and words
    // second; the next test counts through the copy in that same order.
    std::vector<uint16_t> v;
    for (const Setting& s : config_flag_settings) v.push_back(*s.value);
    for (const Setting& s : config_word_settings) v.push_back(*s.value);
    return v;
}();

TEST(ConfigRecord, EverySettingStartsAtItsDefault) {
    size_t i = 0;
    // The unary plus turns arrays of different lengths into plain pointers, so both fit one list.
    // The length is lost that way, and the comparison below finds it again.
    for (const auto* table : {+config_flag_settings, +config_word_settings}) {
        const size_t n = table == +config_flag_settings ? std::size(config_flag_settings)
                                                        : std::size(config_word_settings);
        // k restarts with each table, while i runs on through the joined copy.
        for (size_t k = 0; k < n; ++k, ++i)
            EXPECT_EQ(values_at_start[i], table[k].dflt) << "row " << k << " of its table";
    }
    EXPECT_EQ(i, values_at_start.size());
}

// reset_config_state: every value this layer holds back to its row's
// default (config_state as the program starts), the colours too; the
// console's own rows are left to the console's resets.
TEST(ConfigRecord, StateResetPutsBackTheProgramStart) {
    // Decides by address: a row belongs to this layer when its value lies within the bytes of
    // config_state, end excluded.
    const auto held_here = [](const void* p) {
        const auto* b = reinterpret_cast<const char*>(&config_state);
        const auto* c = static_cast<const char*>(p);
        return c >= b && c < b + sizeof config_state;
    };
    std::vector<const Setting*> rows;
    for (const Setting& s : config_flag_settings) rows.push_back(&s);
    for (const Setting& s : config_archive_settings) rows.push_back(&s);
    for (const Setting& s : config_word_settings) rows.push_back(&s);
    size_t console_rows = 0;
    for (const Setting* s : rows) {
        // Adding 7 differs from the default whatever that is: 66 becomes 73, and a sum above 65535
        // wraps in the cast.
        if (held_here(s->value)) *s->value = static_cast<uint16_t>(s->dflt + 7);
        else ++console_rows;
    }
    EXPECT_EQ(console_rows, 18u);  // the CONSOLE rows of the two tables
    // Each text buffer must have room for 8 bytes, the terminator included.
    for (const TextSetting& t : config_text_settings) strcpy(t.value, "changed");
    for (int i = 0; i < CONFIG_DRIVE_COUNT; ++i) set_index_drive(i, 'Q');
    // Makes the list non-empty, so the null check below proves it was freed. This reset leaves no
    // COMMAND.COM entry, unlike reset_config_defaults.
    ASSERT_EQ(spec_list_append(&cfg_exception_list, "X", "Y"), 0);
    colour_table.fg[2] = 3;

    reset_config_state();

    for (const Setting* s : rows)
        if (held_here(s->value)) EXPECT_EQ(*s->value, s->dflt) << s - rows[0];
    for (const TextSetting& t : config_text_settings) EXPECT_STREQ(t.value, t.dflt);
    // The letter is compared apart from the rest, since the row gives only the letter: "A:\"
    // splits into 'A' and ":\".
    for (const DriveSetting& d : config_drive_settings) {
        EXPECT_EQ(d.dir[0], d.dflt);
        EXPECT_STREQ(d.dir + 1, ":\\");
        EXPECT_EQ(d.spec[0], d.dflt);
        EXPECT_STREQ(d.spec + 1, ":\\*.*");
    }
    EXPECT_EQ(cfg_exception_list, nullptr);
    EXPECT_EQ(colour_table.fg[2], colour_table_defaults.fg[2]);
    EXPECT_STREQ(cfg_archive_exts[ARCHIVE_LZH].ext, "LZH");
    EXPECT_FALSE(cfg_archive_exts[ARCHIVE_LZH].three_way);
    EXPECT_TRUE(cfg_archive_exts[ARCHIVE_ZOO].three_way);
}

TEST(ConfigRecord, MaximaFromFreeMemoryAndZeroRaised) {
    // The limit itself still gives the small set; one more, 119001, gives three times as much of
    // each.
    set_default_maxima(119000);
    EXPECT_EQ(cfg_max_files, 1000);
    EXPECT_EQ(cfg_max_subdirs, 200);
    EXPECT_EQ(cfg_max_disks, 100);
    set_default_maxima(119001);
    EXPECT_EQ(cfg_max_files, 3000);
    EXPECT_EQ(cfg_max_subdirs, 600);
    EXPECT_EQ(cfg_max_disks, 300);
    // cfg_max_disks stays at 300 on purpose: only zeros may be raised to 1.
    cfg_max_files = 0;
    cfg_max_subdirs = 0;
    raise_zero_maxima();
    EXPECT_EQ(cfg_max_files, 1);
    EXPECT_EQ(cfg_max_subdirs, 1);
    EXPECT_EQ(cfg_max_disks, 300);
}

}  // namespace
}  // namespace krv
