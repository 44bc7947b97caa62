// The configuration record: every configuration value with its default.
// All five programs share these values and the configuration file that
// holds them (config_file.h). This layer's values are members of one
// object, config_state, each with its old name as a reference into it.
// The console settings among them (use_colour, snow_suppress, raw_output,
// screen_width, ..., cur_method, colour_table, fkey_remap, swap_pages,
// alarm_off, kbd_by_bios, use_mouse, cfg_mouse_sensitivity, macro_table,
// cfg_date_style, cfg_change_prompt) belong to the console layer and are
// declared in its headers, included here.
//
// Flags are 16-bit words holding 0 or 1 (0, 1, 2 for a three-way choice);
// words are 16 bits; texts have fixed maximum lengths. Every value is a
// row of one of the tables below, which give its name, kind, default,
// reset column and place in the file.
//
// reset_config_defaults puts back the values whose "reset" column is
// RESET (catalog_setup operations 0 and 4); the others keep what they
// hold, which at program start is their default.
#pragma once
#include <cstdint>
#include <iterator>

#include "console/dates.h"
#include "console/dos_shell.h"
#include "console/keys.h"
#include "console/macros.h"
#include "console/mouse.h"
#include "console/screen.h"

namespace krv {

struct spec_node;

// ---- The settings table ----
// Every flag and word of the configuration file, once, in file order: who
// defines the variable (CONFIG: this layer, from the row; CONSOLE: the
// console header that reads it, where its definition gives the same
// default, which a test checks), the variable, its default and its reset
// column (RESET: reset_config_defaults puts the default back; KEEP: it
// keeps its value; MAXIMA: set_default_maxima puts back the default for
// the free memory). A word has two limits: a number's field digits (its
// menu field's width; a value read from a file is kept to as many nines,
// setting_limit) and, for a word that holds a choice, the count of
// choices (a value read past them becomes 0). The comment is the menu
// text. From these rows come the members of config_state and their
// names, config_flags and config_words, the reset, the file's reading and
// writing, the range a value read from a file is brought into and the
// menus' number fields: a new setting is a row here and its line in a
// menu.
//
//     X(owner, variable, default, reset)
#define KRV_CONFIG_FLAGS(X)                                                                        \
    X(CONFIG, cfg_print_archive_name, 1, RESET)        /* "Archive file name" */                   \
    X(CONFIG, cfg_auto_category, 0, KEEP)              /* "Auto caTegory for all files" */         \
    X(CONFIG, cfg_auto_comment, 0, KEEP)               /* "Auto coMment after disk indexed" */     \
    X(CONFIG, cfg_print_category, 1, RESET)            /* "CateGory" */                            \
    X(CONSOLE, cfg_change_prompt, 1, RESET)            /* dos_shell.h */                           \
    X(CONFIG, cfg_comments_before_categories, 0, KEEP) /* "Print comments bEfore categories" */    \
    X(CONFIG, cfg_print_comment, 1, RESET)             /* "Comment" */                             \
    X(CONFIG, cfg_integrity_check, 0, KEEP)            /* "Perform automatic inteGrity check" */   \
    X(CONFIG, cfg_print_date, 1, RESET)                /* "Date" */                                \
    X(CONFIG, cfg_indexer_flag1, 0, KEEP)              /* the indexing program's */                \
    X(CONFIG, cfg_dup_flag, 0, RESET)                  /* "DuPlicate flag" */                      \
    X(CONFIG, cfg_extract_comments, 0, RESET)          /* "Extract comments from archive files" */ \
    X(CONSOLE, fkey_remap, 1, RESET)                   /* keys.h */                                \
    X(CONSOLE, swap_pages, 0, KEEP)                    /* keys.h */                                \
    X(CONFIG, cfg_make_id_entries, 1, KEEP)            /* "Make .ID entries ..." */                \
    X(CONFIG, cfg_create_bak, 1, RESET)                /* "Create .BAK files" */                   \
    X(CONFIG, cfg_newline_comment, 1, RESET)     /* "Always start New line ..." (inverted) */      \
    X(CONFIG, cfg_pause_page_breaks, 0, RESET)   /* "Pause at page breaks" */                      \
    X(CONFIG, cfg_ask_extract, 0, KEEP)          /* "Ask before eXtracting archive info" */        \
    X(CONFIG, cfg_ask_before_replacing, 0, KEEP) /* "Ask Before replacing" */                      \
    X(CONFIG, cfg_print_seconds, 1, RESET)       /* "SEconds" */                                   \
    X(CONSOLE, alarm_off, 0, KEEP)               /* keys.h */                                      \
    X(CONFIG, cfg_print_size, 1, RESET)          /* "Size" */                                      \
    X(CONSOLE, snow_suppress, 0, RESET)          /* screen.h */                                    \
    X(CONFIG, cfg_strip_high_bit, 0, KEEP)       /* "Strip High-bit when viewing files" */         \
    X(CONFIG, cfg_print_subdir, 1, RESET)        /* "SuBdirectory" */                              \
    X(CONFIG, cfg_print_time, 1, RESET)          /* "Time" */                                      \
    X(CONFIG, cfg_truncate_one_line, 0, RESET)   /* "Truncate to fit on one line" */               \
    X(CONFIG, cfg_use_formfeeds, 1, KEEP)        /* "Use Form feeds" */                            \
    X(CONSOLE, use_mouse, 0, KEEP)               /* mouse.h */                                     \
    X(CONSOLE, raw_output, 0, RESET)             /* screen.h */                                    \
    X(CONSOLE, use_colour, 0, RESET)             /* screen.h */                                    \
    X(CONFIG, cfg_print_volume, 1, RESET)        /* "Volume" */                                    \
    X(CONFIG, cfg_indexer_flag2, 0, KEEP)        /* the indexing program's */                      \
    X(CONSOLE, kbd_by_bios, 0, KEEP)             /* keys.h */                                      \
    X(CONSOLE, size_call_on, 0, KEEP)            /* screen.h */

//     X(owner, variable, default, reset, digits, choices)
#define KRV_CONFIG_WORDS(X)                                                                       \
    X(CONFIG, cfg_width_archive, 0, KEEP, 2, 0)       /* "Field width for Archive name" */        \
    X(CONFIG, cfg_archive_delim, 0, KEEP, 0, 4)       /* "Archive file delImiter" */              \
    X(CONFIG, cfg_bottom_margin, 8, KEEP, 3, 0)       /* "Bottom margin" */                       \
    X(CONFIG, cfg_category_delim, 0, KEEP, 0, 4)      /* "Category deliMiter" */                  \
    X(CONFIG, cfg_width_comment, 0, KEEP, 2, 0)       /* "Field width for Comment or category" */ \
    X(CONSOLE, cur_method, METHOD_DOS, KEEP, 0, 0)    /* screen.h */                              \
    X(CONFIG, cfg_filename_style, 0, KEEP, 0, 2)      /* "File name style" */                     \
    X(CONFIG, cfg_blank_after_headers, 0, KEEP, 3, 0) /* "Number of blank lines after Headers" */ \
    X(CONFIG, cfg_blank_between_headers, 0, KEEP, 3,                                              \
      0)                                          /* "Number of Blank lines between headers" */   \
    X(CONFIG, cfg_left_margin, 0, RESET, 3, 0)    /* "Left Margin" */                             \
    X(CONFIG, cfg_paper_length, 66, RESET, 3, 0)  /* "Paper Length" */                            \
    X(CONFIG, cfg_max_disks, 300, MAXIMA, 6, 0)   /* "Maximum number of Disks" */                 \
    X(CONFIG, cfg_max_files, 3000, MAXIMA, 6, 0)  /* "Maximum number of Files" */                 \
    X(CONFIG, cfg_max_subdirs, 600, MAXIMA, 6, 0) /* "Maximum number of Subdirectories" */        \
    X(CONSOLE, cfg_mouse_sensitivity, 50, KEEP, 3, 0) /* mouse.h */                               \
    X(CONFIG, cfg_paper_width, 80, RESET, 3, 0)       /* "Paper Width to right margin" */         \
    X(CONSOLE, text_seg, 0, KEEP, 0, 0)               /* screen.h */                              \
    X(CONSOLE, screen_rows, 25, KEEP, 0, 0)           /* screen.h; "Screen Height" */             \
    X(CONSOLE, screen_cols, 80, KEEP, 0, 0)           /* screen.h; "Screen wIdth" */              \
    X(CONFIG, cfg_width_subdir, 0, KEEP, 2, 0)        /* "Field width for Subdirectories" */      \
    X(CONFIG, cfg_top_margin, 3, KEEP, 3, 0)          /* "Top margin" */                          \
    X(CONSOLE, cfg_date_style, DATE_MDY, RESET, 0, 4) /* dates.h */                               \
    X(CONSOLE, size_call_ax, 0, KEEP, 5, 0)           /* screen.h */                              \
    X(CONSOLE, exit_call_ax, 0, KEEP, 5, 0)           /* screen.h */

// ---- The other values of the file ----
// The same for the values that are not flags or words, a table per kind,
// each in file order: X(variable, ..., default, reset), the comment the
// menu text.
//
// Texts of a fixed longest length, the four lines at the end of the file.
//     X(variable, longest, default, reset)
#define KRV_CONFIG_TEXTS(X)                                                  \
    X(cfg_auto_category_string, 25, "", KEEP)   /* "Auto cateGory string" */ \
    X(cfg_index_path, 66, "A:", RESET)          /* the indexing program's */ \
    X(cfg_default_selection_list, 32, "", KEEP) /* "Selection list" */       \
    X(cfg_default_sort_keys, 32, "", KEEP)      /* "Sort Keys" */

// The indexing drives, each a directory text ("A:\") and a file
// specification text ("A:\*.*") whose first character is the drive
// letter; the file holds the letters, one byte each.
//     X(directory text, specification text, default letter, reset)
#define KRV_CONFIG_DRIVES(X)                                                         \
    X(cfg_index_drive1, cfg_index_spec1, 'A', RESET) /* "Indexing drive number 1" */ \
    X(cfg_index_drive2, cfg_index_spec2, 'A', RESET) /* "Indexing drive number 2" */ \
    X(cfg_index_drive3, cfg_index_spec3, 'A', RESET) /* the indexing program's */

// The archive extensions, each a flag of its own section: 0 NO, 1 YES,
// 2 "Only comments" (choices 3; with choices 2 only NO and YES are
// offered).
//     X(extension, choices, default, reset)
#define KRV_CONFIG_ARCHIVES(X)      \
    X(ARC, 3, 0, RESET) /* "ARC" */ \
    X(ARK, 3, 0, RESET) /* "ARK" */ \
    X(LBR, 2, 0, RESET) /* "LBR" */ \
    X(LZH, 2, 0, RESET) /* "LZH" */ \
    X(LZS, 2, 0, RESET) /* "LZS" */ \
    X(PAK, 3, 0, RESET) /* "PAK" */ \
    X(PKA, 3, 0, RESET) /* "PKA" */ \
    X(ZIP, 3, 0, RESET) /* "ZIP" */ \
    X(ZOO, 3, 0, RESET) /* "ZOO" */

// The exception list's default records (a list the file holds as a name
// line and an extension line per record); reset puts them back.
//     X(name, extension)
#define KRV_CONFIG_EXCEPTIONS(X) X("COMMAND", "COM") /* "Configured Exception list" */

// The colours, values of the console (colour_table, screen.h, whose
// default is colour_table_defaults): in the file its three rows of five
// words, each value kept to its row's mask as read; reset keeps them.
//     X(row of ColourTable, mask)
#define KRV_CONFIG_COLOURS(X) X(style, 3) X(fg, 7) X(bg, 7)

// The keyboard macros, values of the console too (macro_table, macros.h,
// empty at start): 26 lines, Alt+A first; reset keeps them.

// The file, its sections in order (config_file.h gives the bytes); each
// is read and written by the routines of its kind in config_file.cpp from
// the rows of its table above: the "KRVCONfig" line, the drives, the
// macros, the flags, the archive extensions, the words, the colours, the
// exception list, the texts.
#define KRV_CONFIG_SECTIONS(X) \
    X(magic) X(drives) X(macros) X(flags) X(archives) X(words) X(colours) X(exceptions) X(texts)

// ---- The state ----
// Every value above that this layer defines, with its default as the
// member's initializer; the old names are references into config_state.
// reset_config_state puts back the state of a program's start: config_state
// as initialized (the exception list empty, freed) and the colours, the
// one value of the file that the console holds and its own reset
// (reset_console_state) leaves alone. catalog_setup's reset is
// reset_config_defaults, below.
struct ArchiveExt {
    char ext[4];
    uint16_t flag;
    bool three_way;
};
#define KRV_CONFIG_MEMBER_CONFIG(name, dflt) uint16_t name = dflt;
#define KRV_CONFIG_MEMBER_CONSOLE(name, dflt)
#define KRV_CONFIG_MEMBER_FLAG(owner, name, dflt, reset) KRV_CONFIG_MEMBER_##owner(name, dflt)
#define KRV_CONFIG_MEMBER_WORD(owner, name, dflt, reset, digits, choices) \
    KRV_CONFIG_MEMBER_##owner(name, dflt)
#define KRV_CONFIG_MEMBER_TEXT(name, longest, dflt, reset) char name[(longest) + 1] = dflt;
#define KRV_CONFIG_MEMBER_DRIVE(dir, spec, letter, reset) \
    char dir[4] = {letter, ':', '\\', '\0'};              \
    char spec[7] = {letter, ':', '\\', '*', '.', '*', '\0'};
#define KRV_CONFIG_ARCHIVE_EXT(ext, choices, dflt, reset) {#ext, dflt, (choices) == 3},
#define KRV_CONFIG_COUNT(...) +1
inline constexpr int CONFIG_ARCHIVE_COUNT = 0 KRV_CONFIG_ARCHIVES(KRV_CONFIG_COUNT);
struct ConfigState {
    KRV_CONFIG_FLAGS(KRV_CONFIG_MEMBER_FLAG)
    KRV_CONFIG_WORDS(KRV_CONFIG_MEMBER_WORD)
    KRV_CONFIG_DRIVES(KRV_CONFIG_MEMBER_DRIVE)
    ArchiveExt cfg_archive_exts[CONFIG_ARCHIVE_COUNT] = {
        KRV_CONFIG_ARCHIVES(KRV_CONFIG_ARCHIVE_EXT)};  // ARC ARK LBR LZH LZS PAK PKA ZIP ZOO
    spec_node* cfg_exception_list = nullptr;           // singly linked (name, extension, next)
    KRV_CONFIG_TEXTS(KRV_CONFIG_MEMBER_TEXT)
};
extern ConfigState config_state;
void reset_config_state();

#define KRV_CONFIG_ALIAS_CONFIG(name) inline constexpr uint16_t& name = config_state.name;
#define KRV_CONFIG_ALIAS_CONSOLE(name)
#define KRV_CONFIG_ALIAS_FLAG(owner, name, dflt, reset) KRV_CONFIG_ALIAS_##owner(name)
#define KRV_CONFIG_ALIAS_WORD(owner, name, dflt, reset, digits, choices) \
    KRV_CONFIG_ALIAS_##owner(name)
#define KRV_CONFIG_ALIAS_TEXT(name, longest, dflt, reset) \
    inline constexpr char(&name)[(longest) + 1] = config_state.name;
#define KRV_CONFIG_ALIAS_DRIVE(dir, spec, letter, reset) \
    inline constexpr char(&dir)[4] = config_state.dir;   \
    inline constexpr char(&spec)[7] = config_state.spec;
KRV_CONFIG_FLAGS(KRV_CONFIG_ALIAS_FLAG)
KRV_CONFIG_WORDS(KRV_CONFIG_ALIAS_WORD)
KRV_CONFIG_DRIVES(KRV_CONFIG_ALIAS_DRIVE)
KRV_CONFIG_TEXTS(KRV_CONFIG_ALIAS_TEXT)
inline constexpr ArchiveExt (&cfg_archive_exts)[CONFIG_ARCHIVE_COUNT] =
    config_state.cfg_archive_exts;
inline constexpr spec_node*& cfg_exception_list = config_state.cfg_exception_list;

// Each text's longest length.
#define KRV_CONFIG_TEXT_LONGEST(name, longest, dflt, reset) \
    inline constexpr int name##_longest = longest;
KRV_CONFIG_TEXTS(KRV_CONFIG_TEXT_LONGEST)
inline constexpr int CFG_AUTO_CATEGORY_MAX = cfg_auto_category_string_longest;
inline constexpr int CFG_INDEX_PATH_MAX = cfg_index_path_longest;
inline constexpr int CFG_SELECTION_LIST_MAX = cfg_default_selection_list_longest;
inline constexpr int CFG_SORT_KEYS_MAX = cfg_default_sort_keys_longest;

// The digits of each number word's field as a constant, <variable>_digits,
// for the menu tables (a constant expression may not compare the
// addresses of two variables in every build, sanitizers among them).
#define KRV_CONFIG_WORD_DIGITS(owner, name, dflt, reset, digits, choices) \
    inline constexpr uint8_t name##_digits = digits;
KRV_CONFIG_WORDS(KRV_CONFIG_WORD_DIGITS)

// ---- The rows as data ----
enum class Reset : uint8_t { KEEP, RESET, MAXIMA };
// A flag or word (an archive extension's flag too).
struct Setting {
    uint16_t* value;
    uint16_t dflt;
    Reset reset;
    uint8_t digits;   // a number's field digits; 0: no number field
    uint8_t choices;  // a choice's count of choices; 0: no choice
};
#define KRV_CONFIG_FLAG_ROW(owner, name, dflt, reset) {&name, dflt, Reset::reset, 0, 0},
#define KRV_CONFIG_WORD_ROW(owner, name, dflt, reset, digits, choices) \
    {&name, dflt, Reset::reset, digits, choices},
inline constexpr Setting config_flag_settings[] = {KRV_CONFIG_FLAGS(KRV_CONFIG_FLAG_ROW)};
inline constexpr Setting config_word_settings[] = {KRV_CONFIG_WORDS(KRV_CONFIG_WORD_ROW)};
#define KRV_CONFIG_ARCHIVE_INDEX(ext, choices, dflt, reset) ARCHIVE_##ext,
enum : uint8_t { KRV_CONFIG_ARCHIVES(KRV_CONFIG_ARCHIVE_INDEX) };
#define KRV_CONFIG_ARCHIVE_ROW(ext, choices, dflt, reset) \
    {&cfg_archive_exts[ARCHIVE_##ext].flag, dflt, Reset::reset, 0, choices},
inline constexpr Setting config_archive_settings[] = {KRV_CONFIG_ARCHIVES(KRV_CONFIG_ARCHIVE_ROW)};

struct TextSetting {
    char* value;
    int size;  // bytes, the longest length and the zero byte
    const char* dflt;
    Reset reset;
};
#define KRV_CONFIG_TEXT_ROW(name, longest, dflt, reset) {name, (longest) + 1, dflt, Reset::reset},
inline constexpr TextSetting config_text_settings[] = {KRV_CONFIG_TEXTS(KRV_CONFIG_TEXT_ROW)};

struct DriveSetting {
    char* dir;
    char* spec;
    char dflt;
    Reset reset;
};
#define KRV_CONFIG_DRIVE_ROW(dir, spec, letter, reset) {dir, spec, letter, Reset::reset},
inline constexpr DriveSetting config_drive_settings[] = {KRV_CONFIG_DRIVES(KRV_CONFIG_DRIVE_ROW)};

struct ExceptionRecord {
    const char* name;
    const char* ext;
};
#define KRV_CONFIG_EXCEPTION_ROW(name, ext) {name, ext},
inline constexpr ExceptionRecord config_default_exceptions[] = {
    KRV_CONFIG_EXCEPTIONS(KRV_CONFIG_EXCEPTION_ROW)};

struct ColourRow {
    uint16_t (ColourTable::*row)[5];
    uint16_t mask;
};
#define KRV_CONFIG_COLOUR_ROW(row, mask) {&ColourTable::row, mask},
inline constexpr ColourRow config_colour_rows[] = {KRV_CONFIG_COLOURS(KRV_CONFIG_COLOUR_ROW)};

// The counts of the file's flags and words.
inline constexpr int CONFIG_FLAG_COUNT = static_cast<int>(std::size(config_flag_settings));
inline constexpr int CONFIG_WORD_COUNT = static_cast<int>(std::size(config_word_settings));
// The flags and the words in file order.
extern uint16_t* const config_flags[CONFIG_FLAG_COUNT];
extern uint16_t* const config_words[CONFIG_WORD_COUNT];
// The drives' directory texts and file specifications in file order.
inline constexpr int CONFIG_DRIVE_COUNT = static_cast<int>(std::size(config_drive_settings));
extern char* const cfg_index_dirs[CONFIG_DRIVE_COUNT];
extern char* const cfg_index_specs[CONFIG_DRIVE_COUNT];
// Sets the letter of drive i (0-2) in both of its texts.
void set_index_drive(int i, char letter);

// ---- Number fields ----
// The configured screen size is edited in the screen menu; the file holds
// it in the words screen_rows and screen_cols.
struct NumberField {
    const uint16_t* word;
    uint8_t digits;
};
inline constexpr uint8_t screen_width_digits = 5;
inline constexpr uint8_t screen_height_digits = 5;
inline constexpr NumberField screen_size_fields[] = {{&screen_width, screen_width_digits},
                                                     {&screen_height, screen_height_digits}};
// The digits of word's menu field (its settings row, or the screen size);
// 0 when it is no number setting.
inline uint8_t setting_digits(const uint16_t* word) {
    for (const Setting& s : config_word_settings)
        if (s.value == word) return s.digits;
    for (const NumberField& f : screen_size_fields)
        if (f.word == word) return f.digits;
    return 0;
}
// The largest value of the number setting word (digits_limit of its
// digits); 65535 when it is no number setting.
uint16_t setting_limit(const uint16_t* word);
// The row of word in config_word_settings, or null.
const Setting* word_setting(const uint16_t* word);

// ---- Exception list ----
// Frees every record of a list and sets it to null.
void spec_list_free(spec_node** list);
// Appends a record; 0, or 1 when memory ran out.
int spec_list_append(spec_node** list, const char* name, const char* ext);
// The default exception list in place of the current one.
void set_default_exception_list();

// ---- Defaults ----
// Default maxima for the free far-heap size: more than 119000 bytes gives
// 3000 files, 600 subdirectories and 300 disks, else 1000, 200 and 100.
void set_default_maxima(uint32_t free_bytes);
// Every value whose reset column is RESET back to its default; the maxima
// from set_default_maxima(plat::free_memory()).
void reset_config_defaults();
// Raises a configured maximum of 0 to 1 (the root entry needs its slot).
void raise_zero_maxima();

}  // namespace krv
