// The configuration menu tables. Each record reads as one row of the
// menu's layout: label, hot key, highlighted characters (first, count),
// kind, value width, what it edits or runs, label and value columns, row,
// and the Up, Down, Left, Right links.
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

constexpr menu_target none = menu_target{nullptr};

constexpr menu_target choices(const char* const* table) { return menu_choices(table); }
constexpr menu_target drive_dir(int i) { return menu_data(const_cast<char**>(&cfg_index_dirs[i])); }
constexpr void* drive_spec(int i) { return const_cast<char**>(&cfg_index_specs[i]); }
constexpr void* ext_flag(int i) { return &cfg_archive_exts[i].flag; }
constexpr const char* ext_label(int i) { return cfg_archive_exts[i].ext; }

}  // namespace

// One line per menu record, as the record is laid out; the formatter
// leaves the tables as they are.
// clang-format off
constinit menu_item printer_config_menu[PRINTER_MENU_RECORDS] = {
    menu_title("Printer configuration menu", -13, 1, 8, -20, 0, 20, 12),
    menu_entry("Paper Width to right margin", 'W', 6, 1, kind_number, setting_digits(&cfg_paper_width), menu_data(&cfg_paper_width), nullptr, -18, 16, 3, 1, 2, 1, 1),
    menu_entry("Paper Length", 'L', 6, 1, kind_number, setting_digits(&cfg_paper_length), menu_data(&cfg_paper_length), nullptr, -18, 16, 4, 1, 3, 2, 2),
    menu_entry("Left Margin", 'M', 5, 1, kind_number, setting_digits(&cfg_left_margin), menu_data(&cfg_left_margin), nullptr, -18, 16, 5, 2, 4, 3, 3),
    menu_entry("Top margin", 'T', 0, 1, kind_number, setting_digits(&cfg_top_margin), menu_data(&cfg_top_margin), nullptr, -18, 16, 6, 3, 5, 4, 4),
    menu_entry("Bottom margin", 'B', 0, 1, kind_number, setting_digits(&cfg_bottom_margin), menu_data(&cfg_bottom_margin), nullptr, -18, 16, 7, 4, 6, 5, 5),
    menu_entry("Use Form feeds", 'F', 4, 1, kind_yes_no, 8, menu_data(&cfg_use_formfeeds), nullptr, -18, 16, 8, 5, 7, 6, 6),
    menu_entry("Pause at page breaks", 'P', 0, 1, kind_yes_no, 8, menu_data(&cfg_pause_page_breaks), nullptr, -18, 16, 9, 6, 8, 7, 7),
    menu_last(menu_entry("Return to primary configuration menu", 'R', 0, 1, kind_return, 0, none, nullptr, -18, 0, 11, 7, 8, 8, 8)),
};

constinit menu_item size_limits_menu[SIZE_MENU_RECORDS] = {
    menu_title("Database size limits", -10, 1, 5, -22, 0, 22, 10),
    menu_entry("Maximum number of Files", 'F', 18, 1, kind_size_limit, setting_digits(&cfg_max_files), menu_data(&cfg_max_files), nullptr, -20, 15, 3, 1, 2, 1, 1),
    menu_entry("Maximum number of Subdirectories", 'S', 18, 1, kind_size_limit, setting_digits(&cfg_max_subdirs), menu_data(&cfg_max_subdirs), nullptr, -20, 15, 4, 1, 3, 2, 2),
    menu_entry("Maximum number of Disks", 'D', 18, 1, kind_size_limit, setting_digits(&cfg_max_disks), menu_data(&cfg_max_disks), nullptr, -20, 15, 5, 2, 4, 3, 3),
    menu_entry("Allocate Memory", 'M', 9, 1, kind_action, 0, menu_call(catalog_setup), menu_word(5), -20, 0, 7, 3, 5, 4, 4),
    menu_last(menu_entry("Return to primary configuration menu", 'R', 0, 1, kind_return, 0, menu_call(catalog_setup), menu_word(5), -20, 0, 9, 4, 5, 5, 5)),
};

constinit menu_item indexing_config_menu[INDEXING_MENU_RECORDS] = {
    menu_title("Indexing configuration menu", -13, 1, 20, -28, 0, 28, 23),
    menu_entry("Indexing drive number 1", '1', 22, 1, kind_letter, 2, drive_dir(0), drive_spec(0), -26, 26, 3, 1, 2, 1, 1),
    menu_entry("Indexing drive number 2", '2', 22, 1, kind_letter, 2, drive_dir(1), drive_spec(1), -26, 26, 4, 1, 3, 2, 2),
    menu_entry("Make .ID entries (allows disk/subdir comments)", 'D', 7, 1, kind_yes_no, 3, menu_data(&cfg_make_id_entries), nullptr, -26, 24, 5, 2, 4, 3, 3),
    menu_entry("Ask Before replacing", 'B', 4, 1, kind_yes_no, 3, menu_data(&cfg_ask_before_replacing), nullptr, -26, 24, 6, 3, 5, 4, 4),
    menu_entry("Auto coMment after disk indexed", 'M', 7, 1, kind_yes_no, 3, menu_data(&cfg_auto_comment), nullptr, -26, 24, 7, 4, 6, 5, 5),
    menu_entry("Auto caTegory for all files", 'T', 7, 1, kind_yes_no, 3, menu_data(&cfg_auto_category), nullptr, -26, 24, 8, 5, 7, 6, 6),
    menu_entry("Ask before eXtracting archive info", 'X', 12, 1, kind_yes_no, 3, menu_data(&cfg_ask_extract), nullptr, -26, 24, 9, 6, 8, 7, 7),
    menu_entry("Extract comments from archive files", 'E', 0, 1, kind_yes_no, 3, menu_data(&cfg_extract_comments), nullptr, -26, 24, 10, 7, 9, 8, 8),
    menu_entry("Auto cateGory string", 'G', 9, 1, kind_string, 25, menu_data(cfg_auto_category_string), nullptr, -26, 2, 12, 8, 11, 9, 9),
    menu_label("File extensions for archive information extraction", -26, 14),
    menu_entry(ext_label(0), 'C', 2, 1, kind_choice, 13, choices(archive_choices), ext_flag(0), -21, -15, 16, 9, 12, 11, 16, 3),
    menu_entry(ext_label(1), 'A', 0, 1, kind_choice, 13, choices(archive_choices), ext_flag(1), -21, -15, 17, 11, 13, 12, 17, 3),
    menu_entry(ext_label(2), 'L', 0, 1, kind_yes_no, 13, menu_data(ext_flag(2)), nullptr, -21, -15, 18, 12, 14, 13, 18, 3),
    menu_entry(ext_label(3), 'H', 2, 1, kind_yes_no, 13, menu_data(ext_flag(3)), nullptr, -21, -15, 19, 13, 15, 14, 19, 3),
    menu_entry(ext_label(4), 'S', 2, 1, kind_yes_no, 13, menu_data(ext_flag(4)), nullptr, -21, -15, 20, 14, 20, 15, 15, 3),
    menu_entry(ext_label(5), 'P', 0, 1, kind_choice, 13, choices(archive_choices), ext_flag(5), 1, 7, 16, 16, 17, 11, 16, 3),
    menu_entry(ext_label(6), 'K', 1, 1, kind_choice, 13, choices(archive_choices), ext_flag(6), 1, 7, 17, 16, 18, 12, 17, 3),
    menu_entry(ext_label(7), 'Z', 0, 1, kind_choice, 13, choices(archive_choices), ext_flag(7), 1, 7, 18, 17, 19, 13, 18, 3),
    menu_entry(ext_label(8), 'O', 1, 1, kind_choice, 13, choices(archive_choices), ext_flag(8), 1, 7, 19, 18, 19, 14, 19, 3),
    menu_last(menu_entry("Return to primary configuration menu", 'R', 0, 1, kind_return, 0, none, nullptr, -26, 0, 22, 15, 20, 20, 20)),
};

constinit menu_item video_config_menu[VIDEO_MENU_RECORDS] = {
    menu_title("Video board configuration", -12, 1, 10, -35, 0, 35, 16),
    menu_entry("Screen writing method (changes only on menu exit)", 'S', 0, 1, kind_choice, 4, choices(method_choices), &menu_method, -33, 25, 3, 1, 2, 1, 1),
    menu_entry("Suppress snoW on CGA", 'U', 12, 1, kind_yes_no, 3, menu_data(&snow_suppress), nullptr, -33, 25, 4, 1, 3, 2, 2),
    menu_entry("Raw Mode screen output", 'M', 4, 1, kind_yes_no, 3, menu_data(&raw_output), nullptr, -33, 25, 5, 2, 5, 3, 3),
    menu_label("Please read the documentation before changing following parameters", -33, 7),
    menu_entry("Use BIOS call to set screen size", 'B', 4, 1, kind_yes_no, 3, menu_data(&size_call_on), nullptr, -33, 25, 9, 3, 6, 5, 5),
    menu_entry("AX value for BIOS call", 'A', 0, 1, kind_number, setting_digits(&size_call_ax), menu_data(&size_call_ax), nullptr, -33, 23, 10, 5, 7, 6, 6),
    menu_entry("Screen wIdth", 'I', 8, 1, kind_number, setting_digits(&screen_width), menu_data(&screen_width), nullptr, -33, 23, 11, 6, 8, 7, 7),
    menu_entry("Screen Height", 'H', 7, 1, kind_number, setting_digits(&screen_height), menu_data(&screen_height), nullptr, -33, 23, 12, 7, 9, 8, 8),
    menu_entry("AX value for BIOS call on exit or push-to-DOS", 'X', 1, 1, kind_number, setting_digits(&exit_call_ax), menu_data(&exit_call_ax), nullptr, -33, 23, 13, 8, 10, 9, 9),
    menu_last(menu_entry("Return to previous configuration menu", 'R', 0, 1, kind_return, 0, menu_call(run_display_setup), &menu_method, -33, 0, 15, 9, 10, 10, 10)),
};

constinit menu_item screen_config_menu[SCREEN_MENU_RECORDS] = {
    menu_title("Screen, keyboard and miscellaneous configuration", -24, 1, 14, -28, 0, 28, 19),
    menu_entry("Perform automatic inteGrity check", 'G', 22, 1, kind_yes_no, 3, menu_data(&cfg_integrity_check), nullptr, -26, 24, 3, 1, 2, 1, 1),
    menu_entry("Function key layout matching IBM", 'F', 0, 1, kind_yes_no, 3, menu_data(&fkey_remap), nullptr, -26, 24, 4, 1, 3, 2, 2),
    menu_entry("Use BIOS to read Keyboard", 'K', 17, 1, kind_yes_no, 3, menu_data(&kbd_by_bios), nullptr, -26, 24, 5, 2, 4, 3, 3),
    menu_entry("Inverted meaning for PgUp/PgDn", 'I', 0, 1, kind_yes_no, 3, menu_data(&swap_pages), nullptr, -26, 24, 6, 3, 5, 4, 4),
    menu_entry("Create .BAK files", 'B', 8, 1, kind_yes_no, 3, menu_data(&cfg_create_bak), nullptr, -26, 24, 7, 4, 6, 5, 5),
    menu_entry("Enable Alarm sound", 'A', 7, 1, kind_no_yes, 3, menu_data(&alarm_off), nullptr, -26, 24, 8, 5, 7, 6, 6),
    menu_entry("Change Prompt in DOS shell", 'P', 7, 1, kind_yes_no, 3, menu_data(&cfg_change_prompt), nullptr, -26, 24, 9, 6, 8, 7, 7),
    menu_entry("Strip High-bit when viewing files", 'H', 6, 1, kind_yes_no, 3, menu_data(&cfg_strip_high_bit), nullptr, -26, 24, 10, 7, 9, 8, 8),
    menu_entry("Use color", 'U', 0, 1, kind_yes_no, 3, menu_data(&use_colour), nullptr, -26, 24, 11, 8, 10, 9, 9),
    menu_entry("Use Mouse", 'M', 4, 1, kind_yes_no, 3, menu_data(&use_mouse), nullptr, -26, 24, 12, 9, 11, 10, 10),
    menu_entry("Mouse Sensitivity", 'S', 6, 1, kind_number, setting_digits(&cfg_mouse_sensitivity), menu_data(&cfg_mouse_sensitivity), nullptr, -26, 24, 13, 10, 12, 11, 11),
    menu_entry("Set Colors", 'C', 4, 1, kind_action, 0, menu_call(run_colour_editor), nullptr, -26, 0, 15, 11, 13, 12, 12),
    menu_entry("Video board configuration", 'V', 0, 1, kind_submenu, 0, menu_sub(video_config_menu), nullptr, -26, 0, 16, 12, 14, 13, 13),
    menu_last(menu_entry("Return to primary configuration menu", 'R', 0, 1, kind_return, 0, none, nullptr, -26, 0, 18, 13, 14, 14, 14)),
};

constinit menu_item defaults_config_menu[DEFAULTS_MENU_RECORDS] = {
    menu_title("Default Sorting and Selection Options", -18, 1, 3, -25, 0, 25, 7),
    menu_entry("Selection list", 'S', 0, 1, kind_string, 32, menu_data(cfg_default_selection_list), nullptr, -23, -8, 3, 1, 2, 1, 1),
    menu_entry("Sort Keys", 'K', 5, 1, kind_string, 32, menu_data(cfg_default_sort_keys), nullptr, -23, -8, 4, 1, 3, 2, 2),
    menu_last(menu_entry("Return to previous menu", 'R', 0, 1, kind_return, 0, none, nullptr, -23, 0, 6, 2, 3, 3, 3)),
};

constinit menu_item fields_config_menu[FIELDS_MENU_RECORDS] = {
    menu_title("Output fields configuration menu", -16, 1, 12, -28, 0, 28, 12),
    menu_label("Print File name and extension plus", -26, 3),
    menu_entry("DuPlicate flag", 'P', 2, 1, kind_yes_no, 1, menu_data(&cfg_dup_flag), nullptr, -21, -6, 5, 2, 3, 2, 7),
    menu_entry("Size", 'S', 0, 1, kind_yes_no, 1, menu_data(&cfg_print_size), nullptr, -21, -6, 6, 2, 4, 3, 8),
    menu_entry("Date", 'D', 0, 1, kind_yes_no, 1, menu_data(&cfg_print_date), nullptr, -21, -6, 7, 3, 5, 4, 9),
    menu_entry("Time", 'T', 0, 1, kind_yes_no, 1, menu_data(&cfg_print_time), nullptr, -21, -6, 8, 4, 6, 5, 10),
    menu_entry("SEconds", 'E', 1, 1, kind_yes_no, 1, menu_data(&cfg_print_seconds), nullptr, -21, -6, 9, 5, 12, 6, 11),
    menu_entry("Volume", 'V', 0, 1, kind_yes_no, 1, menu_data(&cfg_print_volume), nullptr, 1, 19, 5, 7, 8, 2, 7),
    menu_entry("SuBdirectory", 'B', 2, 1, kind_yes_no, 1, menu_data(&cfg_print_subdir), nullptr, 1, 19, 6, 7, 9, 3, 8),
    menu_entry("Archive file name", 'A', 0, 1, kind_yes_no, 1, menu_data(&cfg_print_archive_name), nullptr, 1, 19, 7, 8, 10, 4, 9),
    menu_entry("Comment", 'C', 0, 1, kind_yes_no, 1, menu_data(&cfg_print_comment), nullptr, 1, 19, 8, 9, 11, 5, 10),
    menu_entry("CateGory", 'G', 4, 1, kind_yes_no, 1, menu_data(&cfg_print_category), nullptr, 1, 19, 9, 10, 11, 6, 11),
    menu_last(menu_entry("Return to primary configuration menu", 'R', 0, 1, kind_return, 1, none, nullptr, -26, 0, 11, 6, 12, 12, 12)),
};

constinit menu_item format_config_menu[FORMAT_MENU_RECORDS] = {
    menu_title("Output format configuration menu", -16, 1, 14, -31, 0, 31, 23),
    menu_entry("Number of Blank lines between headers", 'B', 10, 1, kind_number, setting_digits(&cfg_blank_between_headers), menu_data(&cfg_blank_between_headers), nullptr, -29, 21, 3, 1, 2, 1, 1),
    menu_entry("Number of blank lines after Headers", 'H', 28, 1, kind_number, setting_digits(&cfg_blank_after_headers), menu_data(&cfg_blank_after_headers), nullptr, -29, 21, 4, 1, 3, 2, 2),
    menu_entry("File name style", 'F', 0, 1, kind_choice, 9, choices(filename_style_choices), &cfg_filename_style, -29, 21, 6, 2, 4, 3, 3),
    menu_entry("Date style", 'D', 0, 1, kind_choice, 9, choices(date_style_choices), &cfg_date_style, -29, 21, 7, 3, 6, 4, 4),
    menu_label("Enter 0 width to use variable field size", -29, 9),
    menu_entry("Field width for Subdirectories", 'S', 16, 1, kind_number, setting_digits(&cfg_width_subdir), menu_data(&cfg_width_subdir), nullptr, -26, 22, 11, 4, 7, 6, 6),
    menu_entry("Field width for Archive name", 'A', 16, 1, kind_number, setting_digits(&cfg_width_archive), menu_data(&cfg_width_archive), nullptr, -26, 22, 12, 6, 8, 7, 7),
    menu_entry("Field width for Comment or category", 'C', 16, 1, kind_number, setting_digits(&cfg_width_comment), menu_data(&cfg_width_comment), nullptr, -26, 22, 13, 7, 9, 8, 8),
    menu_entry("Archive file delImiter", 'I', 16, 1, kind_choice, 5, choices(delimiter_choices), &cfg_archive_delim, -29, 22, 15, 8, 10, 9, 9),
    menu_entry("Category deliMiter", 'M', 13, 1, kind_choice, 5, choices(delimiter_choices), &cfg_category_delim, -29, 22, 16, 9, 11, 10, 10),
    menu_entry("Print comments bEfore categories", 'E', 16, 1, kind_yes_no, 1, menu_data(&cfg_comments_before_categories), nullptr, -29, 22, 18, 10, 12, 11, 11),
    menu_entry("Always start New line for comment/category info", 'N', 13, 1, kind_no_yes, 1, menu_data(&cfg_newline_comment), nullptr, -29, 22, 19, 11, 13, 12, 12),
    menu_entry("Truncate to fit on one line", 'T', 0, 1, kind_yes_no, 1, menu_data(&cfg_truncate_one_line), nullptr, -29, 22, 20, 12, 14, 13, 13),
    menu_last(menu_entry("Return to primary configuration menu", 'R', 0, 1, kind_return, 1, none, nullptr, -29, 0, 22, 13, 14, 14, 14)),
};

constinit menu_item primary_config_menu[PRIMARY_MENU_RECORDS] = {
    menu_title("Primary Configuration Menu", -13, 1, 12, -18, 0, 19, 17),
    menu_entry("Printer configuration", 'P', 0, 1, kind_submenu, 0, menu_sub(printer_config_menu), nullptr, -16, 0, 3, 1, 2, 1, 1),
    menu_entry("SiZe limits", 'Z', 2, 1, kind_submenu, 0, menu_sub(size_limits_menu), nullptr, -16, 0, 4, 1, 3, 2, 2),
    menu_entry("Indexing options", 'I', 0, 1, kind_submenu, 0, menu_sub(indexing_config_menu), nullptr, -16, 0, 5, 2, 4, 3, 3),
    menu_entry("Screen, keyboard and Miscellaneous", 'M', 21, 1, kind_submenu, 0, menu_sub(screen_config_menu), nullptr, -16, 0, 6, 3, 5, 4, 4),
    menu_entry("Default sorting/selection options", 'D', 0, 1, kind_submenu, 0, menu_sub(defaults_config_menu), nullptr, -16, 0, 7, 4, 6, 5, 5),
    menu_entry("Keyboard macros", 'K', 0, 1, kind_action, 0, menu_call(run_edit_macros), menu_word(1), -16, 0, 8, 5, 7, 6, 6),
    menu_entry("Configured Exception list", 'E', 11, 1, kind_list, 0, menu_data(&cfg_exception_list), nullptr, -16, 0, 9, 6, 8, 7, 7),
    menu_entry("Which fields to print", 'W', 0, 1, kind_submenu, 0, menu_sub(fields_config_menu), nullptr, -16, 0, 10, 7, 9, 8, 8),
    menu_entry("Output Format", 'F', 7, 1, kind_submenu, 0, menu_sub(format_config_menu), nullptr, -16, 0, 11, 8, 10, 9, 9),
    menu_entry("Load configuration file", 'L', 0, 1, kind_action, 0, menu_call(getconf), menu_word(0), -16, 0, 13, 9, 11, 10, 10),
    menu_entry("Save configuration file", 'S', 0, 1, kind_action, 0, menu_call(run_save_config), nullptr, -16, 0, 14, 10, 12, 11, 11),
    menu_last(menu_entry("Return to previous menu", 'R', 0, 1, kind_return, 0, none, nullptr, -16, 0, 16, 11, 12, 12, 12)),
};
// clang-format on

static_assert(std::size(printer_config_menu) == 9 && std::size(size_limits_menu) == 6 &&
              std::size(indexing_config_menu) == 21 && std::size(screen_config_menu) == 15 &&
              std::size(video_config_menu) == 11 && std::size(defaults_config_menu) == 4 &&
              std::size(fields_config_menu) == 13 && std::size(format_config_menu) == 15 &&
              std::size(primary_config_menu) == 13);

}  // namespace krv
