// Keyboard macros: the listing's layout and the macro screen.
#include "console/macros.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "platform/testing.h"
#include "support/console_state.h"

namespace krv {
namespace {

using plat::testing::cell_attr;
using plat::testing::push_input;
using plat::testing::screen_row;
using plat::testing::screen_text;

// Counts the calls of the save hook, so the tests can tell whether a save was asked for without
// writing a configuration.
int saves = 0;
int count_save() {
    ++saves;
    return 0;
}

// The letter must be a capital from A to Z, as it becomes the index ('Q' gives 16), and the text
// must fit its table entry.
void set_macro(char letter, const char* text) { std::strcpy(macro_table[letter - 'A'], text); }

class MacroScreen : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_console(METHOD_VGA);
        saves = 0;
        saved_hook_ = macro_save_hook;
        macro_save_hook = count_save;
    }
    // The hook is global; without this, later tests in the same program would still call
    // count_save.
    void TearDown() override { macro_save_hook = saved_hook_; }

private:
    int (*saved_hook_)() = nullptr;
};

TEST_F(MacroScreen, EmptyingAllocatesTwentySixEmptyTexts) {
    set_macro('Q', "query");
    edit_macros(0);
    for (const auto& m : macro_table) EXPECT_STREQ(m, "");
}

TEST_F(MacroScreen, ListingHasThreeColumnsOfNineLetters) {
    set_macro('A', "alpha");
    set_macro('H', "hotel");
    set_macro('I', "india");
    set_macro('Q', "quebec");
    set_macro('R', "romeo");
    set_macro('Z', "zulu 22 characters xxx");
    // The listing starts at the cursor's row and leaves the cursor below its nine rows, hence row
    // 11 at the end.
    scr_goto(0, 2);
    show_macros();
    // A column takes 26 cells, 4 for the letter and 22 for the text, so the columns start at 0, 26
    // and 52. Nine letters each put J and S at the top; the third column has only the eight from S
    // to Z.
    EXPECT_EQ(screen_row(2).substr(0, 30), " A: alpha                  J: ");
    EXPECT_EQ(screen_row(2).substr(52, 4), " S: ");
    EXPECT_EQ(screen_row(9).substr(0, 78),
              " H: hotel                  Q: quebec                 Z: zulu 22 characters xxx");
    EXPECT_EQ(screen_row(10).substr(0, 53),
              " I: india                  R: romeo                  ");
    EXPECT_EQ(screen_row(10).substr(53, 4), "    ");  // no third letter on the ninth row
    EXPECT_EQ(cell_attr(4, 2), attr_highlight);
    EXPECT_EQ(cell_attr(25, 2), attr_highlight);  // the whole 22-cell field
    EXPECT_EQ(cell_attr(1, 2), attr_normal);
    EXPECT_EQ(scr_cursor_pos().row, 11);
}

TEST_F(MacroScreen, ModeTwoListsFromRowFourteen) {
    set_macro('B', "bravo");
    // B is the second letter, so it appears one row below the listing's first row, 14.
    edit_macros(2);
    EXPECT_EQ(screen_row(15).substr(0, 9), " B: bravo");
}

TEST_F(MacroScreen, AltIEditsTheMacroAtColumnFourRowTen) {
    set_macro('I', "old");
    push_input("\x1bi");       // Alt+I
    push_input("new text\r");  // typed over the old text
    push_input("x");           // not an Alt+letter: done
    push_input("y");           // save the configuration
    edit_macros(1);
    EXPECT_STREQ(macro_table['I' - 'A'], "new text");
    EXPECT_EQ(screen_row(0).substr(22, 30), "Keyboard macros (with Alt key)");
    EXPECT_EQ(cell_attr(22, 0), attr_highlight);
    EXPECT_EQ(screen_row(12).substr(1, 53),
              "Hit Alt+key to be changed, or any other to continue: ");
    EXPECT_EQ(screen_row(10).substr(0, 26), " I: new text              ");
    EXPECT_EQ(cell_attr(4, 10), attr_highlight);
    EXPECT_NE(screen_row(14).find("Save configuration file (Y/N)? Y"), std::string::npos);
    EXPECT_EQ(saves, 1);
}

TEST_F(MacroScreen, EmptyAnswerEmptiesAndNoSavesWhenDeclined) {
    set_macro('C', "charlie");
    // The text is split because c is a hex digit: written together, "\x1bc" would be read as one
    // long escape instead of Esc and c. The same holds for d in the next test, but not for i
    // above.
    push_input(
        "\x1b"
        "c");
    push_input("\x1b[1;5F\r");  // Ctrl-End at the first character cuts it all
    push_input("x");
    push_input("n");
    edit_macros(1);
    EXPECT_STREQ(macro_table['C' - 'A'], "");
    EXPECT_EQ(screen_row(4).substr(0, 26), " C:                       ");
    EXPECT_NE(screen_row(14).find("Save configuration file (Y/N)? N"), std::string::npos);
    EXPECT_EQ(saves, 0);
    // Nothing left over shows that the n was read as the answer to the save question.
    EXPECT_EQ(plat::testing::input_left(), 0u);
}

TEST_F(MacroScreen, EscLeavesTheMacroAndAsksNothing) {
    set_macro('D', "delta");
    push_input(
        "\x1b"
        "d");
    push_input("zz");
    push_input("\x1b");  // cancel the entry: a lone Esc, the terminal then quiet
    plat::testing::push_pause();
    push_input("q");
    // No answer to the save question is pushed, because a cancelled entry changes nothing and the
    // q must end the screen directly.
    edit_macros(1);
    EXPECT_STREQ(macro_table['D' - 'A'], "delta");
    EXPECT_EQ(screen_text().find("Save configuration file"), std::string::npos);
    EXPECT_EQ(saves, 0);
}

}  // namespace
}  // namespace krv
