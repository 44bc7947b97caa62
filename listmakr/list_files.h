// The listing engine of LISTMAKR: list_files asks for the number of
// columns and the destination, has the files selected and sorted, and lays
// the subset out in newspaper columns, a page at a time, in a page buffer
// whose lines are composed and written out when the page is full. Every entry is one
// line of fixed fields (name, duplicate flag, size, date, time), optional
// volume, subdirectory and archive columns, and its comment and category,
// which may flow onto further lines of the same column.
//
// The report kinds differ only in what a ListingKind gives the engine:
// kind 0, the multi-column listing (list_files.cpp); kind 1, the files-not-
// backed-up report (backup_report.cpp); kind 2, the disk covers
// (cover_listing_kind, defined with the cover code in disk_reports.h).
//
// Page buffer: each entry is its text ended by a zero byte, a line break
// inside an entry a line feed, a blank line an empty text; a column closed
// because the next entry does not fit ends with two zero bytes and the
// next column begins behind them. The length of every line a column holds
// is kept as the line is placed (column_lines), so the lines are never
// looked for in the bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "catalog/compare_files.h"

namespace listmakr {

enum : uint16_t {
    KIND_LISTING = 0,  // "Multi-column printing"
    KIND_BACKUP = 1,   // "List files not Backed up"
    KIND_COVERS = 2,   // "Disk Covers"
};

// What a report kind adds to the engine. Null hooks do nothing (or, for
// start_page, mean the listing's own page start).
struct ListingKind {
    const char* name;          // "How many columns for " + name + ": "
    const uint8_t* start_ctl;  // counted string sent at the start (prn_list_init, ...)
    uint16_t print_volume;     // 0: the "Volume" field is never printed
    uint16_t ask_blank_lines;  // ask "How many blank lines ..." (unless the screen)
    uint16_t heading_lines;    // heading lines for select_output's page check (0: none)
    // After the destination: the kind's page geometry (page_lines,
    // out_margin, out_width).
    void (*set_geometry)();
    // Selection and sort, before the output is chosen; 1 abandons the report. Sets
    // group_key_index when the grouping key is not sort_keys[0].
    uint16_t (*select_and_sort)();
    // 1 when the entry at subset position pos is passed over.
    uint16_t (*skip)(uint16_t pos);
    // Called when group_changed reports a change at pos; 1 when the kind
    // dealt with it (no blank lines are added).
    uint16_t (*group_break)(uint16_t pos);
    // The kind's own page start (the disk of the entry at pos).
    void (*start_page)(uint16_t pos, uint16_t to_screen);
    // Headings between the title line and the column heads.
    void (*extra_heading)(uint16_t to_screen);
    // Around every body line of a page, and after the last one.
    void (*line_begin)(uint16_t to_screen);
    void (*line_end)(uint16_t length, uint16_t to_screen);
    void (*page_end)(uint16_t to_screen);
};

extern const ListingKind multi_column_kind;
extern const ListingKind backup_listing_kind;

// The text an entry is built in and the line of it being built;
// append_note adds to it. The volume listing points it at its own buffer
// with indent 4 + out_margin; the listing uses 4 (the margin is written
// before every page line).
struct NoteTarget {
    char* text;         // zero-terminated
    size_t capacity;    // bytes of text
    size_t length;      // strlen(text)
    size_t line_start;  // where the line being built begins
    uint16_t indent;    // blanks a new line begins with (counted as 4)
};

// ---- Engine state (one run of list_files, but ncols_answer) ----
// With the values in force at start-up; reset_listing_engine_state frees the page
// buffer and puts them back.
struct ListingEngineState {
    uint16_t ncols_answer = 2;  // the column count offered; starts at 2, kept between runs
    uint16_t ncols = 2;         // columns in use; lowered for the last page
    uint16_t col_width = 0;     // (out_width + 2) / ncols - 2
    uint16_t total_width = 0;   // (col_width + 2) * ncols - 2
    char* page_buffer = nullptr;
    size_t page_buffer_size = 0;
    uint16_t header_lines = 0;               // lines the headings of the current page took
    uint16_t page_number = 1;                // the next page's number, from 1
    uint16_t previous_entry = krv::NO_FILE;  // the entry placed last, NO_FILE for none
    uint16_t fixed_width = 12;               // width of the fixed fields of a first line
    uint16_t group_blank_lines = 0;
    uint16_t listing_aborted = 0;  // Yes to "Abort printing (Y/N)? "
    uint16_t print_volume = 0;     // the volume column is printed
    uint16_t group_key_index = 0;  // the entry of sort_keys whose changes form groups
    uint16_t column_index = 0;     // the column being filled
    uint16_t lines_used = 0;       // lines the column holds
    NoteTarget note_target = {nullptr, 0, 0, 0, 4};
    // The time words unpack_file_date sets.
    uint16_t time_hours = 0;
    uint16_t time_minutes = 0;
    uint16_t time_seconds = 0;
};
extern ListingEngineState listing_engine_state;
void reset_listing_engine_state();
inline constexpr uint16_t& ncols_answer = listing_engine_state.ncols_answer;
inline constexpr uint16_t& ncols = listing_engine_state.ncols;
inline constexpr uint16_t& col_width = listing_engine_state.col_width;
inline constexpr uint16_t& total_width = listing_engine_state.total_width;
inline constexpr char*& page_buffer = listing_engine_state.page_buffer;
inline constexpr size_t& page_buffer_size = listing_engine_state.page_buffer_size;
inline constexpr uint16_t& header_lines = listing_engine_state.header_lines;
inline constexpr uint16_t& page_number = listing_engine_state.page_number;
inline constexpr uint16_t& previous_entry = listing_engine_state.previous_entry;
inline constexpr uint16_t& fixed_width = listing_engine_state.fixed_width;
inline constexpr uint16_t& group_blank_lines = listing_engine_state.group_blank_lines;
inline constexpr uint16_t& listing_aborted = listing_engine_state.listing_aborted;
inline constexpr uint16_t& print_volume = listing_engine_state.print_volume;
inline constexpr uint16_t& group_key_index = listing_engine_state.group_key_index;
inline constexpr uint16_t& column_index = listing_engine_state.column_index;
inline constexpr uint16_t& lines_used = listing_engine_state.lines_used;
inline constexpr NoteTarget& note_target = listing_engine_state.note_target;
inline constexpr uint16_t& time_hours = listing_engine_state.time_hours;
inline constexpr uint16_t& time_minutes = listing_engine_state.time_minutes;
inline constexpr uint16_t& time_seconds = listing_engine_state.time_seconds;

// The narrowest column a listing accepts.
inline constexpr uint16_t MIN_COLUMN_WIDTH = 12;

// The menu action: kind 0, 1 or 2. Always returns to the menu.
void list_files(uint16_t* kind);

// For ncols columns over out_width: col_width and total_width, and the
// page buffer allocated. 1 when a column would be narrower than
// MIN_COLUMN_WIDTH or memory is short (nothing allocated then).
uint16_t setup_columns();

// The run after the preparation prompts, for callers that set the output
// and the subset themselves (the benchmark): lays out and writes every
// page of the sorted subset and ends the output. The output must be open,
// setup_columns done and out_width set to col_width.
void run_listing(const ListingKind& kind, uint16_t to_screen);

// Begins a page (the spacing, the headings) and counts the page number.
void start_listing_page(const ListingKind& kind, uint16_t* page, uint16_t pos, uint16_t to_screen);
// Writes the page from the columns; stops early when the output fails or
// the user aborts (listing_aborted).
void print_page(const ListingKind& kind, uint16_t to_screen);
// Ends the page being filled early: columns not yet begun stay empty, the
// page is written and the next entry starts a new page (covers start one
// per disk). Returns listing_aborted.
uint16_t finish_page_early(const ListingKind& kind, uint16_t to_screen);

// Adds one comment or category to the entry being built; returns the line
// breaks it added. Wraps at out_width.
uint16_t append_note(const char* text, uint16_t delimiter, uint16_t enabled, uint16_t same_line,
                     uint16_t truncate, int16_t width);

// Sets the date words (krv::date_month, date_day, date_year, the year
// modulo 100) and the time words from a file entry.
void unpack_file_date(uint16_t file);

}  // namespace listmakr
