// Cell painter: only changed cells go out, SGR only where the attribute
// changes, cursor moves only where needed, glyphs as UTF-8 or ASCII.
#include "platform/core/painter.h"

#include <gtest/gtest.h>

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
                  bool utf8 = true, int vis_rows = 0, int vis_cols = 0) {
    PaintRequest r;
    r.cells = now.cells.data();
    r.shown = before ? before->cells.data() : nullptr;
    r.rows = now.rows;
    r.cols = now.cols;
    r.visible_rows = vis_rows ? vis_rows : now.rows;
    r.visible_cols = vis_cols ? vis_cols : now.cols;
    r.cursor = cursor;
    r.utf8 = utf8;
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
    EXPECT_EQ(frame, "\x1b[1;1H\x1b[0;37;40m\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"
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

}  // namespace
