// menu_run, menu_do and the drawing routines of the menu engine. The
// engine walks the static menu tables; nothing else does.
//
// The selector bar is the item's label area recoloured with the selector
// attribute (direct methods only); in method "DOS" the selection shows as
// the terminal's cursor at the label. Each pass of menu_run redraws the
// previous and the selected item, so in a direct method only the cells
// whose attribute changed go out at the next paint.
#include "console/menu_engine.h"

#include <cstdio>
#include <cstring>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/list_editor.h"
#include "console/screen.h"

namespace krv {

constinit MenuEngineState menu_engine_state;

void reset_menu_engine_state() { menu_engine_state = MenuEngineState{}; }

namespace {

// How an item was chosen; decides where the selection goes afterwards.
enum class act_mode { enter, space, hot_key, typed, esc };

constexpr uint8_t CH_TOP_LEFT = 201, CH_HORIZONTAL = 205, CH_TOP_RIGHT = 187;
constexpr uint8_t CH_VERTICAL = 186, CH_BOTTOM_LEFT = 200, CH_BOTTOM_RIGHT = 188;

int16_t screen_col(int offset) { return static_cast<int16_t>(offset + centre_col); }

// Number of choice texts before the empty one that ends the table.
uint16_t choice_count(const char* const* choices) {
    uint16_t n = 0;
    while (choices[n] != nullptr && choices[n][0] != 0) ++n;
    return n;
}

char* letter_text(const menu_item* item) {
    auto* const* p = static_cast<char* const*>(item->target.data);
    return p != nullptr ? *p : nullptr;
}

// Writes n cells at screen column col of row: the text, blanks after it
// (n may be longer than the text), in the highlight role when asked.
// Cells left or right of the screen are left out, so a menu wider than the
// screen is cut at the edges instead of wrapping onto other rows.
// Returns the column after the cells.
int put_cells(int col, int row, int n, const char* text, bool highlight = false) {
    int skip = col < 0 ? -col : 0;
    if (skip >= n || col >= screen_cols) return col + n;
    int shown = n - skip;
    if (col + n > screen_cols) shown -= col + n - screen_cols;
    char cells[256];
    if (shown > static_cast<int>(sizeof cells) - 1) shown = sizeof cells - 1;
    const int len = static_cast<int>(std::strlen(text));
    // text is read only below its length, inside the string; clang's
    // analyzer does not tie strlen to the caller's short array and takes
    // its characters past the end as unset.
    // NOLINTNEXTLINE(clang-analyzer-core.uninitialized.Assign)
    for (int i = 0; i < shown; ++i) cells[i] = skip + i < len ? text[skip + i] : ' ';
    cells[shown] = 0;
    const CursorPos at = scr_cursor_pos();
    if (at.row != row || at.col != col + skip)
        scr_goto(static_cast<int16_t>(col + skip), static_cast<int16_t>(row));
    if (highlight) scr_putn_hl(static_cast<int16_t>(shown), cells);
    else scr_putn(static_cast<int16_t>(shown), cells);
    return col + n;
}

void draw_value(const menu_item* item) {
    const void* data = item->target.data;
    const int col = screen_col(item->value_col), row = item->row;
    char text[16];
    switch (item->kind) {
        case kind_letter:
        case kind_letter_hl: {
            const char* s = letter_text(item);
            const char c[2] = {s != nullptr && s[0] ? s[0] : ' ', 0};
            if (item->kind == kind_letter_hl) {
                put_cells(put_cells(col, row, 1, c, true), row, 1, "");
            } else {
                put_cells(col, row, item->value_width > 1 ? 2 : 1, c);
            }
            break;
        }
        case kind_number_2:
        case kind_number:
        case kind_size_limit: {
            // Right-aligned in the field; a value too wide for it (which
            // neither the menu nor the configuration reader lets in) fills
            // the field with stars instead of running past it.
            const int width = item->value_width < sizeof text ? item->value_width : sizeof text - 1;
            const int n = std::snprintf(text, sizeof text, "%*u", width,
                                        static_cast<unsigned>(*static_cast<const uint16_t*>(data)));
            if (n > width) {
                std::memset(text, '*', static_cast<size_t>(width));
                text[width] = 0;
            }
            put_cells(col, row, width, text);
            break;
        }
        case kind_string: {
            const char* s = static_cast<const char*>(data);
            put_cells(col, row, item->value_width, s[0] ? s : "(none)");
            break;
        }
        case kind_yes_no:
            put_cells(col, row, 3, *static_cast<const uint16_t*>(data) ? "YES" : " NO");
            break;
        case kind_no_yes:
            put_cells(col, row, 3, *static_cast<const uint16_t*>(data) ? " NO" : "YES");
            break;
        case kind_choice: {
            uint16_t index = *static_cast<const uint16_t*>(item->arg);
            if (index >= choice_count(item->target.choices)) index = 0;
            put_cells(col, row, item->value_width, item->target.choices[index]);
            break;
        }
        default: break;  // lists, submenus, returns and actions show nothing
    }
}

void draw_bar(const menu_item* item) {
    int col = screen_col(item->label_col + item->bar_ofs);
    int n = item->bar_width;
    if (col < 0) {
        n += col;
        col = 0;
    }
    if (col + n > screen_cols) n = screen_cols - col;
    scr_goto(static_cast<int16_t>(col), item->row);
    if (n > 0) scr_recolour(static_cast<int16_t>(n));
}

int16_t edit_letter(menu_item* item) {
    char* s = letter_text(item);
    const uint16_t dflt = s != nullptr && s[0] ? static_cast<uint8_t>(s[0]) : ASK_NO_DEFAULT;
    const uint16_t c = ask_key(dflt);
    if (c < 'A' || c > 'Z' || s == nullptr) return MENU_REFUSED;
    s[0] = static_cast<char>(c);
    if (item->arg != nullptr) {
        char* second = *static_cast<char* const*>(item->arg);
        if (second != nullptr) second[0] = static_cast<char>(c);
    }
    return MENU_STAY;
}

// Esc and an empty answer keep the value; text that is not a number and a
// number outside the item's values are refused.
int16_t edit_number(menu_item* item) {
    auto* value = static_cast<uint16_t*>(item->target.data);
    if (below_menu_used) {  // an earlier refusal's message goes
        menu_clear_below();
        scr_goto(screen_col(item->value_col), item->row);
    }
    int64_t typed = 0;
    const bool read = read_number(&typed, item->value_width);
    if (!read) return number_error ? MENU_REFUSED : MENU_STAY;
    const uint16_t limit = number_item_limit(item);
    if (typed < 0 || typed > limit) {
        char text[48];
        std::snprintf(text, sizeof text, "Enter a number from 0 to %u",
                      static_cast<unsigned>(limit));
        scr_message(text, MSG_NO_ALARM | MSG_NO_WAIT);
        return MENU_REFUSED;
    }
    *value = static_cast<uint16_t>(typed);
    return MENU_STAY;
}

// Esc gives the text back as it was: the field is edited in place.
int16_t edit_string(menu_item* item) {
    auto* text = static_cast<char*>(item->target.data);
    char before[256];
    std::memcpy(before, text, item->value_width + 1u);
    const uint16_t flags = text[0] ? EDIT_OPTIONS : EDIT_PROMPT;
    const uint16_t key =
        edit_line(item->value_width, screen_col(item->value_col), item->row, text, flags);
    if (key == KEY_ESC) std::memcpy(text, before, item->value_width + 1u);
    return MENU_STAY;
}

}  // namespace

uint16_t digits_limit(int digits) {
    uint32_t limit = 0;
    for (int i = 0; i < digits && limit <= UINT16_MAX; ++i) limit = limit * 10 + 9;
    return static_cast<uint16_t>(limit < UINT16_MAX ? limit : UINT16_MAX);
}

uint16_t number_item_limit(const menu_item* item) { return digits_limit(item->value_width); }

int menu_length(const menu_item* menu) {
    int n = 0;
    while (!menu[n].last) ++n;
    return n + 1;
}

void menu_draw_item(const menu_item* item) {
    const char* label = item->label != nullptr ? item->label : "";
    const int len = static_cast<int>(std::strlen(label));
    const int row = item->row;
    const int before = item->hl_start < len ? item->hl_start : len;
    int col = screen_col(item->label_col);
    if (before > 0) col = put_cells(col, row, before, label);
    if (item->hl_len > 0) col = put_cells(col, row, item->hl_len, label + before, true);
    const int used = before + item->hl_len;
    const int rest = item->bar_width - used;
    if (rest > 0) put_cells(col, row, rest, used < len ? label + used : "");
    switch (item->kind) {
        case kind_label:
        case kind_list:
        case kind_submenu:
        case kind_return:
        case kind_action: return;
        default: draw_value(item);
    }
}

void menu_draw_box(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    menu_bottom = static_cast<uint16_t>(bottom + 1);
    msg_row = menu_bottom;
    if (cur_method == METHOD_DOS) return;
    const int w = right - left + 1;
    if (w < 2 || w > NUM_BUF_SIZE - 1) return;
    auto line = [&](uint8_t first, uint8_t last, int16_t row) {
        num_buf[0] = static_cast<char>(first);
        std::memset(num_buf + 1, CH_HORIZONTAL, static_cast<size_t>(w - 2));
        num_buf[w - 1] = static_cast<char>(last);
        num_buf[w] = 0;
        put_cells(screen_col(left), row, w, num_buf);
    };
    const char side[2] = {static_cast<char>(CH_VERTICAL), 0};
    line(CH_TOP_LEFT, CH_TOP_RIGHT, top);
    for (int16_t r = static_cast<int16_t>(top + 1); r < bottom; ++r) {
        put_cells(screen_col(left), r, 1, side);
        put_cells(screen_col(right), r, 1, side);
    }
    if (bottom > top) line(CH_BOTTOM_LEFT, CH_BOTTOM_RIGHT, bottom);
}

void menu_clear_below() {
    if (!menu_drawn) {
        scr_clear(1);
        msg_row = 0;
    } else if (below_menu_used) {
        scr_clear_rows(static_cast<int16_t>(menu_bottom), static_cast<int16_t>(screen_rows - 1));
        msg_row = menu_bottom;
    }
    below_menu_used = 0;
}

int16_t menu_do(menu_item* item) {
    if (cur_method != METHOD_DOS) draw_bar(item);
    scr_goto(screen_col(item->value_col), item->row);
    int16_t result = MENU_STAY;
    switch (item->kind) {
        case kind_letter:
        case kind_letter_hl: result = edit_letter(item); break;
        case kind_number_2:
        case kind_number:
        case kind_size_limit: result = edit_number(item); break;
        case kind_string: result = edit_string(item); break;
        case kind_list: {
            auto* list = static_cast<spec_node**>(item->target.data);
            uint16_t full_screen = 1;
            *list = GET_LIST(list, &full_screen);
            result = MENU_REDRAW;
            break;
        }
        case kind_yes_no:
        case kind_no_yes: {
            auto* flag = static_cast<uint16_t*>(item->target.data);
            *flag = *flag == 0 ? 1 : 0;
            break;
        }
        case kind_choice: {
            auto* index = static_cast<uint16_t*>(item->arg);
            const uint16_t n = choice_count(item->target.choices);
            *index = static_cast<uint16_t>(*index + 1 < n ? *index + 1 : 0);
            break;
        }
        case kind_submenu:
            menu_run(item->target.menu, 0);
            result = MENU_REDRAW;
            break;
        case kind_return:
            if (item->target.routine == nullptr) return MENU_LEAVE;
            return item->target.routine(static_cast<const uint16_t*>(item->arg)) == 1 ? MENU_STAY
                                                                                      : MENU_LEAVE;
        case kind_action:
            menu_clear_below();
            scr_goto(0, static_cast<int16_t>(menu_bottom));
            item->target.routine(static_cast<const uint16_t*>(item->arg));
            below_menu_used = 1;
            break;
        case kind_label: break;
        default: scr_message("Undefined case in menu_do", 0); return MENU_LEAVE;
    }
    if (result == MENU_STAY) menu_draw_item(item);
    return result;
}

void menu_run(menu_item* menu, int16_t with_hook) {
    const int last = menu_length(menu) - 1;
    menu_drawn = 0;
    int sel = menu[0].current;
    if (sel < 1 || sel > last) sel = 1;
    int prev = sel;

    // A move to an item that cannot be selected (or does not exist) is
    // refused; the selection stays.
    auto select = [&](int to) {
        if (to >= 1 && to <= last && menu[to].right != 0) sel = to;
        menu[0].current = static_cast<int8_t>(sel);
    };

    for (;;) {
        if (!menu_drawn) {
            scr_clear(1);
            for (int i = 0; i <= last; ++i) menu_draw_item(&menu[i]);
            menu_draw_box(menu[0].frame_left, menu[0].frame_top, menu[0].frame_right,
                          menu[0].frame_bottom);
            scroll_top = menu_bottom;
            below_menu_used = 0;
            menu_drawn = 1;
        }
        if (with_hook && menu_hook != nullptr) menu_hook();

        if (prev != sel) menu_draw_item(&menu[prev]);
        prev = sel;
        menu_draw_item(&menu[sel]);
        draw_bar(&menu[sel]);

        const uint16_t key = get_key();
        int acted = -1;
        act_mode mode = act_mode::enter;
        switch (key) {
            case KEY_ENTER:
                acted = sel;
                mode = act_mode::enter;
                break;
            case KEY_SPACE:
                acted = sel;
                mode = act_mode::space;
                break;
            case KEY_ESC:
                for (int i = 1; i <= last; ++i) {
                    if (menu[i].kind == kind_return) {
                        acted = i;
                        break;
                    }
                }
                if (acted < 0) return;
                mode = act_mode::esc;
                break;
            case KEY_HOME:
                for (int i = 1; i <= last; ++i) {
                    if (menu[i].right != 0) {
                        select(i);
                        break;
                    }
                }
                continue;
            case KEY_END: select(last); continue;
            case KEY_UP: select(menu[sel].up); continue;
            case KEY_DOWN: select(menu[sel].down); continue;
            case KEY_LEFT: select(menu[sel].left); continue;
            case KEY_RIGHT: select(menu[sel].right); continue;
            default: {
                uint8_t c = static_cast<uint8_t>(key & 0xFF);
                if (c == 0) continue;
                if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
                for (int i = 1; i <= last; ++i) {
                    if (menu[i].hot_key == c) {
                        acted = i;
                        mode = act_mode::hot_key;
                        break;
                    }
                }
                if (acted < 0) {
                    if (menu[sel].kind < kind_yes_no) {
                        push_key(static_cast<uint8_t>(key & 0xFF));
                        acted = sel;
                        mode = act_mode::typed;
                    } else {
                        scr_beep();
                        continue;
                    }
                }
                break;
            }
        }

        menu_item* item = &menu[acted];
        if (prev != acted) menu_draw_item(&menu[prev]);
        prev = acted;
        const int16_t result = menu_do(item);
        if (result == MENU_LEAVE) return;
        if (result == MENU_REFUSED) {
            scr_beep();
            continue;
        }
        if (result == MENU_REDRAW) menu_drawn = 0;
        const uint8_t k = item->kind;
        bool down = false;
        switch (mode) {
            case act_mode::enter:
            case act_mode::typed: down = true; break;
            case act_mode::space: down = k == kind_yes_no || k == kind_no_yes; break;
            case act_mode::hot_key:
                down = (k >= kind_number_2 && k <= kind_string) || k == kind_yes_no ||
                       k == kind_no_yes;
                break;
            case act_mode::esc: break;
        }
        sel = acted;
        select(down ? item->down : acted);
    }
}

}  // namespace krv
