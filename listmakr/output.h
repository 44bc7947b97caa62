// The output layer of every LISTMAKR report: the choice of destination
// (printer, screen, disk file or export file), the listing stream the
// console writers use with to_screen 0, the page geometry in force, the
// standard page heading, the printer pauses, the reaction to Ctrl-C and
// Ctrl-Break while a report runs, export fields, the pager between screen
// pages and the closing of the output.
//
// A report calls select_output before it writes; a result of 1 sends it
// back to the menu. It passes to_screen = (out_dest == 'S') to every
// writer. Between lines it calls output_interrupted; at its end it calls
// close_output (or release_output when it was abandoned), so list_stream
// is the standard output again whenever no report runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace listmakr {

// ---- Output state, set by select_output ----
// With the values in force at start-up; reset_output_state puts them back.
struct OutputState {
    char out_dest = 'S';         // 'P' printer, 'S' screen, 'D' disk file, 'E' export file
    uint16_t export_mode = 0;    // 1 while the destination is an export file
    uint16_t print_headers = 1;  // headings and printer control strings are written
    char field_sep = ',';        // export field separator
    uint16_t quote_all = 0;      // export: every string field in double quotes
    uint16_t page_lines = 0;     // lines of text on one page
    uint16_t out_margin = 0;     // blanks before each line
    uint16_t out_width = 80;     // usable width of a line, margin excluded
    // Heading lines (without their blank lines) of the report about to call
    // select_output, so that it can refuse a page too short for them and one
    // entry; 0 skips that check. Reports that need other than 2 set it before
    // select_output and put it back to 2 afterwards.
    uint16_t report_heading_lines = 2;
    // Set by output_interrupted when the user chose to abort.
    uint16_t output_aborted = 0;
};
extern OutputState output_state;
void reset_output_state();
inline constexpr char& out_dest = output_state.out_dest;
inline constexpr uint16_t& export_mode = output_state.export_mode;
inline constexpr uint16_t& print_headers = output_state.print_headers;
inline constexpr char& field_sep = output_state.field_sep;
inline constexpr uint16_t& quote_all = output_state.quote_all;
inline constexpr uint16_t& page_lines = output_state.page_lines;
inline constexpr uint16_t& out_margin = output_state.out_margin;
inline constexpr uint16_t& out_width = output_state.out_width;
inline constexpr uint16_t& report_heading_lines = output_state.report_heading_lines;
inline constexpr uint16_t& output_aborted = output_state.output_aborted;

// Lines an export file's one page holds.
inline constexpr uint16_t EXPORT_PAGE_LINES = 63000;
// The lines of one listing entry that every page must have room for,
// besides its headings.
inline constexpr int MIN_BODY_LINES = 3;

// 0 when a destination is open and the output state is set; 1 when the
// user cancelled, the page is too short for the headings, or the
// destination could not be opened (list_stream is then the standard
// output).
uint16_t select_output(uint16_t force_screen, uint16_t screen_window, uint16_t allow_export);

// Ends the previous page, writes the standard heading line (database name,
// title, today's date, page number) and counts it; *lines_used becomes the
// heading lines written and *next_page goes up by one.
void begin_page(uint16_t* lines_used, uint16_t* next_page, const char* title, uint16_t to_screen);

// Counts one heading line and writes the configured blank lines behind it
// (between headers after the title, after headers otherwise); after the
// title also the left margin that indents the next heading line.
void header_done(uint16_t* lines_used, uint16_t to_screen, uint16_t after_title);

// The page break of the listings: before every page on the printer with
// "Pause at page breaks" the "Ready printer" pause; otherwise on every
// page after the first a form feed or rest_lines newlines; then the top
// margin. Nothing on the screen.
void end_previous_page(uint16_t first_page, uint16_t rest_lines, uint16_t to_screen);

// Writes the bytes of a counted string (length byte 0-50, then the bytes):
// a printer control string, which reaches a file or the printer unchanged.
void send_ctl(const uint8_t* s, uint16_t to_screen);
// The same for a string that is drawn text (a cover's box), which a file
// or the printer gets in its character set like every other text.
void send_box(const uint8_t* s, uint16_t to_screen);

// "Ready printer" on the last row, then the prompt is cleared.
void ready_printer();

// Writes field_sep and the field, quoted as the export options ask.
void export_field(const char* s, uint16_t to_screen);

// s between double quotes, each double quote in it written twice: an
// export field that any reader of separated values takes back as s.
std::string quoted_field(const char* s);

// The prompt between screen pages of the volume listing. index holds one
// entry per listed item, bit 15 marking the first of every page. Returns 1
// to leave the report, 0 to go on at *pos + 1.
uint16_t screen_pager(int16_t* pos, uint16_t* next_page, uint16_t at_end, uint16_t* index);
inline constexpr uint16_t PAGE_START_MARK = 0x8000;

// The interruption rule, between lines: 1 when the stream's error
// indicator is set (the report stops; its end reports the error) or the
// user answered Yes to "Abort printing (Y/N)? "; 0 to go on. Ctrl-S holds
// the output until the next key.
uint16_t output_interrupted();
// output_interrupted's look, without asking whether it is due: for a
// report that holds lines back and writes them when krv::output_keys_due()
// says the keyboard is to be looked at, before it looks.
uint16_t output_interrupted_now();

// When close_output sends prn_deinit.
enum : uint16_t { DEINIT_NEVER = 0, DEINIT_WITH_HEADERS = 1, DEINIT_ALWAYS = 2 };

// The closing step of a report that ran to its end: on the screen the
// return prompt; otherwise prn_deinit as deinit says, then the stream is
// closed. A stream error or a failed close shows "Output error (full
// disk?)" with the given scr_message flags. Then release_output. Returns 1
// after an output error.
uint16_t close_output(uint16_t message_flags, uint16_t deinit = DEINIT_WITH_HEADERS);

// list_stream becomes the standard output and a stream still open is
// closed (an abandoned or aborted report).
void release_output();

// Writes n bytes of s and a newline (to the screen when to_screen is set).
void out_line(const char* s, size_t n, uint16_t to_screen);
// Writes n bytes of s (no newline).
void out_text(const char* s, size_t n, uint16_t to_screen);
// Writes n newlines.
void out_newlines(int n, uint16_t to_screen);

// The database file's name and extension without drive and directory,
// upper-cased, into out (size bytes).
void db_title_name(char* out, size_t size);
// Today's date in the style in force: style 3 with named_fmt (day, month
// name, year), the others with numeric_fmt in the style's order; the year
// modulo 100.
void format_today(char* out, size_t size, const char* numeric_fmt, const char* named_fmt);

}  // namespace listmakr
