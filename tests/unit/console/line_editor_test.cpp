// edit_line with its flag bits, the word moves and the edges; getname and
// get_number with their results and flags; show_insert_state.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/macros.h"
#include "editor_setup.h"

namespace krv {
namespace {

using plat::testing::push_input;
using test::beeps;
using test::row_text;

// Key bytes as an xterm sends them.
const char* const kUp = "\x1b[A";
const char* const kDown = "\x1b[B";
const char* const kRight = "\x1b[C";
const char* const kLeft = "\x1b[D";
const char* const kHome = "\x1b[H";
const char* const kEnd = "\x1b[F";
const char* const kIns = "\x1b[2~";
const char* const kDel = "\x1b[3~";
const char* const kCtrlLeft = "\x1b[1;5D";
const char* const kCtrlRight = "\x1b[1;5C";
const char* const kCtrlEnd = "\x1b[1;5F";
const char* const kF1 = "\x1bOP";
const char* const kAltA =
    "\x1b"
    "a";

class LineEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::direct_screen();
        std::memset(macro_table, 0, sizeof macro_table);
    }

    // Edits text in a field of len at (10, 5) with the keys given.
    uint16_t edit(const std::string& keys, int16_t len, uint16_t flags) {
        push_input(keys);
        return edit_line(len, 10, 5, buf, flags);
    }
    void set(const char* text) { std::strcpy(buf, text); }
    int cursor_col() { return scr_cursor_pos().col - 10; }

    char buf[300] = {0};
};

TEST_F(LineEditorTest, TypedTextLandsInStringAndOnScreen) {
    EXPECT_EQ(edit("abc\r", 20, 0), KEY_ENTER);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(row_text(5), "          abc");
    EXPECT_EQ(edit_aborted, 0);
    // Enter starts a new line.
    EXPECT_EQ(scr_cursor_pos().row, 6);
    EXPECT_EQ(scr_cursor_pos().col, 0);
}

TEST_F(LineEditorTest, EndingKeys) {
    set("x");
    EXPECT_EQ(edit("\n", 20, 0), KEY_ENTER);  // line feed counts as Enter
    EXPECT_EQ(edit("\x12", 20, 0), KEY_CTRL_R);
    EXPECT_EQ(edit_aborted, 0);
    EXPECT_EQ(edit("\x1b", 20, 0), KEY_ESC);
    EXPECT_EQ(edit_aborted, 1);
    EXPECT_EQ(edit("\r", 20, 0), KEY_ENTER);  // the next edit clears it
    EXPECT_EQ(edit_aborted, 0);
}

TEST_F(LineEditorTest, FullFieldRefusesTheNinthLetterWithOneAlarm) {
    EXPECT_EQ(edit("abcdefghi\r", 8, 0), KEY_ENTER);
    EXPECT_STREQ(buf, "abcdefgh");
    EXPECT_EQ(beeps(), 1);
}

TEST_F(LineEditorTest, OverwriteReplacesAndInsertShiftsDroppingTheLastOfAFullField) {
    set("abcd");
    edit("XY\r", 8, 0);
    EXPECT_STREQ(buf, "XYcd");

    set("abcdefgh");
    edit(std::string(kIns) + "Z\r", 8, 0);
    EXPECT_EQ(insert_mode, 1);
    EXPECT_STREQ(buf, "Zabcdefg");
    EXPECT_EQ(row_text(5).substr(10, 8), "Zabcdefg");

    // Insert mode is kept for the next edit; in a field with room nothing
    // is lost.
    set("ac");
    edit(std::string(kRight) + "b\r", 8, 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(insert_mode, 1);
}

TEST_F(LineEditorTest, InsertKeyShowsItsStateOnTheStatusLine) {
    set("ab");
    edit(std::string(kIns) + kUp, 8, EDIT_EDGES);
    EXPECT_EQ(row_text(24).substr(67), " INSERT  ON");
    EXPECT_EQ(plat::testing::cell_attr(67, 24), attr_status);
    EXPECT_EQ(last_role, ROLE_NORMAL);  // role in force before is back
    edit(std::string(kIns) + kUp, 8, EDIT_EDGES);
    EXPECT_EQ(insert_mode, 0);
    EXPECT_EQ(row_text(24).substr(67), " INSERT OFF");
}

TEST_F(LineEditorTest, DeleteBackspaceAndCtrlEndRewriteTheRest) {
    set("abcdef");
    edit(std::string(kRight) + kDel + kEnd + "\x7f\r", 10, 0);  // drop b, then f
    EXPECT_STREQ(buf, "acde");
    EXPECT_EQ(row_text(5), "          acde");

    set("abcdef");
    edit(std::string(kRight) + kRight + kCtrlEnd + "\r", 10, 0);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(row_text(5), "          ab");

    // At the edges both are ignored, without an alarm or an end.
    set("ab");
    edit(std::string("\x7f") + kEnd + kDel + "\r", 10, EDIT_ALARM);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(beeps(), 0);
}

struct MoveCase {
    const char* text;
    uint16_t flags;
    std::string keys;
    int col;  // cursor index when F1 hands the edit back
};

TEST_F(LineEditorTest, CursorMovesAndWordMoves) {
    const MoveCase cases[] = {
        {"ab cd", 0, kCtrlRight, 3},           // onto the c
        {"ab cd", EDIT_AT_END, kCtrlLeft, 2},  // onto the blank
        {"one.two/three", 0, std::string(kCtrlRight) + kCtrlRight, 8},
        {"one.two/three", EDIT_AT_END, kCtrlLeft, 7},
        {"one.two/three", EDIT_AT_END, std::string(kCtrlLeft) + kCtrlLeft, 3},
        {"a  b", 0, std::string(kCtrlRight), 2},  // past the first blank only
        {"a  b", 0, std::string(kCtrlRight) + kCtrlRight, 4},
        {"ab", 0, std::string(kCtrlLeft), 0},  // stays at the start
        {"ab", EDIT_AT_END, std::string(kCtrlRight) + kRight + kEnd, 2},
        {"abc", 0, std::string(kEnd) + kLeft, 2},
        {"abc", EDIT_AT_END, std::string(kHome) + kRight, 1},
        {"abc", 0, std::string(kLeft) + kRight + kRight + kRight + kRight, 3},
        {"abc", EDIT_AT_END, "", 3},
    };
    for (const MoveCase& m : cases) {
        set(m.text);
        EXPECT_EQ(edit(m.keys + kF1, 20, m.flags), KEY_F1) << m.text;
        EXPECT_EQ(plat::testing::input_left(), 0u);
        EXPECT_EQ(cursor_col(), m.col) << m.text << " flags " << m.flags;
    }
}

TEST_F(LineEditorTest, EdgeKeysAreHandedBackWithFlag08) {
    struct {
        uint16_t start_flags;
        const char* key;
        uint16_t code;
    } cases[] = {
        {0, kLeft, KEY_LEFT},          {0, kHome, KEY_HOME},
        {0, kCtrlLeft, KEY_CTRL_LEFT}, {EDIT_AT_END, kRight, KEY_RIGHT},
        {EDIT_AT_END, kEnd, KEY_END},  {EDIT_AT_END, kCtrlRight, KEY_CTRL_RIGHT},
        {0, kDown, KEY_DOWN},          {EDIT_AT_END, kUp, KEY_UP},
    };
    for (const auto& c : cases) {
        set("abc");
        EXPECT_EQ(edit(c.key, 10, static_cast<uint16_t>(EDIT_EDGES | c.start_flags)), c.code);
    }
    // Away from the edge the same keys move.
    set("abc");
    EXPECT_EQ(edit(std::string(kRight) + kLeft + "X\r", 10, EDIT_EDGES), KEY_ENTER);
    EXPECT_STREQ(buf, "Xbc");
    // Without the flag Up and Down sound the alarm and the edit goes on.
    set("abc");
    plat::testing::clear_stdout();
    EXPECT_EQ(edit(std::string(kUp) + kDown + kLeft + "\r", 10, 0), KEY_ENTER);
    EXPECT_EQ(beeps(), 2);
}

TEST_F(LineEditorTest, UnusedKeysEndTheEditOrSoundTheAlarm) {
    set("ab");
    EXPECT_EQ(edit(kF1, 10, 0), KEY_F1);
    EXPECT_EQ(edit("\x01", 10, 0), KEY_CTRL_A);
    EXPECT_EQ(edit("\t", 10, 0), KEY_TAB);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(edit(std::string(kF1) + "\x01\tc\r", 10, EDIT_ALARM), KEY_ENTER);
    EXPECT_EQ(beeps(), 3);
    EXPECT_STREQ(buf, "cb");
}

TEST_F(LineEditorTest, MacrosAppendAndExtendedKeysReturnFirstWithFlag20) {
    std::strcpy(macro_table[0], "hello world");  // Alt+A
    set("ab");
    edit(std::string(kAltA) + "\r", 20, EDIT_MACROS);
    EXPECT_STREQ(buf, "abhello world");
    EXPECT_EQ(row_text(5), "          abhello world");

    // Only what fits is appended, upper-cased with flag 02; the cursor is at
    // the new end.
    set("ab");
    edit(std::string(kAltA) + kUp, 6, EDIT_MACROS | EDIT_UPPER | EDIT_EDGES);
    EXPECT_STREQ(buf, "abHELL");
    EXPECT_EQ(cursor_col(), 6);

    // Without flag 01 an Alt+letter is an unused extended key.
    set("ab");
    EXPECT_EQ(edit(kAltA, 20, 0), KEY_ALT_A);
    // Flag 20 returns it before any macro lookup.
    EXPECT_EQ(edit(kAltA, 20, EDIT_MACROS | 0x20), KEY_ALT_A);
    EXPECT_STREQ(buf, "ab");
}

TEST_F(LineEditorTest, UpperCaseFlagConvertsTypedLetters) {
    edit("aBz9\r", 10, EDIT_UPPER);
    EXPECT_STREQ(buf, "ABZ9");
    set("");
    edit("ab\r", 10, 0);
    EXPECT_STREQ(buf, "ab");
}

TEST_F(LineEditorTest, BlankFirstClearsAPlaceholderOnce) {
    scr_goto(10, 5);
    scr_puts("(none)");
    edit("x\r", 6, EDIT_BLANK_FIRST);
    EXPECT_STREQ(buf, "x");
    EXPECT_EQ(row_text(5), "          x");
    // Without the flag the placeholder stays behind the typed text.
    scr_goto(10, 6);
    scr_puts("(none)");
    push_input("x\r");
    edit_line(6, 10, 6, buf, 0);
    EXPECT_EQ(row_text(6), "          xnone)");
    // A field that holds text is not blanked.
    set("abc");
    scr_goto(14, 5);
    scr_puts("tail");
    edit(std::string(kEnd) + "d\r", 6, EDIT_BLANK_FIRST);
    EXPECT_EQ(row_text(5), "          abcdtail");
}

TEST_F(LineEditorTest, NegativeColumnEditsAtTheCursor) {
    scr_goto(7, 3);
    push_input("hi\r");
    edit_line(10, -1, 0, buf, 0);
    EXPECT_EQ(row_text(3), "       hi");
}

TEST_F(LineEditorTest, FieldAtTheBottomScrollsBeforeItIsDrawn) {
    scr_goto(60, 24);
    push_input("abcdefghijklmnopqrstuvwxyz" + std::string(kUp));
    edit_line(30, -1, 0, buf, EDIT_EDGES);
    const CursorPos pos = scr_cursor_pos();
    EXPECT_EQ(pos.row * 80 + pos.col, 23 * 80 + 60 + 26);
    EXPECT_EQ(row_text(23).substr(60), "abcdefghijklmnopqrst");
    EXPECT_EQ(row_text(24), "uvwxyz");
}

TEST_F(LineEditorTest, GetnameResults) {
    scr_goto(0, 2);
    push_input("abc\r");
    char* s = getname(10, 0, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "abc");
    EXPECT_TRUE(below_menu_used);
    std::free(s);

    // The default is offered and cut to len; upper-casing on request.
    push_input("x\r");
    s = getname(4, 1, "default");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "Xefa");
    std::free(s);

    // An empty line: null, not aborted.
    push_input("\r");
    EXPECT_EQ(getname(10, 0, nullptr), nullptr);
    EXPECT_EQ(edit_aborted, 0);

    // Esc: null, aborted, and the notice at the cursor.
    scr_goto(0, 10);
    push_input("abc\x1b");
    EXPECT_EQ(getname(10, 0, "old"), nullptr);
    EXPECT_EQ(edit_aborted, 1);
    EXPECT_EQ(row_text(10), "abc*** Command aborted ***");
    EXPECT_EQ(scr_cursor_pos().row, 11);
    // With fewer than 24 columns left the notice starts a new line.
    scr_goto(60, 12);
    push_input("\x1b");
    EXPECT_EQ(getname(5, 0, nullptr), nullptr);
    EXPECT_EQ(row_text(13), "*** Command aborted ***");
}

TEST_F(LineEditorTest, GetnameIgnoresUnusedKeysAndBlanksThePlaceholder) {
    scr_goto(0, 4);
    scr_puts("shown");
    scr_goto(0, 4);
    push_input(std::string(kF1) + "\x01" + "ab\r");
    char* s = getname(8, 0, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "ab");
    EXPECT_EQ(row_text(4), "ab");
    EXPECT_EQ(beeps(), 2);
    std::free(s);
}

TEST_F(LineEditorTest, GetNumberResultsAndFlags) {
    struct {
        std::string keys;
        int32_t result;
        uint16_t error;
        int alarms;
    } cases[] = {
        {"\r", 5, 0, 0},     {"x\r", 5, 1, 1},      {"42\r", 42, 0, 0}, {"-7\r", -7, 0, 0},
        {"12a\r", 12, 0, 0}, {"1234\r", 123, 0, 1},  // the fourth digit does not fit
        {" \r", 5, 1, 1},    {"42\x1b", 5, 0, 0},    // Esc cancels what was typed
    };
    for (const auto& c : cases) {
        plat::testing::clear_stdout();
        scr_goto(0, 8);
        push_input(c.keys);
        EXPECT_EQ(get_number(5, 3), c.result) << c.keys;
        EXPECT_EQ(number_error, c.error) << c.keys;
        EXPECT_EQ(beeps(), c.alarms) << c.keys;
    }
}

TEST_F(LineEditorTest, GetNumberBlanksTheShownValueAtTheFirstDigit) {
    scr_goto(30, 7);
    scr_puts("999");
    scr_goto(30, 7);
    push_input("4\r");
    EXPECT_EQ(get_number(999, 3), 4);
    EXPECT_EQ(row_text(7), std::string(30, ' ') + "4");
}

}  // namespace
}  // namespace krv
