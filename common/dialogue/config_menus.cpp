// The configuration menu tables. Each record is one row of the menu's
// layout by named fields (menu_row): label, hot key, highlighted
// characters (first, count), kind, value width, what it edits or runs,
// label and value columns, row, and the Up, Down, Left, Right links, which
// name records of the menu's own enumeration.
//
// Particular items:
// - "Suppress snoW on CGA" has the hot key U; its highlighted W is not a
//   hot key of the video board menu.
// - The ARC to ZOO items take their labels from the extension texts of
//   cfg_archive_exts; LBR, LZH and LZS are yes/no items on the flag word,
//   the others three-way choices. Left and Right move between the two
//   columns of extensions.
// - "Enable Alarm sound" and "Always start New line for comment/category
//   info" are no/yes items: they show YES while their word is 0.
// - Value widths of 1 on yes/no items only place the field.
#include "dialogue/config_menus.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "config/colours.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/macros.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "dialogue/catalog_setup.h"

namespace krv {

const char* const method_choices[6] = {"DOS", "MDA", "CGA", "EGA", "VGA", ""};
const char* const archive_choices[4] = {"NO", "YES", "Only comments", ""};
const char* const filename_style_choices[3] = {"FN  EXT", "FN.EXT", ""};
const char* const date_style_choices[5] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "01-Jan-87", ""};
const char* const delimiter_choices[5] = {"none", "(...)", "<...>", "[...]", ""};

namespace {

// The routines some items call, in the form menu records take.
int run_edit_macros(const uint16_t* mode) {
    edit_macros(*mode);
    return 0;
}
int run_save_config(const uint16_t*) {
    save_config();
    return 0;
}
int run_colour_editor(const uint16_t*) {
    colour_editor();
    return 0;
}
// Leaving the video board menu starts the display with the chosen method;
// any result but 1 leaves the menu.
int run_display_setup(const uint16_t* method) {
    display_setup(const_cast<uint16_t*>(method));
    return 0;
}

constexpr menu_target choices(const char* const* table) { return menu_choices(table); }
constexpr menu_target drive_dir(int i) { return menu_data(const_cast<char**>(&cfg_index_dirs[i])); }
constexpr void* drive_spec(int i) { return const_cast<char**>(&cfg_index_specs[i]); }
constexpr void* ext_flag(int i) { return &cfg_archive_exts[i].flag; }
constexpr const char* ext_label(int i) { return cfg_archive_exts[i].ext; }

}  // namespace

// One line per menu record, as the record is laid out; the formatter
// leaves the tables as they are.
// clang-format off
// The records of printer_config_menu, by name.
enum : uint8_t {
    PRINTER_TITLE,
    PRINTER_PAPER_WIDTH_RIGHT,
    PRINTER_PAPER_LENGTH,
    PRINTER_LEFT_MARGIN,
    PRINTER_TOP_MARGIN,
    PRINTER_BOTTOM_MARGIN,
    PRINTER_USE_FORM_FEEDS,
    PRINTER_PAUSE_AT_PAGE,
    PRINTER_RETURN,
};
static_assert(PRINTER_RETURN + 1 == PRINTER_MENU_RECORDS);
constinit menu_item printer_config_menu[PRINTER_MENU_RECORDS] = {
    menu_title("Printer configuration menu", -13, 1, PRINTER_RETURN, -20, 0, 20, 12),
    menu_row({.label = "Paper Width to right margin", .hot_key = 'W', .hl_start = 6, .kind = kind_number, .width = cfg_paper_width_digits, .target = menu_data(&cfg_paper_width), .col = -18, .value_col = 16, .row = 3, .up = PRINTER_PAPER_WIDTH_RIGHT, .down = PRINTER_PAPER_LENGTH, .left = PRINTER_PAPER_WIDTH_RIGHT, .right = PRINTER_PAPER_WIDTH_RIGHT}),
    menu_row({.label = "Paper Length", .hot_key = 'L', .hl_start = 6, .kind = kind_number, .width = cfg_paper_length_digits, .target = menu_data(&cfg_paper_length), .col = -18, .value_col = 16, .row = 4, .up = PRINTER_PAPER_WIDTH_RIGHT, .down = PRINTER_LEFT_MARGIN, .left = PRINTER_PAPER_LENGTH, .right = PRINTER_PAPER_LENGTH}),
    menu_row({.label = "Left Margin", .hot_key = 'M', .hl_start = 5, .kind = kind_number, .width = cfg_left_margin_digits, .target = menu_data(&cfg_left_margin), .col = -18, .value_col = 16, .row = 5, .up = PRINTER_PAPER_LENGTH, .down = PRINTER_TOP_MARGIN, .left = PRINTER_LEFT_MARGIN, .right = PRINTER_LEFT_MARGIN}),
    menu_row({.label = "Top margin", .hot_key = 'T', .kind = kind_number, .width = cfg_top_margin_digits, .target = menu_data(&cfg_top_margin), .col = -18, .value_col = 16, .row = 6, .up = PRINTER_LEFT_MARGIN, .down = PRINTER_BOTTOM_MARGIN, .left = PRINTER_TOP_MARGIN, .right = PRINTER_TOP_MARGIN}),
    menu_row({.label = "Bottom margin", .hot_key = 'B', .kind = kind_number, .width = cfg_bottom_margin_digits, .target = menu_data(&cfg_bottom_margin), .col = -18, .value_col = 16, .row = 7, .up = PRINTER_TOP_MARGIN, .down = PRINTER_USE_FORM_FEEDS, .left = PRINTER_BOTTOM_MARGIN, .right = PRINTER_BOTTOM_MARGIN}),
    menu_row({.label = "Use Form feeds", .hot_key = 'F', .hl_start = 4, .kind = kind_yes_no, .width = 8, .target = menu_data(&cfg_use_formfeeds), .col = -18, .value_col = 16, .row = 8, .up = PRINTER_BOTTOM_MARGIN, .down = PRINTER_PAUSE_AT_PAGE, .left = PRINTER_USE_FORM_FEEDS, .right = PRINTER_USE_FORM_FEEDS}),
    menu_row({.label = "Pause at page breaks", .hot_key = 'P', .kind = kind_yes_no, .width = 8, .target = menu_data(&cfg_pause_page_breaks), .col = -18, .value_col = 16, .row = 9, .up = PRINTER_USE_FORM_FEEDS, .down = PRINTER_RETURN, .left = PRINTER_PAUSE_AT_PAGE, .right = PRINTER_PAUSE_AT_PAGE}),
    menu_last(menu_row({.label = "Return to primary configuration menu", .hot_key = 'R', .kind = kind_return, .col = -18, .row = 11, .up = PRINTER_PAUSE_AT_PAGE, .down = PRINTER_RETURN, .left = PRINTER_RETURN, .right = PRINTER_RETURN})),
};

// The records of size_limits_menu, by name.
enum : uint8_t {
    SIZE_TITLE,
    SIZE_MAXIMUM_NUMBER_FILES,
    SIZE_MAXIMUM_NUMBER_SUBDIRECTORIES,
    SIZE_MAXIMUM_NUMBER_DISKS,
    SIZE_ALLOCATE_MEMORY,
    SIZE_RETURN,
};
static_assert(SIZE_RETURN + 1 == SIZE_MENU_RECORDS);
constinit menu_item size_limits_menu[SIZE_MENU_RECORDS] = {
    menu_title("Database size limits", -10, 1, SIZE_RETURN, -22, 0, 22, 10),
    menu_row({.label = "Maximum number of Files", .hot_key = 'F', .hl_start = 18, .kind = kind_size_limit, .width = cfg_max_files_digits, .target = menu_data(&cfg_max_files), .col = -20, .value_col = 15, .row = 3, .up = SIZE_MAXIMUM_NUMBER_FILES, .down = SIZE_MAXIMUM_NUMBER_SUBDIRECTORIES, .left = SIZE_MAXIMUM_NUMBER_FILES, .right = SIZE_MAXIMUM_NUMBER_FILES}),
    menu_row({.label = "Maximum number of Subdirectories", .hot_key = 'S', .hl_start = 18, .kind = kind_size_limit, .width = cfg_max_subdirs_digits, .target = menu_data(&cfg_max_subdirs), .col = -20, .value_col = 15, .row = 4, .up = SIZE_MAXIMUM_NUMBER_FILES, .down = SIZE_MAXIMUM_NUMBER_DISKS, .left = SIZE_MAXIMUM_NUMBER_SUBDIRECTORIES, .right = SIZE_MAXIMUM_NUMBER_SUBDIRECTORIES}),
    menu_row({.label = "Maximum number of Disks", .hot_key = 'D', .hl_start = 18, .kind = kind_size_limit, .width = cfg_max_disks_digits, .target = menu_data(&cfg_max_disks), .col = -20, .value_col = 15, .row = 5, .up = SIZE_MAXIMUM_NUMBER_SUBDIRECTORIES, .down = SIZE_ALLOCATE_MEMORY, .left = SIZE_MAXIMUM_NUMBER_DISKS, .right = SIZE_MAXIMUM_NUMBER_DISKS}),
    menu_row({.label = "Allocate Memory", .hot_key = 'M', .hl_start = 9, .kind = kind_action, .target = menu_call(catalog_setup), .arg = menu_word(5), .col = -20, .row = 7, .up = SIZE_MAXIMUM_NUMBER_DISKS, .down = SIZE_RETURN, .left = SIZE_ALLOCATE_MEMORY, .right = SIZE_ALLOCATE_MEMORY}),
    menu_last(menu_row({.label = "Return to primary configuration menu", .hot_key = 'R', .kind = kind_return, .target = menu_call(catalog_setup), .arg = menu_word(5), .col = -20, .row = 9, .up = SIZE_ALLOCATE_MEMORY, .down = SIZE_RETURN, .left = SIZE_RETURN, .right = SIZE_RETURN})),
};

// The records of indexing_config_menu, by name.
enum : uint8_t {
    INDEXING_TITLE,
    INDEXING_INDEXING_DRIVE_NUMBER,
    INDEXING_INDEXING_DRIVE_NUMBER_2,
    INDEXING_MAKE_ID_ENTRIES,
    INDEXING_ASK_BEFORE_REPLACING,
    INDEXING_AUTO_COMMENT_AFTER,
    INDEXING_AUTO_CATEGORY_ALL,
    INDEXING_ASK_BEFORE_EXTRACTING,
    INDEXING_EXTRACT_COMMENTS_FROM,
    INDEXING_AUTO_CATEGORY_STRING,
    INDEXING_HEADING,
    INDEXING_ARC,
    INDEXING_ARK,
    INDEXING_LBR,
    INDEXING_LZH,
    INDEXING_LZS,
    INDEXING_PAK,
    INDEXING_PKA,
    INDEXING_ZIP,
    INDEXING_ZOO,
    INDEXING_RETURN,
};
static_assert(INDEXING_RETURN + 1 == INDEXING_MENU_RECORDS);
constinit menu_item indexing_config_menu[INDEXING_MENU_RECORDS] = {
    menu_title("Indexing configuration menu", -13, 1, INDEXING_RETURN, -28, 0, 28, 23),
    menu_row({.label = "Indexing drive number 1", .hot_key = '1', .hl_start = 22, .kind = kind_letter, .width = 2, .target = drive_dir(0), .arg = drive_spec(0), .col = -26, .value_col = 26, .row = 3, .up = INDEXING_INDEXING_DRIVE_NUMBER, .down = INDEXING_INDEXING_DRIVE_NUMBER_2, .left = INDEXING_INDEXING_DRIVE_NUMBER, .right = INDEXING_INDEXING_DRIVE_NUMBER}),
    menu_row({.label = "Indexing drive number 2", .hot_key = '2', .hl_start = 22, .kind = kind_letter, .width = 2, .target = drive_dir(1), .arg = drive_spec(1), .col = -26, .value_col = 26, .row = 4, .up = INDEXING_INDEXING_DRIVE_NUMBER, .down = INDEXING_MAKE_ID_ENTRIES, .left = INDEXING_INDEXING_DRIVE_NUMBER_2, .right = INDEXING_INDEXING_DRIVE_NUMBER_2}),
    menu_row({.label = "Make .ID entries (allows disk/subdir comments)", .hot_key = 'D', .hl_start = 7, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_make_id_entries), .col = -26, .value_col = 24, .row = 5, .up = INDEXING_INDEXING_DRIVE_NUMBER_2, .down = INDEXING_ASK_BEFORE_REPLACING, .left = INDEXING_MAKE_ID_ENTRIES, .right = INDEXING_MAKE_ID_ENTRIES}),
    menu_row({.label = "Ask Before replacing", .hot_key = 'B', .hl_start = 4, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_ask_before_replacing), .col = -26, .value_col = 24, .row = 6, .up = INDEXING_MAKE_ID_ENTRIES, .down = INDEXING_AUTO_COMMENT_AFTER, .left = INDEXING_ASK_BEFORE_REPLACING, .right = INDEXING_ASK_BEFORE_REPLACING}),
    menu_row({.label = "Auto coMment after disk indexed", .hot_key = 'M', .hl_start = 7, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_auto_comment), .col = -26, .value_col = 24, .row = 7, .up = INDEXING_ASK_BEFORE_REPLACING, .down = INDEXING_AUTO_CATEGORY_ALL, .left = INDEXING_AUTO_COMMENT_AFTER, .right = INDEXING_AUTO_COMMENT_AFTER}),
    menu_row({.label = "Auto caTegory for all files", .hot_key = 'T', .hl_start = 7, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_auto_category), .col = -26, .value_col = 24, .row = 8, .up = INDEXING_AUTO_COMMENT_AFTER, .down = INDEXING_ASK_BEFORE_EXTRACTING, .left = INDEXING_AUTO_CATEGORY_ALL, .right = INDEXING_AUTO_CATEGORY_ALL}),
    menu_row({.label = "Ask before eXtracting archive info", .hot_key = 'X', .hl_start = 12, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_ask_extract), .col = -26, .value_col = 24, .row = 9, .up = INDEXING_AUTO_CATEGORY_ALL, .down = INDEXING_EXTRACT_COMMENTS_FROM, .left = INDEXING_ASK_BEFORE_EXTRACTING, .right = INDEXING_ASK_BEFORE_EXTRACTING}),
    menu_row({.label = "Extract comments from archive files", .hot_key = 'E', .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_extract_comments), .col = -26, .value_col = 24, .row = 10, .up = INDEXING_ASK_BEFORE_EXTRACTING, .down = INDEXING_AUTO_CATEGORY_STRING, .left = INDEXING_EXTRACT_COMMENTS_FROM, .right = INDEXING_EXTRACT_COMMENTS_FROM}),
    menu_row({.label = "Auto cateGory string", .hot_key = 'G', .hl_start = 9, .kind = kind_string, .width = cfg_auto_category_string_longest, .target = menu_data(cfg_auto_category_string), .col = -26, .value_col = 2, .row = 12, .up = INDEXING_EXTRACT_COMMENTS_FROM, .down = INDEXING_ARC, .left = INDEXING_AUTO_CATEGORY_STRING, .right = INDEXING_AUTO_CATEGORY_STRING}),
    menu_label("File extensions for archive information extraction", -26, 14),
    menu_row({.label = ext_label(0), .hot_key = 'C', .hl_start = 2, .kind = kind_choice, .width = 13, .target = choices(archive_choices), .arg = ext_flag(0), .col = -21, .value_col = -15, .row = 16, .up = INDEXING_AUTO_CATEGORY_STRING, .down = INDEXING_ARK, .left = INDEXING_ARC, .right = INDEXING_PAK, .label_width = 3}),
    menu_row({.label = ext_label(1), .hot_key = 'A', .kind = kind_choice, .width = 13, .target = choices(archive_choices), .arg = ext_flag(1), .col = -21, .value_col = -15, .row = 17, .up = INDEXING_ARC, .down = INDEXING_LBR, .left = INDEXING_ARK, .right = INDEXING_PKA, .label_width = 3}),
    menu_row({.label = ext_label(2), .hot_key = 'L', .kind = kind_yes_no, .width = 13, .target = menu_data(ext_flag(2)), .col = -21, .value_col = -15, .row = 18, .up = INDEXING_ARK, .down = INDEXING_LZH, .left = INDEXING_LBR, .right = INDEXING_ZIP, .label_width = 3}),
    menu_row({.label = ext_label(3), .hot_key = 'H', .hl_start = 2, .kind = kind_yes_no, .width = 13, .target = menu_data(ext_flag(3)), .col = -21, .value_col = -15, .row = 19, .up = INDEXING_LBR, .down = INDEXING_LZS, .left = INDEXING_LZH, .right = INDEXING_ZOO, .label_width = 3}),
    menu_row({.label = ext_label(4), .hot_key = 'S', .hl_start = 2, .kind = kind_yes_no, .width = 13, .target = menu_data(ext_flag(4)), .col = -21, .value_col = -15, .row = 20, .up = INDEXING_LZH, .down = INDEXING_RETURN, .left = INDEXING_LZS, .right = INDEXING_LZS, .label_width = 3}),
    menu_row({.label = ext_label(5), .hot_key = 'P', .kind = kind_choice, .width = 13, .target = choices(archive_choices), .arg = ext_flag(5), .col = 1, .value_col = 7, .row = 16, .up = INDEXING_PAK, .down = INDEXING_PKA, .left = INDEXING_ARC, .right = INDEXING_PAK, .label_width = 3}),
    menu_row({.label = ext_label(6), .hot_key = 'K', .hl_start = 1, .kind = kind_choice, .width = 13, .target = choices(archive_choices), .arg = ext_flag(6), .col = 1, .value_col = 7, .row = 17, .up = INDEXING_PAK, .down = INDEXING_ZIP, .left = INDEXING_ARK, .right = INDEXING_PKA, .label_width = 3}),
    menu_row({.label = ext_label(7), .hot_key = 'Z', .kind = kind_choice, .width = 13, .target = choices(archive_choices), .arg = ext_flag(7), .col = 1, .value_col = 7, .row = 18, .up = INDEXING_PKA, .down = INDEXING_ZOO, .left = INDEXING_LBR, .right = INDEXING_ZIP, .label_width = 3}),
    menu_row({.label = ext_label(8), .hot_key = 'O', .hl_start = 1, .kind = kind_choice, .width = 13, .target = choices(archive_choices), .arg = ext_flag(8), .col = 1, .value_col = 7, .row = 19, .up = INDEXING_ZIP, .down = INDEXING_ZOO, .left = INDEXING_LZH, .right = INDEXING_ZOO, .label_width = 3}),
    menu_last(menu_row({.label = "Return to primary configuration menu", .hot_key = 'R', .kind = kind_return, .col = -26, .row = 22, .up = INDEXING_LZS, .down = INDEXING_RETURN, .left = INDEXING_RETURN, .right = INDEXING_RETURN})),
};

// The records of video_config_menu, by name.
enum : uint8_t {
    VIDEO_TITLE,
    VIDEO_SCREEN_WRITING_METHOD,
    VIDEO_SUPPRESS_SNOW_CGA,
    VIDEO_RAW_MODE_SCREEN,
    VIDEO_HEADING,
    VIDEO_USE_BIOS_CALL,
    VIDEO_AX_VALUE_BIOS,
    VIDEO_SCREEN_WIDTH,
    VIDEO_SCREEN_HEIGHT,
    VIDEO_AX_VALUE_BIOS_2,
    VIDEO_RETURN,
};
static_assert(VIDEO_RETURN + 1 == VIDEO_MENU_RECORDS);
constinit menu_item video_config_menu[VIDEO_MENU_RECORDS] = {
    menu_title("Video board configuration", -12, 1, VIDEO_RETURN, -35, 0, 35, 16),
    menu_row({.label = "Screen writing method (changes only on menu exit)", .hot_key = 'S', .kind = kind_choice, .width = 4, .target = choices(method_choices), .arg = &menu_method, .col = -33, .value_col = 25, .row = 3, .up = VIDEO_SCREEN_WRITING_METHOD, .down = VIDEO_SUPPRESS_SNOW_CGA, .left = VIDEO_SCREEN_WRITING_METHOD, .right = VIDEO_SCREEN_WRITING_METHOD}),
    menu_row({.label = "Suppress snoW on CGA", .hot_key = 'U', .hl_start = 12, .kind = kind_yes_no, .width = 3, .target = menu_data(&snow_suppress), .col = -33, .value_col = 25, .row = 4, .up = VIDEO_SCREEN_WRITING_METHOD, .down = VIDEO_RAW_MODE_SCREEN, .left = VIDEO_SUPPRESS_SNOW_CGA, .right = VIDEO_SUPPRESS_SNOW_CGA}),
    menu_row({.label = "Raw Mode screen output", .hot_key = 'M', .hl_start = 4, .kind = kind_yes_no, .width = 3, .target = menu_data(&raw_output), .col = -33, .value_col = 25, .row = 5, .up = VIDEO_SUPPRESS_SNOW_CGA, .down = VIDEO_USE_BIOS_CALL, .left = VIDEO_RAW_MODE_SCREEN, .right = VIDEO_RAW_MODE_SCREEN}),
    menu_label("Please read the documentation before changing following parameters", -33, 7),
    menu_row({.label = "Use BIOS call to set screen size", .hot_key = 'B', .hl_start = 4, .kind = kind_yes_no, .width = 3, .target = menu_data(&size_call_on), .col = -33, .value_col = 25, .row = 9, .up = VIDEO_RAW_MODE_SCREEN, .down = VIDEO_AX_VALUE_BIOS, .left = VIDEO_USE_BIOS_CALL, .right = VIDEO_USE_BIOS_CALL}),
    menu_row({.label = "AX value for BIOS call", .hot_key = 'A', .kind = kind_number, .width = size_call_ax_digits, .target = menu_data(&size_call_ax), .col = -33, .value_col = 23, .row = 10, .up = VIDEO_USE_BIOS_CALL, .down = VIDEO_SCREEN_WIDTH, .left = VIDEO_AX_VALUE_BIOS, .right = VIDEO_AX_VALUE_BIOS}),
    menu_row({.label = "Screen wIdth", .hot_key = 'I', .hl_start = 8, .kind = kind_number, .width = screen_width_digits, .target = menu_data(&screen_width), .col = -33, .value_col = 23, .row = 11, .up = VIDEO_AX_VALUE_BIOS, .down = VIDEO_SCREEN_HEIGHT, .left = VIDEO_SCREEN_WIDTH, .right = VIDEO_SCREEN_WIDTH}),
    menu_row({.label = "Screen Height", .hot_key = 'H', .hl_start = 7, .kind = kind_number, .width = screen_height_digits, .target = menu_data(&screen_height), .col = -33, .value_col = 23, .row = 12, .up = VIDEO_SCREEN_WIDTH, .down = VIDEO_AX_VALUE_BIOS_2, .left = VIDEO_SCREEN_HEIGHT, .right = VIDEO_SCREEN_HEIGHT}),
    menu_row({.label = "AX value for BIOS call on exit or push-to-DOS", .hot_key = 'X', .hl_start = 1, .kind = kind_number, .width = exit_call_ax_digits, .target = menu_data(&exit_call_ax), .col = -33, .value_col = 23, .row = 13, .up = VIDEO_SCREEN_HEIGHT, .down = VIDEO_RETURN, .left = VIDEO_AX_VALUE_BIOS_2, .right = VIDEO_AX_VALUE_BIOS_2}),
    menu_last(menu_row({.label = "Return to previous configuration menu", .hot_key = 'R', .kind = kind_return, .target = menu_call(run_display_setup), .arg = &menu_method, .col = -33, .row = 15, .up = VIDEO_AX_VALUE_BIOS_2, .down = VIDEO_RETURN, .left = VIDEO_RETURN, .right = VIDEO_RETURN})),
};

// The records of screen_config_menu, by name.
enum : uint8_t {
    SCREEN_TITLE,
    SCREEN_PERFORM_AUTOMATIC_INTEGRITY,
    SCREEN_FUNCTION_KEY_LAYOUT,
    SCREEN_USE_BIOS_READ,
    SCREEN_INVERTED_MEANING_PGUP,
    SCREEN_CREATE_BAK_FILES,
    SCREEN_ENABLE_ALARM_SOUND,
    SCREEN_CHANGE_PROMPT_DOS,
    SCREEN_STRIP_HIGH_BIT,
    SCREEN_USE_COLOR,
    SCREEN_USE_MOUSE,
    SCREEN_MOUSE_SENSITIVITY,
    SCREEN_SET_COLORS,
    SCREEN_VIDEO_BOARD_CONFIGURATION,
    SCREEN_RETURN,
};
static_assert(SCREEN_RETURN + 1 == SCREEN_MENU_RECORDS);
constinit menu_item screen_config_menu[SCREEN_MENU_RECORDS] = {
    menu_title("Screen, keyboard and miscellaneous configuration", -24, 1, SCREEN_RETURN, -28, 0, 28, 19),
    menu_row({.label = "Perform automatic inteGrity check", .hot_key = 'G', .hl_start = 22, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_integrity_check), .col = -26, .value_col = 24, .row = 3, .up = SCREEN_PERFORM_AUTOMATIC_INTEGRITY, .down = SCREEN_FUNCTION_KEY_LAYOUT, .left = SCREEN_PERFORM_AUTOMATIC_INTEGRITY, .right = SCREEN_PERFORM_AUTOMATIC_INTEGRITY}),
    menu_row({.label = "Function key layout matching IBM", .hot_key = 'F', .kind = kind_yes_no, .width = 3, .target = menu_data(&fkey_remap), .col = -26, .value_col = 24, .row = 4, .up = SCREEN_PERFORM_AUTOMATIC_INTEGRITY, .down = SCREEN_USE_BIOS_READ, .left = SCREEN_FUNCTION_KEY_LAYOUT, .right = SCREEN_FUNCTION_KEY_LAYOUT}),
    menu_row({.label = "Use BIOS to read Keyboard", .hot_key = 'K', .hl_start = 17, .kind = kind_yes_no, .width = 3, .target = menu_data(&kbd_by_bios), .col = -26, .value_col = 24, .row = 5, .up = SCREEN_FUNCTION_KEY_LAYOUT, .down = SCREEN_INVERTED_MEANING_PGUP, .left = SCREEN_USE_BIOS_READ, .right = SCREEN_USE_BIOS_READ}),
    menu_row({.label = "Inverted meaning for PgUp/PgDn", .hot_key = 'I', .kind = kind_yes_no, .width = 3, .target = menu_data(&swap_pages), .col = -26, .value_col = 24, .row = 6, .up = SCREEN_USE_BIOS_READ, .down = SCREEN_CREATE_BAK_FILES, .left = SCREEN_INVERTED_MEANING_PGUP, .right = SCREEN_INVERTED_MEANING_PGUP}),
    menu_row({.label = "Create .BAK files", .hot_key = 'B', .hl_start = 8, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_create_bak), .col = -26, .value_col = 24, .row = 7, .up = SCREEN_INVERTED_MEANING_PGUP, .down = SCREEN_ENABLE_ALARM_SOUND, .left = SCREEN_CREATE_BAK_FILES, .right = SCREEN_CREATE_BAK_FILES}),
    menu_row({.label = "Enable Alarm sound", .hot_key = 'A', .hl_start = 7, .kind = kind_no_yes, .width = 3, .target = menu_data(&alarm_off), .col = -26, .value_col = 24, .row = 8, .up = SCREEN_CREATE_BAK_FILES, .down = SCREEN_CHANGE_PROMPT_DOS, .left = SCREEN_ENABLE_ALARM_SOUND, .right = SCREEN_ENABLE_ALARM_SOUND}),
    menu_row({.label = "Change Prompt in DOS shell", .hot_key = 'P', .hl_start = 7, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_change_prompt), .col = -26, .value_col = 24, .row = 9, .up = SCREEN_ENABLE_ALARM_SOUND, .down = SCREEN_STRIP_HIGH_BIT, .left = SCREEN_CHANGE_PROMPT_DOS, .right = SCREEN_CHANGE_PROMPT_DOS}),
    menu_row({.label = "Strip High-bit when viewing files", .hot_key = 'H', .hl_start = 6, .kind = kind_yes_no, .width = 3, .target = menu_data(&cfg_strip_high_bit), .col = -26, .value_col = 24, .row = 10, .up = SCREEN_CHANGE_PROMPT_DOS, .down = SCREEN_USE_COLOR, .left = SCREEN_STRIP_HIGH_BIT, .right = SCREEN_STRIP_HIGH_BIT}),
    menu_row({.label = "Use color", .hot_key = 'U', .kind = kind_yes_no, .width = 3, .target = menu_data(&use_colour), .col = -26, .value_col = 24, .row = 11, .up = SCREEN_STRIP_HIGH_BIT, .down = SCREEN_USE_MOUSE, .left = SCREEN_USE_COLOR, .right = SCREEN_USE_COLOR}),
    menu_row({.label = "Use Mouse", .hot_key = 'M', .hl_start = 4, .kind = kind_yes_no, .width = 3, .target = menu_data(&use_mouse), .col = -26, .value_col = 24, .row = 12, .up = SCREEN_USE_COLOR, .down = SCREEN_MOUSE_SENSITIVITY, .left = SCREEN_USE_MOUSE, .right = SCREEN_USE_MOUSE}),
    menu_row({.label = "Mouse Sensitivity", .hot_key = 'S', .hl_start = 6, .kind = kind_number, .width = cfg_mouse_sensitivity_digits, .target = menu_data(&cfg_mouse_sensitivity), .col = -26, .value_col = 24, .row = 13, .up = SCREEN_USE_MOUSE, .down = SCREEN_SET_COLORS, .left = SCREEN_MOUSE_SENSITIVITY, .right = SCREEN_MOUSE_SENSITIVITY}),
    menu_row({.label = "Set Colors", .hot_key = 'C', .hl_start = 4, .kind = kind_action, .target = menu_call(run_colour_editor), .col = -26, .row = 15, .up = SCREEN_MOUSE_SENSITIVITY, .down = SCREEN_VIDEO_BOARD_CONFIGURATION, .left = SCREEN_SET_COLORS, .right = SCREEN_SET_COLORS}),
    menu_row({.label = "Video board configuration", .hot_key = 'V', .kind = kind_submenu, .target = menu_sub(video_config_menu), .col = -26, .row = 16, .up = SCREEN_SET_COLORS, .down = SCREEN_RETURN, .left = SCREEN_VIDEO_BOARD_CONFIGURATION, .right = SCREEN_VIDEO_BOARD_CONFIGURATION}),
    menu_last(menu_row({.label = "Return to primary configuration menu", .hot_key = 'R', .kind = kind_return, .col = -26, .row = 18, .up = SCREEN_VIDEO_BOARD_CONFIGURATION, .down = SCREEN_RETURN, .left = SCREEN_RETURN, .right = SCREEN_RETURN})),
};

// The records of defaults_config_menu, by name.
enum : uint8_t {
    DEFAULTS_TITLE,
    DEFAULTS_SELECTION_LIST,
    DEFAULTS_SORT_KEYS,
    DEFAULTS_RETURN,
};
static_assert(DEFAULTS_RETURN + 1 == DEFAULTS_MENU_RECORDS);
constinit menu_item defaults_config_menu[DEFAULTS_MENU_RECORDS] = {
    menu_title("Default Sorting and Selection Options", -18, 1, DEFAULTS_RETURN, -25, 0, 25, 7),
    menu_row({.label = "Selection list", .hot_key = 'S', .kind = kind_string, .width = cfg_default_selection_list_longest, .target = menu_data(cfg_default_selection_list), .col = -23, .value_col = -8, .row = 3, .up = DEFAULTS_SELECTION_LIST, .down = DEFAULTS_SORT_KEYS, .left = DEFAULTS_SELECTION_LIST, .right = DEFAULTS_SELECTION_LIST}),
    menu_row({.label = "Sort Keys", .hot_key = 'K', .hl_start = 5, .kind = kind_string, .width = cfg_default_sort_keys_longest, .target = menu_data(cfg_default_sort_keys), .col = -23, .value_col = -8, .row = 4, .up = DEFAULTS_SELECTION_LIST, .down = DEFAULTS_RETURN, .left = DEFAULTS_SORT_KEYS, .right = DEFAULTS_SORT_KEYS}),
    menu_last(menu_row({.label = "Return to previous menu", .hot_key = 'R', .kind = kind_return, .col = -23, .row = 6, .up = DEFAULTS_SORT_KEYS, .down = DEFAULTS_RETURN, .left = DEFAULTS_RETURN, .right = DEFAULTS_RETURN})),
};

// The records of fields_config_menu, by name.
enum : uint8_t {
    FIELDS_TITLE,
    FIELDS_HEADING,
    FIELDS_DUPLICATE_FLAG,
    FIELDS_SIZE,
    FIELDS_DATE,
    FIELDS_TIME,
    FIELDS_SECONDS,
    FIELDS_VOLUME,
    FIELDS_SUBDIRECTORY,
    FIELDS_ARCHIVE_FILE_NAME,
    FIELDS_COMMENT,
    FIELDS_CATEGORY,
    FIELDS_RETURN,
};
static_assert(FIELDS_RETURN + 1 == FIELDS_MENU_RECORDS);
constinit menu_item fields_config_menu[FIELDS_MENU_RECORDS] = {
    menu_title("Output fields configuration menu", -16, 1, FIELDS_RETURN, -28, 0, 28, 12),
    menu_label("Print File name and extension plus", -26, 3),
    menu_row({.label = "DuPlicate flag", .hot_key = 'P', .hl_start = 2, .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_dup_flag), .col = -21, .value_col = -6, .row = 5, .up = FIELDS_DUPLICATE_FLAG, .down = FIELDS_SIZE, .left = FIELDS_DUPLICATE_FLAG, .right = FIELDS_VOLUME}),
    menu_row({.label = "Size", .hot_key = 'S', .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_size), .col = -21, .value_col = -6, .row = 6, .up = FIELDS_DUPLICATE_FLAG, .down = FIELDS_DATE, .left = FIELDS_SIZE, .right = FIELDS_SUBDIRECTORY}),
    menu_row({.label = "Date", .hot_key = 'D', .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_date), .col = -21, .value_col = -6, .row = 7, .up = FIELDS_SIZE, .down = FIELDS_TIME, .left = FIELDS_DATE, .right = FIELDS_ARCHIVE_FILE_NAME}),
    menu_row({.label = "Time", .hot_key = 'T', .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_time), .col = -21, .value_col = -6, .row = 8, .up = FIELDS_DATE, .down = FIELDS_SECONDS, .left = FIELDS_TIME, .right = FIELDS_COMMENT}),
    menu_row({.label = "SEconds", .hot_key = 'E', .hl_start = 1, .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_seconds), .col = -21, .value_col = -6, .row = 9, .up = FIELDS_TIME, .down = FIELDS_RETURN, .left = FIELDS_SECONDS, .right = FIELDS_CATEGORY}),
    menu_row({.label = "Volume", .hot_key = 'V', .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_volume), .col = 1, .value_col = 19, .row = 5, .up = FIELDS_VOLUME, .down = FIELDS_SUBDIRECTORY, .left = FIELDS_DUPLICATE_FLAG, .right = FIELDS_VOLUME}),
    menu_row({.label = "SuBdirectory", .hot_key = 'B', .hl_start = 2, .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_subdir), .col = 1, .value_col = 19, .row = 6, .up = FIELDS_VOLUME, .down = FIELDS_ARCHIVE_FILE_NAME, .left = FIELDS_SIZE, .right = FIELDS_SUBDIRECTORY}),
    menu_row({.label = "Archive file name", .hot_key = 'A', .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_archive_name), .col = 1, .value_col = 19, .row = 7, .up = FIELDS_SUBDIRECTORY, .down = FIELDS_COMMENT, .left = FIELDS_DATE, .right = FIELDS_ARCHIVE_FILE_NAME}),
    menu_row({.label = "Comment", .hot_key = 'C', .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_comment), .col = 1, .value_col = 19, .row = 8, .up = FIELDS_ARCHIVE_FILE_NAME, .down = FIELDS_CATEGORY, .left = FIELDS_TIME, .right = FIELDS_COMMENT}),
    menu_row({.label = "CateGory", .hot_key = 'G', .hl_start = 4, .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_print_category), .col = 1, .value_col = 19, .row = 9, .up = FIELDS_COMMENT, .down = FIELDS_CATEGORY, .left = FIELDS_SECONDS, .right = FIELDS_CATEGORY}),
    menu_last(menu_row({.label = "Return to primary configuration menu", .hot_key = 'R', .kind = kind_return, .width = 1, .col = -26, .row = 11, .up = FIELDS_SECONDS, .down = FIELDS_RETURN, .left = FIELDS_RETURN, .right = FIELDS_RETURN})),
};

// The records of format_config_menu, by name.
enum : uint8_t {
    FORMAT_TITLE,
    FORMAT_NUMBER_BLANK_LINES,
    FORMAT_NUMBER_BLANK_LINES_2,
    FORMAT_FILE_NAME_STYLE,
    FORMAT_DATE_STYLE,
    FORMAT_HEADING,
    FORMAT_FIELD_WIDTH_SUBDIRECTORIES,
    FORMAT_FIELD_WIDTH_ARCHIVE,
    FORMAT_FIELD_WIDTH_COMMENT,
    FORMAT_ARCHIVE_FILE_DELIMITER,
    FORMAT_CATEGORY_DELIMITER,
    FORMAT_PRINT_COMMENTS_BEFORE,
    FORMAT_ALWAYS_START_NEW,
    FORMAT_TRUNCATE_FIT_ONE,
    FORMAT_RETURN,
};
static_assert(FORMAT_RETURN + 1 == FORMAT_MENU_RECORDS);
constinit menu_item format_config_menu[FORMAT_MENU_RECORDS] = {
    menu_title("Output format configuration menu", -16, 1, FORMAT_RETURN, -31, 0, 31, 23),
    menu_row({.label = "Number of Blank lines between headers", .hot_key = 'B', .hl_start = 10, .kind = kind_number, .width = cfg_blank_between_headers_digits, .target = menu_data(&cfg_blank_between_headers), .col = -29, .value_col = 21, .row = 3, .up = FORMAT_NUMBER_BLANK_LINES, .down = FORMAT_NUMBER_BLANK_LINES_2, .left = FORMAT_NUMBER_BLANK_LINES, .right = FORMAT_NUMBER_BLANK_LINES}),
    menu_row({.label = "Number of blank lines after Headers", .hot_key = 'H', .hl_start = 28, .kind = kind_number, .width = cfg_blank_after_headers_digits, .target = menu_data(&cfg_blank_after_headers), .col = -29, .value_col = 21, .row = 4, .up = FORMAT_NUMBER_BLANK_LINES, .down = FORMAT_FILE_NAME_STYLE, .left = FORMAT_NUMBER_BLANK_LINES_2, .right = FORMAT_NUMBER_BLANK_LINES_2}),
    menu_row({.label = "File name style", .hot_key = 'F', .kind = kind_choice, .width = 9, .target = choices(filename_style_choices), .arg = &cfg_filename_style, .col = -29, .value_col = 21, .row = 6, .up = FORMAT_NUMBER_BLANK_LINES_2, .down = FORMAT_DATE_STYLE, .left = FORMAT_FILE_NAME_STYLE, .right = FORMAT_FILE_NAME_STYLE}),
    menu_row({.label = "Date style", .hot_key = 'D', .kind = kind_choice, .width = 9, .target = choices(date_style_choices), .arg = &cfg_date_style, .col = -29, .value_col = 21, .row = 7, .up = FORMAT_FILE_NAME_STYLE, .down = FORMAT_FIELD_WIDTH_SUBDIRECTORIES, .left = FORMAT_DATE_STYLE, .right = FORMAT_DATE_STYLE}),
    menu_label("Enter 0 width to use variable field size", -29, 9),
    menu_row({.label = "Field width for Subdirectories", .hot_key = 'S', .hl_start = 16, .kind = kind_number, .width = cfg_width_subdir_digits, .target = menu_data(&cfg_width_subdir), .col = -26, .value_col = 22, .row = 11, .up = FORMAT_DATE_STYLE, .down = FORMAT_FIELD_WIDTH_ARCHIVE, .left = FORMAT_FIELD_WIDTH_SUBDIRECTORIES, .right = FORMAT_FIELD_WIDTH_SUBDIRECTORIES}),
    menu_row({.label = "Field width for Archive name", .hot_key = 'A', .hl_start = 16, .kind = kind_number, .width = cfg_width_archive_digits, .target = menu_data(&cfg_width_archive), .col = -26, .value_col = 22, .row = 12, .up = FORMAT_FIELD_WIDTH_SUBDIRECTORIES, .down = FORMAT_FIELD_WIDTH_COMMENT, .left = FORMAT_FIELD_WIDTH_ARCHIVE, .right = FORMAT_FIELD_WIDTH_ARCHIVE}),
    menu_row({.label = "Field width for Comment or category", .hot_key = 'C', .hl_start = 16, .kind = kind_number, .width = cfg_width_comment_digits, .target = menu_data(&cfg_width_comment), .col = -26, .value_col = 22, .row = 13, .up = FORMAT_FIELD_WIDTH_ARCHIVE, .down = FORMAT_ARCHIVE_FILE_DELIMITER, .left = FORMAT_FIELD_WIDTH_COMMENT, .right = FORMAT_FIELD_WIDTH_COMMENT}),
    menu_row({.label = "Archive file delImiter", .hot_key = 'I', .hl_start = 16, .kind = kind_choice, .width = 5, .target = choices(delimiter_choices), .arg = &cfg_archive_delim, .col = -29, .value_col = 22, .row = 15, .up = FORMAT_FIELD_WIDTH_COMMENT, .down = FORMAT_CATEGORY_DELIMITER, .left = FORMAT_ARCHIVE_FILE_DELIMITER, .right = FORMAT_ARCHIVE_FILE_DELIMITER}),
    menu_row({.label = "Category deliMiter", .hot_key = 'M', .hl_start = 13, .kind = kind_choice, .width = 5, .target = choices(delimiter_choices), .arg = &cfg_category_delim, .col = -29, .value_col = 22, .row = 16, .up = FORMAT_ARCHIVE_FILE_DELIMITER, .down = FORMAT_PRINT_COMMENTS_BEFORE, .left = FORMAT_CATEGORY_DELIMITER, .right = FORMAT_CATEGORY_DELIMITER}),
    menu_row({.label = "Print comments bEfore categories", .hot_key = 'E', .hl_start = 16, .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_comments_before_categories), .col = -29, .value_col = 22, .row = 18, .up = FORMAT_CATEGORY_DELIMITER, .down = FORMAT_ALWAYS_START_NEW, .left = FORMAT_PRINT_COMMENTS_BEFORE, .right = FORMAT_PRINT_COMMENTS_BEFORE}),
    menu_row({.label = "Always start New line for comment/category info", .hot_key = 'N', .hl_start = 13, .kind = kind_no_yes, .width = 1, .target = menu_data(&cfg_newline_comment), .col = -29, .value_col = 22, .row = 19, .up = FORMAT_PRINT_COMMENTS_BEFORE, .down = FORMAT_TRUNCATE_FIT_ONE, .left = FORMAT_ALWAYS_START_NEW, .right = FORMAT_ALWAYS_START_NEW}),
    menu_row({.label = "Truncate to fit on one line", .hot_key = 'T', .kind = kind_yes_no, .width = 1, .target = menu_data(&cfg_truncate_one_line), .col = -29, .value_col = 22, .row = 20, .up = FORMAT_ALWAYS_START_NEW, .down = FORMAT_RETURN, .left = FORMAT_TRUNCATE_FIT_ONE, .right = FORMAT_TRUNCATE_FIT_ONE}),
    menu_last(menu_row({.label = "Return to primary configuration menu", .hot_key = 'R', .kind = kind_return, .width = 1, .col = -29, .row = 22, .up = FORMAT_TRUNCATE_FIT_ONE, .down = FORMAT_RETURN, .left = FORMAT_RETURN, .right = FORMAT_RETURN})),
};

// The records of primary_config_menu, by name.
enum : uint8_t {
    PRIMARY_TITLE,
    PRIMARY_PRINTER_CONFIGURATION,
    PRIMARY_SIZE_LIMITS,
    PRIMARY_INDEXING_OPTIONS,
    PRIMARY_SCREEN_KEYBOARD_MISCELLANEOUS,
    PRIMARY_DEFAULT_SORTING_SELECTION,
    PRIMARY_KEYBOARD_MACROS,
    PRIMARY_CONFIGURED_EXCEPTION_LIST,
    PRIMARY_WHICH_FIELDS_PRINT,
    PRIMARY_OUTPUT_FORMAT,
    PRIMARY_LOAD_CONFIGURATION_FILE,
    PRIMARY_SAVE_CONFIGURATION_FILE,
    PRIMARY_RETURN,
};
static_assert(PRIMARY_RETURN + 1 == PRIMARY_MENU_RECORDS);
constinit menu_item primary_config_menu[PRIMARY_MENU_RECORDS] = {
    menu_title("Primary Configuration Menu", -13, 1, PRIMARY_RETURN, -18, 0, 19, 17),
    menu_row({.label = "Printer configuration", .hot_key = 'P', .kind = kind_submenu, .target = menu_sub(printer_config_menu), .col = -16, .row = 3, .up = PRIMARY_PRINTER_CONFIGURATION, .down = PRIMARY_SIZE_LIMITS, .left = PRIMARY_PRINTER_CONFIGURATION, .right = PRIMARY_PRINTER_CONFIGURATION}),
    menu_row({.label = "SiZe limits", .hot_key = 'Z', .hl_start = 2, .kind = kind_submenu, .target = menu_sub(size_limits_menu), .col = -16, .row = 4, .up = PRIMARY_PRINTER_CONFIGURATION, .down = PRIMARY_INDEXING_OPTIONS, .left = PRIMARY_SIZE_LIMITS, .right = PRIMARY_SIZE_LIMITS}),
    menu_row({.label = "Indexing options", .hot_key = 'I', .kind = kind_submenu, .target = menu_sub(indexing_config_menu), .col = -16, .row = 5, .up = PRIMARY_SIZE_LIMITS, .down = PRIMARY_SCREEN_KEYBOARD_MISCELLANEOUS, .left = PRIMARY_INDEXING_OPTIONS, .right = PRIMARY_INDEXING_OPTIONS}),
    menu_row({.label = "Screen, keyboard and Miscellaneous", .hot_key = 'M', .hl_start = 21, .kind = kind_submenu, .target = menu_sub(screen_config_menu), .col = -16, .row = 6, .up = PRIMARY_INDEXING_OPTIONS, .down = PRIMARY_DEFAULT_SORTING_SELECTION, .left = PRIMARY_SCREEN_KEYBOARD_MISCELLANEOUS, .right = PRIMARY_SCREEN_KEYBOARD_MISCELLANEOUS}),
    menu_row({.label = "Default sorting/selection options", .hot_key = 'D', .kind = kind_submenu, .target = menu_sub(defaults_config_menu), .col = -16, .row = 7, .up = PRIMARY_SCREEN_KEYBOARD_MISCELLANEOUS, .down = PRIMARY_KEYBOARD_MACROS, .left = PRIMARY_DEFAULT_SORTING_SELECTION, .right = PRIMARY_DEFAULT_SORTING_SELECTION}),
    menu_row({.label = "Keyboard macros", .hot_key = 'K', .kind = kind_action, .target = menu_call(run_edit_macros), .arg = menu_word(1), .col = -16, .row = 8, .up = PRIMARY_DEFAULT_SORTING_SELECTION, .down = PRIMARY_CONFIGURED_EXCEPTION_LIST, .left = PRIMARY_KEYBOARD_MACROS, .right = PRIMARY_KEYBOARD_MACROS}),
    menu_row({.label = "Configured Exception list", .hot_key = 'E', .hl_start = 11, .kind = kind_list, .target = menu_data(&cfg_exception_list), .col = -16, .row = 9, .up = PRIMARY_KEYBOARD_MACROS, .down = PRIMARY_WHICH_FIELDS_PRINT, .left = PRIMARY_CONFIGURED_EXCEPTION_LIST, .right = PRIMARY_CONFIGURED_EXCEPTION_LIST}),
    menu_row({.label = "Which fields to print", .hot_key = 'W', .kind = kind_submenu, .target = menu_sub(fields_config_menu), .col = -16, .row = 10, .up = PRIMARY_CONFIGURED_EXCEPTION_LIST, .down = PRIMARY_OUTPUT_FORMAT, .left = PRIMARY_WHICH_FIELDS_PRINT, .right = PRIMARY_WHICH_FIELDS_PRINT}),
    menu_row({.label = "Output Format", .hot_key = 'F', .hl_start = 7, .kind = kind_submenu, .target = menu_sub(format_config_menu), .col = -16, .row = 11, .up = PRIMARY_WHICH_FIELDS_PRINT, .down = PRIMARY_LOAD_CONFIGURATION_FILE, .left = PRIMARY_OUTPUT_FORMAT, .right = PRIMARY_OUTPUT_FORMAT}),
    menu_row({.label = "Load configuration file", .hot_key = 'L', .kind = kind_action, .target = menu_call(getconf), .arg = menu_word(0), .col = -16, .row = 13, .up = PRIMARY_OUTPUT_FORMAT, .down = PRIMARY_SAVE_CONFIGURATION_FILE, .left = PRIMARY_LOAD_CONFIGURATION_FILE, .right = PRIMARY_LOAD_CONFIGURATION_FILE}),
    menu_row({.label = "Save configuration file", .hot_key = 'S', .kind = kind_action, .target = menu_call(run_save_config), .col = -16, .row = 14, .up = PRIMARY_LOAD_CONFIGURATION_FILE, .down = PRIMARY_RETURN, .left = PRIMARY_SAVE_CONFIGURATION_FILE, .right = PRIMARY_SAVE_CONFIGURATION_FILE}),
    menu_last(menu_row({.label = "Return to previous menu", .hot_key = 'R', .kind = kind_return, .col = -16, .row = 16, .up = PRIMARY_SAVE_CONFIGURATION_FILE, .down = PRIMARY_RETURN, .left = PRIMARY_RETURN, .right = PRIMARY_RETURN})),
};
// clang-format on

void reset_config_menus() {
    for (menu_item* menu : {primary_config_menu, printer_config_menu, size_limits_menu,
                            indexing_config_menu, screen_config_menu, video_config_menu,
                            defaults_config_menu, fields_config_menu, format_config_menu}) {
        int8_t last = 0;
        while (!menu[last].last) ++last;
        menu[0].current = last;
    }
}

static_assert(std::size(printer_config_menu) == 9 && std::size(size_limits_menu) == 6 &&
              std::size(indexing_config_menu) == 21 && std::size(screen_config_menu) == 15 &&
              std::size(video_config_menu) == 11 && std::size(defaults_config_menu) == 4 &&
              std::size(fields_config_menu) == 13 && std::size(format_config_menu) == 15 &&
              std::size(primary_config_menu) == 13);

}  // namespace krv
