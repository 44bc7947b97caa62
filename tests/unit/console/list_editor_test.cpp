// GET_LIST in line mode and full screen (storing, deleting, compacting,
// the cursor moves with their wrap and refusal rules, the switch at 100
// entries), split_spec, and the list routines.
#include "console/list_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "unit/console/editor_setup.h"

namespace krv {
namespace {

using plat::testing::push_input;
using test::beeps;
using test::row_text;

// These are the byte sequences a terminal sends for the keys, so the editor has to recognise them
// in a plain byte stream. The "1;5" in kCtrlLeft and kCtrlRight is the Ctrl modifier.
const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kRight = "\x1b[C";
const std::string kLeft = "\x1b[D";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kCtrlLeft = "\x1b[1;5D";
const std::string kCtrlRight = "\x1b[1;5C";
const std::string kF10 = "\x1b[21~";
const std::string kF1 = "\x1bOP";

// Builds the list in the order given; no entries give null. A pair of empty texts makes an entry
// that counts as deleted. The caller must free the result or leave it in the fixture's list.
spec_node* make_list(const std::vector<std::pair<const char*, const char*>>& entries) {
    spec_node* head = nullptr;
    // link is the place the next node goes: first head, then the next field of the node just
    // added, so the first entry needs no case of its own. The list ends properly because
    // spec_node_new leaves next null.
    spec_node** link = &head;
    for (const auto& e : entries) {
        *link = spec_node_new(e.first, e.second);
        link = &(*link)->next;
    }
    return head;
}

// "NAME.EXT" of every node, joined by blanks.
std::string names(const spec_node* list) {
    std::string s;
    for (; list; list = list->next) {
        if (!s.empty()) s += ' ';
        // The dot is written even when the extension is empty, so README without one reads
        // "README.".
        s += std::string(list->name) + "." + list->ext;
    }
    return s;
}

// The fixture owns list: a test fills it and edit replaces it. TearDown frees it and checks that
// no input is left over, so a test's keys must end the edit exactly with the last one.
class ListEditorTest : public ::testing::Test {
protected:
    void SetUp() override { test::direct_screen(); }
    void TearDown() override {
        // list is null after an edit that came back empty, so list_free has to accept null.
        list_free(list);
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }

    // Mode 0 starts in line mode and 1 in full screen. The parameter is a copy, so GET_LIST can
    // write through the pointer without touching the caller's value. The new head must come back
    // both as the result and in list, because TearDown frees what list holds.
    spec_node* edit(const std::string& keys, uint16_t mode) {
        push_input(keys);
        plat::testing::clear_stdout();
        spec_node* result = GET_LIST(&list, &mode);
        EXPECT_EQ(result, list);
        return result;
    }
    // A list E0.X ... E(n-1).X.
    void numbered(int n) {
        // Freeing the old list first lets a test call this again for a fresh list, as the table of
        // moves does.
        list_free(list);
        list = nullptr;
        spec_node** link = &list;
        for (int i = 0; i < n; ++i) {
            *link = spec_node_new(("E" + std::to_string(i)).c_str(), "X");
            link = &(*link)->next;
        }
    }

    spec_node* list = nullptr;
};

TEST(SplitSpec, NamesAndExtensions) {
    const struct {
        const char* spec;
        const char* name;
        const char* ext;
    } cases[] = {
        {"README", "README", ""},
        {"*", "*", "*"},
        {"*.TXT", "*", "TXT"},
        {"AB*", "AB*", "*"},
        {"AB*.", "AB*", ""},
        {"ABCDEFGHIJ.DOC", "ABCDEFGH", "DOC"},
        {"A.BCDE", "A", "BCD"},
        {"", "", ""},
        {".", "", ""},
        {"ABCDEFGH*", "ABCDEFGH", ""},
        {"?????.??", "?????", "??"},
    };
    for (const auto& c : cases) {
        // The sizes are 8 and 3 characters plus the terminating null. A name that ends in a star
        // and has no dot gets "*" as extension, while the dot in "AB*." asks for an empty one. In
        // "ABCDEFGH*" the star is the ninth character, so it is cut off and the extension stays
        // empty.
        char name[9], ext[4];
        split_spec(c.spec, name, ext);
        EXPECT_STREQ(name, c.name) << c.spec;
        EXPECT_STREQ(ext, c.ext) << c.spec;
    }
}

TEST(ListRoutines, LengthFindCompactRelocate) {
    spec_node* list = make_list({{"A", "1"}, {"", ""}, {"B", "2"}, {"", ""}});
    EXPECT_EQ(list_length(list), 4);
    EXPECT_EQ(list_length(nullptr), 0);
    // Positions count from 0 and include deleted entries: B is at 2 because the empty entry at 1
    // still counts. Position 4 equals the length and already gives null.
    EXPECT_STREQ(find_list(2, list)->name, "B");
    EXPECT_EQ(find_list(4, list), nullptr);
    EXPECT_EQ(find_list(9, list), nullptr);

    list = list_compact(list);
    EXPECT_EQ(names(list), "A.1 B.2");
    // With nothing left to keep, the head itself goes, so callers must take the returned pointer
    // in place of their own.
    spec_node* all_deleted = make_list({{"", ""}, {"", ""}});
    EXPECT_EQ(list_compact(all_deleted), nullptr);

    const spec_node* before = list;
    // The result starts at a different node with the same texts, so the old head must not be used
    // afterwards; from here on only moved is freed.
    spec_node* moved = list_relocate(list);
    EXPECT_NE(moved, before);
    EXPECT_EQ(names(moved), "A.1 B.2");
    EXPECT_EQ(list_relocate(nullptr), nullptr);
    list_free(moved);
}

TEST(ListRoutines, FindListWithNegativeCountReportsAndGivesTheList) {
    test::direct_screen();
    spec_node* list = make_list({{"A", "1"}});
    push_input(" ");  // the message waits for a key
    EXPECT_EQ(find_list(-1, list), list);
    EXPECT_TRUE(test::screen_shows("find_list called with n < 0"));
    list_free(list);
}

TEST(ListRoutines, NewNodeCutsItsTexts) {
    spec_node* n = spec_node_new("TOOLONGNAME", "EXTENSION");
    EXPECT_STREQ(n->name, "TOOLONGN");
    EXPECT_STREQ(n->ext, "EXT");
    EXPECT_EQ(n->next, nullptr);
    EXPECT_FALSE(spec_deleted(n));
    // A single node is released with std::free, which ties spec_node_new to the malloc family.
    std::free(n);
}

TEST_F(ListEditorTest, LineModeEmptyFirstLineReturnsTheEmptyList) {
    list = make_list({{"OLD", "TXT"}});
    // Enter on the first prompt drops OLD.TXT and still counts as a normal end, not as an abort.
    EXPECT_EQ(edit("\r", 0), nullptr);
    EXPECT_EQ(edit_aborted, 0);
    EXPECT_TRUE(test::screen_shows("Hit TAB to edit filespec's in full-screen display"));
    EXPECT_EQ(row_text(1), "Filespec:");
}

TEST_F(ListEditorTest, LineModeStoresOneEntryPerLine) {
    list = make_list({{"OLD", "TXT"}});
    // The fourth, empty line ends the input. The lone star is stored as *.* by the rule of
    // split_spec, but its prompt row keeps showing what was typed.
    edit("readme\r*\rab.c\r\r", 0);
    EXPECT_EQ(names(list), "README. *.* AB.C");
    EXPECT_EQ(row_text(1), "Filespec: README");
    EXPECT_EQ(row_text(2), "Filespec: *");
    EXPECT_EQ(row_text(4), "Filespec:");
    EXPECT_EQ(beeps(), 0);
}

TEST_F(ListEditorTest, LineModeOtherKeySoundsTheAlarmAndKeepsTheText) {
    edit("ab" + kF1 + "c\r\r", 0);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(names(list), "ABC.");
}

TEST_F(ListEditorTest, LineModeTabBeforeTypingEditsTheCallersList) {
    // In this method the screen is written to stdout as escape sequences, so the test searches the
    // bytes. Their rows and columns count from 1: the second entry is at 2;1 and the help line at
    // row 25.
    test::reset_console(METHOD_DOS);
    list = make_list({{"OLD", "TXT"}, {"MORE", ""}});
    edit("\t" + kF10, 0);
    EXPECT_EQ(names(list), "OLD.TXT MORE.");
    const std::string& out = plat::testing::stdout_bytes();
    EXPECT_NE(out.find("\x1b[1;1HOLD.TXT\x1b[2;1HMORE."), std::string::npos);
    EXPECT_NE(out.find("\x1b[25;1H^R - "), std::string::npos);
}

TEST_F(ListEditorTest, LineModeTabAfterAnEntryKeepsWhatWasTyped) {
    list = make_list({{"OLD", "TXT"}});
    // NEW was stored before the Tab, so the typed list has already replaced OLD.TXT and full
    // screen continues with it. In the next test no entry is stored yet when Tab comes, so the
    // caller's list is kept and the text goes behind it.
    edit("new\r\tmore" + kF10, 0);
    EXPECT_EQ(names(list), "NEW. MORE.");
}

TEST_F(ListEditorTest, LineModeTabWithTextAddsItAfterTheCallersList) {
    list = make_list({{"OLD", "TXT"}});
    edit("new\t" + kF10, 0);
    EXPECT_EQ(names(list), "OLD.TXT NEW.");
}

TEST_F(ListEditorTest, HundredthEntryInLineModeSwitchesToFullScreen) {
    test::reset_console(METHOD_DOS);
    std::string keys;
    // There is no Tab and no empty line among these keys: the hundredth Enter alone must change to
    // full screen, where F10 then ends the edit.
    for (int i = 0; i < 100; ++i) keys += "f" + std::to_string(i) + "\r";
    edit(keys + kF10, 0);
    EXPECT_EQ(list_length(list), 100);
    EXPECT_STREQ(find_list(99, list)->name, "F99");
    const std::string& out = plat::testing::stdout_bytes();
    // The later searches start from here, so that they match the full-screen drawing and not the
    // line-mode output before it. Entry 99 is in column 4, row 19; with columns 15 cells wide that
    // is 4 * 15 + 1 = 61 and row 20, counted from 1.
    const size_t grid = out.find("\x1b[1;1HF0.");
    ASSERT_NE(grid, std::string::npos);
    EXPECT_NE(out.find("\x1b[20;61HF99.", grid), std::string::npos);
    EXPECT_NE(out.find("\x1b[25;1H^R - ", grid), std::string::npos);
}

TEST_F(ListEditorTest, FullScreenShowsTheListInColumns) {
    numbered(25);
    // An entry is deleted when both name and extension are empty; the node stays in the list and
    // keeps its place on the screen.
    find_list(3, list)->name[0] = 0;
    find_list(3, list)->ext[0] = 0;
    list_redraw(list);
    EXPECT_EQ(row_text(3), "(deleted)      E23.X");
    EXPECT_EQ(row_text(0), "E0.X           E20.X");
    EXPECT_EQ(row_text(4), "E4.X           E24.X");
    EXPECT_EQ(row_text(19), "E19.X");
    EXPECT_EQ(row_text(24), "^R - Redraw,  ^A - delete All, ^E - delete Entry, F10 - done");
    // Cell 5 of the help line is the R of "Redraw", highlighted as the key's letter, and the next
    // cell is back to normal.
    EXPECT_EQ(plat::testing::cell_attr(5, 24), attr_highlight);
    EXPECT_EQ(plat::testing::cell_attr(6, 24), attr_normal);
}

TEST_F(ListEditorTest, CtrlEThenF10RemovesTheEntry) {
    list = make_list({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    // Ctrl-E (\x05) only marks the entry; the F10 after it takes the marked entry out of the list.
    edit(kDown + "\x05" + kF10, 1);
    EXPECT_EQ(names(list), "A.1 C.3");
}

TEST_F(ListEditorTest, CtrlRCompactsAndCtrlAEmpties) {
    list = make_list({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    // Delete B, compact (the cursor stays on index 1, now C), delete C.
    edit(kDown + "\x05\x12\x05" + kF10, 1);
    EXPECT_EQ(names(list), "A.1");
    edit("\x01new" + kF10, 1);
    EXPECT_EQ(names(list), "NEW.");
}

TEST_F(ListEditorTest, EditingAnEntryReplacesItAndEnterGoesToTheNext) {
    list = make_list({{"A", "1"}, {"B", "2"}});
    // Overwrite A.1 with Z.1, Enter to B.2, Enter to the end, add C.
    edit("z\r\rc" + kF10, 1);
    EXPECT_EQ(names(list), "Z.1 B.2 C.");
}

TEST_F(ListEditorTest, EscKeepsStoredEntriesButNotTheField) {
    list = make_list({{"A", "1"}, {"B", "2"}});
    // The first Enter has stored Z.1. The q has changed only the field of B.2, and Esc throws the
    // field away.
    edit("z\rq\x1b", 1);
    EXPECT_EQ(edit_aborted, 1);
    EXPECT_EQ(names(list), "Z.1 B.2");
}

TEST_F(ListEditorTest, UnusedKeyStoresTheFieldAndSoundsTheAlarm) {
    list = make_list({{"A", "1"}});
    edit("z" + kF1 + kF10, 1);
    EXPECT_EQ(names(list), "Z.1");
    EXPECT_EQ(beeps(), 1);
}

// Moves in a list of 25 entries (column 0 rows 0-19, column 1 rows 0-4,
// the position after the last entry at column 1 row 5). Ctrl-E marks the
// entry the cursor landed on; at the position after the last entry it
// only sounds the alarm. A field holds text, so Right and Ctrl-Right first
// need End to reach the field's end.
TEST_F(ListEditorTest, MovesWrapAndRefusals) {
    // An entry's index is column * 20 + row. Six times Down and then Right would give 26, beyond
    // the position after the last entry at 25, so the cursor goes to E6. Left from row 3 gives 23,
    // which exists, while row 7 would need 27 and stays on E7.
    const struct {
        const char* what;
        std::string keys;
        const char* deleted;  // null: landed after the last entry
    } cases[] = {
        {"Up from the top wraps to row 19", kUp, "E19"},
        {"Right goes one column", kEnd + kRight, "E20"},
        {"Up from the top of a short column goes after its last entry", kEnd + kRight + kUp,
         nullptr},
        {"Down past the end goes to row 0 of the column",
         kEnd + kRight + kDown + kDown + kDown + kDown + kDown + kDown, "E20"},
        {"Right past the end goes to column 0",
         kDown + kDown + kDown + kDown + kDown + kDown + kEnd + kRight, "E6"},
        {"Left from column 0 goes to the last column of the row", kDown + kDown + kDown + kLeft,
         "E23"},
        {"Left from column 0 stays where the row has one column",
         kDown + kDown + kDown + kDown + kDown + kDown + kDown + kLeft, "E7"},
        {"Ctrl-Right goes to the last column of the row", kDown + kDown + kEnd + kCtrlRight, "E22"},
        {"Ctrl-Left goes to column 0", kEnd + kRight + kDown + kDown + kCtrlLeft, "E2"},
        {"End goes after the last entry", kEnd + kEnd, nullptr},
        {"Home goes to the first entry", kEnd + kEnd + kHome, "E0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        numbered(25);
        plat::testing::clear_stdout();
        edit(c.keys + "\x05" + kF10, 1);
        if (c.deleted) {
            EXPECT_EQ(list_length(list), 24);
            // One entry fewer and none with this name means that exactly the entry under the
            // cursor was deleted.
            for (const spec_node* n = list; n; n = n->next) EXPECT_STRNE(n->name, c.deleted);
        } else {
            EXPECT_EQ(list_length(list), 25);
        }
        // Wrapped and refused moves are silent, so a beep can come only from Ctrl-E after the last
        // entry.
        EXPECT_EQ(beeps(), c.deleted ? 0 : 1);
    }
}

// A hundred entries fill all 5 columns of 20 rows, which leaves no position after the last one.
// The second End therefore goes to E0, and deleting that makes E1 the head.
TEST_F(ListEditorTest, WithHundredEntriesEndLandsOnTheFirstEntry) {
    numbered(100);
    edit(kEnd + kEnd + "\x05" + kF10, 1);
    EXPECT_EQ(list_length(list), 99);
    EXPECT_STREQ(list->name, "E1");
    // Down from the last row of the last column wraps to its first row.
    numbered(100);
    // Four times End and Right lead over E20, E40 and E60 to E80. Up wraps to E99 and Down back to
    // E80; once that is deleted, E81 has index 80.
    edit(
        kEnd + kRight + kEnd + kRight + kEnd + kRight + kEnd + kRight + kUp + kDown + "\x05" + kF10,
        1);
    EXPECT_EQ(list_length(list), 99);
    EXPECT_STREQ(find_list(80, list)->name, "E81");
}

TEST_F(ListEditorTest, DeletedEntryShowsAndTypingReplacesIt) {
    list = make_list({{"A", "1"}, {"B", "2"}});
    // These keys wait in the input and edit adds its own behind them, so both belong to one
    // session.
    push_input(kDown + "\x05");
    // Typing on the deleted entry blanks "(deleted)" and stores the text.
    edit("new" + kF10, 1);
    EXPECT_EQ(names(list), "A.1 NEW.");
}

}  // namespace
}  // namespace krv
