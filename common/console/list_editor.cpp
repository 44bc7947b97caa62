// GET_LIST and the list routines. The editor keeps one instance of state:
// the caller's list (until it is adopted as the working list or freed),
// the working list, its entry count and the entry cursor. In full screen
// the cursor is a column (0-4) and a row (0-19), entry index 20 * column +
// row; in line mode every entry is appended, so the index is the count.
#include "console/list_editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"

namespace krv {

namespace {

// The caller's nodes while they are neither adopted nor freed. Whoever
// frees or adopts them clears this, so nothing is freed twice.
spec_node* orig_list = nullptr;
spec_node* work_list = nullptr;
uint16_t entry_count = 0;
int16_t cur_col = 0;
int16_t cur_row = 0;
bool full_screen = false;

constexpr char list_key_line[] =
    "^R - \fR\tedraw,  ^A - delete \fA\tll, ^E - delete \fE\tntry, F10 - done";

void copy_cut(char* dst, const char* src, size_t max) {
    size_t n = 0;
    if (src) {
        while (n < max && src[n]) {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = 0;
}

int cursor_index() { return LIST_ROWS * cur_col + cur_row; }

// Index 100 (and beyond, for a list longer than the screen) is column 5,
// which wraps to column 0.
void set_cursor_index(int index) {
    cur_col = static_cast<int16_t>(index / LIST_ROWS);
    cur_row = static_cast<int16_t>(index % LIST_ROWS);
    if (cur_col >= LIST_COLUMNS) cur_col = 0;
}

// The last column that holds an entry in the given row, or -1.
int16_t last_column_in_row(int16_t row) {
    if (row >= entry_count) return -1;
    int last = (entry_count - 1 - row) / LIST_ROWS;
    if (last >= LIST_COLUMNS) last = LIST_COLUMNS - 1;
    return static_cast<int16_t>(last);
}

// The entry text as the display and the field show it.
void entry_text(const spec_node* node, char* out, size_t size) {
    if (spec_deleted(node)) std::snprintf(out, size, "(deleted)");
    else std::snprintf(out, size, "%s.%s", node->name, node->ext);
}

void draw_entry(int index, const spec_node* node) {
    if (index >= LIST_MAX_SHOWN || node == nullptr) return;
    char text[LIST_FIELD_LEN + 8];
    entry_text(node, text, sizeof text);
    scr_goto(static_cast<int16_t>(LIST_COLUMN_STEP * (index / LIST_ROWS)),
             static_cast<int16_t>(index % LIST_ROWS));
    scr_putn(LIST_FIELD_LEN, text);
}

void adopt_caller_list() {
    work_list = orig_list;
    orig_list = nullptr;
    entry_count = list_length(work_list);
}

// Stores the edited text at the cursor. Returns false when memory ran out
// (the message has been shown and edit_aborted set).
bool store_entry(const char* text) {
    if (text[0] == 0) return true;
    spec_node* node = spec_node_new(nullptr, nullptr);
    if (node == nullptr) {
        scr_message("Out of memory in GET_LIST", MSG_LAST_ROW);
        edit_aborted = 1;
        return false;
    }
    split_spec(text, node->name, node->ext);
    int index = full_screen ? cursor_index() : entry_count;
    spec_node* shown = node;
    if (work_list == nullptr) {
        work_list = node;
        list_free(orig_list);
        orig_list = nullptr;
        entry_count = 1;
        index = 0;
    } else if (index < entry_count) {
        spec_node* at = find_list(static_cast<int16_t>(index), work_list);
        // entry_count is the length of work_list whenever work_list is set
        // (every change of the list sets it), so the entry at an index below
        // it exists; clang's analyzer does not follow that across calls.
        // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker)
        std::memcpy(at->name, node->name, sizeof at->name);
        std::memcpy(at->ext, node->ext, sizeof at->ext);
        std::free(node);
        shown = at;
    } else if (spec_deleted(node)) {
        std::free(node);
        shown = nullptr;
    } else {
        spec_node* last = work_list;
        while (last->next) last = last->next;
        last->next = node;
        ++entry_count;
    }
    if (full_screen) draw_entry(index, shown);
    return true;
}

// Cursor moves of the full-screen editor, with the wrap and refusal rules.
void move_cursor(uint16_t key) {
    const int16_t old_col = cur_col, old_row = cur_row;
    int16_t c = cur_col, r = cur_row;
    switch (key) {
        case KEY_HOME:
            c = 0;
            r = 0;
            break;
        case KEY_END:
            if (entry_count >= LIST_MAX_SHOWN) {
                c = 0;
                r = 0;
            } else {
                c = static_cast<int16_t>(entry_count / LIST_ROWS);
                r = static_cast<int16_t>(entry_count % LIST_ROWS);
            }
            break;
        case KEY_UP: --r; break;
        case KEY_DOWN: ++r; break;
        case KEY_LEFT: --c; break;
        case KEY_RIGHT: ++c; break;
        case KEY_CTRL_LEFT: c = 0; break;
        case KEY_CTRL_RIGHT: {
            int16_t last = last_column_in_row(r);
            if (last >= 0) c = last;
            break;
        }
        default: break;
    }
    if (r < 0) r = LIST_ROWS - 1;
    if (r >= LIST_ROWS) r = 0;
    if (c < 0) {
        int16_t last = last_column_in_row(r);
        c = last >= 0 ? last : 0;
    }
    if (c >= LIST_COLUMNS) c = 0;
    if (LIST_ROWS * c + r > entry_count) {
        if (key == KEY_UP && entry_count >= LIST_ROWS * c) {
            r = static_cast<int16_t>(entry_count - LIST_ROWS * c);
        } else if (key == KEY_DOWN && entry_count >= LIST_ROWS * c) {
            r = 0;
        } else if (key == KEY_RIGHT && entry_count >= r) {
            c = 0;
        } else {
            c = old_col;
            r = old_row;
        }
    }
    cur_col = c;
    cur_row = r;
}

// Enter and Tab in full screen: the next entry, unless that is beyond the
// position after the last entry.
void next_entry() {
    int next = cursor_index() + 1;
    if (next <= entry_count) set_cursor_index(next);
}

bool is_move_key(uint16_t key) {
    switch (key) {
        case KEY_HOME:
        case KEY_END:
        case KEY_UP:
        case KEY_DOWN:
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT: return true;
        default: return false;
    }
}

}  // namespace

spec_node* spec_node_new(const char* name, const char* ext) {
    auto* node = static_cast<spec_node*>(std::malloc(sizeof(spec_node)));
    if (node == nullptr) return nullptr;
    copy_cut(node->name, name, SPEC_NAME_MAX);
    copy_cut(node->ext, ext, SPEC_EXT_MAX);
    node->next = nullptr;
    return node;
}

bool spec_deleted(const spec_node* node) { return node->name[0] == 0 && node->ext[0] == 0; }

spec_node* find_list(int16_t n, spec_node* list) {
    if (n < 0) {
        scr_message("find_list called with n < 0", 0);
        return list;
    }
    while (n-- > 0 && list != nullptr) list = list->next;
    return list;
}

uint16_t list_length(const spec_node* list) {
    uint16_t n = 0;
    for (; list != nullptr; list = list->next) ++n;
    return n;
}

void list_free(spec_node* list) {
    while (list != nullptr) {
        spec_node* next = list->next;
        std::free(list);
        list = next;
    }
}

spec_node* list_compact(spec_node* list) {
    spec_node* head = nullptr;
    spec_node** link = &head;
    while (list != nullptr) {
        spec_node* next = list->next;
        if (spec_deleted(list)) {
            std::free(list);
        } else {
            *link = list;
            link = &list->next;
        }
        list = next;
    }
    *link = nullptr;
    return head;
}

spec_node* list_relocate(spec_node* list) {
    spec_node* head = nullptr;
    spec_node** link = &head;
    while (list != nullptr) {
        auto* copy = static_cast<spec_node*>(std::malloc(sizeof(spec_node)));
        if (copy == nullptr) {
            *link = list;  // the rest stays where it is
            return head;
        }
        std::memcpy(copy, list, sizeof(spec_node));
        copy->next = nullptr;
        spec_node* next = list->next;
        std::free(list);
        *link = copy;
        link = &copy->next;
        list = next;
    }
    return head;
}

void list_redraw(const spec_node* list) {
    scr_clear(1);
    char text[LIST_FIELD_LEN + 8];
    for (int i = 0; list != nullptr && i < LIST_MAX_SHOWN; list = list->next, ++i) {
        entry_text(list, text, sizeof text);
        scr_goto(static_cast<int16_t>(LIST_COLUMN_STEP * (i / LIST_ROWS)),
                 static_cast<int16_t>(i % LIST_ROWS));
        scr_puts(text);
    }
    scr_goto(0, static_cast<int16_t>(screen_rows - 1));
    scr_puts(list_key_line);
}

void split_spec(const char* spec, char* name, char* ext) {
    int n = 0, e = 0;
    bool star = false;
    const char* p = spec;
    for (; *p && *p != '.'; ++p) {
        if (*p == '*') star = star || n < SPEC_NAME_MAX;
        if (n < SPEC_NAME_MAX) name[n++] = *p;
    }
    name[n] = 0;
    const bool dot = *p == '.';
    if (dot) {
        for (++p; *p && e < SPEC_EXT_MAX; ++p) ext[e++] = *p;
    }
    ext[e] = 0;
    if (star && !dot) {
        ext[0] = '*';
        ext[1] = 0;
    }
}

spec_node* GET_LIST(spec_node** list_var, uint16_t* mode) {
    orig_list = *list_var;
    work_list = nullptr;
    entry_count = 0;
    cur_col = 0;
    cur_row = 0;
    full_screen = *mode != 0;
    edit_aborted = 0;
    if (full_screen) {
        adopt_caller_list();
        list_redraw(work_list);
    } else {
        scr_puts_nl("Hit TAB to edit filespec's in full-screen display", 1);
    }

    char text[LIST_FIELD_LEN + 1] = "";
    bool keep_text = false;
    bool clear_on_exit = true;
    for (;;) {
        if (!full_screen && entry_count >= LIST_MAX_SHOWN) {
            full_screen = true;
            set_cursor_index(entry_count);
            list_redraw(work_list);
        }
        int16_t col, row;
        uint16_t flags = EDIT_MACROS | EDIT_UPPER;
        if (full_screen) {
            col = static_cast<int16_t>(LIST_COLUMN_STEP * cur_col);
            row = cur_row;
            flags |= EDIT_EDGES;
            text[0] = 0;
            const int index = cursor_index();
            if (index < entry_count) {
                const spec_node* node = find_list(static_cast<int16_t>(index), work_list);
                if (spec_deleted(node)) flags |= EDIT_BLANK_FIRST;
                else std::snprintf(text, sizeof text, "%s.%s", node->name, node->ext);
            }
        } else {
            scr_cr();
            scr_puts("Filespec:");
            col = 10;
            row = static_cast<int16_t>(scr_cursor_pos().row);
            if (keep_text) flags |= EDIT_AT_END;
            else text[0] = 0;
        }
        keep_text = false;

        const uint16_t key = edit_line(LIST_FIELD_LEN, col, row, text, flags);
        if (key == KEY_ESC) {
            edit_aborted = 1;
            break;
        }

        if (!full_screen) {
            if (key == KEY_TAB) {
                full_screen = true;
                const bool adopted = work_list == nullptr;
                if (adopted) adopt_caller_list();
                entry_count = list_length(work_list);
                list_redraw(work_list);
                // The cursor goes where line mode stood, after the last
                // entry, so typed text is added rather than written over the
                // caller's first entry; the caller's list shown for editing
                // without typed text starts on its first entry.
                set_cursor_index(adopted && !text[0] ? 0 : entry_count);
                if (text[0]) {
                    if (!store_entry(text)) break;
                    next_entry();
                }
            } else if (key == KEY_ENTER) {
                if (text[0] == 0) {
                    clear_on_exit = false;  // back under the caller's prompt
                    break;
                }
                if (!store_entry(text)) break;
            } else {
                scr_beep();
                keep_text = true;
            }
            continue;
        }

        if (key == KEY_ENTER || key == KEY_TAB) {
            if (!store_entry(text)) break;
            next_entry();
        } else if (key == KEY_CTRL_R) {
            work_list = list_compact(work_list);
            entry_count = list_length(work_list);
            list_redraw(work_list);
            if (cursor_index() > entry_count) set_cursor_index(entry_count);
        } else if (key == KEY_CTRL_A) {
            list_free(work_list);
            work_list = nullptr;
            entry_count = 0;
            list_redraw(work_list);
            set_cursor_index(0);
        } else if (key == KEY_CTRL_E) {
            const int index = cursor_index();
            if (index < entry_count) {
                spec_node* node = find_list(static_cast<int16_t>(index), work_list);
                node->name[0] = 0;
                node->ext[0] = 0;
                draw_entry(index, node);
            } else {
                scr_beep();
            }
        } else if (key == KEY_F10) {
            store_entry(text);
            break;
        } else if (is_move_key(key)) {
            if (!store_entry(text)) break;
            move_cursor(key);
        } else {
            if (!store_entry(text)) break;
            scr_beep();
        }
    }

    if (clear_on_exit) scr_clear(1);
    list_free(orig_list);
    orig_list = nullptr;
    spec_node* result = list_compact(work_list);
    work_list = nullptr;
    *list_var = result;
    return result;
}

}  // namespace krv
