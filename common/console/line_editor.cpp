// The line editor and the prompts built on it. edit_line keeps the text,
// its length and the cursor index; the screen shows the text from (col,
// row) and is rewritten only from the place that changed.
#include "console/line_editor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/keys.h"
#include "console/macros.h"
#include "console/screen.h"

namespace krv {

constinit LineEditorState line_editor_state;

void reset_line_editor_state() { line_editor_state = LineEditorState{}; }

namespace {

bool is_delimiter(char c) { return c != 0 && std::strchr(word_delimiters, c) != nullptr; }

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A field that would run past the last cell of the screen is moved up by
// scrolling first (a new line from the last row scrolls in every method),
// so that the row we draw on is still the field's row after the text has
// been written.
void make_field_room(int16_t col, int16_t& row, int16_t len) {
    const long cells = static_cast<long>(screen_rows) * screen_cols;
    while (row > 0 && static_cast<long>(row) * screen_cols + col + len >= cells) {
        scr_goto(0, static_cast<int16_t>(screen_rows - 1));
        scr_newline();
        --row;
    }
}

// Rewrites the text from index from to its end, followed by one blank
// (the cell a removed character leaves behind).
void redraw_tail(const char* str, int16_t col, int16_t row, int16_t from, bool blank_after) {
    scr_goto(static_cast<int16_t>(col + from), row);
    scr_puts(str + from);
    if (blank_after) scr_putc(' ');
}

}  // namespace

uint16_t edit_line(int16_t len, int16_t col, int16_t row, char* str, uint16_t flags) {
    edit_aborted = 0;
    if (len < 0) len = 0;
    if (col < 0) {
        const CursorPos pos = scr_cursor_pos();
        col = static_cast<int16_t>(pos.col);
        row = static_cast<int16_t>(pos.row);
    }
    int16_t n = static_cast<int16_t>(std::strlen(str));
    if (n > len) {  // a longer text is cut, never grown
        str[len] = 0;
        n = len;
    }
    int16_t c = (flags & EDIT_AT_END) ? n : 0;
    bool blanked = false;
    const bool edges = (flags & EDIT_EDGES) != 0;

    if (row >= static_cast<int16_t>(screen_rows)) row = static_cast<int16_t>(screen_rows - 1);
    make_field_room(col, row, len);
    scr_goto(col, row);
    scr_puts(str);

    for (;;) {
        scr_goto(static_cast<int16_t>(col + c), row);
        uint16_t key = get_key();
        if (flags & EDIT_UPPER) {
            key = static_cast<uint16_t>(
                (key & 0xFF00) | static_cast<uint8_t>(upper_ascii(static_cast<char>(key & 0xFF))));
        }
        switch (key) {
            case KEY_ENTER:
            case KEY_LINEFEED: scr_newline(); return KEY_ENTER;
            case KEY_CTRL_R: return KEY_CTRL_R;
            case KEY_ESC: edit_aborted = 1; return KEY_ESC;
            case KEY_HOME:
                if (edges && c == 0) return key;
                c = 0;
                continue;
            case KEY_LEFT:
                if (edges && c == 0) return key;
                if (c > 0) --c;
                continue;
            case KEY_RIGHT:
                if (edges && c == n) return key;
                if (c < n) ++c;
                continue;
            case KEY_END:
                if (edges && c == n) return key;
                c = n;
                continue;
            case KEY_UP:
            case KEY_DOWN:
                if (edges) return key;
                scr_beep();
                continue;
            case KEY_CTRL_LEFT:
                if (edges && c == 0) return key;
                if (c > 0) --c;
                while (c > 0 && is_delimiter(str[c])) --c;
                while (c > 0 && !is_delimiter(str[c])) --c;
                continue;
            case KEY_CTRL_RIGHT:
                if (edges && c == n) return key;
                while (c < n && is_delimiter(str[c])) ++c;
                while (c < n && !is_delimiter(str[c])) ++c;
                if (c < n) ++c;
                continue;
            case KEY_CTRL_END:
                scr_spaces(static_cast<int16_t>(n - c));
                str[c] = 0;
                n = c;
                continue;
            case KEY_INS:
                insert_mode ^= 1;
                show_insert_state(insert_mode, static_cast<int16_t>(col + c), row);
                continue;
            case KEY_DEL:
                if (c < n) {
                    std::memmove(str + c, str + c + 1, static_cast<size_t>(n - c));
                    --n;
                    redraw_tail(str, col, row, c, true);
                }
                continue;
            case KEY_BACKSPACE:
                if (c > 0) {
                    std::memmove(str + c - 1, str + c, static_cast<size_t>(n - c + 1));
                    --n;
                    --c;
                    redraw_tail(str, col, row, c, true);
                }
                continue;
            default: break;
        }

        // Any other key. A placeholder shown in an empty field goes away
        // at the first such key.
        if ((flags & EDIT_BLANK_FIRST) && !blanked && n == 0) {
            blanked = true;
            scr_goto(col, row);
            scr_spaces(len);
            scr_goto(static_cast<int16_t>(col + c), row);
        }
        const uint8_t low = static_cast<uint8_t>(key & 0xFF);
        if (low >= 0x20) {
            if (c > len - 1) {
                scr_beep();
                continue;
            }
            const char ch = static_cast<char>(low);
            if (insert_mode) {
                buf_insert_char(str, ch, c, len);
                if (n < len) ++n;
                str[n] = 0;
                redraw_tail(str, col, row, c, false);
            } else {
                if (c == n) {
                    str[c + 1] = 0;
                    ++n;
                }
                str[c] = ch;
                scr_putc(ch);
            }
            ++c;
            continue;
        }
        if (low == 0) {  // an extended key
            if (flags & EDIT_RETURN_EXT) return key;
            const uint16_t letter = alt_letter(key);
            if ((flags & EDIT_MACROS) && letter != 0xFFFF) {
                const char* macro = macro_table[letter];
                while (*macro && n < len) {
                    str[n++] = (flags & EDIT_UPPER) ? upper_ascii(*macro) : *macro;
                    ++macro;
                }
                str[n] = 0;
                c = n;
                scr_goto(col, row);
                scr_puts(str);
                continue;
            }
            if (flags & EDIT_ALARM) {
                scr_beep();
                continue;
            }
            return key;
        }
        // Another control code.
        if (flags & EDIT_ALARM) {
            scr_beep();
            continue;
        }
        return low;
    }
}

void show_insert_state(uint16_t on, int16_t col, int16_t row) {
    const uint16_t role = last_role;
    scr_set_role(ROLE_STATUS);
    scr_goto(static_cast<int16_t>(screen_cols - 13), static_cast<int16_t>(screen_rows - 1));
    scr_puts(on ? " INSERT  ON " : " INSERT OFF ");
    scr_set_role(role);
    scr_goto(col, row);
}

char* getname(int16_t len, uint16_t upper, const char* dflt) {
    below_menu_used = 1;
    if (len < 0) len = 0;
    char* text = static_cast<char*>(std::calloc(static_cast<size_t>(len) + 1, 1));
    if (text == nullptr) {
        scr_message("Out of memory in getname", 0);
        edit_aborted = 1;
        return nullptr;
    }
    if (dflt != nullptr) std::strncpy(text, dflt, static_cast<size_t>(len));
    text[len] = 0;
    const uint16_t key =
        edit_line(len, -1, 0, text, static_cast<uint16_t>(EDIT_PROMPT + 2 * (upper ? 1 : 0)));
    if (key == KEY_ESC) {
        if (screen_cols < 24 || scr_cursor_pos().col > screen_cols - 24) scr_newline();
        scr_puts("*** Command aborted ***");
        scr_newline();
        text[0] = 0;
    }
    if (text[0] == 0) {
        std::free(text);
        return nullptr;
    }
    return text;
}

bool read_number(int64_t* value, int16_t width) {
    number_error = 0;
    if (width < 0) width = 0;
    std::vector<char> text(static_cast<size_t>(width) + 1, 0);
    // Esc cancels: whatever was typed, no number.
    if (edit_line(width, -1, 0, text.data(), EDIT_PROMPT) == KEY_ESC) return false;
    // Blanks, an optional sign and digits, as "%ld" reads them.
    char* end = nullptr;
    const long long v = std::strtoll(text.data(), &end, 10);
    if (end != text.data()) {
        *value = v;
        return true;
    }
    if (text[0] != 0) {
        scr_beep();
        number_error = 1;
    }
    return false;
}

int32_t get_number(int32_t dflt, int16_t width) {
    int64_t value = 0;
    if (!read_number(&value, width)) return dflt;
    // The value is kept within 32 bits.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace krv
