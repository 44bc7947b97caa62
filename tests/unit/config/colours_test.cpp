// The colour editor: its screen, the rows shown per screen method, the
// value cycling with + - and Space, the cursor limits, the border's rules
// and the attributes recomputed after every key.
#include "config/colours.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "platform/testing.h"
#include "unit/console/editor_setup.h"

namespace krv {
namespace {

using plat::testing::push_input;
using test::beeps;
using test::row_text;

const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kRight = "\x1b[C";
const std::string kLeft = "\x1b[D";
const std::string kHome = "\x1b[H";

class ColourEditor : public ::testing::Test {
protected:
    void SetUp() override { test::direct_screen(); }
    void TearDown() override { EXPECT_EQ(plat::testing::input_left(), 0u); }

    void run(uint16_t method, const std::string& keys) {
        menu_method = method;
        push_input(keys);
        plat::testing::clear_stdout();
        colour_editor();
    }
};

TEST_F(ColourEditor, ScreenShowsEveryRowInItsOwnColours) {
    run(METHOD_VGA, "\r");
    EXPECT_EQ(row_text(0), "Use + and - keys to cycle forward and backward through colors,");
    EXPECT_EQ(row_text(2),
              "when done.  On a monochrome system, blue on black will give underline.");
    EXPECT_EQ(row_text(5), "                   Attribute   Foreground  Background");
    EXPECT_EQ(row_text(7), "  Normal text      none        white       black");
    EXPECT_EQ(row_text(8), "  Highlights       bold        white       black");
    EXPECT_EQ(row_text(9), "  Status info      none        black       white");
    EXPECT_EQ(row_text(10), "  Selector bar     none        black       magenta");
    EXPECT_EQ(row_text(11), "  Border color     none        black");
    EXPECT_EQ(plat::testing::cell_attr(2, 8), scr_role_attr(ROLE_HIGHLIGHT));
    EXPECT_EQ(plat::testing::cell_attr(2, 9), scr_role_attr(ROLE_STATUS));
    EXPECT_EQ(plat::testing::cell_attr(2, 10), scr_role_attr(ROLE_SELECTOR));
    EXPECT_EQ(plat::testing::cell_attr(2, 11), scr_role_attr(ROLE_NORMAL));
    EXPECT_EQ(plat::testing::cell_attr(20, 8), scr_role_attr(ROLE_NORMAL));
    EXPECT_EQ(scr_cursor_pos().row, 12);
    EXPECT_EQ(scr_cursor_pos().col, 0);
}

TEST_F(ColourEditor, RowsPerMethod) {
    int rows[COLOUR_ENTRIES];
    EXPECT_EQ(colour_rows(METHOD_VGA, rows), 5);
    ASSERT_EQ(colour_rows(METHOD_MDA, rows), 4);
    EXPECT_EQ(rows[3], ROLE_SELECTOR);
    ASSERT_EQ(colour_rows(METHOD_DOS, rows), 4);
    EXPECT_EQ(rows[3], COLOUR_BORDER);

    run(METHOD_MDA, kDown + kDown + kDown + kDown + "+\r");
    EXPECT_EQ(row_text(11), "");
    EXPECT_EQ(colour_table.style[ROLE_SELECTOR], 1);  // the lowest row is the selector bar
    EXPECT_EQ(colour_table.style[COLOUR_BORDER], 0);
}

TEST_F(ColourEditor, InMethodDosTheBorderRowFollowsTheStatusRow) {
    test::reset_console(METHOD_DOS);
    run(METHOD_DOS, kDown + kDown + kDown + kDown + "+\r");
    EXPECT_EQ(colour_table.style[COLOUR_BORDER], 1);
    EXPECT_EQ(colour_table.style[ROLE_SELECTOR], 0);
    const std::string& out = plat::testing::stdout_bytes();
    EXPECT_NE(out.find("\x1b[11;1H"), std::string::npos);
    EXPECT_NE(out.find("  Border color "), std::string::npos);
    EXPECT_EQ(out.find("  Selector bar "), std::string::npos);
}

TEST_F(ColourEditor, ValuesCycleBothWays) {
    // Foreground of normal text: white; + wraps to black, - back to white
    // and on to yellow; Space steps like +.
    run(METHOD_VGA, kRight + "+\r");
    EXPECT_EQ(colour_table.fg[ROLE_NORMAL], 0);
    run(METHOD_VGA, kRight + "-\r");
    EXPECT_EQ(colour_table.fg[ROLE_NORMAL], 7);
    run(METHOD_VGA, kRight + "---- \r");
    EXPECT_EQ(colour_table.fg[ROLE_NORMAL], 4);
    EXPECT_EQ(row_text(7).substr(31, 4), "blue");
    // Styles wrap at bold+blink.
    run(METHOD_VGA, kDown + "++\r");
    EXPECT_EQ(colour_table.style[ROLE_HIGHLIGHT], 3);
    EXPECT_EQ(row_text(8).substr(19, 10), "bold+blink");
    run(METHOD_VGA, kDown + "+\r");
    EXPECT_EQ(colour_table.style[ROLE_HIGHLIGHT], 0);
    // The attributes follow at once.
    EXPECT_EQ(attr_highlight, scr_role_attr(ROLE_HIGHLIGHT));
}

TEST_F(ColourEditor, BlackForegroundMinusGivesWhite) {
    run(METHOD_VGA, kDown + kDown + kRight + "-\r");
    EXPECT_EQ(colour_table.fg[ROLE_STATUS], 7);
}

TEST_F(ColourEditor, CursorLimitsAndOtherKeys) {
    // Up and Left stop at 0, Right at the background column, Down at the
    // last row; Home goes back to the start; other keys sound the alarm.
    run(METHOD_VGA, kUp + kLeft + kRight + kRight + kRight + "+" + kHome + "+x\r");
    EXPECT_EQ(colour_table.bg[ROLE_NORMAL], 1);
    EXPECT_EQ(colour_table.style[ROLE_NORMAL], 1);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(ColourEditor, BorderHasNoBackgroundAndCannotBlink) {
    // Right on the border row stops at the foreground column.
    run(METHOD_VGA, kDown + kDown + kDown + kDown + kRight + kRight + kRight + "+\r");
    EXPECT_EQ(colour_table.fg[COLOUR_BORDER], 1);
    EXPECT_EQ(colour_table.bg[COLOUR_BORDER], 0);
    // Down from a background column onto the border row is refused too.
    run(METHOD_VGA, kRight + kRight + kDown + kDown + kDown + kDown + "+\r");
    EXPECT_EQ(colour_table.bg[ROLE_SELECTOR], 6);
    // Blink shows as none the next time the rows are drawn.
    run(METHOD_VGA, kDown + kDown + kDown + kDown + "++\r");
    EXPECT_EQ(colour_table.style[COLOUR_BORDER], 0);
    EXPECT_EQ(row_text(11).substr(19, 4), "none");
}

}  // namespace
}  // namespace krv
