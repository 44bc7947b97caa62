// LISTMAKR's main-menu hook (low-memory warning, the integrity check run
// once, the break flag), the command-line parameters applied to the two
// file names, the "Return to DOS? " question answered No, and the main
// menu table against its layout.
#include "listmakr_main.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "dialogue/catalog_setup.h"
#include "disk_reports.h"
#include "list_files.h"
#include "output.h"
#include "platform/testing.h"
#include "printer_def.h"
#include "support/catalog_state.h"
#include "unit/console/editor_setup.h"

namespace listmakr {
namespace {

using namespace krv;

// The program's entry points run against queued keys and a screen that can be read back. SetUp
// restores the starting state and sets two full file names, which apply_parameters then completes
// or replaces; TearDown fails if a pushed key was not used. The last two tests need no keys: one
// holds the menu records against their own labels, the other changes globals of many parts and
// expects one reset to undo it all.
class ListmakrMain : public ::testing::Test {
protected:
    void SetUp() override {
        test::direct_screen();
        // Off unless a test asks for it, or main_menu_hook would run the check, whose message
        // waits for a key, in the middle of other tests.
        cfg_integrity_check = 0;
        reset_listmakr_state();
        test::reset_dialogue();
        set_file_name(&cfg_name, "C:\\CAT\\KORVINAL.CNF");
        set_file_name(&db_name, "C:\\CAT\\KORVINAL.DIR");
    }
    void TearDown() override { EXPECT_EQ(plat::testing::input_left(), 0u); }
};

TEST_F(ListmakrMain, LowMemoryWarningBeforeEveryKeyOnTheLastRow) {
    plat::testing::set_free_memory(4000);
    // Set beforehand to show that the hook clears a pending break request.
    break_request = 1;
    main_menu_hook();
    EXPECT_EQ(test::row_text(24), "Warning, only 4000 bytes of memory left");
    EXPECT_EQ(break_request, 0);
    EXPECT_EQ(test::beeps(), 0);
    // With the row wiped, the second call has to write the warning again. Unlike the integrity
    // check it is not limited to one showing.
    scr_clear(1);
    main_menu_hook();
    EXPECT_EQ(test::row_text(24), "Warning, only 4000 bytes of memory left");
    scr_clear(1);
    // 4096 bytes already count as enough, while 4000 do not.
    plat::testing::set_free_memory(4096);
    main_menu_hook();
    EXPECT_FALSE(test::screen_shows("Warning"));
}

TEST_F(ListmakrMain, IntegrityCheckRunsOnceWhenConfigured) {
    // Before DOS 3 the program is looked for along PATH.
    const uint16_t saved = system_version;
    system_version = 210;
    cfg_integrity_check = 1;
    plat::testing::push_input(" ");  // the message waits for a key
    main_menu_hook();
    EXPECT_EQ(integrity_done, 1);
    EXPECT_TRUE(test::screen_shows("Can't find LISTMAKR.EXE to perform checksum"));
    // Wiped so that the first message cannot be found again. No second key is queued either, and a
    // repeated check would wait for one.
    scr_clear(1);
    main_menu_hook();
    EXPECT_FALSE(test::screen_shows("checksum"));
    system_version = saved;
}

TEST_F(ListmakrMain, ParametersCompleteTheNames) {
    const struct {
        std::vector<std::string> args;
        const char* cfg;
        const char* db;
        // 1 in the cases that give a second parameter, even a star, and 0 in the others.
        uint16_t no_prompt;
    } cases[] = {
        {{}, "C:\\CAT\\KORVINAL.CNF", "C:\\CAT\\KORVINAL.DIR", 0},
        {{"*", "*"}, "C:\\CAT\\KORVINAL.CNF", "C:\\CAT\\KORVINAL.DIR", 1},
        {{"MY.CNF"}, "C:\\CAT\\MY.CNF", "C:\\CAT\\KORVINAL.DIR", 0},
        {{"B:\\MY.CNF", "="}, "B:\\MY.CNF", "B:\\MY.DIR", 1},
        {{"=", "OTHER"}, "C:\\CAT\\KORVINAL.CNF", "C:\\CAT\\OTHER.DIR", 1},
        {{"*", "D:\\"}, "C:\\CAT\\KORVINAL.CNF", "D:\\KORVINAL.DIR", 1},
    };
    for (const auto& c : cases) {
        // Called by hand because apply_parameters builds on the current names. Without it
        // B:\MY.CNF would be the starting point of the next case.
        SetUp();
        std::vector<char*> argv = {const_cast<char*>("listmakr")};
        // The pointers stay valid during the call because c refers to the table's own strings and
        // is not a copy.
        for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        apply_parameters(static_cast<int>(argv.size()), argv.data());
        EXPECT_STREQ(cfg_name, c.cfg);
        EXPECT_STREQ(db_name, c.db);
        EXPECT_EQ(load_without_prompt, c.no_prompt);
    }
}

TEST_F(ListmakrMain, ThirdParameterIsReportedAndTheRestIgnored) {
    // Acknowledges the message, which waits for a key.
    plat::testing::push_input(" ");
    char* argv[] = {const_cast<char*>("listmakr"), const_cast<char*>("*"),
                    const_cast<char*>("X.DIR"), const_cast<char*>("third"),
                    const_cast<char*>("fourth")};
    // The count includes the program name, so the first surplus parameter is argv[3]. One message
    // covers all of them and names only that one.
    apply_parameters(5, argv);
    EXPECT_TRUE(test::screen_shows("Extra command line parameter(s) starting with third ignored"));
    EXPECT_STREQ(db_name, "C:\\CAT\\X.DIR");
}

TEST_F(ListmakrMain, QuitAnsweredNoReturnsToTheMenu) {
    plat::testing::push_input("n");
    // With 0 behind the pointer the question is asked first. The result 0 then means that the
    // program goes on.
    const uint16_t ask = 0;
    EXPECT_EQ(quit_program(&ask), 0);
    EXPECT_TRUE(test::screen_shows("Return to DOS? "));
}

TEST_F(ListmakrMain, MainMenuTable) {
    // Asserted because the loop below indexes the table up to this number of records.
    ASSERT_EQ(menu_length(main_menu), MAIN_MENU_RECORDS);
    EXPECT_STREQ(main_menu[0].label, "Listmakr Main Menu");
    EXPECT_EQ(main_menu[0].frame_left, -36);
    EXPECT_EQ(main_menu[0].frame_right, 36);
    EXPECT_EQ(main_menu[0].frame_bottom, 16);
    for (int i : {1, 8, 11, 17}) EXPECT_EQ(main_menu[i].kind, kind_label) << main_menu[i].label;
    EXPECT_EQ(main_menu[14].kind, kind_submenu);
    // Record 0 holds the menu's title and frame, and record 1 is a label, so the selectable
    // entries start at 2.
    for (int i = 2; i < MAIN_MENU_RECORDS; ++i) {
        const menu_item& m = main_menu[i];
        if (m.kind == kind_label) continue;
        SCOPED_TRACE(m.label);
        EXPECT_EQ(m.bar_width, std::strlen(m.label));
        if (m.hl_len == 2) {
            EXPECT_EQ(m.label[0], '^');
            // A highlight of two characters names a control key, whose code is the letter's minus
            // 64: for ^A that would be 65 - 64 = 1.
            EXPECT_EQ(m.hot_key, m.label[1] - '@');
        } else {
            // Any other entry answers to its highlighted character in upper case, wherever
            // hl_start places it in the label.
            EXPECT_EQ(m.hot_key, std::toupper(static_cast<unsigned char>(m.label[m.hl_start])));
        }
        if (m.kind == kind_action) {
            EXPECT_NE(m.arg, nullptr);
        }
    }
}

// What a run leaves behind, in every part of LISTMAKR's state, goes back
// to what the program starts with; the buffers a report left are freed (a
// sanitizer build reports them otherwise).
TEST_F(ListmakrMain, ResetGivesTheStateTheProgramStartsWith) {
    system_version = 500;
    today_year = 126;
    integrity_done = 1;
    label_id = strdup("LABEL ID");
    // A counted string of one byte, the form feed. A count of 0 makes it empty, so the check after
    // the reset looks at the count alone.
    prn_deinit[0] = 1;
    prn_deinit[1] = '\f';
    label_columns = 3;
    printer_def_loaded = 1;
    std::strcpy(printer_def_path, "C:\\KRVPRINT.DEF");
    out_dest = 'P';
    print_headers = 0;
    field_sep = '\t';
    out_width = 132;
    report_heading_lines = 4;
    output_aborted = 1;
    ncols_answer = 5;
    page_number = 9;
    previous_entry = 3;
    fixed_width = 40;
    page_buffer = static_cast<char*>(std::malloc(64));
    page_buffer_size = 64;
    note_target.indent = 9;
    label_buffer = static_cast<char*>(std::malloc(64));
    vol_order = static_cast<uint16_t*>(std::calloc(4, sizeof(uint16_t)));
    vol_sort_option = VOL_BY_DATE;
    main_menu[0].current = 9;

    reset_listmakr_state();

    EXPECT_EQ(system_version, 0);
    EXPECT_EQ(today_year, 0);
    EXPECT_EQ(integrity_done, 0);
    // The reset leaves an empty string, not null; the assertion protects the comparison after it.
    ASSERT_NE(label_id, nullptr);
    EXPECT_STREQ(label_id, "");
    EXPECT_EQ(prn_deinit[0], 0);
    EXPECT_EQ(label_columns, 0);
    EXPECT_EQ(printer_def_loaded, 0);
    EXPECT_STREQ(printer_def_path, "");
    EXPECT_EQ(out_dest, 'S');
    EXPECT_EQ(print_headers, 1);
    EXPECT_EQ(field_sep, ',');
    EXPECT_EQ(out_width, 80);
    EXPECT_EQ(report_heading_lines, 2);
    EXPECT_EQ(output_aborted, 0);
    EXPECT_EQ(ncols_answer, 2);
    EXPECT_EQ(page_number, 1);
    // Not 0, because 0 is the number of a real entry.
    EXPECT_EQ(previous_entry, NO_FILE);
    EXPECT_EQ(fixed_width, 12);
    EXPECT_EQ(page_buffer, nullptr);
    EXPECT_EQ(page_buffer_size, 0u);
    EXPECT_EQ(note_target.indent, 4);
    EXPECT_EQ(label_buffer, nullptr);
    EXPECT_EQ(vol_order, nullptr);
    EXPECT_EQ(vol_sort_option, VOL_BY_NAME);
    // Compared by label, so the check still holds if the record gets another number.
    EXPECT_STREQ(main_menu[main_menu[0].current].label, "Multi-column printing");
}

}  // namespace
}  // namespace listmakr
