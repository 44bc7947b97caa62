// The configuration record: every configuration value as a program-wide
// variable with its default. All five programs share these values and the
// configuration file that holds them (config_file.h). The console settings
// among them (use_colour, snow_suppress, raw_output, screen_width, ...,
// cur_method, colour_table, fkey_remap, swap_pages, alarm_off,
// kbd_by_bios, use_mouse, cfg_mouse_sensitivity, macro_table,
// cfg_date_style, cfg_change_prompt) belong to
// the console layer and are declared in its headers, included here.
//
// Flags are 16-bit words holding 0 or 1 (0, 1, 2 for a three-way choice);
// words are 16 bits; texts have fixed maximum lengths.
//
// reset_config_defaults puts back the values whose "reset" column is yes
// (catalog_setup operations 0 and 4); the others keep what they hold,
// which at program start is their default.
#pragma once
#include <cstdint>

#include "console/dates.h"
#include "console/dos_shell.h"
#include "console/keys.h"
#include "console/macros.h"
#include "console/mouse.h"
#include "console/screen.h"

namespace krv {

struct spec_node;

// ---- Drive letters ----
// Each indexing drive has a directory text ("A:\") and a file
// specification text ("A:\*.*"); the drive letter is the first character
// of both. The directory texts carry the configuration names.
extern char cfg_index_drive1[4];
extern char cfg_index_drive2[4];
extern char cfg_index_drive3[4];
extern char cfg_index_spec1[7];
extern char cfg_index_spec2[7];
extern char cfg_index_spec3[7];
// The three directory texts and their file specifications, in file order.
extern char* const cfg_index_dirs[3];
extern char* const cfg_index_specs[3];
// Sets the letter of drive i (0-2) in both of its texts.
void set_index_drive(int i, char letter);

// ---- Flags, in file order ----
extern uint16_t cfg_print_archive_name;          // 1  "Archive file name", 1, reset
extern uint16_t cfg_auto_category;               // 2  "Auto caTegory for all files", 0
extern uint16_t cfg_auto_comment;                // 3  "Auto coMment after disk indexed", 0
extern uint16_t cfg_print_category;              // 4  "CateGory", 1, reset
//                                                  5  cfg_change_prompt (dos_shell.h), 1, reset
extern uint16_t cfg_comments_before_categories;  // 6  "Print comments bEfore categories", 0
extern uint16_t cfg_print_comment;               // 7  "Comment", 1, reset
extern uint16_t cfg_integrity_check;             // 8  "Perform automatic inteGrity check", 0
extern uint16_t cfg_print_date;                  // 9  "Date", 1, reset
extern uint16_t cfg_indexer_flag1;               // 10 indexing program's, kept, 0
extern uint16_t cfg_dup_flag;                    // 11 "DuPlicate flag", 0, reset
extern uint16_t cfg_extract_comments;            // 12 "Extract comments from archive files", 0, reset
//                                                  13 fkey_remap (keys.h), 1, reset
//                                                  14 swap_pages (keys.h), 0
extern uint16_t cfg_make_id_entries;             // 15 "Make .ID entries ...", 1
extern uint16_t cfg_create_bak;                  // 16 "Create .BAK files", 1, reset
extern uint16_t cfg_newline_comment;             // 17 "Always start New line ..." (inverted), 1, reset
extern uint16_t cfg_pause_page_breaks;           // 18 "Pause at page breaks", 0, reset
extern uint16_t cfg_ask_extract;                 // 19 "Ask before eXtracting archive info", 0
extern uint16_t cfg_ask_before_replacing;        // 20 "Ask Before replacing", 0
extern uint16_t cfg_print_seconds;               // 21 "SEconds", 1, reset
//                                                  22 alarm_off (keys.h), 0
extern uint16_t cfg_print_size;                  // 23 "Size", 1, reset
//                                                  24 snow_suppress (screen.h), 0, reset
extern uint16_t cfg_strip_high_bit;              // 25 "Strip High-bit when viewing files", 0
extern uint16_t cfg_print_subdir;                // 26 "SuBdirectory", 1, reset
extern uint16_t cfg_print_time;                  // 27 "Time", 1, reset
extern uint16_t cfg_truncate_one_line;           // 28 "Truncate to fit on one line", 0, reset
extern uint16_t cfg_use_formfeeds;               // 29 "Use Form feeds", 1
//                                                  30 use_mouse (mouse.h), 0
//                                                  31 raw_output (screen.h), 0, reset
//                                                  32 use_colour (screen.h), 0, reset
extern uint16_t cfg_print_volume;                // 33 "Volume", 1, reset
extern uint16_t cfg_indexer_flag2;               // 34 indexing program's, kept, 0
//                                                  35 kbd_by_bios (keys.h), 0
//                                                  36 size_call_on (screen.h), 0

inline constexpr int CONFIG_FLAG_COUNT = 36;
// The 36 flags in file order (pointers into the variables above and the
// console settings).
extern uint16_t* const config_flags[CONFIG_FLAG_COUNT];

// ---- Archive extensions ----
// flag: 0 NO, 1 YES, 2 "Only comments" (offered for ARC, ARK, PAK, PKA,
// ZIP, ZOO; LBR, LZH, LZS offer NO and YES).
struct ArchiveExt {
    char ext[4];
    uint16_t flag;
    bool three_way;
};
inline constexpr int CONFIG_ARCHIVE_COUNT = 9;
extern ArchiveExt cfg_archive_exts[CONFIG_ARCHIVE_COUNT];  // ARC ARK LBR LZH LZS PAK PKA ZIP ZOO

// ---- Words, in file order ----
extern uint16_t cfg_width_archive;          // 1  "Field width for Archive name", 0
extern uint16_t cfg_archive_delim;          // 2  "Archive file delImiter" 0-3, 0
extern uint16_t cfg_bottom_margin;          // 3  "Bottom margin", 8
extern uint16_t cfg_category_delim;         // 4  "Category deliMiter" 0-3, 0
extern uint16_t cfg_width_comment;          // 5  "Field width for Comment or category", 0
//                                             6  cur_method (screen.h)
extern uint16_t cfg_filename_style;         // 7  "File name style" 0-1, 0
extern uint16_t cfg_blank_after_headers;    // 8  "Number of blank lines after Headers", 0
extern uint16_t cfg_blank_between_headers;  // 9  "Number of Blank lines between headers", 0
extern uint16_t cfg_left_margin;            // 10 "Left Margin", 0, reset
extern uint16_t cfg_paper_length;           // 11 "Paper Length", 66, reset
extern uint16_t cfg_max_disks;              // 12 "Maximum number of Disks", 300 / 100, reset
extern uint16_t cfg_max_files;              // 13 "Maximum number of Files", 3000 / 1000, reset
extern uint16_t cfg_max_subdirs;            // 14 "Maximum number of Subdirectories", 600 / 200, reset
//                                             15 cfg_mouse_sensitivity (mouse.h), 50
extern uint16_t cfg_paper_width;            // 16 "Paper Width to right margin", 80, reset
//                                             17 text_seg (screen.h)
//                                             18 screen_rows (screen.h), 25
//                                             19 screen_cols (screen.h), 80
extern uint16_t cfg_width_subdir;           // 20 "Field width for Subdirectories", 0
extern uint16_t cfg_top_margin;             // 21 "Top margin", 3
//                                             22 cfg_date_style (dates.h) 0-3, 0, reset
//                                             23 size_call_ax (screen.h), 0
//                                             24 exit_call_ax (screen.h), 0

inline constexpr int CONFIG_WORD_COUNT = 24;
extern uint16_t* const config_words[CONFIG_WORD_COUNT];

// ---- Number fields ----
// The digits of the menu field of every number setting: a number typed
// there, or read from a configuration file, is at most that many nines
// (setting_limit). The configuration menus take their field widths from
// here.
struct NumberField {
    const uint16_t* word;
    uint8_t digits;
};
inline constexpr NumberField number_fields[] = {
    {&cfg_paper_width, 3},           {&cfg_paper_length, 3},
    {&cfg_left_margin, 3},           {&cfg_top_margin, 3},
    {&cfg_bottom_margin, 3},         {&cfg_max_files, 6},
    {&cfg_max_subdirs, 6},           {&cfg_max_disks, 6},
    {&size_call_ax, 5},              {&screen_width, 5},
    {&screen_height, 5},             {&exit_call_ax, 5},
    {&cfg_mouse_sensitivity, 3},     {&cfg_blank_between_headers, 3},
    {&cfg_blank_after_headers, 3},   {&cfg_width_subdir, 2},
    {&cfg_width_archive, 2},         {&cfg_width_comment, 2},
};
// The digits of word's field; 0 when it is no number setting.
constexpr uint8_t setting_digits(const uint16_t* word) {
    for (const NumberField& f : number_fields)
        if (f.word == word) return f.digits;
    return 0;
}
// The largest value of the number setting word (digits_limit of its
// digits); 65535 when it is no number setting.
uint16_t setting_limit(const uint16_t* word);

// ---- Colours ----
// colour_table (screen.h): 15 words, defaults in colour_table_defaults.

// ---- Exception list ----
// Singly linked spec_node records (name, extension, next). Default: one
// record COMMAND.COM.
extern spec_node* cfg_exception_list;
// Frees every record of a list and sets it to null.
void spec_list_free(spec_node** list);
// Appends a record; 0, or 1 when memory ran out.
int spec_list_append(spec_node** list, const char* name, const char* ext);
// The default exception list (COMMAND.COM) in place of the current one.
void set_default_exception_list();

// ---- Texts ----
inline constexpr int CFG_AUTO_CATEGORY_MAX = 25;
inline constexpr int CFG_INDEX_PATH_MAX = 66;
inline constexpr int CFG_SELECTION_LIST_MAX = 32;
inline constexpr int CFG_SORT_KEYS_MAX = 32;
extern char cfg_auto_category_string[CFG_AUTO_CATEGORY_MAX + 1];      // empty
extern char cfg_index_path[CFG_INDEX_PATH_MAX + 1];                   // "A:", reset
extern char cfg_default_selection_list[CFG_SELECTION_LIST_MAX + 1];   // empty
extern char cfg_default_sort_keys[CFG_SORT_KEYS_MAX + 1];             // empty

// ---- Defaults ----
// Default maxima for the free far-heap size: more than 119000 bytes gives
// 3000 files, 600 subdirectories and 300 disks, else 1000, 200 and 100.
void set_default_maxima(uint32_t free_bytes);
// Every value whose reset column is yes back to its default; the maxima
// from set_default_maxima(plat::free_memory()).
void reset_config_defaults();
// Raises a configured maximum of 0 to 1 (the root entry needs its slot).
void raise_zero_maxima();

}  // namespace krv
