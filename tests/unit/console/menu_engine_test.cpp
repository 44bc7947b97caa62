// menu_run and menu_do on small menus of every item kind: drawing (labels,
// highlights, values, frame, selector bar) in a direct method and in
// method "DOS", the keys and links, hot keys and typed keys, where the
// selection goes after acting, the results of menu_do and the frame and
// clearing routines.
#include "console/menu_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "console/list_editor.h"
#include "platform/testing.h"
#include "unit/console/editor_setup.h"

namespace krv {
namespace {

using plat::testing::push_input;
using plat::testing::push_pause;
using test::beeps;
using test::row_text;

const char* const kUp = "\x1b[A";
const char* const kDown = "\x1b[B";
const char* const kRight = "\x1b[C";
const char* const kLeft = "\x1b[D";
const char* const kHome = "\x1b[H";
const char* const kEnd = "\x1b[F";

void press_esc() {
    push_input("\x1b");
    push_pause();
}

// Settings the test menus edit.
uint16_t number = 12;
uint16_t flag = 0;
uint16_t inverted = 0;
uint16_t style = 0;
char letter_a[4] = "A:\\";
char letter_b[7] = "A:\\*.*";
char* letter_dir = letter_a;
char* letter_spec = letter_b;
char text[11] = "";
const char* const styles[] = {"one", "two", "three", ""};

int calls = 0;
uint16_t last_arg = 0;
int check_result = 0;
uint16_t cursor_row_at_call = 0;
int action(const uint16_t* arg) {
    ++calls;
    last_arg = *arg;
    cursor_row_at_call = scr_cursor_pos().row;
    return 0;
}
int check(const uint16_t* arg) {
    ++calls;
    last_arg = *arg;
    return check_result;
}
int hook_calls = 0;
void hook() { ++hook_calls; }

// The records of a menu of one item (and of an item run on its own), by
// name: the item's links all lead back to it.
enum : uint8_t {
    SINGLE_TITLE,
    SINGLE_ITEM,
};

// The records of test_menu, by name.
enum : uint8_t {
    TEST_TITLE,
    TEST_NUMBER,
    TEST_YES_NO,
    TEST_INVERTED,
    TEST_STYLE,
    TEST_LETTER,
    TEST_TEXT,
    TEST_HEADING,
    TEST_SUBMENU,
    TEST_ACTION,
    TEST_RETURN,
};

// One line per menu record, as the record is laid out.
// clang-format off
menu_item sub_menu[] = {
    menu_title("Sub", -2, 1, SINGLE_ITEM, -10, 0, 10, 4),
    menu_last(menu_row({.label = "Back", .hot_key = 'B', .kind = kind_return, .col = -8, .row = 3, .up = SINGLE_ITEM, .down = SINGLE_ITEM, .left = SINGLE_ITEM, .right = SINGLE_ITEM})),
};

menu_item test_menu[] = {
    menu_title("Test Menu", -4, 1, TEST_NUMBER, -20, 0, 20, 14),
    menu_row({.label = "Number", .hot_key = 'N', .kind = kind_number, .width = 4, .target = menu_data(&number), .col = -18, .value_col = 10, .row = 3, .up = TEST_NUMBER, .down = TEST_YES_NO, .left = TEST_NUMBER, .right = TEST_NUMBER}),
    menu_row({.label = "Yes or no", .hot_key = 'Y', .kind = kind_yes_no, .width = 3, .target = menu_data(&flag), .col = -18, .value_col = 10, .row = 4, .up = TEST_NUMBER, .down = TEST_INVERTED, .left = TEST_YES_NO, .right = TEST_YES_NO}),
    menu_row({.label = "Inverted", .hot_key = 'I', .kind = kind_no_yes, .width = 3, .target = menu_data(&inverted), .col = -18, .value_col = 10, .row = 5, .up = TEST_YES_NO, .down = TEST_STYLE, .left = TEST_INVERTED, .right = TEST_INVERTED}),
    menu_row({.label = "Style", .hot_key = 'T', .hl_start = 1, .kind = kind_choice, .width = 5, .target = menu_choices(styles), .arg = &style, .col = -18, .value_col = 10, .row = 6, .up = TEST_INVERTED, .down = TEST_LETTER, .left = TEST_STYLE, .right = TEST_STYLE}),
    menu_row({.label = "Letter", .hot_key = 'L', .kind = kind_letter, .width = 2, .target = menu_data(&letter_dir), .arg = &letter_spec, .col = -18, .value_col = 10, .row = 7, .up = TEST_STYLE, .down = TEST_TEXT, .left = TEST_LETTER, .right = TEST_LETTER}),
    menu_row({.label = "Text", .hot_key = 'X', .hl_start = 2, .kind = kind_string, .width = 10, .target = menu_data(text), .col = -18, .value_col = 6, .row = 8, .up = TEST_LETTER, .down = TEST_SUBMENU, .left = TEST_TEXT, .right = TEST_TEXT}),
    menu_label("A heading", -18, 9),
    menu_row({.label = "Submenu", .hot_key = 'S', .kind = kind_submenu, .target = menu_sub(sub_menu), .col = -18, .row = 10, .up = TEST_TEXT, .down = TEST_ACTION, .left = TEST_SUBMENU, .right = TEST_SUBMENU}),
    menu_row({.label = "Action", .hot_key = 'A', .kind = kind_action, .target = menu_call(action), .arg = menu_word(3), .col = -18, .row = 11, .up = TEST_SUBMENU, .down = TEST_RETURN, .left = TEST_ACTION, .right = TEST_ACTION}),
    menu_last(menu_row({.label = "Return", .hot_key = 'R', .kind = kind_return, .col = -18, .row = 12, .up = TEST_ACTION, .down = TEST_RETURN, .left = TEST_RETURN, .right = TEST_RETURN})),
};
// clang-format on
static_assert(std::size(test_menu) == TEST_RETURN + 1);

class MenuEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::direct_screen();
        number = 12;
        flag = 0;
        inverted = 0;
        style = 0;
        std::strcpy(letter_a, "A:\\");
        std::strcpy(letter_b, "A:\\*.*");
        text[0] = 0;
        calls = 0;
        last_arg = 0;
        check_result = 0;
        hook_calls = 0;
        test_menu[0].current = 1;
        sub_menu[0].current = 1;
        menu_hook = nullptr;
    }
    void TearDown() override { EXPECT_EQ(plat::testing::input_left(), 0u); }

    // Runs the test menu with the keys given; they must end by leaving it.
    void run(const std::string& keys) {
        push_input(keys);
        plat::testing::clear_stdout();
        menu_run(test_menu, 0);
    }
    int current() const { return test_menu[0].current; }
    static uint8_t attr_at(int col, int row) { return plat::testing::cell_attr(col, row); }
    static std::string cells(int row, int col, size_t n) {
        return plat::testing::screen_row(row).substr(col, n);
    }
};

TEST_F(MenuEngineTest, DrawsLabelsValuesFrameAndBar) {
    run("R");
    // Frame from column -20 to 20 around centre 40, rows 0 to 14.
    EXPECT_EQ(cells(0, 20, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
    EXPECT_EQ(cells(7, 20, 1), "\xBA");
    EXPECT_EQ(cells(7, 60, 1), "\xBA");
    EXPECT_EQ(cells(14, 20, 41), "\xC8" + std::string(39, '\xCD') + "\xBC");
    EXPECT_EQ(cells(1, 36, 9), "Test Menu");
    // Labels at column -18 (22), values at column 10 (50).
    const struct {
        int row;
        const char* label;
        const char* value;
    } rows[] = {
        {3, "Number", "  12"}, {4, "Yes or no", " NO"}, {5, "Inverted", "YES"},
        {6, "Style", "one  "}, {7, "Letter", "A "},     {9, "A heading", "   "},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(cells(r.row, 22, std::strlen(r.label)), r.label);
        EXPECT_EQ(cells(r.row, 50, std::strlen(r.value)), r.value) << r.label;
    }
    EXPECT_EQ(cells(8, 46, 10), "(none)    ");  // the string's value column is 6
    EXPECT_EQ(menu_bottom, 15);
    EXPECT_EQ(scroll_top, 15);
    // Hot letters in the highlight role ("T" of Style is its second letter).
    EXPECT_EQ(attr_at(22, 3), attr_highlight);
    EXPECT_EQ(attr_at(23, 3), attr_normal);
    EXPECT_EQ(attr_at(23, 6), attr_highlight);
    EXPECT_EQ(attr_at(24, 8), attr_highlight);
    // The bar sits on Return, the item acted on last, over its label only.
    for (int c = 22; c < 28; ++c) EXPECT_EQ(attr_at(c, 12), attr_selector) << c;
    EXPECT_EQ(attr_at(28, 12), attr_normal);
}

TEST_F(MenuEngineTest, MenuWiderThanTheScreenIsCutAtItsEdges) {
    screen_width = 30;  // centre 15: the frame runs from -5 to 35
    uint16_t m = METHOD_VGA;
    display_setup(&m);
    run("R");
    EXPECT_EQ(cells(0, 0, 30), std::string(30, '\xCD'));
    EXPECT_EQ(cells(3, 0, 10), "ber       ");  // "Number" from column -3
    EXPECT_EQ(cells(3, 25, 5), "  12 ");
    EXPECT_EQ(cells(12, 0, 3), "urn");  // the bar's visible part
    EXPECT_EQ(attr_at(0, 12), attr_selector);
    EXPECT_EQ(attr_at(3, 12), attr_normal);
}

TEST_F(MenuEngineTest, BarFollowsTheSelection) {
    // The hook runs before the bar of its pass is drawn, so pass n sees the
    // bar of pass n - 1.
    static uint8_t first[4], second[4];
    static int pass;
    pass = 0;
    menu_hook = [] {
        if (pass < 4) {
            first[pass] = plat::testing::cell_attr(23, 3);
            second[pass] = plat::testing::cell_attr(23, 4);
        }
        ++pass;
    };
    push_input(std::string(kDown) + kDown + "R");
    menu_run(test_menu, 1);
    EXPECT_EQ(pass, 3);
    EXPECT_EQ(first[1], attr_selector);
    EXPECT_EQ(second[1], attr_normal);
    EXPECT_EQ(first[2], attr_normal);
    EXPECT_EQ(second[2], attr_selector);
}

TEST_F(MenuEngineTest, MethodDosDrawsNoFrameAndNoBarAtTheSamePositions) {
    test::reset_console(METHOD_DOS);
    run("R");
    const std::string& out = plat::testing::stdout_bytes();
    EXPECT_EQ(out.find('\xC9'), std::string::npos);
    EXPECT_EQ(out.find('\xBA'), std::string::npos);
    // Labels at the same screen positions: column -18 + 40 = 22, row 3.
    EXPECT_NE(out.find("\x1b[4;23H\x1b[0;1;1;37;40;50mN\x1b[0;0;0;37;40;50mumber\x1b[4;51H  12"),
              std::string::npos);
    EXPECT_NE(out.find("\x1b[2;37HTest Menu"), std::string::npos);
    EXPECT_EQ(menu_bottom, 15);
}

TEST_F(MenuEngineTest, TypedDigitStartsTheNumberEditorAndMovesDown) {
    run("7\rR");
    EXPECT_EQ(number, 7);
    EXPECT_EQ(beeps(), 0);
    // The selection went down to the yes/no item before R left.
    push_input("R");
    menu_run(test_menu, 0);
    EXPECT_EQ(current(), 2);
}

TEST_F(MenuEngineTest, RefusedNumberKeepsValueAndSelection) {
    test_menu[0].current = 3;
    run("Nx\rR");
    EXPECT_EQ(number, 12);
    EXPECT_EQ(beeps(), 2);  // the number editor's alarm and the menu's
    push_input("R");
    menu_run(test_menu, 0);
    EXPECT_EQ(current(), 3);
}

// A number item takes 0 to what its field shows (four digits here): a
// number outside that is refused with the range, Esc keeps the value, and
// the value is drawn right-aligned inside the field.
TEST_F(MenuEngineTest, NumberOutsideItsFieldIsRefusedAndEscKeepsTheValue) {
    const struct {
        const char* name;
        std::string keys;  // after the hot key, up to the menu's R
        uint16_t expect;
        bool refused;
        const char* drawn;
    } cases[] = {
        {"a negative number", "-5\r", 12, true, "  12"},
        {"the largest", "9999\r", 9999, false, "9999"},
        {"zero", "0\r", 0, false, "   0"},
        {"blank", "\r", 12, false, "  12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        number = 12;
        test_menu[0].current = 1;
        run("N" + c.keys + "R");
        EXPECT_EQ(number, c.expect);
        EXPECT_EQ(row_text(15).find("Enter a number from 0 to 9999") != std::string::npos,
                  c.refused);
        EXPECT_EQ(cells(3, 50, 5), std::string(c.drawn) + " ");
    }
    // Esc after digits: the old value, no message.
    number = 12;
    push_input("N7");
    press_esc();
    run("R");
    EXPECT_EQ(number, 12);
    EXPECT_EQ(cells(3, 50, 4), "  12");
    EXPECT_EQ(beeps(), 0);
    // The refusal's message goes when the number is edited again.
    run("N-1\rN34\rR");
    EXPECT_EQ(number, 34);
    EXPECT_EQ(row_text(15).find("Enter a number from"), std::string::npos);
}

TEST_F(MenuEngineTest, NumberItemLimitIsWhatItsFieldShows) {
    const struct {
        int16_t width;
        uint16_t limit;
    } cases[] = {{1, 9}, {2, 99}, {3, 999}, {4, 9999}, {5, 65535}, {6, 65535}};
    for (const auto& c : cases) {
        menu_item item = test_menu[1];
        item.value_width = c.width;
        EXPECT_EQ(number_item_limit(&item), c.limit) << c.width;
    }
}

// A value wider than its field (set by a program, not the menu) fills the
// field with stars and leaves the frame alone.
TEST_F(MenuEngineTest, ValueTooWideForItsFieldStaysInside) {
    number = 65531;
    run("R");
    EXPECT_EQ(cells(3, 50, 5), "**** ");
    EXPECT_EQ(cells(3, 60, 1), "\xBA");
}

TEST_F(MenuEngineTest, SpaceTogglesYesNoAndMovesDownSpaceOnSubmenuStays) {
    test_menu[0].current = 2;
    run(" R");
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(current(), 3);  // leaving through R keeps the selection
    test_menu[0].current = 8;
    run(" BR");  // Space opens the submenu, B leaves it, R leaves the menu
    EXPECT_EQ(current(), 8);
}

TEST_F(MenuEngineTest, WhereTheSelectionGoesAfterActing) {
    struct Case {
        const char* name;
        int start;
        std::string keys;
        int expect;
    } cases[] = {
        {"Enter on yes/no moves down", 2, "\r", 3},
        {"Space on yes/no moves down", 2, " ", 3},
        {"hot key on yes/no moves down", 5, "Y", 3},
        {"hot key on a number moves down", 5, "N\r", 2},
        {"hot key on a choice stays", 1, "T", 4},
        {"Space on a choice stays", 4, " ", 4},
        {"Enter on a choice moves down", 4, "\r", 5},
        {"hot key on an action stays", 1, "A", 9},
        {"Enter on an action moves down", 9, "\r", 10},
        {"Space on a submenu stays", 8, " B", 8},
        {"Enter on a submenu moves down", 8, "\rB", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_menu[0].current = static_cast<int8_t>(c.start);
        // Leave through Esc, which acts on the return item without a move.
        push_input(c.keys);
        press_esc();
        menu_run(test_menu, 0);
        EXPECT_EQ(current(), c.expect);
    }
}

TEST_F(MenuEngineTest, HotKeyWithoutMatchOnYesNoOnlySoundsTheAlarm) {
    test_menu[0].current = 2;
    run("QR");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(number, 12);
}

TEST_F(MenuEngineTest, LowerCaseHotKeyMatches) {
    run("yR");
    EXPECT_EQ(flag, 1);
}

TEST_F(MenuEngineTest, EscWithoutReturnItemLeavesAtOnce) {
    menu_item no_return[] = {
        menu_title("Plain", -2, 1, SINGLE_ITEM, -10, 0, 10, 4),
        menu_last(menu_row({.label = "Flag",
                            .hot_key = 'F',
                            .kind = kind_yes_no,
                            .width = 3,
                            .target = menu_data(&flag),
                            .col = -8,
                            .value_col = 4,
                            .row = 3,
                            .up = SINGLE_ITEM,
                            .down = SINGLE_ITEM,
                            .left = SINGLE_ITEM,
                            .right = SINGLE_ITEM})),
    };
    press_esc();
    menu_run(no_return, 0);
    EXPECT_EQ(flag, 0);
}

TEST_F(MenuEngineTest, ReopeningSelectsTheItemItWasLeftOn) {
    push_input(std::string(kDown) + kDown + kDown);
    press_esc();
    menu_run(test_menu, 0);
    EXPECT_EQ(current(), 4);
    push_input(kDown);
    press_esc();
    menu_run(test_menu, 0);
    EXPECT_EQ(current(), 5);
}

TEST_F(MenuEngineTest, LinksHomeEndAndUnselectableItems) {
    struct Case {
        int start;
        std::string keys;
        int expect;
    } cases[] = {
        {1, kUp, 1},
        {3, kUp, 2},
        {6, kDown, 8},  // the label between is skipped by the
                        // links
        {5, kRight, 5},
        {5, kLeft, 5},
        {6, kHome, 1},
        {1, kEnd, 10},
        {1, "\x1b[5~", 1},  // another extended key (PgUp) is ignored
    };
    for (const Case& c : cases) {
        test_menu[0].current = static_cast<int8_t>(c.start);
        push_input(c.keys);
        press_esc();
        menu_run(test_menu, 0);
        EXPECT_EQ(current(), c.expect) << "from " << c.start;
    }
    EXPECT_EQ(beeps(), 0);
    // A link to a label (right 0) is refused.
    test_menu[6].down = 7;
    test_menu[0].current = 6;
    push_input(kDown);
    press_esc();
    menu_run(test_menu, 0);
    test_menu[6].down = 8;
    EXPECT_EQ(current(), 6);
}

TEST_F(MenuEngineTest, ChoiceCyclesBackToTheFirstText) {
    test_menu[0].current = 4;
    run("  R");
    EXPECT_EQ(style, 2);
    EXPECT_EQ(cells(6, 50, 5), "three");
    run(" R");
    EXPECT_EQ(style, 0);
    EXPECT_EQ(cells(6, 50, 5), "one  ");
    style = 9;  // out of range: shown as the first text
    run("R");
    EXPECT_EQ(cells(6, 50, 5), "one  ");
}

TEST_F(MenuEngineTest, LetterItemsSetBothTextsAndRefuseOtherKeys) {
    run("LbR");
    EXPECT_STREQ(letter_a, "B:\\");
    EXPECT_STREQ(letter_b, "B:\\*.*");
    EXPECT_EQ(beeps(), 0);
    run("L5R");
    EXPECT_STREQ(letter_a, "B:\\");
    EXPECT_EQ(beeps(), 1);
}

TEST_F(MenuEngineTest, StringItemEditsInPlaceAndEscGivesTheOldTextBack) {
    run("Xabc\rR");
    EXPECT_STREQ(text, "abc");
    test_menu[0].current = 6;
    push_input("zz\x1b");
    push_pause();
    push_input("R");
    menu_run(test_menu, 0);
    EXPECT_STREQ(text, "abc");
}

TEST_F(MenuEngineTest, ActionRunsBelowTheFrameWithItsArgument) {
    run("AR");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last_arg, 3);
    EXPECT_EQ(cursor_row_at_call, 15);
    EXPECT_EQ(below_menu_used, 1);
}

TEST_F(MenuEngineTest, ReturnItemWithCheckRoutineKeepsTheMenuOnOne) {
    menu_item checked[] = {
        menu_title("Checked", -2, 1, SINGLE_ITEM, -10, 0, 10, 4),
        menu_last(menu_row({.label = "Back",
                            .hot_key = 'B',
                            .kind = kind_return,
                            .target = menu_call(check),
                            .arg = menu_word(5),
                            .col = -8,
                            .row = 3,
                            .up = SINGLE_ITEM,
                            .down = SINGLE_ITEM,
                            .left = SINGLE_ITEM,
                            .right = SINGLE_ITEM})),
    };
    check_result = 1;
    push_input("B");
    menu_hook = [] {
        if (calls == 1) check_result = 0;
    };
    push_input("B");
    menu_run(checked, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(last_arg, 5);
}

TEST_F(MenuEngineTest, HookRunsBeforeEveryKey) {
    menu_hook = hook;
    push_input(std::string(kDown) + kDown + "R");
    menu_run(test_menu, 1);
    EXPECT_EQ(hook_calls, 3);
    push_input("R");
    menu_run(test_menu, 0);
    EXPECT_EQ(hook_calls, 3);
}

TEST_F(MenuEngineTest, UndefinedKindLeavesWithAMessage) {
    menu_item bad = menu_row({.label = "Bad",
                              .hot_key = 'B',
                              .kind = 14,  // one past the last kind
                              .col = -8,
                              .row = 3,
                              .up = SINGLE_ITEM,
                              .down = SINGLE_ITEM,
                              .left = SINGLE_ITEM,
                              .right = SINGLE_ITEM});
    push_input(" ");  // the message waits for a key
    EXPECT_EQ(menu_do(&bad), MENU_LEAVE);
    EXPECT_TRUE(test::screen_shows("Undefined case in menu_do"));
}

TEST_F(MenuEngineTest, ListItemRunsTheFullScreenEditorAndStoresTheList) {
    spec_node* list = spec_node_new("OLD", "TXT");
    menu_item item = menu_row({.label = "List",
                               .hot_key = 'L',
                               .kind = kind_list,
                               .target = menu_data(&list),
                               .col = -8,
                               .row = 3,
                               .up = SINGLE_ITEM,
                               .down = SINGLE_ITEM,
                               .left = SINGLE_ITEM,
                               .right = SINGLE_ITEM});
    // End (to the end of the field, then past the last entry), an entry, F10.
    push_input(
        "\x1b[F\x1b[F"
        "new.doc\x1b[21~");
    EXPECT_EQ(menu_do(&item), MENU_REDRAW);
    ASSERT_EQ(list_length(list), 2);
    EXPECT_STREQ(list->name, "OLD");
    EXPECT_STREQ(list->next->name, "NEW");
    EXPECT_STREQ(list->next->ext, "DOC");
    list_free(list);
}

TEST_F(MenuEngineTest, ClearBelowClearsOnlyWhatWasUsed) {
    run("R");
    scr_goto(0, 16);
    scr_puts("left over");
    below_menu_used = 1;
    menu_clear_below();
    EXPECT_EQ(row_text(16), "");
    EXPECT_EQ(msg_row, 15);
    EXPECT_EQ(below_menu_used, 0);
    EXPECT_NE(row_text(3), "");  // the menu stays
    menu_drawn = 0;
    menu_clear_below();
    EXPECT_EQ(row_text(3), "");
    EXPECT_EQ(msg_row, 0);
}

}  // namespace
}  // namespace krv
