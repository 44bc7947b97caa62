// HALVER's marking screen: every volume label in columns 13 characters
// wide, filled column by column over all rows but the last, which holds
// the help line. Marked volumes (those for the second output) show in the
// highlight role. The cursor is a column c and a row r on the current
// screen; the volume under it is display_order[first + c * L + r].
//
// Only the screen routines are used, so the screen works the same in
// method 0 and in the direct methods, on any configured size.
#include <cstdlib>
#include <cstring>

#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "console/sort.h"
#include "halver.h"

namespace halver {

using namespace krv;

HalverState halver_state;

// free accepts null, so this also works before the tables are allocated, and a second call does no
// harm because the pointers are null again. The state is assigned in place, so the references
// n_volumes, vol_table and the others stay bound to it.
void reset_halver_state() {
    std::free(vol_table);
    std::free(display_order);
    std::free(half_mark);
    halver_state = HalverState{};
}

namespace {

constexpr int CELL_WIDTH = 13;
constexpr char HELP_LINE[] =
    "space - toggle mark, arrows or PgUp/PgDn - move, S - sort, W - write, A - abort";
constexpr char SORT_PROMPT[] =
    "\nEnter sort option, 0 = volume name\n"
    "                   1 = decreasing free space\n"
    "                   2 = date indexed, most recent first\n"
    "                   3 = numeric volume name: 0";

int16_t by_label(const DiskEntry& a, const DiskEntry& b) {
    int r = strncmp(a.label, b.label, DB_LABEL_FIELD);
    return static_cast<int16_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

// The sorted items are volume indexes, so vol_table and half_mark stay where they are and a mark
// keeps belonging to its volume in any order. Ties of the chosen key fall through to the label.
int16_t compare_volumes(const uint16_t* x, const uint16_t* y) {
    const DiskEntry& a = vol_table[*x];
    const DiskEntry& b = vol_table[*y];
    switch (sort_option) {
        case 1:
            // The values are compared and not subtracted, since a difference of byte counts could
            // overflow the int16_t result.
            if (a.free_bytes != b.free_bytes) return a.free_bytes > b.free_bytes ? -1 : 1;
            break;
        case 2: {
            // Dates compare as signed 16-bit numbers: 0xFFFF becomes -1 and so sorts behind 0 in
            // this descending order.
            const auto da = static_cast<int16_t>(a.date_indexed);
            const auto db = static_cast<int16_t>(b.date_indexed);
            if (da != db) return da > db ? -1 : 1;
            break;
        }
        case 3: {
            const int32_t na = first_number(a.label);
            const int32_t nb = first_number(b.label);
            if (na != nb) return na < nb ? -1 : 1;
            break;
        }
        default: break;
    }
    return by_label(a, b);
}

// The screen in cells: K columns of L rows, M = K * L volumes from first.
struct Screen {
    int cols;  // K
    int rows;  // L
    uint32_t first = 0;
    int c = 0;  // cursor column
    int r = 0;  // cursor row

    // One row is kept back for the help line. With 80 columns and 25 rows this gives 80 / 13 = 6
    // columns of 24 rows, 144 volumes a screen. At least one cell remains on the smallest screen,
    // so the divisions by rows stay valid.
    Screen()
        : cols(screen_cols / CELL_WIDTH > 0 ? screen_cols / CELL_WIDTH : 1),
          rows(screen_rows > 1 ? screen_rows - 1 : 1) {}

    uint32_t per_screen() const { return static_cast<uint32_t>(cols) * rows; }
    uint32_t pos(int col, int row) const { return first + static_cast<uint32_t>(col) * rows + row; }
    // The range tests come before pos, which converts to unsigned and would turn a negative column
    // or row into a huge position.
    bool valid(int col, int row) const {
        return col >= 0 && col < cols && row >= 0 && row < rows && pos(col, row) < n_volumes;
    }
    // Volumes shown on this screen.
    uint32_t shown() const {
        // Needs first <= n_volumes, or the unsigned difference would wrap. PgDn keeps to this by
        // moving on only while a volume exists on the next screen.
        uint32_t left = n_volumes - first;
        return left < per_screen() ? left : per_screen();
    }
    int lowest_row(int col) const {
        int row = rows - 1;
        while (row > 0 && !valid(col, row)) --row;
        return row;
    }
    int rightmost_col(int row) const {
        int col = cols - 1;
        while (col > 0 && !valid(col, row)) --col;
        return col;
    }
    // Columns fill from top to bottom, so the quotient is the column: 50 volumes in rows of 24
    // give last = 49, column 2, row 1. An empty list gives cell 0, 0.
    void to_last_cell() {
        uint32_t n = shown();
        uint32_t last = n > 0 ? n - 1 : 0;
        c = static_cast<int>(last / rows);
        r = static_cast<int>(last % rows);
    }

    void draw_cell(int col, int row) const;
    void draw() const;
    void sort_dialogue();
};

// The caller must have checked the cell with valid, since display_order is read without a test.
// The role goes back to normal so that later output is not highlighted.
void Screen::draw_cell(int col, int row) const {
    const uint16_t u = display_order[pos(col, row)];
    char text[DB_LABEL_FIELD];
    label_padded(vol_table[u], text);
    int width = screen_cols - CELL_WIDTH * col;
    if (width > DB_LABEL_MAX) width = DB_LABEL_MAX;
    scr_goto(static_cast<int16_t>(CELL_WIDTH * col), static_cast<int16_t>(row));
    scr_set_role(half_mark[u] ? ROLE_HIGHLIGHT : ROLE_NORMAL);
    scr_putn(static_cast<int16_t>(width), text);
    scr_set_role(ROLE_NORMAL);
}

void Screen::draw() const {
    scr_clear();
    for (int col = 0; col < cols; ++col)
        for (int row = 0; row < rows && valid(col, row); ++row) draw_cell(col, row);
    // The help line is cut to the row, so that a narrow screen does not
    // scroll the list away.
    snprintf(num_buf, NUM_BUF_SIZE, "%.*s", screen_cols > 1 ? screen_cols - 1 : 1, HELP_LINE);
    scr_message(num_buf, MSG_LAST_ROW | MSG_NO_ALARM | MSG_NO_WAIT);
}

// Asks again until the option is 0 to 3, then returns to the first screen. The cursor cell is
// kept: the first screen shows at least as many volumes as a later one, so a cell that was valid
// stays valid.
void Screen::sort_dialogue() {
    int32_t option;
    do {
        int first_row = screen_rows >= 6 ? screen_rows - 6 : 0;
        scr_clear_rows(static_cast<int16_t>(first_row), static_cast<int16_t>(screen_rows - 1));
        scr_puts_hl(SORT_PROMPT);
        scr_spaces(-1);
        option = get_number(0, 1);
    } while (option < 0 || option > 3);
    sort_option = static_cast<uint16_t>(option);
    sort_volumes();
    first = 0;
    draw();
}

}  // namespace

void sort_volumes() {
    scr_puts("Sorting...");
    // Starting from the input order makes the result depend on sort_option alone and not on the
    // order shown before.
    for (uint32_t i = 0; i < n_volumes; ++i) display_order[i] = static_cast<uint16_t>(i);
    krv::qsort(display_order, n_volumes, compare_volumes);
}

// The three tables must already hold n_volumes entries each. The result is left in half_mark,
// indexed by volume.
MarkResult mark_volumes() {
    sort_option = 0;
    sort_volumes();
    for (uint32_t i = 0; i < n_volumes; ++i) half_mark[i] = 0;
    Screen s;
    s.draw();
    for (;;) {
        scr_goto(static_cast<int16_t>(CELL_WIDTH * s.c), static_cast<int16_t>(s.r));
        const uint16_t key = get_key();
        switch (key) {
            case KEY_HOME: s.c = s.r = 0; break;
            case KEY_UP: s.r = s.r > 0 ? s.r - 1 : s.lowest_row(s.c); break;
            case KEY_DOWN: s.r = s.valid(s.c, s.r + 1) ? s.r + 1 : 0; break;
            case KEY_LEFT: s.c = s.c > 0 ? s.c - 1 : s.rightmost_col(s.r); break;
            // Wrapping to column 0 keeps the row, which is filled there if it is filled in any
            // later column.
            case KEY_RIGHT: s.c = s.valid(s.c + 1, s.r) ? s.c + 1 : 0; break;
            case KEY_END: s.r = s.lowest_row(s.c); break;
            case KEY_CTRL_LEFT: s.c = 0; break;
            case KEY_CTRL_RIGHT: s.c = s.rightmost_col(s.r); break;
            case KEY_CTRL_END: s.to_last_cell(); break;
            case KEY_PGUP:
                if (s.first >= s.per_screen()) {
                    s.first -= s.per_screen();
                    s.draw();
                }
                s.c = s.r = 0;
                break;
            case KEY_PGDN:
                // With 200 volumes and 144 a screen, the first PgDn moves to 144. The next would
                // need 288 < 200, so the cursor goes to the last volume instead.
                if (s.first + s.per_screen() < n_volumes) {
                    s.first += s.per_screen();
                    s.draw();
                    s.c = s.r = 0;
                } else {
                    s.to_last_cell();
                }
                break;
            case KEY_SPACE:
                if (!s.valid(s.c, s.r)) break;
                // The mark is looked up by volume, not by screen position, and the XOR switches it
                // between 0 and 1.
                half_mark[display_order[s.pos(s.c, s.r)]] ^= 1;
                s.draw_cell(s.c, s.r);
                // After a toggle the cursor steps to the next volume: down, then to the top of the
                // next column, then back to the first cell of the same screen. It does not turn
                // the page.
                if (s.valid(s.c, s.r + 1)) {
                    ++s.r;
                } else {
                    s.r = 0;
                    s.c = s.valid(s.c + 1, 0) ? s.c + 1 : 0;
                }
                break;
            case 'S':
            case 's': s.sort_dialogue(); break;
            case 'A':
            case 'a': return MarkResult::abort;
            case 'W':
            case 'w': return MarkResult::write;
            default: break;
        }
    }
}

}  // namespace halver
