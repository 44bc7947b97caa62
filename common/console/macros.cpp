// Keyboard macros (see macros.h): the 26 macro texts, their listing and
// the full-screen macro editor.
#include "console/macros.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"

namespace krv {

constinit MacrosState macros_state;

void reset_macros_state() { macros_state = MacrosState{}; }
const char* const macro_key_name = "Alt";
int (*macro_save_hook)() = nullptr;

namespace {

// Letter n stands in column n / 9, row n % 9, so the 26 letters fill two columns of nine and one
// of eight.
constexpr int MACRO_ROWS = 9;        // letters per column of the listing
constexpr int MACRO_COL_WIDTH = 26;  // " A: " and a 22-cell field
constexpr int16_t LIST_ROW = 2;
constexpr int16_t ASK_ROW = 12;
constexpr int16_t ASK_COL = 54;
constexpr int16_t ENTRY_ROW = 14;

// A macro as a 22-cell field in the highlight role.
void put_macro_field(int letter) {
    // The role in force is put back afterwards, so the labels and text that follow are not
    // highlighted.
    uint16_t role = last_role;
    scr_set_role(ROLE_HIGHLIGHT);
    scr_putn(MACRO_LEN, macro_table[letter]);
    scr_set_role(role);
}

void put_macro_cell(int letter) {
    char label[5] = {' ', static_cast<char>('A' + letter), ':', ' ', '\0'};
    scr_puts(label);
    put_macro_field(letter);
}

}  // namespace

// Prints from the cursor down, so the caller positions it first; row 0 shows A, J and S.
void show_macros() {
    for (int i = 0; i < MACRO_ROWS - 1; ++i) {
        put_macro_cell(i);
        put_macro_cell(i + MACRO_ROWS);
        put_macro_cell(i + 2 * MACRO_ROWS);
        scr_clear_eol();
        scr_newline();
    }
    put_macro_cell(MACRO_ROWS - 1);
    put_macro_cell(2 * MACRO_ROWS - 1);
    scr_clear_eol();
    scr_newline();
    scr_clear_eol();
}

// Mode 0 empties the table in memory without saving, 2 only lists it, and other values run the
// editor.
void edit_macros(uint16_t mode) {
    if (mode == 0) {
        std::memset(macro_table, 0, sizeof macro_table);
        return;
    }
    if (mode == 2) {
        scr_goto(0, ENTRY_ROW);
        show_macros();
        return;
    }

    scr_clear();
    scr_goto(22, 0);
    std::snprintf(num_buf, NUM_BUF_SIZE, "Keyboard macros (with %s key)", macro_key_name);
    scr_puts_hl(num_buf);
    scr_goto(0, LIST_ROW);
    show_macros();
    scr_goto(1, ASK_ROW);
    scr_puts("Hit ");
    scr_puts(macro_key_name);
    scr_puts("+key to be changed, or any other to continue: ");

    bool changed = false;
    for (;;) {
        uint16_t n = alt_letter(get_key());
        if (n == 0xFFFF) break;
        char letter[2] = {static_cast<char>('A' + n), '\0'};
        scr_goto(1, ENTRY_ROW);
        scr_puts("Enter string for ");
        scr_puts(macro_key_name);
        scr_puts("-");
        scr_puts(letter);
        scr_puts(": ");
        scr_clear_eol();
        char* text = getname(MACRO_LEN, 0, macro_table[n]);
        // Tested before text, because null also stands for an empty answer; a cancelled edit must
        // leave the macro as it was.
        if (edit_aborted) continue;
        if (text != nullptr) {
            std::strncpy(macro_table[n], text, MACRO_LEN);
            // strncpy writes no terminator when the text fills all MACRO_LEN characters.
            macro_table[n][MACRO_LEN] = '\0';
            std::free(text);
        } else {
            macro_table[n][0] = '\0';
        }
        changed = true;
        // The 4 skips the " A: " label: N (13) is redrawn at column 26 * 1 + 4 = 30, row 4 + 2 =
        // 6.
        scr_goto(static_cast<int16_t>(MACRO_COL_WIDTH * (n / MACRO_ROWS) + 4),
                 static_cast<int16_t>(n % MACRO_ROWS + LIST_ROW));
        put_macro_field(n);
        scr_clear_rows(13, static_cast<int16_t>(screen_rows - 1));
        // Column 54 is just after the question, as long as macro_key_name has three characters.
        scr_goto(ASK_COL, ASK_ROW);
    }

    if (changed) {
        scr_clear_rows(ENTRY_ROW, ENTRY_ROW);
        scr_puts("Save configuration file (Y/N)? ");
        // Asked once for all changes; without a hook, a yes saves nothing.
        if (ask_yes_no(-1) == 1 && macro_save_hook != nullptr) macro_save_hook();
    }
}

}  // namespace krv
