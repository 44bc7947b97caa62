// reset_console_state: every part of the console layer is back at a
// program's start after it, whatever a run changed, and the wiring that the
// layers above set before main stays.
#include "console/console_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/dates.h"
#include "console/dos_shell.h"
#include "console/drive_check.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/macros.h"
#include "console/menu_engine.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "platform/testing.h"
#include "support/console_state.h"

namespace krv {
namespace {

// Spoils values in each listed part of the console layer, calls reset_console_state, and asks
// whether they are at their start again. The cases table holds a change and a check for each part;
// one test walks it part by part, another spoils everything before a single reset. The other tests
// cover what a row cannot show: dates reached through pointers, a held message, and a hook that
// must survive. The buffer and the small functions here mostly serve as addresses that differ from
// the start values.
char own_buffer[NUM_BUF_SIZE];
uint16_t any_handler() { return 0; }
void any_hook() {}
int any_save() { return 0; }

// One value of each part: what a run may leave in it, and whether it is
// at its start value.
struct Case {
    const char* part;
    // Plain function pointers, so the lambdas in the table cannot capture anything and reach the
    // state through globals.
    void (*change)();
    bool (*at_start)();
};

// In a new row, change must make at_start false, or the first test fails before it judges the
// reset.
const Case cases[] = {
    {"screen",
     [] {
         cur_method = METHOD_VGA;
         cursor_ofs = 162;
         attr_normal = 0x1E;
     },
     [] { return cur_method == METHOD_DOS && cursor_ofs == 0 && attr_normal == 0x07; }},
    {"screen size",
     [] {
         screen_rows = 50;
         screen_cols = 132;
         centre_col = 66;
     },
     [] { return screen_rows == 25 && screen_cols == 80 && centre_col == 40; }},
    {"scratch buffer", [] { num_buf = own_buffer; }, [] { return num_buf == screen_scratch; }},
    {"menu on screen",
     [] {
         menu_drawn = 1;
         menu_bottom = 12;
     },
     [] { return menu_drawn == 0 && menu_bottom == 0; }},
    {"listing stream",
     [] {
         list_stream = stderr;
         list_utf8 = 0;
     },
     [] { return list_stream == stdout && list_utf8 == 1; }},
    {"screen settings",
     [] {
         use_colour = 1;
         screen_height = 43;
     },
     [] { return use_colour == 0 && screen_height == 25; }},
    {"keys",
     [] {
         fkey_remap = 0;
         break_request = 1;
         // Leaves a key waiting, so pending_count is no longer 0 and the reset has to drop it.
         push_key('x');
     },
     [] { return fkey_remap == 1 && break_request == 0 && pending_count == 0; }},
    {"mouse",
     [] {
         use_mouse = 1;
         motion_x = 7;
     },
     [] { return use_mouse == 0 && motion_x == 0; }},
    {"line editor",
     [] {
         insert_mode = 1;
         edit_aborted = 1;
         number_error = 1;
     },
     [] { return insert_mode == 0 && edit_aborted == 0 && number_error == 0; }},
    {"dates",
     [] {
         cfg_date_style = DATE_YMD;
         // Must follow the style: it points the three field pointers at year, month and day, which
         // the reset has to turn back to month, day, year.
         set_date_order();
         // 0x1465 is 5221, or 10 * 512 + 3 * 32 + 5: 5 March 1990, so all three date words become
         // non-zero.
         unpack_date(0x1465);
     },
     [] {
         return cfg_date_style == DATE_MDY && date_month == 0 && date_day == 0 && date_year == 0 &&
                date_field1 == &date_month && date_field2 == &date_day && date_field3 == &date_year;
     }},
    {"shell", [] { cfg_change_prompt = 0; }, [] { return cfg_change_prompt == 1; }},
    {"drive check",
     [] {
         // Comes first because hooking itself clears crit_error and writes saved_int24; called
         // last, it would wipe out the two values set below.
         hook_crit_error();
         crit_error = 1;
         saved_int24 = any_handler;
     },
     [] { return crit_error == 0 && saved_int24 == nullptr; }},
    {"macros", [] { std::strcpy(macro_table[3], "dir /w"); },
     [] { return macro_table[3][0] == 0; }},
    {"menu engine",
     [] {
         menu_hook = any_hook;
         // This word starts at 2, not 0, so merely zeroing the array would not pass.
         menu_words[2] = 9;
     },
     [] { return menu_hook == nullptr && menu_words[2] == 2; }},
};

TEST(ConsoleState, EveryPartIsBackAtItsStart) {
    for (const Case& c : cases) {
        c.change();
        // Without this, a row whose change equals the start value would pass even if the reset did
        // nothing.
        EXPECT_FALSE(c.at_start()) << c.part << ": the change changed nothing";
        reset_console_state();
        EXPECT_TRUE(c.at_start()) << c.part;
    }
}

TEST(ConsoleState, AllPartsAtOnce) {
    for (const Case& c : cases) c.change();
    // One reset after all the changes also shows that restoring one part does not disturb another.
    reset_console_state();
    for (const Case& c : cases) EXPECT_TRUE(c.at_start()) << c.part;
}

TEST(ConsoleState, TheDateWordsAreReachedThroughTheFieldsAfterAReset) {
    cfg_date_style = DATE_DMY;
    set_date_order();
    reset_console_state();
    set_date_order();
    // After the reset the style is month first, so the fields read 3, 5, 90. Pointers left over
    // from the day-first style would read 5 and then 3.
    set_date_words(1990, 3, 5);
    EXPECT_EQ(*date_field1, 3);
    EXPECT_EQ(*date_field2, 5);
    EXPECT_EQ(*date_field3, 90);
}

// A message held without a wait at the end of one run does not come back
// in the next: the screen's own state goes back with the rest.
TEST(ConsoleState, AHeldMessageDoesNotOutliveTheReset) {
    test::reset_console(METHOD_DOS);
    scr_message("Configuration file X saved", MSG_NO_WAIT);
    test::reset_console(METHOD_DOS);
    scr_clear(1);
    // Drops what was written so far, including the message's first showing, so the search below
    // sees only output from get_key.
    plat::testing::clear_stdout();
    plat::testing::push_input("k");
    EXPECT_EQ(get_key(), 'k');
    EXPECT_EQ(plat::testing::stdout_bytes().find("Configuration file X saved"), std::string::npos);
}

TEST(ConsoleState, TheSaveHookOfTheLayersAboveStays) {
    int (*const before)() = macro_save_hook;
    macro_save_hook = any_save;
    reset_console_state();
    EXPECT_EQ(macro_save_hook, any_save);
    // The reset leaves the hook alone, so the test has to put the earlier one back itself.
    macro_save_hook = before;
}

}  // namespace
}  // namespace krv
