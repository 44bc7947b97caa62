// Screen output layer (see screen.h).
//
// Method 0 writes characters with DOS function 6 and positions, clears and
// colours with ANSI sequences; the direct methods write cells into the text
// buffer of the video service. cursor_ofs is kept the same way in every
// method, so layouts by row and column work unchanged.
//
// With snow suppression on, single cells are written in the horizontal
// retrace and block operations (clear, fill, scroll) with the CGA display
// switched off; the status waits are bounded so that a status port that
// never changes cannot hang the program.
#include "console/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/keys.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "platform/text_files.h"
#include "platform/video.h"

namespace krv {

char screen_scratch[NUM_BUF_SIZE];

constinit ScreenState screen_state;
ListingState listing_state;

namespace {
// The screen's private state, put back with the rest by reset_screen_state.
struct ScreenPrivate {
    // The message shown without a wait (see scr_show_held_message), and
    // whether a clear of the screen has covered it since.
    char held_message[NUM_BUF_SIZE] = {};
    bool held_covered = false;
    // Method 0: the last column of a row was written and the terminal's
    // cursor still waits there, while the layer's is at the next row.
    bool tty_wrap_pending = false;
    // The configured size that the last display set-up applied, which a
    // resize fits to the terminal again.
    uint16_t setup_rows = 25;
    uint16_t setup_cols = 80;
};
constinit ScreenPrivate screen_private;
constexpr char (&held_message)[NUM_BUF_SIZE] = screen_private.held_message;
constexpr bool& held_covered = screen_private.held_covered;
constexpr bool& tty_wrap_pending = screen_private.tty_wrap_pending;
constexpr uint16_t& setup_rows = screen_private.setup_rows;
constexpr uint16_t& setup_cols = screen_private.setup_cols;
}  // namespace

void reset_screen_state() {
    screen_state = ScreenState{};
    screen_private = ScreenPrivate{};
}

void reset_listing_state() { listing_state = ListingState{}; }

ScreenSettings screen_settings;

void reset_screen_settings() { screen_settings = ScreenSettings{}; }

const ColourTable colour_table_defaults = {{0, 1, 0, 0, 0}, {7, 7, 0, 0, 0}, {0, 0, 7, 5, 0}};
ColourTable colour_table = colour_table_defaults;

namespace {

// Text segment of each method.
constexpr uint16_t method_seg[5] = {0, 0xB000, 0xB800, 0xB800, 0xB800};
// Colour numbers (black, red, green, yellow, blue, magenta, cyan, white)
// to PC attribute colour bits.
constexpr uint8_t colour_bits[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint16_t CGA_MODE_PORT = 0x3D8;
constexpr uint16_t CGA_COLOUR_PORT = 0x3D9;
constexpr uint16_t COLOUR_STATUS_PORT = 0x3DA;
constexpr uint16_t MONO_STATUS_PORT = 0x3BA;
constexpr uint16_t ATTR_CONTROLLER_PORT = 0x3C0;
constexpr uint16_t STATUS_HRETRACE = 0x01;
constexpr uint16_t STATUS_VRETRACE = 0x08;
// Longest wait for a retrace bit, in port reads.
constexpr int RETRACE_WAIT_LIMIT = 0x10000;

bool direct() { return cur_method != METHOD_DOS; }

// Sends a terminal control sequence in method 0.
void ansi_send(const char* seq) { plat::console_control(seq, std::strlen(seq)); }

// The size in force for the configured size on this terminal.
void fitted_size(uint16_t* rows, uint16_t* cols) {
    int r = setup_rows, c = setup_cols;
    plat::terminal_fit_size(&r, &c);
    *rows = static_cast<uint16_t>(r);
    *cols = static_cast<uint16_t>(c);
}

// The terminal changed size: the screen takes the new size for the run.
// The buffer keeps its rows, the status row moving to the new last row,
// so a prompt waiting there stays in view; the cursor goes with its row.
void fit_to_terminal() {
    uint16_t rows, cols;
    fitted_size(&rows, &cols);
    if (rows != screen_rows || cols != screen_cols) {
        CursorPos pos = scr_cursor_pos();
        uint16_t row = pos.row + 1u >= screen_rows ? static_cast<uint16_t>(rows - 1)
                                                   : std::min<uint16_t>(pos.row, rows - 1u);
        uint16_t col = std::min<uint16_t>(pos.col, cols - 1u);
        screen_rows = rows;
        screen_cols = cols;
        centre_col = static_cast<uint16_t>(screen_cols / 2);
        if (msg_row >= screen_rows) msg_row = static_cast<uint16_t>(screen_rows - 1);
        plat::video_resize(screen_rows, screen_cols, blank_cell);
        cursor_ofs = static_cast<uint16_t>(2u * (row * screen_cols + col));
        scr_set_cursor(1);
        tty_wrap_pending = false;
    }
    plat::terminal_expect_size(setup_rows, setup_cols);
}

void wait_status(uint8_t bit, bool set) {
    for (int i = 0; i < RETRACE_WAIT_LIMIT; ++i) {
        if (((plat::port_in(COLOUR_STATUS_PORT) & bit) != 0) == set) return;
    }
}

// Cell of the text buffer at cell index idx, or null outside it.
uint16_t* cell_at(uint32_t idx) {
    uint32_t cells =
        static_cast<uint32_t>(plat::video_rows()) * static_cast<uint32_t>(plat::video_cols());
    if (idx >= cells) return nullptr;
    return plat::video_cells() + idx;
}

// One cell write, in the horizontal retrace when snow suppression is on.
void write_cell(uint32_t idx, uint16_t cell) {
    uint16_t* p = cell_at(idx);
    if (p == nullptr) return;
    if (snow_suppress) {
        wait_status(STATUS_HRETRACE, false);
        wait_status(STATUS_HRETRACE, true);
    }
    *p = cell;
}

void set_cell_attr(uint32_t idx, uint8_t attr) {
    uint16_t* p = cell_at(idx);
    if (p == nullptr) return;
    write_cell(idx, static_cast<uint16_t>((*p & 0x00FF) | (attr << 8)));
}

// Block operations: with snow suppression, wait for the vertical retrace
// and keep the CGA display off while the block is written.
void block_begin() {
    if (!snow_suppress) return;
    wait_status(STATUS_VRETRACE, true);
    plat::port_out(CGA_MODE_PORT, static_cast<uint8_t>(cga_mode_off));
}

void block_end() {
    if (snow_suppress) plat::port_out(CGA_MODE_PORT, static_cast<uint8_t>(cga_mode_on));
}

void fill_cells(uint32_t first, uint32_t count, uint16_t cell) {
    block_begin();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t* p = cell_at(first + i);
        if (p == nullptr) break;
        *p = cell;
    }
    block_end();
}

uint32_t screen_cells() {
    return static_cast<uint32_t>(screen_rows) * static_cast<uint32_t>(screen_cols);
}

uint32_t cursor_cell() { return cursor_ofs / 2u; }

uint8_t role_attr(uint16_t role) {
    switch (role) {
        case ROLE_HIGHLIGHT: return attr_highlight;
        case ROLE_STATUS: return attr_status;
        case ROLE_SELECTOR: return attr_selector;
        default: return attr_normal;
    }
}

// Takes the terminal's cursor to the start of the next row, where the
// layer's already is after a full row. Terminals differ in what a clear to
// the end of the row or a backspace does while the cursor waits on a full
// row, so nothing relative is sent before this.
void settle_wrap() {
    if (tty_wrap_pending && !direct()) plat::dos_write_string("\r\n$");
    tty_wrap_pending = false;
}

// Method 0: the terminal's cursor to the layer's, by position.
void ansi_goto_cursor() {
    char seq[32];
    const uint32_t cell = cursor_ofs / 2u;
    std::snprintf(seq, sizeof seq, "\x1b[%u;%uH", static_cast<unsigned>(cell / screen_cols + 1u),
                  static_cast<unsigned>(cell % screen_cols + 1u));
    ansi_send(seq);
}

// One character at the cursor; text that runs past the last cell scrolls
// first.
void put_char(char c) {
    if (cursor_cell() >= screen_cells()) scr_make_room(0);
    // A terminal wider than the screen does not wrap by itself.
    if (tty_wrap_pending && !direct()) {
        int rows = 0, cols = 0;
        plat::terminal_size(&rows, &cols);
        if (cols > screen_cols) plat::dos_write_string("\r\n$");
    }
    tty_wrap_pending = false;
    if (direct()) {
        write_cell(cursor_cell(), static_cast<uint16_t>((cur_attr << 8) | static_cast<uint8_t>(c)));
    } else {
        // A character of a text, never a command to the terminal: a
        // control byte shows its glyph, as in a cell of the direct methods.
        plat::console_glyph(static_cast<uint8_t>(c));
    }
    cursor_ofs = static_cast<uint16_t>(cursor_ofs + 2);
    // The console this layer models moves to the next row as soon as the
    // last column is written; a terminal waits for the next character.
    if (!direct()) tty_wrap_pending = cursor_cell() % screen_cols == 0;
}

// Runs body with the highlight role in force, then puts back the
// attribute (direct methods) or the role (method 0) that was in force.
template <typename Body>
void in_highlight(Body body) {
    if (direct()) {
        uint8_t saved = cur_attr;
        cur_attr = attr_highlight;
        body();
        cur_attr = saved;
    } else {
        uint16_t saved = last_role;
        scr_set_role(ROLE_HIGHLIGHT);
        body();
        scr_set_role(saved);
    }
}

// Writes a formatted number padded to width (> 0 left, < 0 right).
int16_t put_number(const char* digits, int16_t width, uint16_t to_screen) {
    int len = static_cast<int>(std::strlen(digits));
    int pad = 0;
    if (width > 0 && width > len) pad = width - len;
    int right_pad = 0;
    if (width < 0 && -width > len) right_pad = -width - len;
    scr_spaces(static_cast<int16_t>(pad), to_screen);
    scr_puts(digits, to_screen);
    scr_spaces(static_cast<int16_t>(right_pad), to_screen);
    return static_cast<int16_t>(len + pad + right_pad);
}

}  // namespace

void list_write(const char* s, size_t n) {
    if (n == 0) return;
    if (list_stream == stdout || list_stream == nullptr) {
        plat::stdout_write(s, n);
    } else {
        plat::write_text(list_stream, s, n, list_utf8 != 0);
    }
}

void list_write_raw(const char* s, size_t n) {
    if (n == 0) return;
    if (list_stream == stdout || list_stream == nullptr) {
        plat::stdout_write(s, n);
    } else {
        plat::stream_write(list_stream, s, n);
    }
}

void list_puts(const char* s) { list_write(s, std::strlen(s)); }

void scr_clear(uint16_t to_screen) {
    if (!to_screen) return;
    if (held_message[0] != '\0') held_covered = true;
    cursor_ofs = 0;
    msg_row = 0;
    scroll_top = 0;
    below_menu_used = 0;
    menu_drawn = 0;
    menu_bottom = 0;
    tty_wrap_pending = false;
    if (direct()) {
        fill_cells(0, screen_cells(), blank_cell);
    } else {
        plat::dos_write_string("\x1b[H\x1b[2J$");
    }
}

void scr_clear_eol(uint16_t to_screen) {
    if (!to_screen) return;
    if (direct()) {
        uint32_t cell = cursor_cell();
        uint32_t col = cell % screen_cols;
        fill_cells(cell, screen_cols - col, blank_cell);
    } else {
        settle_wrap();
        plat::dos_write_string("\x1b[K$");
    }
}

void scr_erase(int16_t n, uint16_t to_screen) {
    if (!to_screen || n <= 0) return;
    if (direct()) {
        fill_cells(cursor_cell(), static_cast<uint32_t>(n), blank_cell);
    } else {
        settle_wrap();
        for (int16_t i = 0; i < n; ++i) plat::dos_write_char(' ');
        CursorPos pos = scr_cursor_pos();
        scr_goto(static_cast<int16_t>(pos.col), static_cast<int16_t>(pos.row));
    }
}

void scr_set_cursor(uint16_t) {
    if (!direct()) return;
    uint16_t index_port = cur_method == METHOD_MDA ? 0x3B4 : 0x3D4;
    uint16_t pos = cursor_ofs / 2;
    plat::port_out(index_port, 0x0E);
    plat::port_out(static_cast<uint16_t>(index_port + 1), static_cast<uint8_t>(pos >> 8));
    plat::port_out(index_port, 0x0F);
    plat::port_out(static_cast<uint16_t>(index_port + 1), static_cast<uint8_t>(pos & 0xFF));
}

void scr_make_room(int16_t n) {
    if (static_cast<int32_t>(cursor_cell()) + n < static_cast<int32_t>(screen_cells())) return;
    if (direct() && scroll_top < screen_rows) {
        block_begin();
        uint16_t* cells = plat::video_cells();
        uint32_t cols = screen_cols;
        uint32_t limit =
            static_cast<uint32_t>(plat::video_rows()) * static_cast<uint32_t>(plat::video_cols());
        uint32_t from = (static_cast<uint32_t>(scroll_top) + 1) * cols;
        uint32_t to = static_cast<uint32_t>(scroll_top) * cols;
        uint32_t end = std::min(screen_cells(), limit);
        if (from < end) std::memmove(cells + to, cells + from, (end - from) * sizeof(uint16_t));
        block_end();
        fill_cells((screen_rows - 1u) * cols, cols, blank_cell);
    }
    uint16_t row_bytes = static_cast<uint16_t>(2 * screen_cols);
    cursor_ofs = cursor_ofs >= row_bytes ? static_cast<uint16_t>(cursor_ofs - row_bytes) : 0;
    menu_drawn = 0;
    scr_set_cursor(1);
}

void scr_spaces(int16_t n, uint16_t to_screen) {
    if (n >= 0) {
        if (!to_screen) {
            // A run of blanks, written a block at a time.
            static const char blanks[] =
                "                                                                ";
            constexpr int16_t block = sizeof blanks - 1;
            for (; n > block; n = static_cast<int16_t>(n - block)) list_write(blanks, block);
            list_write(blanks, static_cast<size_t>(n));
            return;
        }
        uint8_t saved = cur_attr;
        if (direct()) cur_attr = static_cast<uint8_t>(blank_cell >> 8);
        for (int16_t i = 0; i < n; ++i) put_char(' ');
        cur_attr = saved;
        return;
    }
    if (!to_screen) return;
    uint16_t back = static_cast<uint16_t>(-static_cast<int32_t>(n));
    cursor_ofs = static_cast<uint16_t>(cursor_ofs - 2 * back);
    if (direct()) return;
    if (tty_wrap_pending) {
        // Backspaces from a full row land differently on different
        // terminals.
        tty_wrap_pending = false;
        ansi_goto_cursor();
        return;
    }
    for (uint16_t i = 0; i < back; ++i) plat::dos_write_char(8);
}

void scr_putc(char c, uint16_t to_screen) {
    if (!to_screen) {
        list_write(&c, 1);
        return;
    }
    put_char(c);
}

void scr_puts(const char* s, uint16_t to_screen) {
    if (s == nullptr) return;
    if (!to_screen) {
        list_puts(s);
        return;
    }
    uint8_t start_attr = cur_attr;
    for (; *s != '\0'; ++s) {
        switch (*s) {
            case '\n': scr_newline(1); break;
            case '\f':
                if (direct()) cur_attr = attr_highlight;
                else scr_set_role(ROLE_HIGHLIGHT);
                break;
            case '\t':
                if (direct()) cur_attr = start_attr;
                else scr_set_role(ROLE_NORMAL);
                break;
            default: put_char(*s); break;
        }
    }
}

void scr_puts_hl(const char* s) {
    if (s == nullptr) return;
    in_highlight([s] {
        for (const char* p = s; *p != '\0'; ++p) {
            if (*p == '\n') scr_newline(1);
            else put_char(*p);
        }
    });
}

void scr_putn(int16_t n, const char* s, uint16_t to_screen) {
    int16_t i = 0;
    if (s != nullptr) {
        for (; i < n && s[i] != '\0'; ++i) scr_putc(s[i], to_screen);
    }
    // The padding is part of the field and takes its attribute.
    for (; i < n; ++i) scr_putc(' ', to_screen);
}

void scr_putn_hl(int16_t n, const char* s) {
    if (s == nullptr) return;
    in_highlight([n, s] {
        for (int16_t i = 0; i < n && s[i] != '\0'; ++i) put_char(s[i]);
    });
}

void scr_recolour(int16_t n) {
    if (!direct()) return;
    if (n <= 0) n = 1;
    for (int16_t i = 0; i < n; ++i)
        set_cell_attr(cursor_cell() + static_cast<uint32_t>(i), attr_selector);
}

void scr_newline(uint16_t to_screen) {
    if (!to_screen) {
        list_write("\n", 1);
        return;
    }
    uint16_t row = static_cast<uint16_t>(cursor_ofs / (2u * screen_cols));
    cursor_ofs = static_cast<uint16_t>(2u * (row + 1u) * screen_cols);
    if (!direct()) {
        // After a full row the modelled console is already on the next
        // row: the new line leaves an empty row there, on the terminal too.
        settle_wrap();
        plat::dos_write_char('\n');
    }
    tty_wrap_pending = false;
    scr_make_room(0);
}

void scr_cr() {
    CursorPos pos = scr_cursor_pos();
    cursor_ofs = static_cast<uint16_t>(2u * pos.row * screen_cols);
    if (direct()) return;
    // After a full row the layer's cursor is already at the start of the
    // next row.
    if (tty_wrap_pending) settle_wrap();
    else plat::dos_write_char('\r');
}

void scr_goto(int16_t col, int16_t row, uint16_t flag) {
    if (!flag) return;
    uint16_t r = static_cast<uint16_t>(row);
    uint16_t c = static_cast<uint16_t>(col);
    if (r >= screen_rows) r = static_cast<uint16_t>(screen_rows - 1);
    cursor_ofs = static_cast<uint16_t>(2u * (static_cast<uint32_t>(r) * screen_cols + c));
    tty_wrap_pending = false;
    if (!direct()) {
        char seq[32];
        std::snprintf(seq, sizeof seq, "\x1b[%u;%uH", static_cast<unsigned>(r + 1u),
                      static_cast<unsigned>(static_cast<uint16_t>(c + 1u)));
        ansi_send(seq);
    }
}

void scr_clear_rows(int16_t first, int16_t last) {
    for (int32_t row = first; row <= last; ++row) {
        if (row < 0 || row >= screen_rows) continue;
        scr_goto(0, static_cast<int16_t>(row));
        scr_clear_eol(1);
    }
    scr_goto(0, first);
}

CursorPos scr_cursor_pos() {
    uint32_t row_bytes = 2u * screen_cols;
    CursorPos pos;
    pos.row = static_cast<uint16_t>(cursor_ofs / row_bytes);
    pos.col = static_cast<uint16_t>((cursor_ofs % row_bytes) / 2u);
    return pos;
}

void scr_msg_line() {
    CursorPos pos = scr_cursor_pos();
    if (pos.row >= msg_row) msg_row = static_cast<uint16_t>(pos.row + (pos.col != 0 ? 1 : 0));
    scr_make_room(static_cast<int16_t>(screen_cols));
    scr_goto(0, static_cast<int16_t>(msg_row));
}

void scr_beep() {
    if (alarm_off) return;
    plat::stdout_write("\a", 1);
}

uint16_t scr_message(const char* msg, uint16_t flags) {
    scr_drop_held_message();
    below_menu_used = 1;
    if (!(flags & MSG_NO_ALARM)) scr_beep();
    if (flags & MSG_LAST_ROW) {
        scr_make_room(static_cast<int16_t>(screen_cols - 1));
        scr_goto(0, static_cast<int16_t>(screen_rows - 1));
    } else if (!(flags & MSG_NO_NEWLINE)) {
        scr_msg_line();
        msg_row = static_cast<uint16_t>(msg_row + 1);
    }
    scr_puts_hl(msg);
    scr_clear_eol(1);
    if (flags & MSG_NO_WAIT) {
        if (msg != nullptr) scr_hold_text(msg);
        return 0;
    }
    scr_puts_hl(" - hit any key");
    uint16_t key = get_key();
    if (key == KEY_CTRL_C) break_request = 1;
    if (flags & MSG_LAST_ROW) return key;
    scr_newline(1);
    return key;
}

void scr_show_held_message() {
    if (held_message[0] == '\0' || !held_covered) return;
    held_covered = false;
    // The message's rows: its lines, each wrapped short of the last column
    // so that no row scrolls the screen.
    const size_t width = screen_cols > 1 ? screen_cols - 1u : 1u;
    size_t n_rows = 1;
    for (size_t i = 0, col = 0; held_message[i] != '\0'; ++i) {
        if (held_message[i] == '\n' || col == width) {
            ++n_rows;
            col = held_message[i] == '\n' ? 0 : 1;
        } else {
            ++col;
        }
    }
    // On the bottom rows, or just above the cursor when it waits there; the
    // first rows of a message taller than that are left out.
    const CursorPos cursor = scr_cursor_pos();
    size_t bottom = screen_rows;  // one past the last row used
    if (cursor.row + n_rows >= bottom && cursor.row >= n_rows) bottom = cursor.row;
    const size_t skip = n_rows > bottom ? n_rows - bottom : 0;
    const uint16_t role = last_role;
    char line[NUM_BUF_SIZE];
    size_t row = 0, len = 0;
    auto put_row = [&] {
        if (row >= skip) {
            line[len] = '\0';
            scr_goto(0, static_cast<int16_t>(bottom - n_rows + row));
            scr_puts_hl(line);
            scr_clear_eol(1);
        }
        ++row;
        len = 0;
    };
    for (size_t i = 0; held_message[i] != '\0'; ++i) {
        if (held_message[i] == '\n') {
            put_row();
            continue;
        }
        if (len == width) put_row();
        line[len++] = held_message[i];
    }
    put_row();
    below_menu_used = 1;
    scr_set_role(role);
    scr_goto(static_cast<int16_t>(cursor.col), static_cast<int16_t>(cursor.row));
}

void scr_hold_text(const char* text) {
    while (*text == '\n') ++text;
    std::snprintf(held_message, sizeof held_message, "%s", text);
    held_covered = false;
}

void scr_drop_held_message() {
    held_message[0] = '\0';
    held_covered = false;
}

int16_t scr_print_long(int32_t v, int16_t width, uint16_t to_screen) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(v));
    // Only left padding for longs.
    return put_number(digits, width > 0 ? width : 0, to_screen);
}

int16_t scr_print_int(int16_t v, int16_t width, uint16_t to_screen) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(v));
    return put_number(digits, width, to_screen);
}

void scr_puts_nl(const char* s, uint16_t to_screen) {
    scr_puts(s, to_screen);
    scr_newline(to_screen);
}

void scr_set_role(uint16_t role) {
    if (role > ROLE_SELECTOR) role = ROLE_NORMAL;
    last_role = role;
    if (direct()) {
        cur_attr = role_attr(role);
        return;
    }
    unsigned style = colour_table.style[role] & 3u;
    unsigned a = style, b = style;
    if (style == 2) a = b = 5;
    if (style == 3) {
        a = 1;
        b = 5;
    }
    char seq[48];
    std::snprintf(seq, sizeof seq, "\x1b[0;%u;%u;3%u;4%u;5%um", a, b,
                  static_cast<unsigned>(colour_table.fg[role] & 7u),
                  static_cast<unsigned>(colour_table.bg[role] & 7u),
                  static_cast<unsigned>(colour_table.fg[COLOUR_BORDER] & 7u));
    ansi_send(seq);
}

uint8_t scr_role_attr(uint16_t entry) {
    if (entry > COLOUR_BORDER) entry = ROLE_NORMAL;
    unsigned attr =
        colour_bits[colour_table.fg[entry] & 7u] + 16u * colour_bits[colour_table.bg[entry] & 7u];
    switch (colour_table.style[entry] & 3u) {
        case 1: attr += 0x08; break;
        case 2: attr += 0x80; break;
        case 3: attr += 0x88; break;
        default: break;
    }
    return static_cast<uint8_t>(attr);
}

void scr_apply_colours(uint16_t flag) {
    attr_normal = scr_role_attr(ROLE_NORMAL);
    cur_attr = attr_normal;
    attr_highlight = scr_role_attr(ROLE_HIGHLIGHT);
    attr_status = scr_role_attr(ROLE_STATUS);
    attr_selector = scr_role_attr(ROLE_SELECTOR);
    blank_cell = static_cast<uint16_t>(attr_normal * 256 + 0x20);
    switch (cur_method) {
        case METHOD_DOS:
            if (flag) {
                char seq[16];
                std::snprintf(seq, sizeof seq, "\x1b[=%uh", static_cast<unsigned>(use_colour + 2u));
                ansi_send(seq);
            }
            break;
        case METHOD_MDA: break;
        case METHOD_CGA:
            cga_mode_on = static_cast<uint16_t>(0x2D - 4 * use_colour);
            plat::port_out(CGA_COLOUR_PORT,
                           static_cast<uint8_t>(scr_role_attr(COLOUR_BORDER) + 0x30));
            plat::port_out(CGA_MODE_PORT, static_cast<uint8_t>(cga_mode_on));
            break;
        default:
            // Reading the input status resets the attribute controller's
            // index/data flip-flop; 0x31 is the overscan register with
            // palette access left on.
            plat::port_in(use_colour ? COLOUR_STATUS_PORT : MONO_STATUS_PORT);
            plat::port_out(ATTR_CONTROLLER_PORT, 0x31);
            plat::port_out(
                ATTR_CONTROLLER_PORT,
                static_cast<uint8_t>(colour_bits[colour_table.fg[COLOUR_BORDER] & 7u] +
                                     8u * colour_bits[colour_table.bg[COLOUR_BORDER] & 7u]));
            break;
    }
}

void display_setup(uint16_t* m) {
    if (*m == METHOD_NOT_SET) {
        cga_mode_off = 0x01;
        cga_mode_on = 0x2D;
        startup_method = METHOD_DOS;
        const char* env = std::getenv("KRVDISP");
        if (env != nullptr) {
            switch (*env) {
                case 'C':
                case 'c': startup_method = METHOD_CGA; break;
                case 'E':
                case 'e': startup_method = METHOD_EGA; break;
                case 'M':
                case 'm': startup_method = METHOD_MDA; break;
                case 'V':
                case 'v': startup_method = METHOD_VGA; break;
                default: break;
            }
        }
        startup_seg = method_seg[startup_method];
        *m = startup_method;
    }
    // A method number from outside (a damaged configuration) cannot index
    // past the segment table.
    if (*m > METHOD_VGA) *m = startup_method;
    menu_method = cur_method = *m;

    // A zero size would divide by zero; the cursor offset must fit its 16
    // bits, so a screen of more than 32767 cells keeps the size in force.
    uint16_t rows = screen_height != 0 ? screen_height : 25;
    uint16_t cols = screen_width != 0 ? screen_width : 80;
    if (static_cast<uint32_t>(rows) * cols > 32767u) {
        rows = setup_rows;
        cols = setup_cols;
    }
    // The configured size stays what it is (and what a save writes); a
    // smaller terminal gives the screen its rows and columns for the run.
    screen_height = setup_rows = rows;
    screen_width = setup_cols = cols;
    fitted_size(&screen_rows, &screen_cols);
    text_seg = method_seg[cur_method];
    centre_col = static_cast<uint16_t>(screen_cols / 2);
    plat::video_configure(screen_rows, screen_cols);
    plat::video_set_direct(cur_method != METHOD_DOS);
    plat::terminal_expect_size(setup_rows, setup_cols);
    plat::set_resize_handler(fit_to_terminal);

    if (size_call_on && size_call_ax) {
        plat::bios_int10(static_cast<uint16_t>(use_colour + 2));
        plat::bios_int10(size_call_ax);
    }
    scr_apply_colours(1);
    scr_set_role(ROLE_NORMAL);
}

void display_restore() {
    set_raw_mode(2);
    uint16_t saved_method = cur_method;
    uint16_t saved_seg = text_seg;
    cur_method = startup_method;
    text_seg = startup_seg;
    if (size_call_on && exit_call_ax) {
        plat::bios_int10(static_cast<uint16_t>(use_colour + 2));
        plat::bios_int10(exit_call_ax);
    }
    scr_apply_colours(1);
    cur_method = saved_method;
    text_seg = saved_seg;
    if (cur_method == METHOD_DOS) {
        // The terminal's own colours, so that the clear below leaves a
        // plain screen for what runs next.
        ansi_send("\x1b[0m");
    }
    scr_clear(1);
    plat::video_hand_back();
}

void buf_insert_char(char* buf, char c, int16_t pos, int16_t len) {
    if (pos < 0 || len <= 0 || pos >= len) return;
    int count = len - 1 - pos;
    if (count > 0) std::memmove(buf + pos + 1, buf + pos, static_cast<size_t>(count));
    buf[pos] = c;
    buf[len] = '\0';
}

}  // namespace krv
