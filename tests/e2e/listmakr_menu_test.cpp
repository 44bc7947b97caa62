// LISTMAKR's main menu in a pseudo-terminal: drawn in method "DOS" (no
// frame, the selection as the terminal cursor) and in a direct method
// (frame, selector bar in its colours), every link and hot key, the items
// that open other screens (configuration, macros, DOS shell), and the mouse
// as a second keyboard through the terminal's mouse reports.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <string>

#include "listmakr_menu_fixture.h"

namespace listmakr_test {
namespace {

using e2e::key::Down;
using e2e::key::Left;
using e2e::key::Right;
using e2e::key::Up;

struct Item {
    int index;
    const char* label;
    int row, col;  // on an 80-column screen
    int up, down, left, right;
    std::string hot_key;
};
const Item kItems[] = {
    {2, "Multi-column printing", 5, 8, 2, 3, 2, 12, "M"},
    {3, "List files not Backed up", 6, 8, 2, 4, 3, 13, "B"},
    {4, "Disk Covers", 7, 8, 3, 5, 4, 14, "C"},
    {5, "Disk Labels", 8, 8, 4, 6, 5, 15, "L"},
    {6, "List Volumes", 9, 8, 5, 7, 6, 16, "V"},
    {7, "^V quick volume list", 10, 8, 6, 9, 7, 7, "\x16"},
    {9, "Display statistics", 14, 8, 7, 10, 9, 18, "D"},
    {10, "Push to DOS", 15, 8, 9, 10, 10, 19, "S"},
    {12, "Get database", 5, 44, 12, 13, 2, 12, "G"},
    {13, "^G get database and CNF file", 6, 44, 12, 14, 3, 13, "\x07"},
    {14, "Change cOnfiguration info", 7, 44, 13, 15, 4, 14, "O"},
    {15, "Change Keyboard macros", 8, 44, 14, 16, 5, 15, "K"},
    {16, "Read printer configuration file", 9, 44, 15, 18, 6, 16, "R"},
    {18, "Quit", 14, 44, 16, 19, 9, 18, "Q"},
    {19, "^Q quick quit", 15, 44, 18, 19, 10, 19, "\x11"},
};
const Item& item(int index) {
    for (const Item& i : kItems)
        if (i.index == index) return i;
    throw std::out_of_range("no such item");
}

class MainMenu : public ListmakrTest {
protected:
    bool start_vga(std::function<void()> settings = {}) {
        write_config(dir / "TEST.CNF", [&] {
            krv::cur_method = krv::METHOD_VGA;
            if (settings) settings();
        });
        return start_in_menu();
    }
    // The label under the selector bar (cells black on magenta).
    std::string selected() {
        for (int r = 0; r < t.rows(); ++r) {
            std::string text;
            for (int c = 0; c < t.cols(); ++c) {
                e2e::Cell cell = t.cell(c, r);
                if (cell.bg == 5 && cell.fg == 0) text += cell.text.empty() ? " " : cell.text;
            }
            if (!text.empty()) return text;
        }
        return "";
    }
    bool selection_is(int index) {
        const std::string want = item(index).label;
        return t.wait_until([&] { return selected() == want; }, std::string("bar on ") + want);
    }
    // Some prompts, and the menu title, stay on the screen after an Esc;
    // what shows that a prompt has the keyboard is the cursor on its row or
    // in the name field below it, and what shows that the Esc was taken (so
    // that the next key cannot be read as part of an Esc sequence) is the
    // cursor back on a menu item.
    bool prompting(const std::string& prompt) {
        return t.wait_until(
            [&] {
                const int r = t.cursor_row();
                for (int row : {r, r - 1})
                    if (row >= 0 && t.row(row).find(prompt) != std::string::npos) return true;
                return false;
            },
            "the cursor at \"" + prompt + "\"");
    }
    bool cursor_on_item(const Item* only = nullptr) {
        return t.wait_until(
            [&] {
                for (const Item& i : kItems)
                    if ((!only || &i == only) && t.cursor_row() == i.row && t.cursor_col() == i.col)
                        return true;
                return false;
            },
            only ? std::string("the cursor on ") + only->label : "the cursor on a menu item");
    }
    bool escape_from(const std::string& prompt, int back_on = 0) {
        if (!prompting(prompt)) return false;
        t.type(e2e::key::Esc);
        return cursor_on_item(back_on ? &item(back_on) : nullptr);
    }
    void quit() {
        t.type(e2e::key::Ctrl('q'));
        EXPECT_EQ(t.wait_exit(), 0);
    }
};

TEST_F(MainMenu, MethodDosHasNoFrameAndTheCursorMarksTheSelection) {
    ASSERT_TRUE(start_in_menu());
    EXPECT_EQ(t.row(1), "                               Listmakr Main Menu");
    for (const Item& i : kItems) {
        EXPECT_EQ(t.row(i.row).substr(i.col, std::string(i.label).size()), i.label);
    }
    EXPECT_EQ(t.row(3).substr(6, 14), "Output options");
    EXPECT_EQ(t.row(12).substr(42, 20), "Program exit options");
    EXPECT_EQ(t.screen().find("\u2554"), std::string::npos);
    EXPECT_EQ(t.screen().find("\u2551"), std::string::npos);
    EXPECT_EQ(t.cursor_row(), 5);
    EXPECT_EQ(t.cursor_col(), 8);
    t.type(Down);
    EXPECT_TRUE(t.wait_until([&] { return t.cursor_row() == 6; }, "cursor on the second item"));
    EXPECT_EQ(t.cursor_col(), 8);
    quit();
}

TEST_F(MainMenu, DirectMethodDrawsTheFrameAndTheSelectorBar) {
    ASSERT_TRUE(start_vga());
    EXPECT_EQ(t.cell(4, 0).text, "\u2554");
    EXPECT_EQ(t.cell(5, 0).text, "\u2550");
    EXPECT_EQ(t.cell(76, 0).text, "\u2557");
    EXPECT_EQ(t.cell(4, 16).text, "\u255a");
    EXPECT_EQ(t.cell(76, 8).text, "\u2551");
    EXPECT_TRUE(selection_is(2));
    // The hot letter in the highlight role: bold white.
    EXPECT_TRUE(t.cell(23, 6).bold);
    EXPECT_FALSE(t.cell(24, 6).bold);
    quit();
}

TEST_F(MainMenu, EveryLink) {
    ASSERT_TRUE(start_vga());
    // Shortest key paths from the first item (Home) to every item.
    std::map<int, std::string> path{{2, ""}};
    std::queue<int> todo;
    todo.push(2);
    while (!todo.empty()) {
        const Item& from = item(todo.front());
        todo.pop();
        const std::pair<int, const char*> moves[] = {
            {from.up, Up}, {from.down, Down}, {from.left, Left}, {from.right, Right}};
        for (const auto& [to, key] : moves)
            if (!path.count(to)) {
                path[to] = path[from.index] + key;
                todo.push(to);
            }
    }
    ASSERT_EQ(path.size(), std::size(kItems));
    for (const Item& i : kItems) {
        const std::pair<int, const char*> moves[] = {
            {i.up, Up}, {i.down, Down}, {i.left, Left}, {i.right, Right}};
        for (const auto& [to, key] : moves) {
            SCOPED_TRACE(std::string(i.label) + " -> " + item(to).label);
            t.type(e2e::key::Home + path[i.index]);
            ASSERT_TRUE(selection_is(i.index));
            t.type(key);
            ASSERT_TRUE(selection_is(to));
        }
    }
    t.type(e2e::key::End);
    EXPECT_TRUE(selection_is(19));
    quit();
}

TEST_F(MainMenu, HotKeysOfTheReportItemsStartTheirReports) {
    ASSERT_TRUE(start_vga());
    // Each report begins with the printer definition prompt, the volume
    // list with its sort question; Esc cancels it and the report, and the
    // bar stands on the item.
    for (int index : {3, 4, 5, 6, 2, 16}) {
        SCOPED_TRACE(item(index).label);
        t.type(item(index).hot_key);
        ASSERT_TRUE(escape_from(index == 6 ? "Enter option 0,1,2,3,U or ESC:"
                                           : "Enter/edit printer configuration file name",
                                index));
        ASSERT_TRUE(t.wait_for(kMenuTitle));
        EXPECT_TRUE(selection_is(index));
    }
    t.type("x");  // no item: the alarm, nothing else
    t.settle();
    EXPECT_TRUE(selection_is(16));
    EXPECT_NE(t.output().find('\a'), std::string::npos);
    quit();
}

TEST_F(MainMenu, HotKeysThatOpenOtherScreens) {
    ASSERT_TRUE(start_vga());
    t.type("o");
    ASSERT_TRUE(t.wait_for("Primary Configuration Menu"));
    t.type("r");
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    EXPECT_TRUE(selection_is(14));
    t.type("k");
    ASSERT_TRUE(t.wait_for("Keyboard macros (with Alt key)"));
    t.type(" ");
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type("s");
    ASSERT_TRUE(t.wait_for("Loading secondary command processor, type EXIT to return to KORVINAL"));
    ASSERT_TRUE(t.wait_for("EXIT to return>"));
    t.type("exit\r");
    // The screen is set up again and the menu redrawn.
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    EXPECT_EQ(t.cell(4, 0).text, "\u2554");
    EXPECT_TRUE(selection_is(10));
    quit();
}

TEST_F(MainMenu, MouseMovesTheBarAndItsButtonsAct) {
    ASSERT_TRUE(start_vga([] { krv::use_mouse = 1; }));
    auto motion = [](int col, int row) {
        return "\x1b[<35;" + std::to_string(col) + ";" + std::to_string(row) + "M";
    };
    t.type(motion(10, 5));   // the first report only sets the position
    t.type(motion(10, 11));  // 6 rows: 48 units, not yet a step
    t.settle();
    EXPECT_TRUE(selection_is(2));
    t.type(motion(10, 12));  // 56 units: one Down
    EXPECT_TRUE(selection_is(3));
    t.type(motion(29, 12));  // 19 columns: 152 units, one Right
    EXPECT_TRUE(selection_is(13));
    t.type("\x1b[<0;29;12M\x1b[<0;29;12m");  // left button: Space acts on ^G
    ASSERT_TRUE(escape_from("Enter/edit input configuration file name or ESC:"));
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type("\x1b[<2;29;12M\x1b[<2;29;12m");  // right button: Enter
    ASSERT_TRUE(escape_from("Enter/edit input configuration file name or ESC:"));
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    quit();
}

}  // namespace
}  // namespace listmakr_test
