// The menu engine: every menu of the system is a static table of
// menu_item records that menu_run draws and runs. A record says where its
// label and value stand, which key is its hot key, where the cursor keys
// lead from it, and what kind of item it is; the engine edits settings
// directly through the record's pointers, so a menu needs no code beyond
// its table.
//
// Record 0 of a table is the title: its link fields hold the frame and
// its bar_ofs field the index of the selected item (current), which
// menu_run keeps up to date so that a menu reopens where it was left. The
// last record has `last` set. Columns are signed offsets from centre_col.
#pragma once
#include <cstdint>

namespace krv {

struct menu_item;

// Item kinds (menu_item::kind).
enum : uint8_t {
    kind_letter = 0,  // target: char* const* (letter = first character); arg: a second one or null
    kind_letter_hl = 1,   // as kind_letter, the letter shown in the highlight role
    kind_number_2 = 2,    // target: uint16_t*, edited with get_number
    kind_number = 3,      // the kind the tables use for ordinary numbers
    kind_size_limit = 4,  // the kind of the database size limits
    kind_string = 5,      // target: char array of value_width + 1 bytes
    kind_list = 6,        // target: spec_node** edited with GET_LIST in full screen
    kind_yes_no = 7,      // target: uint16_t* flag; " NO" / "YES"
    kind_no_yes = 8,      // target: uint16_t* flag shown inverted: "YES" for 0
    kind_choice = 9,      // target: choice texts ended by ""; arg: uint16_t* index
    kind_submenu = 10,    // target: another menu
    kind_return = 11,     // target: null, or a check routine taking arg
    kind_action = 12,     // target: an action routine taking arg
    kind_label = 13,      // label only; also the kind of record 0
};

// Routines of kind_return and kind_action records receive a pointer to
// their 16-bit argument. A check routine's result 1 keeps its menu open.
using menu_routine = int (*)(const uint16_t* arg);

// The second 32-bit field from the end: what the item edits or runs.
union menu_target {
    void* data;
    menu_routine routine;
    menu_item* menu;
    const char* const* choices;
};

struct menu_item {
    const char* label;  // label text (record 0: the title)
    uint8_t last;       // 1 on the last record
    uint8_t hot_key;    // upper-case letter, digit or control code; 0 none
    int8_t label_col;
    int8_t value_col;
    uint8_t row;
    uint8_t bar_width;  // cells of the label area (record 0: title width)
    union {
        int8_t bar_ofs;  // start of the selector bar relative to label_col
        int8_t current;  // record 0: index of the selected item
    };
    union {
        uint8_t up;
        int8_t frame_left;  // record 0
    };
    union {
        uint8_t down;  // also the item reached after acting
        uint8_t frame_top;
    };
    union {
        uint8_t left;
        int8_t frame_right;
    };
    union {
        uint8_t right;  // 0: the item cannot be selected
        uint8_t frame_bottom;
    };
    uint8_t hl_start;     // label characters before the highlighted ones
    uint8_t hl_len;       // highlighted characters (0 none)
    uint8_t value_width;  // value field width; maximum length of a string
    uint8_t kind;
    menu_target target;
    void* arg;
};

// Results of menu_do.
enum : int16_t {
    MENU_STAY = 0,     // stay, the item is redrawn
    MENU_LEAVE = 1,    // leave the menu
    MENU_REDRAW = 2,   // redraw the whole menu
    MENU_REFUSED = 3,  // alarm, stay
};

// The menu engine's program-wide state, one object that
// reset_menu_engine_state puts back to a program's start; each value keeps
// its own name, a reference into the object.
struct MenuEngineState {
    // Constant routine arguments: the words 0, 1, 2, 3, 4, 5, 6 and -1.
    uint16_t menu_words[8] = {0, 1, 2, 3, 4, 5, 6, 0xFFFF};
    // The program's menu hook, called before every key of a menu run with
    // its hook argument set (LISTMAKR's main menu); null: none.
    void (*menu_hook)() = nullptr;
};
extern MenuEngineState menu_engine_state;
void reset_menu_engine_state();
inline constexpr uint16_t (&menu_words)[8] = menu_engine_state.menu_words;
inline constexpr void (*&menu_hook)() = menu_engine_state.menu_hook;
constexpr uint16_t* menu_word(int n) { return &menu_words[n < 0 ? 7 : n]; }

// The largest value a number item (kinds 2 to 4) takes: what its field of
// value_width digits shows, at most 65535. Its values run from 0 to that;
// a typed number outside them is refused with a message giving them.
uint16_t number_item_limit(const menu_item* item);
// The largest number a field of `digits` digits shows, at most 65535.
uint16_t digits_limit(int digits);

// Runs a menu until one of its items leaves it.
void menu_run(menu_item* menu, int16_t with_hook);
// Acts on one item; returns MENU_STAY, MENU_LEAVE, MENU_REDRAW or
// MENU_REFUSED.
int16_t menu_do(menu_item* item);
// Draws one record (label, and the value of setting items).
void menu_draw_item(const menu_item* item);
// Prepares the area below the frame for an action's output.
void menu_clear_below();
// Draws the frame (not in method "DOS") and sets menu_bottom and msg_row.
void menu_draw_box(int16_t left, int16_t top, int16_t right, int16_t bottom);

// ---- Building tables ----
// bar_width is the length of the record's label (record 0: the title's).

constexpr uint8_t menu_text_len(const char* s) {
    uint8_t n = 0;
    while (s[n]) ++n;
    return n;
}

constexpr menu_item menu_title(const char* title, int col, int row, int current, int frame_left,
                               int frame_top, int frame_right, int frame_bottom) {
    menu_item m{};
    m.label = title;
    m.label_col = static_cast<int8_t>(col);
    m.row = static_cast<uint8_t>(row);
    m.bar_width = menu_text_len(title);
    m.current = static_cast<int8_t>(current);
    m.frame_left = static_cast<int8_t>(frame_left);
    m.frame_top = static_cast<uint8_t>(frame_top);
    m.frame_right = static_cast<int8_t>(frame_right);
    m.frame_bottom = static_cast<uint8_t>(frame_bottom);
    m.kind = kind_label;
    m.target.data = nullptr;
    return m;
}

// One item; label_width 0 takes the label's length (labels that are not
// literals give their width).
constexpr menu_item menu_entry(const char* label, int hot_key, int hl_start, int hl_len, int kind,
                               int value_width, menu_target target, void* arg, int label_col,
                               int value_col, int row, int up, int down, int left, int right,
                               int label_width = 0) {
    menu_item m{};
    m.label = label;
    m.hot_key = static_cast<uint8_t>(hot_key);
    m.label_col = static_cast<int8_t>(label_col);
    m.value_col = static_cast<int8_t>(value_col);
    m.row = static_cast<uint8_t>(row);
    m.bar_width = label_width ? static_cast<uint8_t>(label_width) : menu_text_len(label);
    m.bar_ofs = 0;
    m.up = static_cast<uint8_t>(up);
    m.down = static_cast<uint8_t>(down);
    m.left = static_cast<uint8_t>(left);
    m.right = static_cast<uint8_t>(right);
    m.hl_start = static_cast<uint8_t>(hl_start);
    m.hl_len = static_cast<uint8_t>(hl_len);
    m.value_width = static_cast<uint8_t>(value_width);
    m.kind = static_cast<uint8_t>(kind);
    m.target = target;
    m.arg = arg;
    return m;
}

// One item by named fields, for tables written as
//     menu_row({.label = "Paper Length", .hot_key = 'L', .hl_start = 6, ...,
//               .up = PAPER_WIDTH, .down = LEFT_MARGIN, ...})
// with the links named by the menu's own enumeration of its records; the
// fields left out take the values below.
struct MenuRow {
    const char* label;
    int hot_key = 0;
    int hl_start = 0;  // the first highlighted character of the label
    int hl_len = 1;    // highlighted characters
    int kind;
    int width = 0;  // value_width
    menu_target target{};
    void* arg = nullptr;
    int col;            // label_col
    int value_col = 0;  // value column
    int row;
    int up, down, left, right;  // the records the cursor keys lead to
    int label_width = 0;        // 0: the label's length
};
constexpr menu_item menu_row(const MenuRow& r) {
    return menu_entry(r.label, r.hot_key, r.hl_start, r.hl_len, r.kind, r.width, r.target, r.arg,
                      r.col, r.value_col, r.row, r.up, r.down, r.left, r.right, r.label_width);
}

// A label-only record (all links 0: it cannot be selected).
constexpr menu_item menu_label(const char* label, int label_col, int row) {
    return menu_entry(label, 0, 0, 0, kind_label, 0, menu_target{nullptr}, nullptr, label_col, 0,
                      row, 0, 0, 0, 0);
}

// The same record marked as the last of its menu.
constexpr menu_item menu_last(menu_item m) {
    m.last = 1;
    return m;
}

// Targets of the various kinds.
constexpr menu_target menu_data(void* p) {
    menu_target t{};
    t.data = p;
    return t;
}
constexpr menu_target menu_call(menu_routine r) {
    menu_target t{};
    t.routine = r;
    return t;
}
constexpr menu_target menu_sub(menu_item* m) {
    menu_target t{};
    t.menu = m;
    return t;
}
constexpr menu_target menu_choices(const char* const* c) {
    menu_target t{};
    t.choices = c;
    return t;
}

// Number of records of a menu (up to and including the one with `last`).
int menu_length(const menu_item* menu);

}  // namespace krv
