// Cell painter: only changed cells go out, SGR only where the attribute
// changes, cursor moves only where needed, glyphs as UTF-8 or ASCII.
#include "platform/core/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using plat::PaintRequest;
using plat::PaintState;

struct Grid {
    int rows, cols;
    std::vector<uint16_t> cells;
    Grid(int r, int c) : rows(r), cols(c), cells(static_cast<size_t>(r) * c, 0x0720) {}
    void put(int row, int col, const std::string& text, uint8_t attr) {
        for (size_t i = 0; i < text.size(); ++i)
            cells[row * cols + col + static_cast<int>(i)] =
                static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(text[i]));
    }
};

std::string paint(const Grid& now, const Grid* before, PaintState* st, int cursor = -1,
                  bool utf8 = true, int vis_rows = 0, int vis_cols = 0, bool may_scroll = true) {
    PaintRequest r;
    r.cells = now.cells.data();
    r.shown = before ? before->cells.data() : nullptr;
    r.rows = now.rows;
    r.cols = now.cols;
    r.visible_rows = vis_rows ? vis_rows : now.rows;
    r.visible_cols = vis_cols ? vis_cols : now.cols;
    r.cursor = cursor;
    r.utf8 = utf8;
    r.may_scroll = may_scroll;
    return plat::paint_frame(r, st);
}

TEST(Painter, SgrFromPcAttribute) {
    EXPECT_EQ(plat::sgr_for_attribute(0x07), "\x1b[0;37;40m");
    EXPECT_EQ(plat::sgr_for_attribute(0x0F), "\x1b[0;1;97;40m");  // intensity: bold, bright
    EXPECT_EQ(plat::sgr_for_attribute(0x70), "\x1b[0;30;47m");
    EXPECT_EQ(plat::sgr_for_attribute(0x1E), "\x1b[0;1;93;44m");  // yellow on blue
    EXPECT_EQ(plat::sgr_for_attribute(0x50), "\x1b[0;30;45m");    // the default selector bar
    EXPECT_EQ(plat::sgr_for_attribute(0x84), "\x1b[0;5;31;40m");  // blinking red
}

TEST(Painter, OnlyChangedCellsAndAttributeChanges) {
    Grid before(3, 10), now(3, 10);
    PaintState st;
    st.attr = 0x07;
    st.cursor_visible = 0;
    now.put(1, 2, "ab", 0x07);
    now.put(1, 4, "c", 0x70);
    now.put(2, 9, "d", 0x70);
    EXPECT_EQ(paint(now, &before, &st), "\x1b[2;3Hab\x1b[0;30;47mc\x1b[3;10Hd");
    EXPECT_EQ(st.attr, 0x70);
    // Nothing changed: nothing sent.
    EXPECT_EQ(paint(now, &now, &st), "");
}

TEST(Painter, FullFrameWithoutKnownContentAndCursor) {
    Grid now(2, 3);
    now.put(0, 0, "\xc9\xcd\xbb", 0x07);  // ╔═╗
    PaintState st;
    std::string frame = paint(now, nullptr, &st, 4);
    EXPECT_EQ(frame,
              "\x1b[1;1H\x1b[0;37;40m\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"
              "\x1b[2;1H   \x1b[2;2H\x1b[?25h");
    // The same cursor again: no move; a new place: one move.
    EXPECT_EQ(paint(now, &now, &st, 4), "");
    EXPECT_EQ(paint(now, &now, &st, 0), "\x1b[1;1H");
    // A cursor off the screen hides it (the PC's way of hiding it).
    EXPECT_EQ(paint(now, &now, &st, 6), "\x1b[?25l");
}

TEST(Painter, AsciiWithoutUtf8AndControlGlyphs) {
    Grid now(1, 6);
    now.put(0, 0, "\xc9\xcd\xba\xb0\x01", 0x07);
    now.cells[5] = 0x0700;  // byte 0 shows as a blank
    PaintState st;
    st.attr = 0x07;
    st.cursor_visible = 0;
    EXPECT_EQ(paint(now, nullptr, &st, -1, false), "\x1b[1;1H+-|?? ");
    EXPECT_EQ(paint(now, nullptr, &st, -1, true),
              "\x1b[1;1H\xe2\x95\x94\xe2\x95\x90\xe2\x95\x91\xe2\x96\x91\xe2\x98\xba ");
}

TEST(Painter, CellsBeyondTheTerminalAreNotSent) {
    Grid now(3, 4);
    now.put(2, 0, "zzzz", 0x07);
    now.put(0, 3, "y", 0x07);
    PaintState st;
    st.attr = 0x07;
    st.cursor_visible = 0;
    Grid before(3, 4);
    EXPECT_EQ(paint(now, &before, &st, -1, true, 2, 3), "");
}

// A scrolled buffer goes out as a terminal scroll of the rows that moved
// (up or down, below or above rows that stay put) and the rows that came
// in, not as a repaint of every row.
TEST(Painter, AScrollIsSentAsATerminalScroll) {
    struct Case {
        int top, bottom;  // the rows that move; the others stay put (a menu box)
        int shift;        // buffer row r holds what the terminal shows on row r + shift
        const char* scroll;
    } cases[] = {{0, 5, 1,
                  "\x1b[1;6r\x1b[6;1H\x1b"
                  "D"},
                 {2, 5, 1,
                  "\x1b[3;6r\x1b[6;1H\x1b"
                  "D"},
                 {0, 5, 2,
                  "\x1b[1;6r\x1b[6;1H\x1b"
                  "D\x1b"
                  "D"},
                 {1, 4, -1,
                  "\x1b[2;5r\x1b[2;1H\x1b"
                  "M"},
                 {0, 5, -2,
                  "\x1b[1;6r\x1b[1;1H\x1b"
                  "M\x1b"
                  "M"}};
    auto label = [](int n) {  // two digits: no label is part of another
        char buf[16];
        std::snprintf(buf, sizeof buf, "line %02d", n);
        return std::string(buf);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll + 1);
        Grid before(6, 12), after(6, 12);
        for (int r = 0; r < 6; ++r) before.put(r, 0, label(r + 10), 0x1E);
        std::vector<int> sent;  // the lines that come in
        for (int r = 0; r < 6; ++r) {
            bool moves = r >= c.top && r <= c.bottom;
            int from = moves ? r + c.shift : r;
            bool comes_in = moves && (from < c.top || from > c.bottom);
            int line = comes_in ? 20 + r : from + 10;
            after.put(r, 0, label(line), 0x1E);
            if (comes_in) sent.push_back(line);
        }
        PaintState st;
        paint(before, nullptr, &st);
        std::string out = paint(after, &before, &st);
        SCOPED_TRACE(out);
        EXPECT_EQ(out.find(c.scroll), 0u);
        EXPECT_EQ(st.region_top, c.top);  // left set for the next scroll
        EXPECT_EQ(st.region_bottom, c.bottom);
        // The lines that came in are sent with their attribute; none of
        // those that moved or stayed.
        for (int line = 5; line < 30; ++line) {
            bool in = std::find(sent.begin(), sent.end(), line) != sent.end();
            EXPECT_EQ(out.find(label(line)) != std::string::npos, in) << line;
        }
        EXPECT_NE(out.find(plat::sgr_for_attribute(0x1E) + "line"), std::string::npos);
        EXPECT_LT(out.size(), 30u + 40u * sent.size());
    }
    // Nothing moves while the terminal's rows must stay (a notice is up),
    // nor when too little matches to be worth it.
    Grid before(6, 12), after(6, 12);
    for (int r = 0; r < 6; ++r) before.put(r, 0, "line " + std::to_string(r), 0x07);
    for (int r = 0; r < 6; ++r) after.put(r, 0, "line " + std::to_string(r + 1), 0x07);
    PaintState st;
    auto scrolls = [](const std::string& out) {
        return out.find(
                   "\x1b"
                   "D") != std::string::npos ||
               out.find(
                   "\x1b"
                   "M") != std::string::npos;
    };
    EXPECT_TRUE(scrolls(paint(after, &before, &st)));
    EXPECT_FALSE(scrolls(paint(after, &before, &st, -1, true, 0, 0, false)));
    Grid other(6, 12);
    other.put(0, 0, "line 1", 0x07);  // one row matches: a plain repaint
    other.put(1, 0, "line 9", 0x07);
    EXPECT_FALSE(scrolls(paint(other, &before, &st)));
    // Blank rows that match blank rows are no reason to scroll.
    Grid blank(6, 12), typed(6, 12);
    typed.put(0, 0, "x", 0x07);
    EXPECT_FALSE(scrolls(paint(typed, &blank, &st)));
}

// The next scroll of the same rows sends no scroll region again, and a line
// that comes in on the bottom margin is written where index left the
// cursor; on a terminal wider than the buffer the attributes go back to
// the terminal's own first (the cells beyond the buffer come in blank).
TEST(Painter, ScrollRegionKeptAndTheTerminalsColoursOnAWiderTerminal) {
    Grid one(4, 6), two(4, 6), three(4, 6);
    const char* lines[] = {"a", "b", "c", "d", "e", "f"};
    for (int r = 0; r < 3; ++r) {
        one.put(r, 0, lines[r], 0x07);
        two.put(r, 0, lines[r + 1], 0x07);
        three.put(r, 0, lines[r + 2], 0x07);
    }
    for (Grid* g : {&one, &two, &three}) g->put(3, 0, "status", 0x70);
    PaintState st;
    paint(one, nullptr, &st);
    st.attr = 0x07;
    EXPECT_EQ(paint(two, &one, &st),
              "\x1b[1;3r\x1b[3;1H\x1b"
              "Dd     ");
    EXPECT_EQ(paint(three, &two, &st),
              "\x1b[3;1H\x1b"
              "De     ");
    PaintState wide;
    paint(one, nullptr, &wide);
    wide.attr = 0x07;
    EXPECT_EQ(paint(two, &one, &wide, -1, true, 4, 9),
              "\x1b[0m\x1b[1;3r\x1b[3;1H\x1b"
              "D\x1b[0;37;40md     ");
}

}  // namespace
