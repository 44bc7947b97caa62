// Screen output: number and field widths, positioning, scrolling, the
// method-0 escape sequences, the start-up method and status messages.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/keys.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "support/console_state.h"

namespace krv {
namespace {

using plat::testing::clear_stdout;
using plat::testing::screen_row;
using plat::testing::stdout_bytes;

// The uint16_t type lets this stand beside uint16_t{METHOD_DOS} in the braced loop lists below,
// which need one common type.
const uint16_t kVga = METHOD_VGA;

std::string row_prefix(int row, size_t n) { return screen_row(row).substr(0, n); }

// Everything written to a listing stream by fn.
template <typename Fn>
std::string stream_output(Fn fn) {
    // The flag-0 output calls write to list_stream, so pointing it at a temporary file captures
    // them. The old stream is put back before the file is read, and closing the file deletes it.
    FILE* fp = std::tmpfile();
    EXPECT_NE(fp, nullptr);
    FILE* saved = list_stream;
    list_stream = fp;
    fn();
    list_stream = saved;
    std::fflush(fp);
    std::rewind(fp);
    std::string out;
    // An int, because a char could not tell EOF from a data byte.
    int c;
    while ((c = std::fgetc(fp)) != EOF) out += static_cast<char>(c);
    std::fclose(fp);
    return out;
}

TEST(ScreenNumbers, PrintIntPadsToWidthOnTheScreenAndTheStream) {
    struct Case {
        int16_t value, width;
        const char* text;
    };
    // A positive width pads on the left and a negative one on the right. A width that is too small
    // never cuts the number: 12345 in width 2 still takes five columns. -32768 has six characters,
    // so width -8 adds two spaces.
    const Case cases[] = {
        {42, 5, "   42"},    {42, -5, "42   "}, {-7, 4, "  -7"},
        {12345, 2, "12345"}, {0, 0, "0"},       {-32768, -8, "-32768  "},
    };
    for (const Case& c : cases) {
        test::reset_console(kVga);
        std::string text(c.text);
        // The return value counts the padding as well as the digits.
        EXPECT_EQ(scr_print_int(c.value, c.width), static_cast<int16_t>(text.size()));
        // One column more than the text is compared, so a stray character after the number would
        // show.
        EXPECT_EQ(row_prefix(0, text.size() + 1), text + " ") << c.value << " " << c.width;
        EXPECT_EQ(scr_cursor_pos().col, text.size());
        // The last argument 0 sends the same text to the listing stream instead of the screen.
        EXPECT_EQ(stream_output([&] { scr_print_int(c.value, c.width, 0); }), text);
    }
}

TEST(ScreenNumbers, PrintLongPadsOnTheLeft) {
    test::reset_console(kVga);
    // The number has ten digits, so width 12 puts two spaces before it.
    EXPECT_EQ(scr_print_long(2147483647L, 12), 12);
    EXPECT_EQ(row_prefix(0, 12), "  2147483647");
    EXPECT_EQ(stream_output([] { scr_print_long(-5, 3, 0); }), " -5");
}

TEST(ScreenFields, PutnCutsAndPadsInEveryMethod) {
    // The loop relies on the method constants being consecutive, from METHOD_DOS up to METHOD_VGA.
    for (uint16_t method = METHOD_DOS; method <= METHOD_VGA; ++method) {
        test::reset_console(method);
        // The field is cut to 3 characters, then "gh" is padded to 6, so the cursor goes from
        // column 3 to 9 and the bar lands right after the padding.
        scr_putn(3, "abcdef");
        EXPECT_EQ(scr_cursor_pos().col, 3) << method;
        scr_putn(6, "gh");
        EXPECT_EQ(scr_cursor_pos().col, 9) << method;
        scr_putc('|');
        if (method == METHOD_DOS) {
            EXPECT_EQ(stdout_bytes(), "abcgh    |");
        } else {
            EXPECT_EQ(row_prefix(0, 11), "abcgh    | ") << method;
        }
    }
    EXPECT_EQ(stream_output([] {
                  scr_putn(4, "xy", 0);
                  scr_putn(1, "long", 0);
              }),
              "xy  l");
}

TEST(ScreenFields, PutnHighlightedCutsWithoutPadding) {
    test::reset_console(kVga);
    scr_putn_hl(3, "abcdef");
    // Two characters in a field of 5 move the cursor by two only, so the full stop goes to column
    // 5, where the normal attribute is back.
    scr_putn_hl(5, "xy");
    scr_putc('.');
    EXPECT_EQ(row_prefix(0, 7), "abcxy. ");
    EXPECT_EQ(plat::testing::cell_attr(0, 0), attr_highlight);
    EXPECT_EQ(plat::testing::cell_attr(5, 0), attr_normal);
}

TEST(ScreenPosition, GotoClampsTheRowAndSendsOneBasedPositions) {
    test::reset_console(METHOD_DOS);
    // The arguments are column, then row. Row 40 is cut to 24, the last row, and the terminal
    // counts from 1, so it is sent row 25, column 6.
    scr_goto(5, 40);
    EXPECT_EQ(scr_cursor_pos().row, 24);
    EXPECT_EQ(scr_cursor_pos().col, 5);
    EXPECT_EQ(stdout_bytes(), "\x1b[25;6H");
    clear_stdout();
    scr_goto(0, 0, 0);  // flag 0: nothing
    // The offset counts two bytes for each cell, here 2 * 1925 = 3850. The call with flag 0 has
    // left it where the first scr_goto put it.
    EXPECT_EQ(cursor_ofs, 2 * (24 * 80 + 5));
    EXPECT_EQ(stdout_bytes(), "");
    scr_goto(79, 3);
    EXPECT_EQ(cursor_ofs, 2 * (3 * 80 + 79));
    EXPECT_EQ(stdout_bytes(), "\x1b[4;80H");
}

TEST(ScreenScroll, OnlyRowsFromScrollTopMove) {
    test::reset_console(kVga);
    char line[8];
    for (int row = 0; row < 25; ++row) {
        scr_goto(0, static_cast<int16_t>(row));
        std::snprintf(line, sizeof line, "row%02d", row);
        scr_puts(line);
    }
    // Rows 0 to 2 now stay fixed. A scroll drops row 3, moves rows 4 to 24 up by one and blanks
    // row 24.
    scroll_top = 3;
    menu_drawn = 1;
    scr_newline();  // from the last row
    EXPECT_EQ(row_prefix(2, 5), "row02");
    EXPECT_EQ(row_prefix(3, 5), "row04");
    EXPECT_EQ(row_prefix(23, 5), "row24");
    EXPECT_EQ(screen_row(24), std::string(80, ' '));
    EXPECT_EQ(scr_cursor_pos().row, 24);
    EXPECT_EQ(scr_cursor_pos().col, 0);
    // The scroll has moved the rows a menu may stand on, so the menu no longer counts as drawn.
    EXPECT_EQ(menu_drawn, 0);
}

TEST(ScreenScroll, WritingPastTheLastCellScrollsBeforeTheNextCharacter) {
    test::reset_console(kVga);
    scr_goto(0, 0);
    scr_puts("top");
    scr_goto(79, 24);
    // Filling the last cell leaves the scroll pending. It happens when y needs a place, which
    // keeps a full last row usable without losing the top row.
    scr_putc('x');
    EXPECT_EQ(row_prefix(0, 3), "top");  // the last cell itself does not scroll
    scr_putc('y');
    EXPECT_EQ(row_prefix(0, 3), "   ");
    EXPECT_EQ(screen_row(23)[79], 'x');
    EXPECT_EQ(row_prefix(24, 2), "y ");
}

TEST(ScreenScroll, MakeRoomMovesTheCursorBackInMethodZero) {
    test::reset_console(METHOD_DOS);
    scr_goto(10, 24);
    menu_drawn = 1;
    // From column 10 only 70 cells are left on the last row, so 80 characters need a scroll. The
    // cursor goes up one row with the text and keeps its column.
    scr_make_room(80);
    EXPECT_EQ(scr_cursor_pos().row, 23);
    EXPECT_EQ(scr_cursor_pos().col, 10);
    EXPECT_EQ(menu_drawn, 0);
    // From row 23, column 10, five characters fit, so the cursor stays.
    scr_make_room(5);  // room enough: nothing happens
    EXPECT_EQ(scr_cursor_pos().row, 23);
}

// A terminal keeps its cursor on a full row until the next character,
// while the layer is already on the next row: a new line after a full row
// leaves an empty row on the terminal too, and a terminal wider than the
// screen is taken to the next row before the next character.
TEST(ScreenWrap, MethodZeroKeepsTheTerminalOnTheLayersRow) {
    const std::string full(80, 'x');
    struct Case {
        int term_cols;
        bool newline;
        std::string expected_tail;
    } cases[] = {
        {80, true, full + "\r\n\n"},   // full row, then a new line: one empty row
        {80, false, full + "y"},       // the terminal wraps by itself
        {120, false, full + "\r\ny"},  // a wider terminal does not
        {120, true, full + "\r\n\n"},
    };
    for (const Case& c : cases) {
        test::reset_console(METHOD_DOS);
        // The size is set after the reset, so each case runs with its own terminal width.
        plat::testing::set_terminal_size(25, c.term_cols);
        clear_stdout();
        scr_puts(full.c_str());
        if (c.newline) scr_newline();
        else scr_putc('y');
        EXPECT_EQ(stdout_bytes(), c.expected_tail) << c.term_cols << " " << c.newline;
        // The 80 characters already take the layer to row 1, and a new line from there goes on to
        // row 2.
        EXPECT_EQ(scr_cursor_pos().row, c.newline ? 2 : 1);
    }
    // Clears, erases, carriage returns and backspaces after a full row act
    // where the layer's cursor is, whatever the terminal does with a cursor
    // that waits on a full row.
    struct After {
        // Lambdas without captures convert to plain function pointers, so the table needs no
        // std::function.
        void (*act)();
        // The first three begin with the line change still owed, so that they act on row 1. Going
        // back two cells from row 1, column 0 ends at row 0, column 78. Backspaces cannot be
        // relied on to cross a row, so a position is sent, counted from 1 as 1;79.
        const char* tail;
    } afters[] = {
        {[] { scr_clear_eol(); }, "\r\n\x1b[K"},
        {[] { scr_erase(3); }, "\r\n   \x1b[2;1H"},
        {[] { scr_cr(); }, "\r\n"},
        {[] { scr_spaces(-2); }, "\x1b[1;79H"},
    };
    for (int cols : {80, 120}) {
        for (const After& a : afters) {
            test::reset_console(METHOD_DOS);
            plat::testing::set_terminal_size(25, cols);
            scr_puts(full.c_str());
            // Drops the full row itself, so that the output holds only what the action sends.
            clear_stdout();
            a.act();
            EXPECT_EQ(stdout_bytes(), a.tail) << cols;
            // Nothing more is owed to the terminal before the next character.
            clear_stdout();
            scr_putc('y');
            EXPECT_EQ(stdout_bytes(), "y") << cols << " " << a.tail;
        }
    }
    // Positioning after a full row sends nothing extra.
    plat::testing::set_terminal_size(25, 80);
    test::reset_console(METHOD_DOS);
    scr_puts(full.c_str());
    clear_stdout();
    // An absolute position makes the owed line change pointless, so it is dropped and not sent
    // first.
    scr_goto(0, 5);
    EXPECT_EQ(stdout_bytes(), "\x1b[6;1H");
    plat::testing::set_terminal_size(25, 80);
}

TEST(ScreenAnsi, RolesSendTheirCodesWithTheDefaultColours) {
    struct Case {
        uint16_t role;
        const char* seq;
    };
    // The sequence is a reset, two style codes, 30 plus the foreground, 40 plus the background and
    // 50 plus the border colour. Style 0 gives 0;0 and style 1 gives 1;1.
    const Case cases[] = {
        {ROLE_NORMAL, "\x1b[0;0;0;37;40;50m"},
        {ROLE_HIGHLIGHT, "\x1b[0;1;1;37;40;50m"},
        {ROLE_STATUS, "\x1b[0;0;0;30;47;50m"},
        {ROLE_SELECTOR, "\x1b[0;0;0;30;45;50m"},
    };
    for (const Case& c : cases) {
        test::reset_console(METHOD_DOS);
        scr_set_role(c.role);
        EXPECT_EQ(stdout_bytes(), c.seq);
        EXPECT_EQ(last_role, c.role);
    }
}

TEST(ScreenAnsi, BlinkStylesAndTheBorderColour) {
    test::reset_console(METHOD_DOS);
    colour_table.style[0] = 2;
    // Entry 4 of the foreground table supplies the border colour, so 3 turns the last code from 50
    // into 53. Style 2 is sent as 5;5 and style 3 as 1;5, bold with blink.
    colour_table.fg[4] = 3;
    scr_set_role(ROLE_NORMAL);
    colour_table.style[0] = 3;
    scr_set_role(ROLE_NORMAL);
    EXPECT_EQ(stdout_bytes(), "\x1b[0;5;5;37;40;53m\x1b[0;1;5;37;40;53m");
}

TEST(ScreenAnsi, ClearsAndScreenMode) {
    test::reset_console(METHOD_DOS);
    // Gives the cursor offset and the menu and message variables nonzero values, so that the clear
    // below has something to reset.
    scr_goto(4, 4);
    msg_row = 9;
    scroll_top = 5;
    below_menu_used = menu_drawn = 1;
    menu_bottom = 7;
    clear_stdout();
    scr_clear();
    EXPECT_EQ(stdout_bytes(), "\x1b[H\x1b[2J");
    // Adding the six variables lets one check cover the reset of them all.
    EXPECT_EQ(cursor_ofs + msg_row + scroll_top + below_menu_used + menu_drawn + menu_bottom, 0);
    clear_stdout();
    scr_clear_eol();
    use_colour = 1;
    // With use_colour set, applying the colours in method 0 also sends a screen-mode sequence.
    scr_apply_colours(1);
    EXPECT_EQ(stdout_bytes(), "\x1b[K\x1b[=3h");
    clear_stdout();
    // Flag 0 turns each of these calls into one that sends nothing.
    scr_clear(0);
    scr_clear_eol(0);
    scr_apply_colours(0);
    EXPECT_EQ(stdout_bytes(), "");
}

TEST(ScreenAttributes, RoleAttributesFromTheColourTable) {
    test::reset_console(kVga);
    EXPECT_EQ(attr_normal, 0x07);
    EXPECT_EQ(attr_highlight, 0x0F);
    EXPECT_EQ(attr_status, 0x70);
    EXPECT_EQ(attr_selector, 0x50);
    // The high byte is the normal attribute 0x07 and the low byte is a space, 0x20.
    EXPECT_EQ(blank_cell, 0x0720);
    colour_table.style[1] = 3;
    colour_table.fg[1] = 1;  // red: PC colour bit 4
    colour_table.bg[1] = 4;  // blue: PC colour bit 1
    // Style 3 sets the bright bit 0x08 and the blink bit 0x80. The table numbers colours in ANSI
    // order, where red is 1 and blue is 4, while the PC attribute has them the other way round.
    // The sum is 0x9C.
    EXPECT_EQ(scr_role_attr(1), 0x88 + 0x04 + 0x10);
}

TEST(ScreenText, FormFeedHighlightsAndTabGoesBack) {
    test::reset_console(kVga);
    // A role other than normal is set first, to show that the tab returns to the role in force
    // before the form feed and not just to normal.
    scr_set_role(ROLE_STATUS);
    // In scr_puts a form feed switches to highlight and a tab switches back. Neither takes a
    // column, so the R lands in column 5 and the text reads on without a gap.
    scr_puts("^R - \fR\tedraw\nnext");
    EXPECT_EQ(row_prefix(0, 11), "^R - Redraw");
    EXPECT_EQ(plat::testing::cell_attr(4, 0), attr_status);
    EXPECT_EQ(plat::testing::cell_attr(5, 0), attr_highlight);
    EXPECT_EQ(plat::testing::cell_attr(6, 0), attr_status);
    EXPECT_EQ(row_prefix(1, 4), "next");

    test::reset_console(METHOD_DOS);
    scr_puts("a\fb\tc");
    // In method 0 the same two characters become the escape sequences of the highlight and normal
    // roles.
    EXPECT_EQ(stdout_bytes(), "a\x1b[0;1;1;37;40;50mb\x1b[0;0;0;37;40;50mc");
    // The listing stream gets both control characters unchanged.
    EXPECT_EQ(stream_output([] { scr_puts("a\fb\tc\n", 0); }), "a\fb\tc\n");
}

TEST(ScreenText, SpacesBackwardsAndEraseKeepTheCursor) {
    test::reset_console(METHOD_DOS);
    scr_puts("abc");
    // A negative count moves left without erasing. Within a row, method 0 can do this with
    // backspaces, here from column 3 to 1.
    scr_spaces(-2);
    EXPECT_EQ(scr_cursor_pos().col, 1);
    EXPECT_EQ(stdout_bytes(), "abc\b\b");
    clear_stdout();
    scr_erase(3);
    EXPECT_EQ(scr_cursor_pos().col, 1);
    // The spaces overwrite three cells and move the terminal's cursor, so a position follows to
    // bring it back to column 1, sent as 2.
    EXPECT_EQ(stdout_bytes(), "   \x1b[1;2H");

    test::reset_console(kVga);
    scr_puts("abcdef");
    scr_goto(1, 0);
    scr_erase(2);
    // Gives the cell under the cursor the selector attribute. Its character, the next cell and the
    // cursor position stay as they are.
    scr_recolour(0);
    EXPECT_EQ(row_prefix(0, 6), "a  def");
    EXPECT_EQ(plat::testing::cell_attr(1, 0), attr_selector);
    EXPECT_EQ(plat::testing::cell_attr(2, 0), attr_normal);
    EXPECT_EQ(scr_cursor_pos().col, 1);
}

TEST(ScreenRows, ClearRowsStopsAtTheScreenAndReturnsToTheFirst) {
    test::reset_console(kVga);
    for (int row = 20; row < 25; ++row) {
        scr_goto(0, static_cast<int16_t>(row));
        scr_puts("xxxx");
    }
    // The last row asked for, 30, is past the screen, so clearing ends at row 24. Row 21, just
    // above the range, must keep its text.
    scr_clear_rows(22, 30);
    EXPECT_EQ(row_prefix(21, 4), "xxxx");
    EXPECT_EQ(row_prefix(22, 4), "    ");
    EXPECT_EQ(row_prefix(24, 4), "    ");
    EXPECT_EQ(scr_cursor_pos().row, 22);
}

TEST(ScreenCursor, HardwareCursorFollowsTheCursorOffset) {
    test::reset_console(kVga);
    scr_goto(7, 3);
    scr_set_cursor(1);
    // The hardware cursor counts cells and not bytes, so it is 247 here, half of cursor_ofs.
    EXPECT_EQ(plat::crt_cursor(), 3 * 80 + 7);
}

class KrvdispTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so a value left set would choose the method
    // for later tests too.
    void TearDown() override { unsetenv("KRVDISP"); }
};

TEST_F(KrvdispTest, FirstLetterChoosesTheStartupMethod) {
    struct Case {
        const char* value;  // null: unset
        uint16_t method;
    };
    // Only the first letter counts, in either case. An unknown letter, an empty value and an unset
    // variable all give METHOD_DOS.
    const Case cases[] = {
        {"vga", METHOD_VGA},   {"Cga", METHOD_CGA}, {"e", METHOD_EGA},     {"MDA", METHOD_MDA},
        {"xterm", METHOD_DOS}, {"", METHOD_DOS},    {nullptr, METHOD_DOS},
    };
    // Indexed by method number, so the order must follow the METHOD constants. METHOD_DOS has no
    // screen segment and gets 0.
    const uint16_t segs[5] = {0, 0xB000, 0xB800, 0xB800, 0xB800};
    for (const Case& c : cases) {
        test::reset_console(METHOD_DOS);
        if (c.value) setenv("KRVDISP", c.value, 1);
        else unsetenv("KRVDISP");
        // METHOD_NOT_SET is what lets display_setup look at KRVDISP. The test below passes a real
        // method, and there the variable is ignored.
        uint16_t m = METHOD_NOT_SET;
        display_setup(&m);
        EXPECT_EQ(m, c.method) << (c.value ? c.value : "(unset)");
        // The choice goes to the caller's variable and also to the current, menu and start-up
        // methods, which must agree after setup.
        EXPECT_EQ(cur_method, c.method);
        EXPECT_EQ(menu_method, c.method);
        EXPECT_EQ(startup_method, c.method);
        EXPECT_EQ(startup_seg, segs[c.method]);
        EXPECT_EQ(plat::video_is_direct(), c.method != METHOD_DOS);
    }
}

TEST_F(KrvdispTest, AChosenMethodIsNotOverridden) {
    test::reset_console(METHOD_DOS);
    setenv("KRVDISP", "VGA", 1);
    uint16_t m = METHOD_CGA;
    display_setup(&m);
    EXPECT_EQ(cur_method, METHOD_CGA);
    EXPECT_EQ(text_seg, 0xB800);
    EXPECT_EQ(cga_mode_on, 0x2D);
}

TEST(ScreenSetup, SizeRulesAndBiosCalls) {
    test::reset_console(kVga);
    plat::testing::set_terminal_size(60, 200);  // room for every size below
    // A configured size of zero falls back to 80 columns by 25 rows.
    screen_width = 0;
    screen_height = 0;
    uint16_t m = kVga;
    display_setup(&m);
    EXPECT_EQ(screen_cols, 80);
    EXPECT_EQ(screen_rows, 25);

    screen_width = 132;
    screen_height = 43;
    size_call_on = 1;
    size_call_ax = 0x1112;
    use_colour = 1;
    display_setup(&m);
    EXPECT_EQ(screen_cols, 132);
    EXPECT_EQ(screen_rows, 43);
    EXPECT_EQ(centre_col, 66);
    // Index 0 is the latest call and 1 the one before it, so the mode is set first and the
    // configured size call follows.
    EXPECT_EQ(plat::video_last_int10(1), 3);
    EXPECT_EQ(plat::video_last_int10(0), 0x1112);

    // At two bytes a cell this needs offsets up to 120000, beyond the 65535 of 16 bits. The whole
    // size is refused, not cut to the terminal, and the earlier 132 by 43 stays in force.
    screen_width = 300;
    screen_height = 200;  // 60000 cells: the cursor offset cannot hold it
    display_setup(&m);
    EXPECT_EQ(screen_cols, 132);
    EXPECT_EQ(screen_rows, 43);
    // Puts back the usual terminal, so that the large one is not carried into later tests.
    plat::testing::set_terminal_size(25, 80);
}

// A terminal smaller than the configured screen gives the screen its rows,
// and its columns down to 80, for the run; the configured size stays.
TEST(ScreenSetup, TheScreenTakesASmallerTerminalsSize) {
    struct Case {
        int term_rows, term_cols;
        uint16_t height, width;
        uint16_t rows, cols;
    } cases[] = {
        {24, 80, 25, 80, 24, 80}, {24, 80, 43, 132, 24, 80},   {30, 100, 43, 132, 30, 100},
        {20, 60, 25, 80, 20, 80}, {50, 160, 43, 132, 43, 132}, {24, 80, 20, 40, 20, 40},
    };
    // Rows follow the smaller of terminal and configuration. Columns do too, but a terminal never
    // takes them below 80: one of 60 columns still leaves 80. A configured width of 40 is kept,
    // since it is the smaller value.
    for (const Case& c : cases) {
        for (uint16_t method : {uint16_t{METHOD_DOS}, kVga}) {
            test::reset_console(method);
            plat::testing::set_terminal_size(c.term_rows, c.term_cols);
            screen_height = c.height;
            screen_width = c.width;
            uint16_t m = method;
            display_setup(&m);
            std::string at = std::to_string(c.term_cols) + "x" + std::to_string(c.term_rows) +
                             " method " + std::to_string(method);
            EXPECT_EQ(screen_rows, c.rows) << at;
            EXPECT_EQ(screen_cols, c.cols) << at;
            EXPECT_EQ(centre_col, c.cols / 2) << at;
            EXPECT_EQ(plat::video_rows(), c.rows) << at;
            // The configured size must not be overwritten, because the screen is fitted from it
            // again when the terminal grows.
            EXPECT_EQ(screen_height, c.height) << at;
            EXPECT_EQ(screen_width, c.width) << at;
            // The status row is the terminal's last.
            scr_message("status", MSG_LAST_ROW | MSG_NO_WAIT | MSG_NO_ALARM);
            EXPECT_EQ(scr_cursor_pos().row, c.rows - 1) << at;
        }
    }
    plat::testing::set_terminal_size(25, 80);
}

// A resize fits the screen again at the next key read, keeping the status
// row (and a cursor on it) on the terminal's last row.
TEST(ScreenSetup, AResizeFitsTheScreenAgainAtTheNextKey) {
    for (uint16_t method : {uint16_t{METHOD_DOS}, kVga}) {
        test::reset_console(method);
        scr_goto(0, 3);
        scr_puts("menu");
        scr_goto(0, 24);
        scr_puts("prompt?");
        // The new size alone changes nothing in the layer. The waiting key makes get_key run, and
        // that call does the fitting.
        plat::testing::set_terminal_size(24, 80);
        plat::testing::push_input("x");
        EXPECT_EQ(get_key(), 'x');
        EXPECT_EQ(screen_rows, 24) << method;
        EXPECT_EQ(screen_height, 25) << method;
        EXPECT_EQ(scr_cursor_pos().row, 23) << method;
        EXPECT_EQ(scr_cursor_pos().col, 7) << method;
        // In method 0 the text exists only in the output stream, so the row contents are checked
        // for the direct method alone.
        if (method == kVga) {
            // The menu keeps its row while the prompt moves up from row 24 to 23, so the row lost
            // is taken from between them.
            EXPECT_EQ(row_prefix(3, 4), "menu");
            EXPECT_EQ(row_prefix(23, 7), "prompt?");
        }
        plat::testing::set_terminal_size(25, 80);
        plat::testing::push_input("y");
        EXPECT_EQ(get_key(), 'y');
        EXPECT_EQ(screen_rows, 25) << method;
        EXPECT_EQ(scr_cursor_pos().row, 24) << method;
        if (method == kVga) {
            EXPECT_EQ(row_prefix(3, 4), "menu");
            EXPECT_EQ(row_prefix(24, 7), "prompt?");
            // When the screen grows again the status row moves back down, and the row it leaves
            // must be blank or the prompt would show twice.
            EXPECT_EQ(row_prefix(23, 7), "       ");
        }
    }
}

TEST(ScreenSetup, RestoreUsesTheExitCallAndClears) {
    test::reset_console(kVga);
    // This switch lets display_restore issue the exit call, which must be the last BIOS call made.
    size_call_on = 1;
    exit_call_ax = 0x0003;
    scr_puts("text");
    display_restore();
    EXPECT_EQ(plat::video_last_int10(0), 0x0003);
    EXPECT_EQ(cur_method, kVga);
    EXPECT_EQ(row_prefix(0, 4), "    ");
}

TEST(ScreenMessage, FlagsChoosePlacementAlarmAndWait) {
    test::reset_console(METHOD_DOS);
    scr_message("quiet", MSG_NO_ALARM | MSG_NO_WAIT);
    EXPECT_EQ(stdout_bytes().find('\a'), std::string::npos);
    EXPECT_EQ(below_menu_used, 1);
    clear_stdout();
    scr_message("loud", MSG_NO_WAIT);
    // The bell comes before the text, so it is the first byte sent.
    EXPECT_EQ(stdout_bytes()[0], '\a');
    // alarm_off silences the bell even for a message that does not ask for silence itself.
    alarm_off = 1;
    clear_stdout();
    scr_message("silenced", MSG_NO_WAIT);
    EXPECT_EQ(stdout_bytes().find('\a'), std::string::npos);

    test::reset_console(kVga);
    scr_goto(0, 4);
    // Leaves the cursor in column 3, so the message cannot start on this row and goes to row 5.
    // msg_row then holds the row for the next message.
    scr_puts("abc");
    scr_message("first", MSG_NO_WAIT);
    EXPECT_EQ(row_prefix(5, 6), "first ");
    EXPECT_EQ(msg_row, 6);
    scr_message("second", MSG_NO_WAIT);
    EXPECT_EQ(row_prefix(6, 7), "second ");
    EXPECT_EQ(plat::testing::cell_attr(0, 6), attr_highlight);

    // The key is queued beforehand because this message waits. scr_message returns the key that
    // ended the wait.
    plat::testing::push_input("q");
    EXPECT_EQ(scr_message("bottom", MSG_LAST_ROW), 'q');
    EXPECT_EQ(row_prefix(24, 21), "bottom - hit any key ");
    // No new line follows a message on the last row, since that would scroll the screen.
    EXPECT_EQ(scr_cursor_pos().row, 24);

    scr_goto(10, 2);
    scr_message("here", MSG_NO_WAIT | MSG_NO_NEWLINE);
    EXPECT_EQ(screen_row(2).substr(10, 5), "here ");

    // Ctrl-C ends the wait like any other key but also sets break_request, for the caller to act
    // on.
    plat::testing::push_input("\x03");
    // In column 0 the row counts as free, so the message uses it and does not start a new one.
    scr_goto(0, 8);
    scr_message("waits", 0);
    EXPECT_EQ(break_request, 1);
    EXPECT_EQ(row_prefix(8, 19), "waits - hit any key");  // the cursor's row
    EXPECT_EQ(scr_cursor_pos().row, 9);
    EXPECT_EQ(msg_row, 9);
}

TEST(ScreenMessage, MessageWithoutAWaitOutlivesTheRedrawBeforeTheNextKey) {
    test::reset_console(kVga);
    scr_message("File KRVPRINT.DEF not found", MSG_NO_WAIT);
    scr_clear(1);  // the menu's redraw
    scr_goto(5, 3);
    scr_puts("menu item");
    scr_goto(7, 3);
    plat::testing::push_input("x");
    // The held message is written on the last row as part of this read, after the redraw that
    // wiped it, and the cursor is then put back.
    EXPECT_EQ(get_key(), 'x');
    EXPECT_EQ(row_prefix(24, 28), "File KRVPRINT.DEF not found ");
    EXPECT_EQ(plat::testing::cell_attr(0, 24), attr_highlight);
    EXPECT_EQ(row_prefix(3, 14), "     menu item");
    EXPECT_EQ(scr_cursor_pos().row, 3);  // the cursor is where the reader left it
    EXPECT_EQ(scr_cursor_pos().col, 7);
    // Once a key has been read the message goes with the next clear.
    scr_clear(1);
    plat::testing::push_input("y");
    EXPECT_EQ(get_key(), 'y');
    EXPECT_EQ(row_prefix(24, 4), "    ");

    // A long message with a line break is shown whole, ending on the last
    // row; a message that waited for its key is not held.
    const std::string path(100, 'p');
    scr_message(("Configuration file " + path + " saved\nsecond line").c_str(), MSG_NO_WAIT);
    scr_clear(1);
    plat::testing::push_input("z");
    get_key();
    // The 19 characters before the path and its first 60 fill 79 columns. The other 40 and "
    // saved" go on row 23, and the text after the line break takes row 24, so the block ends on
    // the last row.
    EXPECT_EQ(screen_row(22).substr(0, 79), "Configuration file " + path.substr(0, 60));
    EXPECT_EQ(row_prefix(23, 47), path.substr(60) + " saved ");
    EXPECT_EQ(row_prefix(24, 12), "second line ");
    // The a answers the message and the b is left for get_key. Since the message was already
    // acknowledged, that read must not show it again.
    plat::testing::push_input("ab");
    scr_message("waited", 0);
    scr_clear(1);
    get_key();
    EXPECT_EQ(row_prefix(24, 6), "      ");

    // In method 0 the message is written again after the clear.
    test::reset_console(METHOD_DOS);
    scr_message("Configuration file X saved", MSG_NO_WAIT);
    scr_clear(1);
    // Removes the first copy of the message from the output, so that the search below can only
    // find the second.
    clear_stdout();
    plat::testing::push_input("k");
    get_key();
    EXPECT_NE(stdout_bytes().find("Configuration file X saved"), std::string::npos);
}

TEST(ScreenStream, StandardOutputIsTheListingStreamAtStart) {
    test::reset_console(METHOD_DOS);
    EXPECT_EQ(list_stream, stdout);
    scr_puts_nl("listed", 0);
    scr_spaces(2, 0);
    EXPECT_EQ(stdout_bytes(), "listed\n  ");
    // Listing output bypasses the screen layer, so the layer's cursor stays at 0 although the text
    // went to the same terminal stream.
    EXPECT_EQ(cursor_ofs, 0);
}

TEST(ScreenBuffer, InsertCharDropsTheLastCharacterOfAFullField) {
    // Six bytes hold a field of five characters and the closing null, which an insertion must keep
    // in place.
    char buf[6] = "abcd";
    buf_insert_char(buf, 'X', 1, 5);
    EXPECT_STREQ(buf, "aXbcd");
    // The field is full now, so putting Y in front pushes the d off the end.
    buf_insert_char(buf, 'Y', 0, 5);
    EXPECT_STREQ(buf, "YaXbc");
    // Position 4 is the last one of the field, so nothing can shift right and Z replaces the c.
    buf_insert_char(buf, 'Z', 4, 5);
    EXPECT_STREQ(buf, "YaXbZ");
}

}  // namespace
}  // namespace krv
