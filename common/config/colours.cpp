// The colour editor. The cursor rows follow the rows drawn: in method
// "DOS" the selector bar row is not shown, so the border row stands
// directly below the status row and is reached from it with Down. The
// border cannot blink: its style is brought back to none or bold before
// its row is drawn, and it has no background.
#include "config/colours.h"

#include "console/keys.h"
#include "console/screen.h"

namespace krv {

const char* const colour_style_names[4] = {"none", "bold", "blink", "bold+blink"};
const char* const colour_names[8] = {"black", "red",     "green", "yellow",
                                     "blue",  "magenta", "cyan",  "white"};
const char* const colour_row_labels[COLOUR_ENTRIES] = {
    "  Normal text  ", "  Highlights   ", "  Status info  ", "  Selector bar ", "  Border color ",
};

namespace {

// Column numbers of the cursor, which also index HIGHEST; value_at() takes anything but the first
// two as the background.
constexpr int COL_STYLE = 0, COL_FG = 1, COL_BG = 2;
// Highest value of each column: the last index of colour_style_names for the style, of
// colour_names for the two colours.
constexpr uint16_t HIGHEST[3] = {3, 7, 7};

// Hands out the table cell itself, so a change made through the pointer is in colour_table at
// once.
uint16_t* value_at(int entry, int col) {
    switch (col) {
        case COL_STYLE: return &colour_table.style[entry];
        case COL_FG: return &colour_table.fg[entry];
        default: return &colour_table.bg[entry];
    }
}

void draw_row(int entry, int screen_row) {
    if (entry == COLOUR_BORDER) {
        uint16_t& style = colour_table.style[COLOUR_BORDER];
        // Dropping blink turns 2 into 0 and 3 into 1. For the border, + on bold (1) stores 2,
        // which is back at 0 when the row is drawn, and - on none (0) stores 3, which becomes 1:
        // both keys just switch between none and bold.
        if (style == 2) style = 0;
        if (style == 3) style = 1;
    }
    scr_goto(0, static_cast<int16_t>(screen_row));
    // Entry numbers other than the border's serve directly as screen roles.
    scr_set_role(static_cast<uint16_t>(entry == COLOUR_BORDER ? ROLE_NORMAL : entry));
    scr_puts(colour_row_labels[entry]);
    scr_set_role(ROLE_NORMAL);
    scr_spaces(4);
    // The masks keep the lookups inside the name tables even if a cell holds a larger value.
    scr_putn(12, colour_style_names[colour_table.style[entry] & 3]);
    scr_putn(12, colour_names[colour_table.fg[entry] & 7]);
    if (entry != COLOUR_BORDER) scr_putn(10, colour_names[colour_table.bg[entry] & 7]);
}

}  // namespace

int colour_rows(uint16_t method, int out[COLOUR_ENTRIES]) {
    int n = 0;
    out[n++] = ROLE_NORMAL;
    out[n++] = ROLE_HIGHLIGHT;
    out[n++] = ROLE_STATUS;
    if (method != METHOD_DOS) out[n++] = ROLE_SELECTOR;
    if (method != METHOD_MDA) out[n++] = COLOUR_BORDER;
    return n;
}

void colour_editor() {
    display_setup(&menu_method);
    scr_set_role(ROLE_NORMAL);
    scr_clear(1);
    scr_puts(
        "Use + and - keys to cycle forward and backward through colors,\n"
        "cursor arrow keys to select which item is to be changed, and ENTER\n"
        "when done.  On a monochrome system, blue on black will give underline.");
    scr_newline();
    scr_goto(COLOUR_FIRST_COL, 5);
    scr_puts("Attribute   Foreground  Background");
    scr_newline();

    int rows[COLOUR_ENTRIES];
    const int count = colour_rows(cur_method, rows);
    int c = 0, r = 0;
    for (;;) {
        // Every key but Enter leads back here, so a value just changed is applied before the rows
        // are redrawn.
        scr_apply_colours(0);
        for (int i = 0; i < count; ++i) draw_row(rows[i], COLOUR_FIRST_ROW + i);
        scr_goto(static_cast<int16_t>(COLOUR_COL_STEP * c + COLOUR_FIRST_COL),
                 static_cast<int16_t>(r + COLOUR_FIRST_ROW));
        scr_recolour(10);

        const uint16_t key = get_key();
        uint16_t* value = value_at(rows[r], c);
        const uint16_t top = HIGHEST[c];
        int nc = c, nr = r;
        switch (key) {
            // There is no cancel: the changes are already in colour_table.
            case KEY_ENTER: scr_goto(0, 12); return;
            case KEY_SPACE:
            // Wraps from the top to 0, a style from 3 to 0; >= also brings an out-of-range value
            // back.
            case '+': *value = static_cast<uint16_t>(*value >= top ? 0 : *value + 1); continue;
            // Wraps from 0 to the top; a value above the top also becomes the top.
            case '-':
                *value = static_cast<uint16_t>(*value == 0 || *value > top ? top : *value - 1);
                continue;
            case KEY_HOME:
                nc = 0;
                nr = 0;
                break;
            case KEY_UP:
                if (nr > 0) --nr;
                break;
            case KEY_DOWN:
                if (nr < count - 1) ++nr;
                break;
            case KEY_LEFT:
                if (nc > 0) --nc;
                break;
            case KEY_RIGHT:
                if (nc < COL_BG) ++nc;
                break;
            default: scr_beep(); continue;
        }
        // Refuses the whole move, as c and r are not yet set: Down in the background column stays
        // on the row above the border, and Right stops at the border's foreground.
        if (nc == COL_BG && rows[nr] == COLOUR_BORDER) continue;  // the border has no background
        c = nc;
        r = nr;
    }
}

}  // namespace krv
