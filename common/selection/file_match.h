// The rules of the file selection, without a prompt or a screen: the
// options in force and their values, the per-file test, the subset it
// builds in sel_index, the text matching, and the reading of typed option
// lists. LISTMAKR's selection prompts (file_selection.h) fill this state
// from what the user types; krvfind fills it from its command line, so a
// search and a listing always agree.
//
// Matching (name_matches): patterns are upper case; each text character is
// upper-cased before it is compared. A "*" ends the comparison with a
// match, a "?" matches one character (or the end of the text); a pattern
// that begins with "*" and has more characters matches every text that
// contains the rest literally.
#pragma once
#include <cstdint>
#include <string>

namespace krv {
struct spec_node;
}

namespace listmakr {

inline constexpr int SEL_OPTIONS_MAX = 19;
inline constexpr int16_t SEL_OPTION_MIN = -5;
inline constexpr int16_t SEL_OPTION_MAX = 12;

// Option 11: texts, each "*" followed by what the user typed.
struct search_node {
    char* text;
    search_node* next;
};

// ---- State ----
// The selection in force, one object. reset_selection_state releases what
// it holds (the pattern texts, the search texts and both file
// specification lists) and puts back what a program starts with: no
// option, no limits. Each value keeps its own name, a reference into the
// object.
struct SelectionState {
    // The options in the order typed and their count (the disk selection
    // uses the same array).
    int16_t sel_options[SEL_OPTIONS_MAX] = {};
    uint16_t sel_option_count = 0;
    // One flag per option number -5 to 12, at index option - SEL_OPTION_MIN.
    uint16_t option_present[SEL_OPTION_MAX - SEL_OPTION_MIN + 1] = {};
    // Slots of sel_index in use.
    uint16_t sel_index_count = 0;
    // The file specification lists of options 1 and -1, kept between
    // selections.
    krv::spec_node* select_spec_list = nullptr;
    krv::spec_node* reject_spec_list = nullptr;
    // Pattern texts (null: none), released when select_files returns.
    char* subdir_pattern = nullptr;
    char* subdir_reject_pattern = nullptr;
    char* disk_pattern = nullptr;  // shared with the disk selection
    char* disk_reject_pattern = nullptr;
    char* comment_pattern = nullptr;
    char* comment_reject_pattern = nullptr;
    char* category_pattern = nullptr;
    char* category_reject_pattern = nullptr;
    // Option 6 (and the disk selection's date indexed): packed DOS dates.
    uint16_t date_earliest = 0;
    uint16_t date_latest = 0xFFFF;
    // Option 7.
    uint32_t size_minimum = 0;
    uint32_t size_maximum = 10000000;
    // Option 11.
    search_node* search_list = nullptr;
    // Set by the files-not-backed-up report while it runs: option 2 then
    // tests only the files of backup_disk.
    uint16_t backup_mode = 0;
};
extern SelectionState selection_state;
void reset_selection_state();

inline constexpr int16_t (&sel_options)[SEL_OPTIONS_MAX] = selection_state.sel_options;
inline constexpr uint16_t& sel_option_count = selection_state.sel_option_count;
inline constexpr uint16_t (&option_present)[SEL_OPTION_MAX - SEL_OPTION_MIN + 1] =
    selection_state.option_present;
inline uint16_t& option_flag(int16_t option) { return option_present[option - SEL_OPTION_MIN]; }
inline constexpr uint16_t& sel_index_count = selection_state.sel_index_count;
inline constexpr krv::spec_node*& select_spec_list = selection_state.select_spec_list;
inline constexpr krv::spec_node*& reject_spec_list = selection_state.reject_spec_list;
inline constexpr char*& subdir_pattern = selection_state.subdir_pattern;
inline constexpr char*& subdir_reject_pattern = selection_state.subdir_reject_pattern;
inline constexpr char*& disk_pattern = selection_state.disk_pattern;
inline constexpr char*& disk_reject_pattern = selection_state.disk_reject_pattern;
inline constexpr char*& comment_pattern = selection_state.comment_pattern;
inline constexpr char*& comment_reject_pattern = selection_state.comment_reject_pattern;
inline constexpr char*& category_pattern = selection_state.category_pattern;
inline constexpr char*& category_reject_pattern = selection_state.category_reject_pattern;
inline constexpr uint16_t& date_earliest = selection_state.date_earliest;
inline constexpr uint16_t& date_latest = selection_state.date_latest;
inline constexpr uint32_t& size_minimum = selection_state.size_minimum;
inline constexpr uint32_t& size_maximum = selection_state.size_maximum;
inline constexpr search_node*& search_list = selection_state.search_list;
inline constexpr uint16_t& backup_mode = selection_state.backup_mode;

// The test of one file against every option present: 0 passes, 1 fails.
uint16_t file_rejected(uint16_t file);

// Fills or filters sel_index by file_rejected (from the previous subset
// with option 12, else from all files); returns sel_index_count.
uint16_t build_subset();

// 1 on a match, 0 otherwise; either argument may be null (no match).
uint16_t name_matches(const char* pattern, const char* text);
// 1 when pattern occurs in text (text upper-cased; no wildcards).
uint16_t contains_text(const char* pattern, const char* text);

// A disk pattern as the disk-name prompts keep it: unless it begins with
// "*", padded with blanks to the 11 characters of a label, so that it
// matches a label as held. pattern has room for krv::DB_LABEL_FIELD bytes.
void pad_disk_pattern(char* pattern);

// A search-list node whose text is "*" followed by typed; null when
// memory ran out.
search_node* search_node_new(const char* typed);
void free_search_list(search_node* list);

// Appends the count - 1 source texts (const char*) to dest while its
// length stays below limit.
void append_limited(int count, int limit, char* dest, ...);

// Releases the pattern texts (they become null).
void release_patterns();

// The option lists of the selection and sort prompts: tokens separated by
// commas and blanks. Takes the next token from p into token; false when
// none is left.
bool next_option_token(const char*& p, std::string& token);
// Reads a token as a decimal number, as "%d" does (an optional sign and
// digits; what follows them is ignored); false when it does not begin
// with one.
bool option_number(const std::string& token, int32_t* value);

}  // namespace listmakr
