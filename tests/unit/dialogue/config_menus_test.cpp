// The nine configuration menus: the tables are well formed (links, hot
// letters, the return item opening each menu), the items named in the
// notes behave as noted, and settings changed through the menus and saved
// with "Save configuration file" read back with exactly those values.
#include "dialogue/config_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "console/list_editor.h"
#include "console/macros.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "dialogue/catalog_setup.h"
#include "platform/testing.h"
#include "support/catalog_state.h"
#include "unit/console/editor_setup.h"

namespace krv {
namespace {

namespace fs = std::filesystem;
using plat::testing::push_input;
using test::beeps;

struct Table {
    const char* name;
    menu_item* menu;
    int records;
};
const Table tables[] = {
    {"primary", primary_config_menu, PRIMARY_MENU_RECORDS},
    {"printer", printer_config_menu, PRINTER_MENU_RECORDS},
    {"size", size_limits_menu, SIZE_MENU_RECORDS},
    {"indexing", indexing_config_menu, INDEXING_MENU_RECORDS},
    {"screen", screen_config_menu, SCREEN_MENU_RECORDS},
    {"video", video_config_menu, VIDEO_MENU_RECORDS},
    {"defaults", defaults_config_menu, DEFAULTS_MENU_RECORDS},
    {"fields", fields_config_menu, FIELDS_MENU_RECORDS},
    {"format", format_config_menu, FORMAT_MENU_RECORDS},
};

// Where each menu opens the first time.
int initial_current[9];

class ConfigMenus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int t = 0; t < 9; ++t) initial_current[t] = tables[t].menu[0].current;
    }
    void SetUp() override {
        test::direct_screen();
        reset_config_defaults();
        test::reset_dialogue();
        dir_ = fs::temp_directory_path() /
               ("krv_menus_" + std::to_string(std::random_device{}()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        set_file_name(&cfg_name, (dir_ / "MENU.CNF").string().c_str());
    }
    void TearDown() override {
        fs::remove_all(dir_);
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }
    void run(menu_item* menu, const std::string& keys) {
        push_input(keys);
        plat::testing::clear_stdout();
        menu_run(menu, 0);
    }
    fs::path dir_;
};

TEST_F(ConfigMenus, TablesAreWellFormed) {
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        ASSERT_EQ(menu_length(t.menu), t.records);
        const menu_item& title = t.menu[0];
        EXPECT_EQ(title.kind, kind_label);
        EXPECT_EQ(title.bar_width, std::strlen(title.label));
        // Each menu opens on its return item.
        const menu_item& first = t.menu[title.current];
        EXPECT_EQ(first.kind, kind_return);
        for (int i = 1; i < t.records; ++i) {
            const menu_item& m = t.menu[i];
            SCOPED_TRACE(m.label);
            EXPECT_EQ(m.last, i == t.records - 1 ? 1 : 0);
            if (m.kind == kind_label) {
                EXPECT_EQ(m.up + m.down + m.left + m.right, 0);
                EXPECT_EQ(m.hot_key, 0);
                continue;
            }
            for (int link : {m.up, m.down, m.left, m.right}) {
                EXPECT_GE(link, 1);
                EXPECT_LT(link, t.records);
                EXPECT_NE(t.menu[link].kind, kind_label);
            }
            EXPECT_EQ(m.bar_width, std::strlen(m.label));
            ASSERT_EQ(m.hl_len, 1);
            ASSERT_LT(m.hl_start, m.bar_width);
            // The highlighted letter is the hot key, but for the noted one.
            const char shown = static_cast<char>(std::toupper(m.label[m.hl_start]));
            if (std::strcmp(m.label, "Suppress snoW on CGA") == 0) EXPECT_EQ(m.hot_key, 'U');
            else EXPECT_EQ(m.hot_key, shown);
            // Hot keys are unique within a menu.
            for (int j = 1; j < i; ++j) EXPECT_NE(t.menu[j].hot_key, m.hot_key) << t.menu[j].label;
        }
    }
}

// Every number item's field is its setting's field of the configuration
// layer, so a number read from a file is kept to what the menu shows; and
// every number setting has its item.
// The resets put every menu back where it opened the first time, and let
// the next getkrv ask for its name.
TEST_F(ConfigMenus, ResetsPutEveryMenuWhereItFirstOpened) {
    for (const Table& t : tables) t.menu[0].current = 1;
    load_without_prompt = 1;
    reset_config_menus();
    reset_dialogue_state();
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(tables[t].menu[0].current, initial_current[t]) << tables[t].name;
    EXPECT_EQ(load_without_prompt, 0);
}

TEST_F(ConfigMenus, NumberItemsTakeTheirSettingsLimits) {
    std::vector<const uint16_t*> edited;
    for (const Table& t : tables) {
        for (int i = 1; i < t.records; ++i) {
            const menu_item& m = t.menu[i];
            if (m.kind < kind_number_2 || m.kind > kind_size_limit) continue;
            const auto* word = static_cast<const uint16_t*>(m.target.data);
            EXPECT_EQ(number_item_limit(&m), setting_limit(word)) << t.name << ": " << m.label;
            edited.push_back(word);
        }
    }
    for (const Setting& s : config_word_settings)
        if (s.digits > 0)
            EXPECT_NE(std::find(edited.begin(), edited.end(), s.value), edited.end())
                << "a number setting of " << int{s.digits} << " digits has no menu item";
    for (const NumberField& f : screen_size_fields)
        EXPECT_NE(std::find(edited.begin(), edited.end(), f.word), edited.end());
    EXPECT_EQ(setting_limit(&cfg_paper_width), 999);
    EXPECT_EQ(setting_limit(&cfg_max_files), 65535);
    EXPECT_EQ(setting_limit(&cfg_width_subdir), 99);
}

TEST_F(ConfigMenus, ArchiveItemsAreLabelledByTheirExtensions) {
    const char* expect[] = {"ARC", "ARK", "LBR", "LZH", "LZS", "PAK", "PKA", "ZIP", "ZOO"};
    for (int i = 0; i < 9; ++i) {
        const menu_item& m = indexing_config_menu[11 + i];
        EXPECT_STREQ(m.label, expect[i]);
        const bool three_way = i != 2 && i != 3 && i != 4;
        EXPECT_EQ(m.kind, three_way ? kind_choice : kind_yes_no) << expect[i];
    }
}

TEST_F(ConfigMenus, VideoBoardUTogglesSnowAndWOnlySoundsTheAlarm) {
    run(video_config_menu, "UWR");
    EXPECT_EQ(snow_suppress, 1);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(ConfigMenus, VideoBoardMethodChangesOnlyOnExit) {
    test::reset_console(METHOD_DOS);
    push_input("SS");  // DOS -> MDA -> CGA, shown but not yet in force
    push_input("\x1b[A");
    // Static: the hook is a plain function and cannot capture.
    static bool checked;
    checked = false;
    menu_hook = [] {
        if (menu_method == METHOD_CGA && !checked) {
            checked = true;
            EXPECT_EQ(cur_method, METHOD_DOS);
        }
    };
    push_input("R");
    menu_run(video_config_menu, 1);
    menu_hook = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_EQ(cur_method, METHOD_CGA);
    EXPECT_EQ(menu_method, METHOD_CGA);
}

TEST_F(ConfigMenus, DriveLetterItemSetsBothDriveTexts) {
    run(indexing_config_menu, "1bR");
    EXPECT_STREQ(cfg_index_drive1, "B:\\");
    EXPECT_STREQ(cfg_index_spec1, "B:\\*.*");
    EXPECT_STREQ(cfg_index_drive2, "A:\\");
    run(indexing_config_menu, "29R");  // not a letter: refused
    EXPECT_STREQ(cfg_index_drive2, "A:\\");
    EXPECT_EQ(beeps(), 1);
}

TEST_F(ConfigMenus, DateStyleCyclesWithSpaceHotKeyAndEnter) {
    format_config_menu[0].current = 4;
    run(format_config_menu, "    R");
    EXPECT_EQ(cfg_date_style, 0);
    EXPECT_EQ(format_config_menu[0].current, 4);
    run(format_config_menu, "DR");
    EXPECT_EQ(cfg_date_style, 1);
    EXPECT_EQ(format_config_menu[0].current, 4);
    EXPECT_EQ(plat::testing::screen_row(7).substr(61, 9), "dd/mm/yy ");
    format_config_menu[0].current = 4;
    run(format_config_menu, "\rR");
    EXPECT_EQ(cfg_date_style, 2);
    EXPECT_EQ(format_config_menu[0].current, 6);
}

TEST_F(ConfigMenus, DigitOnPaperLengthStartsANewLength) {
    printer_config_menu[0].current = 2;
    run(printer_config_menu, "72\rR");
    EXPECT_EQ(cfg_paper_length, 72);
    EXPECT_EQ(printer_config_menu[0].current, 3);
}

TEST_F(ConfigMenus, InvertedItemsShowYesForZero) {
    alarm_off = 0;
    cfg_newline_comment = 0;
    run(screen_config_menu, "R");
    EXPECT_EQ(plat::testing::screen_row(8).substr(64, 3), "YES");
    run(screen_config_menu, "AR");
    EXPECT_EQ(alarm_off, 1);
    EXPECT_EQ(plat::testing::screen_row(8).substr(64, 3), " NO");
}

TEST_F(ConfigMenus, SizeLimitsReturnRunsTheCatalogSetUp) {
    const menu_item& ret = size_limits_menu[5];
    EXPECT_EQ(ret.kind, kind_return);
    EXPECT_EQ(ret.target.routine, &catalog_setup);
    EXPECT_EQ(*static_cast<const uint16_t*>(ret.arg), 5);
    const menu_item& alloc = size_limits_menu[4];
    EXPECT_EQ(alloc.kind, kind_action);
    EXPECT_EQ(alloc.target.routine, &catalog_setup);
}

TEST_F(ConfigMenus, ChangedAndSavedSettingsReadBack) {
    // Printer: paper width 132, no form feeds. Screen: colour on; video
    // board: snow suppression. Indexing: drive 2 is D, ZIP only comments.
    // Output fields: no time. Format: dd/mm/yy, delimiter <...>.
    // Defaults: sort keys "3,2". Then save under the name offered.
    std::string keys;
    keys += "PW132\rFR";
    keys += "MUVURR";
    keys += "I2dZZR";
    keys += "WTR";
    keys += "FDIIR";
    keys += "DK3,2\rR";
    keys += "S\r";
    keys += "R";
    run(primary_config_menu, keys);
    ASSERT_TRUE(fs::exists(dir_ / "MENU.CNF"));

    struct Saved {
        uint16_t* value;
        uint16_t expect;
    } saved[] = {
        {&cfg_paper_width, 132}, {&cfg_use_formfeeds, 0},        {&use_colour, 1},
        {&snow_suppress, 1},     {&cfg_archive_exts[7].flag, 2}, {&cfg_print_time, 0},
        {&cfg_date_style, 1},    {&cfg_archive_delim, 2},
    };
    for (const Saved& s : saved) EXPECT_EQ(*s.value, s.expect);
    EXPECT_STREQ(cfg_index_drive2, "D:\\");
    EXPECT_STREQ(cfg_default_sort_keys, "3,2");

    reset_config_defaults();
    for (const Saved& s : saved) *s.value = 0xFF;
    set_index_drive(1, 'A');
    cfg_default_sort_keys[0] = 0;
    const uint16_t use_name = 1;
    ASSERT_EQ(getconf(&use_name), 0);
    for (const Saved& s : saved) EXPECT_EQ(*s.value, s.expect);
    EXPECT_STREQ(cfg_index_drive2, "D:\\");
    EXPECT_STREQ(cfg_index_spec2, "D:\\*.*");
    EXPECT_STREQ(cfg_default_sort_keys, "3,2");
}

TEST_F(ConfigMenus, ExceptionListEditedFromThePrimaryMenu) {
    // E opens the list editor on COMMAND.COM; End twice goes past it.
    run(primary_config_menu, "E\x1b[F\x1b[F*.bak\x1b[21~R");
    ASSERT_EQ(list_length(cfg_exception_list), 2);
    EXPECT_STREQ(cfg_exception_list->name, "COMMAND");
    EXPECT_STREQ(cfg_exception_list->next->name, "*");
    EXPECT_STREQ(cfg_exception_list->next->ext, "BAK");
}

}  // namespace
}  // namespace krv
