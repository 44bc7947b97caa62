// Screen output layer: a text screen of screen_rows x screen_cols cells, a
// software cursor (cursor_ofs), four attribute roles and five screen
// writing methods: 0 "DOS" (ANSI sequences through the DOS console) and the
// direct methods 1 "MDA", 2 "CGA", 3 "EGA", 4 "VGA" (cells written into the
// text buffer of plat::video_cells()).
//
// Most writers take a to_screen flag: non-zero writes to the screen, 0
// writes to list_stream (the listing stream; standard output when no
// listing is open), so one routine serves the screen and printed or disk
// listings. With to_screen 0 the clearing and positioning routines do
// nothing.
//
// Text convention of scr_puts: "\n" ends the line, "\f" switches to the
// highlight role, "\t" back to the attribute in force when the string began
// (method 0: the normal role).
#pragma once
#include <cstdint>
#include <cstdio>

namespace krv {

// Screen writing methods (values of cur_method).
enum : uint16_t {
    METHOD_DOS = 0,
    METHOD_MDA = 1,
    METHOD_CGA = 2,
    METHOD_EGA = 3,
    METHOD_VGA = 4,
    METHOD_NOT_SET = 0xFFFF,  // start-up word: let KRVDISP choose
};

// Attribute roles of scr_set_role; colour-table entry 4 is the border.
enum : uint16_t {
    ROLE_NORMAL = 0,
    ROLE_HIGHLIGHT = 1,
    ROLE_STATUS = 2,
    ROLE_SELECTOR = 3,
    COLOUR_BORDER = 4,
};

// scr_message flag bits.
enum : uint16_t {
    MSG_LAST_ROW = 1,  // last row of the screen; the answering key is returned
    MSG_NO_ALARM = 2,
    MSG_NO_WAIT = 4,  // no " - hit any key" and no wait
    MSG_NO_NEWLINE = 8,
};

constexpr int NUM_BUF_SIZE = 512;

// ---- Screen state ----
// The screen's program-wide state, one object that reset_screen_state puts
// back to a program's start (with the screen's own private state); each
// value keeps its own name, a reference into the object.

// The 512-byte scratch buffer num_buf points to until a program gives it
// its own.
extern char screen_scratch[NUM_BUF_SIZE];

struct ScreenState {
    uint16_t cur_method = METHOD_DOS;      // method in force (configuration word)
    uint16_t menu_method = METHOD_DOS;     // method shown in the video board menu
    uint16_t startup_method = METHOD_DOS;  // method chosen at start-up (KRVDISP)
    uint16_t text_seg = 0;                 // 0, 0xB000, 0xB800, 0xB800, 0xB800
    uint16_t startup_seg = 0;              // text_seg of startup_method
    uint16_t cursor_ofs = 0;               // 2 * (row * screen_cols + col), all methods
    uint16_t screen_rows = 25;             // working copy of screen_height
    uint16_t screen_cols = 80;             // working copy of screen_width
    uint16_t centre_col = 40;              // screen_cols / 2
    uint16_t scroll_top = 0;               // first row that scrolls
    uint16_t msg_row = 0;                  // row of the next status message
    uint16_t below_menu_used = 0;          // something was written below a menu
    uint8_t cur_attr = 0x07;               // attribute of plain character output
    uint8_t attr_normal = 0x07;
    uint8_t attr_highlight = 0x0F;
    uint8_t attr_status = 0x70;
    uint8_t attr_selector = 0x50;      // 0x50 before the colours are applied
    uint16_t blank_cell = 0x0720;      // attr_normal * 256 + 0x20
    uint16_t cga_mode_on = 0x2D;       // 0x2D, or 0x29 with colour
    uint16_t cga_mode_off = 0x01;      // 0x01
    uint16_t last_role = ROLE_NORMAL;  // role last selected by scr_set_role
    char* num_buf = screen_scratch;    // the shared scratch text buffer (never null)
    // Menu engine state, kept here because scr_clear and scr_make_room
    // clear menu_drawn: a menu is on screen; menu_bottom: the row below its
    // frame.
    uint16_t menu_drawn = 0;
    uint16_t menu_bottom = 0;
};
extern ScreenState screen_state;
void reset_screen_state();
inline constexpr uint16_t& cur_method = screen_state.cur_method;
inline constexpr uint16_t& menu_method = screen_state.menu_method;
inline constexpr uint16_t& startup_method = screen_state.startup_method;
inline constexpr uint16_t& text_seg = screen_state.text_seg;
inline constexpr uint16_t& startup_seg = screen_state.startup_seg;
inline constexpr uint16_t& cursor_ofs = screen_state.cursor_ofs;
inline constexpr uint16_t& screen_rows = screen_state.screen_rows;
inline constexpr uint16_t& screen_cols = screen_state.screen_cols;
inline constexpr uint16_t& centre_col = screen_state.centre_col;
inline constexpr uint16_t& scroll_top = screen_state.scroll_top;
inline constexpr uint16_t& msg_row = screen_state.msg_row;
inline constexpr uint16_t& below_menu_used = screen_state.below_menu_used;
inline constexpr uint8_t& cur_attr = screen_state.cur_attr;
inline constexpr uint8_t& attr_normal = screen_state.attr_normal;
inline constexpr uint8_t& attr_highlight = screen_state.attr_highlight;
inline constexpr uint8_t& attr_status = screen_state.attr_status;
inline constexpr uint8_t& attr_selector = screen_state.attr_selector;
inline constexpr uint16_t& blank_cell = screen_state.blank_cell;
inline constexpr uint16_t& cga_mode_on = screen_state.cga_mode_on;
inline constexpr uint16_t& cga_mode_off = screen_state.cga_mode_off;
inline constexpr uint16_t& last_role = screen_state.last_role;
inline constexpr char*& num_buf = screen_state.num_buf;
inline constexpr uint16_t& menu_drawn = screen_state.menu_drawn;
inline constexpr uint16_t& menu_bottom = screen_state.menu_bottom;

// ---- Listing stream ----
// A separate object because standard output is not a constant: it is set
// when the program starts, before main. reset_listing_state puts it back.
struct ListingState {
    // The listing stream that writers use with to_screen 0; standard output
    // (stdout) at start and whenever no listing is open. Standard output
    // goes through the console layer (in a direct method it lands in the
    // text buffer at the cursor), any other stream is written with stdio.
    FILE* list_stream = stdout;
    // The character set of a list_stream that is a file or the printer: 1
    // UTF-8, 0 code page 437 (see platform/text_files.h); whoever opens the
    // stream sets it.
    uint16_t list_utf8 = 1;
};
extern ListingState listing_state;
void reset_listing_state();
inline constexpr FILE*& list_stream = listing_state.list_stream;
inline constexpr uint16_t& list_utf8 = listing_state.list_utf8;

// ---- Console settings (configuration record fields) ----
// One object that reset_screen_settings puts back to a program's start;
// each value keeps its own name, a reference into it.
struct ScreenSettings {
    uint16_t use_colour = 0;      // "Use color": 0 monochrome, 1 colour
    uint16_t snow_suppress = 0;   // "Suppress snoW on CGA"
    uint16_t raw_output = 0;      // "Raw Mode screen output"
    uint16_t size_call_on = 0;    // "Use BIOS call to set screen size"
    uint16_t size_call_ax = 0;    // "AX value for BIOS call"
    uint16_t screen_width = 80;   // "Screen wIdth"
    uint16_t screen_height = 25;  // "Screen Height"
    uint16_t exit_call_ax = 0;    // "AX value for BIOS call on exit or push-to-DOS"
};
extern ScreenSettings screen_settings;
void reset_screen_settings();
inline constexpr uint16_t& use_colour = screen_settings.use_colour;
inline constexpr uint16_t& snow_suppress = screen_settings.snow_suppress;
inline constexpr uint16_t& raw_output = screen_settings.raw_output;
inline constexpr uint16_t& size_call_on = screen_settings.size_call_on;
inline constexpr uint16_t& size_call_ax = screen_settings.size_call_ax;
inline constexpr uint16_t& screen_width = screen_settings.screen_width;
inline constexpr uint16_t& screen_height = screen_settings.screen_height;
inline constexpr uint16_t& exit_call_ax = screen_settings.exit_call_ax;

// "Set Colors": fifteen words in configuration-file order: five styles
// (0 none, 1 bold, 2 blink, 3 bold+blink), five foregrounds, five
// backgrounds (0-7: black, red, green, yellow, blue, magenta, cyan, white)
// for normal text, highlights, status info, selector bar and border.
struct ColourTable {
    uint16_t style[5];
    uint16_t fg[5];
    uint16_t bg[5];
};
static_assert(sizeof(ColourTable) == 30, "colour table is 30 bytes in the file");
extern ColourTable colour_table;
// The defaults: styles 0,1,0,0,0; fg 7,7,0,0,0; bg 0,0,7,5,0.
extern const ColourTable colour_table_defaults;

// ---- Routines (widths and counts 16-bit signed) ----
void scr_clear(uint16_t to_screen = 1);
void scr_clear_eol(uint16_t to_screen = 1);
void scr_erase(int16_t n, uint16_t to_screen = 1);
void scr_set_cursor(uint16_t flag = 1);
void scr_make_room(int16_t n);
void scr_spaces(int16_t n, uint16_t to_screen = 1);
void scr_putc(char c, uint16_t to_screen = 1);
void scr_puts(const char* s, uint16_t to_screen = 1);
void scr_puts_hl(const char* s);
void scr_putn(int16_t n, const char* s, uint16_t to_screen = 1);
void scr_putn_hl(int16_t n, const char* s);
void scr_recolour(int16_t n);
void scr_newline(uint16_t to_screen = 1);
void scr_cr();
void scr_goto(int16_t col, int16_t row, uint16_t flag = 1);
void scr_clear_rows(int16_t first, int16_t last);

struct CursorPos {
    uint16_t row;
    uint16_t col;
};
CursorPos scr_cursor_pos();

void scr_msg_line();
void scr_beep();
// Shows a status message (flag bits MSG_*). Returns the key that answered
// it (0 with MSG_NO_WAIT); a Ctrl-C answer sets break_request.
uint16_t scr_message(const char* msg, uint16_t flags);
// A message shown without a wait stays on the screen until the next key is
// read or the next message replaces it. The key reader calls
// scr_show_held_message before it waits: when a clear of the screen (the
// redraw of a menu) has covered the message since, it is written again,
// whole, on the bottom rows, and the cursor put back. scr_drop_held_message
// lets it go once a key has been read.
void scr_show_held_message();
void scr_drop_held_message();
// Holds text that was written as a report (not through scr_message) the
// same way, so that the redraw which follows does not lose it.
void scr_hold_text(const char* text);
// The number printers return the number of characters written, padding
// included. scr_print_long pads on the left only.
int16_t scr_print_long(int32_t v, int16_t width, uint16_t to_screen = 1);
int16_t scr_print_int(int16_t v, int16_t width, uint16_t to_screen = 1);
void scr_puts_nl(const char* s, uint16_t to_screen = 1);
void scr_set_role(uint16_t role);
uint8_t scr_role_attr(uint16_t entry);
void scr_apply_colours(uint16_t flag);
void display_setup(uint16_t* m);
void display_restore();
void buf_insert_char(char* buf, char c, int16_t pos, int16_t len);

// Write bytes to list_stream (standard output through the console layer).
// Used by the to_screen 0 paths; other listing code may use them too.
void list_write(const char* s, size_t n);
void list_puts(const char* s);
// Bytes to a file or printer list_stream as they are, whatever list_utf8
// says (printer control strings); standard output as list_write.
void list_write_raw(const char* s, size_t n);

}  // namespace krv
