// The multi-column listing of LISTMAKR written to a disk file and compared
// line for line with the expected text: the first-line fields, .ID entry
// lines, notes on the same line and on new lines, a configured note width,
// duplicate flags, blank lines between groups, columns, page breaks with
// form feeds and with bottom-margin lines, and the last page with fewer
// columns.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "console/dates.h"
#include "listmakr_fixtures.h"

namespace {

using reports_test::names_and_notes;
using reports_test::numbered_catalog;
using reports_test::Session;
using reports_test::short_pages;

const char* const kCatalog = R"(
disk VOL1 total=360000 free=1000 date=1990-05-01
id comment="Main volume" category=BACKUP
file COMMAND.COM 25307 1988-06-17 12:00:04
file README 1200 1990-01-02 08:30:10 comment="Read me first" category=DOCS
dir \UTIL
id comment="Utilities"
file ZIPPER.ZIP 50000 1990-03-03 10:00:00 comment="Archive"
member A.BAS 100 1990-03-01 09:05:00
member B.BAS 200 1990-03-02 09:00:00 category=GAME
disk VOL2 total=720000 free=2000 date=1990-06-01
file README 1200 1990-01-02 08:30:10
file GAME.BAS 3000 1989-11-11 11:11:10 comment="A long comment that will need to wrap onto a second line of the column"
)";

// The tests fill this by position, so the order of the fields matters. An empty blank_lines makes
// Session::sort skip the question about blank lines between groups, so the tests that leave keys
// empty for an unsorted listing leave it empty as well.
struct Listing {
    std::function<void()> settings;
    int columns = 1;
    bool headers = false;
    std::string keys = "3,5,1";  // disk, subdirectory, name
    std::string blank_lines = "0";
};

// Runs one listing of every file and returns the file's text.
std::string run(const Listing& l, const char* catalog = kCatalog) {
    // Each run has its own Session, so LIST.TXT does not exist yet and the overwrite question is
    // not expected. The calls below follow the order of the program's prompts, and a prompt that
    // fails to appear ends the run with an empty string, which the caller then sees as a mismatch.
    // No margin answer is passed to to_disk, so settings with a left margin need a dialogue of
    // their own.
    Session s;
    if (!s.start(catalog, l.settings)) return "";
    if (!s.report("m", "multi-column listing")) return "";
    if (!s.to_disk(l.columns, "LIST.TXT", l.headers)) return "";
    if (!s.select("")) return "";
    if (!s.sort(l.keys, l.blank_lines)) return "";
    // The file is read only after the main menu has returned, because the report is still at work
    // until then.
    if (!s.back_at_menu()) return "";
    return s.file("LIST.TXT");
}

// Puts a newline after the last line too. A report with headers ends in a form feed without a
// newline, so the tests cut one character off the joined text before they compare.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

using reports_test::title_line;

// "F01      DAT     101": name and size of numbered file i.
std::string numbered(int i) {
    // The size 100 + i must agree with numbered_catalog. The name field takes 12 places and the
    // size 8, so a cell is 20 characters wide for i up to 99.
    char text[32];
    std::snprintf(text, sizeof text, "F%02d      DAT%8d", i, 100 + i);
    return text;
}

// A line of columns (each padded to width, two blanks between).
std::string columns(const std::vector<std::string>& cells, int width) {
    // A cell may have at most width + 2 characters, since the padding is an unsigned subtraction.
    // With width 39, a cell of 20 characters gets 21 blanks and the next column starts after 41
    // characters; an empty cell gets all 41.
    std::string line;
    for (size_t c = 0; c < cells.size(); ++c) {
        line += cells[c];
        if (c + 1 < cells.size())
            line.append(static_cast<size_t>(width) + 2 - cells[c].size(), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Trailing blanks are gone by now, as in the expected file, so a row whose cells are all empty
    // becomes an empty line.
    return line;
}

// The body of a short page (16 lines below the headings): column c holds
// the numbered files first[c] .. last[c].
std::vector<std::string> page_body(const std::vector<std::pair<int, int>>& spans, int width,
                                   int height = 16) {
    // Each span keeps its place even when it has run out, because an empty cell still pads the
    // columns to its right. The span {33, 40} fills rows 0 to 7 and leaves rows 8 to 15 as empty
    // lines, so the page keeps its full height.
    std::vector<std::string> lines;
    for (int row = 0; row < height; ++row) {
        std::vector<std::string> cells;
        for (const auto& [first, last] : spans) {
            cells.push_back(first + row <= last ? numbered(first + row) : "");
        }
        lines.push_back(columns(cells, width));
    }
    return lines;
}

// Takes the left operand by value, so a chain of parts builds up in a copy and named vectors such
// as a page body stay unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Listing, EveryFieldOfTheFirstLineInOneColumn) {
    // Three empty lines are the top margin. The nine entries take ten lines, because the comment
    // of GAME.BAS moves to a line of its own, and 45 empty lines then fill the body to 55. Within
    // \UTIL the name decides the order, so the members A.BAS and B.BAS come before the archive
    // that holds them. Without headers there is neither a start string nor a closing form feed.
    const std::string expected =
        "\n\n\n"
        "Volume label                              VOL1        Root  BACKUP  Main volume\n"
        "COMMAND  COM   25307   6/17/88  12:00:04  VOL1        Root\n"
        "README          1200   1/ 2/90   8:30:10  VOL1        Root  DOCS  Read me first\n"
        "Subdirectory                              VOL1        \\UTIL  Utilities\n"
        "A        BAS     100   3/ 1/90   9:05:00  VOL1        \\UTIL[ZIPPER.ZIP]\n"
        "B        BAS     200   3/ 2/90   9:00:00  VOL1        \\UTIL[ZIPPER.ZIP]  GAME\n"
        "ZIPPER   ZIP   50000   3/ 3/90  10:00:00  VOL1        \\UTIL  Archive\n"
        "GAME     BAS    3000  11/11/89  11:11:10  VOL2        Root\n"
        "      A long comment that will need to wrap onto a second line of the column\n"
        "README          1200   1/ 2/90   8:30:10  VOL2        Root\n" +
        std::string(55 - 10, '\n');
    EXPECT_EQ(run(Listing{}), expected);
}

TEST(Listing, EveryColumnHeadAndNamedDates) {
    // Date style 3, "FN.EXT" names, every field of the first line.
    auto settings = [] {
        // The duplicate flag takes one place between name and size: 12 + 1 + 8 makes 21, so the
        // size and its heading stand one place further right than in the listings without the
        // flag.
        krv::cfg_dup_flag = 1;
        krv::cfg_print_seconds = 1;
        krv::cfg_print_volume = 1;
        krv::cfg_print_subdir = 1;
        krv::cfg_print_comment = 0;
        krv::cfg_print_category = 0;
        krv::cfg_date_style = 3;
        krv::cfg_filename_style = 1;
    };
    const std::vector<std::string> lines =
        reports_test::lines_of(run(Listing{settings, 1, true, "3,5,1", "0"}));
    ASSERT_GE(lines.size(), 7u);
    // The start string, the top margin, the title, the heads, the volume.
    const std::time_t now = std::time(nullptr);
    // The title is built by hand because title_line writes the date in style 0. tm_mon counts from
    // 0 and the month table is indexed from 1, so June is tm_mon 5 and entry 6; 17 June 1988 would
    // give " 17-Jun-88".
    const std::tm* tm = std::localtime(&now);
    char date[32];
    std::snprintf(date, sizeof date, "%3u-%.3s-%2u", static_cast<unsigned>(tm->tm_mday),
                  krv::month_names[tm->tm_mon + 1], static_cast<unsigned>(tm->tm_year % 100));
    const std::string title = std::string("CAT.DIR File Listing") + date;
    EXPECT_EQ(lines[3], title + std::string(80 - title.size() - 8, ' ') + "page   1");
    EXPECT_EQ(lines[4], "  File name      Size     Last updated      Disk volume Subdirectory");
    EXPECT_EQ(lines[6], "COMMAND.COM     25307  17-Jun-88  12:00:04  VOL1        Root");
}

TEST(Listing, TwoColumnsWithHeadersAndFormFeeds) {
    // Two columns with two blanks between them leave (80 - 2) / 2 = 39 places for each. Both heads
    // are repeated on page 2, although its eight files fill only half of the first column: the
    // files run down one column before the next and are not spread evenly.
    const std::string heads = columns({"  File name     Size", "  File name     Size"}, 39);
    const std::vector<std::string> expected =
        std::vector<std::string>{"\x1b@", title_line(1, 80), heads} +
        page_body({{1, 16}, {17, 32}}, 39) +
        std::vector<std::string>{"\f", title_line(2, 80), heads} + page_body({{33, 40}}, 39) +
        std::vector<std::string>{"\f"};
    EXPECT_EQ(run(Listing{short_pages, 2, true, "1", "0"}, numbered_catalog(40, 40).c_str()),
              joined(expected).substr(0, joined(expected).size() - 1));
}

TEST(Listing, BottomMarginLinesInsteadOfFormFeeds) {
    auto settings = [] {
        // Must come first, because it sets the bottom margin to 1 and the form feed test relies on
        // that value; the lines after it override what this test needs.
        short_pages();
        krv::cfg_use_formfeeds = 0;
        krv::cfg_bottom_margin = 2;  // pages of 17 lines: 15 below the headings
    };
    const std::string heads = columns({"  File name     Size", "  File name     Size"}, 39);
    // The three empty lines between the pages are two of bottom margin and one of top margin. The
    // form feed at the very end is still expected with form feeds off; it matches the deinit
    // string of the printer definition.
    const std::vector<std::string> expected =
        std::vector<std::string>{"\x1b@", title_line(1, 80), heads} +
        page_body({{1, 15}, {16, 30}}, 39, 15) +
        std::vector<std::string>{"", "", "", title_line(2, 80), heads} +
        page_body({{31, 40}}, 39, 15) + std::vector<std::string>{"\f"};
    const std::string text = joined(expected);
    EXPECT_EQ(run(Listing{settings, 2, true, "1", "0"}, numbered_catalog(40, 40).c_str()),
              text.substr(0, text.size() - 1));
}

TEST(Listing, LastPageKeepsOnlyTheColumnsInUse) {
    // Three columns get 25 places each, and 3 * 25 + 2 * 2 = 79, which is why the title line is 79
    // wide instead of 80. Page 1 takes 48 of the 72 files, leaving 16 and 8 for page 2, whose
    // heads still cover three columns.
    const std::string heads = columns(std::vector<std::string>(3, "  File name     Size"), 25);
    // One and a half columns on the last page: two columns.
    const std::vector<std::string> expected =
        std::vector<std::string>{"\x1b@", title_line(1, 79), heads} +
        page_body({{1, 16}, {17, 32}, {33, 48}}, 25) +
        std::vector<std::string>{"\f", title_line(2, 79), heads} +
        page_body({{49, 64}, {65, 72}}, 25) + std::vector<std::string>{"\f"};
    const std::string text = joined(expected);
    EXPECT_EQ(run(Listing{short_pages, 3, true, "1", "0"}, numbered_catalog(72, 72).c_str()),
              text.substr(0, text.size() - 1));
}

TEST(Listing, BlankLinesBetweenGroupsAlsoTopAColumn) {
    const std::string heads = columns({"  File name     Size", "  File name     Size"}, 39);
    // Disks of 7 files, one blank line when the disk changes: the blank
    // line before F15 ends the first column, and F15 begins the second
    // column below a blank line of its own.
    std::vector<std::string> left, right;
    // Seven files, a blank line, seven files and a blank line make exactly the 16 rows of a
    // column.
    for (int i = 1; i <= 14; ++i) {
        left.push_back(numbered(i));
        if (i == 7 || i == 14) left.push_back("");
    }
    right.push_back("");
    for (int i = 15; i <= 21; ++i) right.push_back(numbered(i));
    std::vector<std::string> body;
    // The right column has only 8 rows, so missing cells are given as empty strings. In row 7 the
    // left cell is the blank line after F07 and the right one is F21.
    for (size_t row = 0; row < 16; ++row) {
        body.push_back(columns(
            {row < left.size() ? left[row] : "", row < right.size() ? right[row] : ""}, 39));
    }
    const std::vector<std::string> expected =
        std::vector<std::string>{"\x1b@", title_line(1, 80), heads} + body +
        std::vector<std::string>{"\f"};
    const std::string text = joined(expected);
    EXPECT_EQ(run(Listing{short_pages, 2, true, "3,1", "1"}, numbered_catalog(21, 7).c_str()),
              text.substr(0, text.size() - 1));
}

// The four files cover both notes, a comment alone, a category alone and none. Their names are not
// in alphabetical order, so an unsorted listing can be told from one sorted by name.
const char* const kNotes = R"(
disk VOL1
file ONE.TXT 1 1990-01-01 00:00:00 comment="First comment" category=CAT1
file TWO.TXT 1 1990-01-01 00:00:00 comment="Second"
file THREE.TXT 1 1990-01-01 00:00:00 category="A category longer than ten"
file FOUR.TXT 1 1990-01-01 00:00:00
)";

TEST(Listing, NotesOnTheSameLineAndOnNewLines) {
    // By default the category comes before the comment, and two blanks separate each note from
    // what precedes it.
    Listing l{names_and_notes, 1, false, "", ""};
    EXPECT_EQ(
        reports_test::body_lines(run(l, kNotes)),
        (std::vector<std::string>{"ONE      TXT  CAT1  First comment", "TWO      TXT  Second",
                                  "THREE    TXT  A category longer than ten", "FOUR     TXT"}));
    l.settings = [] {
        names_and_notes();
        krv::cfg_newline_comment = 0;  // "Always start New line": yes
    };
    EXPECT_EQ(reports_test::body_lines(run(l, kNotes)),
              (std::vector<std::string>{"ONE      TXT", "      CAT1", "      First comment",
                                        "TWO      TXT", "      Second", "THREE    TXT",
                                        "      A category longer than ten", "FOUR     TXT"}));
    // The brackets belong to the kind of note that is placed first, here the comment. THREE.TXT
    // has only a category, which therefore stays without brackets although it is the first note on
    // its line.
    l.settings = [] {
        names_and_notes();
        krv::cfg_comments_before_categories = 1;
        krv::cfg_category_delim = 3;  // "[...]", on whichever note comes first
    };
    EXPECT_EQ(
        reports_test::body_lines(run(l, kNotes)),
        (std::vector<std::string>{"ONE      TXT  [First comment]  CAT1", "TWO      TXT  [Second]",
                                  "THREE    TXT  A category longer than ten", "FOUR     TXT"}));
}

TEST(Listing, ConfiguredWidthGivesTheFirstNoteFixedPlaces) {
    // The first note always takes 10 places. CAT1 is padded with 6 blanks before the 2 that
    // separate it from the comment; TWO.TXT has no category, so 2 + 10 + 2 = 14 blanks precede its
    // comment; the long category of THREE.TXT is cut to "A category".
    Listing l{[] {
                  names_and_notes();
                  krv::cfg_width_comment = 10;
              },
              1, false, "", ""};
    EXPECT_EQ(reports_test::body_lines(run(l, kNotes)),
              (std::vector<std::string>{"ONE      TXT  CAT1        First comment",
                                        "TWO      TXT              Second",
                                        "THREE    TXT  A category", "FOUR     TXT"}));
}

TEST(Listing, LongNoteWrapsOnceAndIsCutOnItsSecondLine) {
    const char* const catalog = R"(
disk VOL1
file LONG.TXT 1 1990-01-01 00:00:00 comment="This comment is far too long for a column of forty characters, so it wraps"
)";
    // Two columns make each 39 wide. The note does not fit after the name, so it moves down behind
    // 6 blanks, which leaves 33 places: the 32 characters up to "for" and a blank that is not
    // kept. The rest of the comment is dropped, not carried to a third line.
    Listing l{names_and_notes, 2, false, "", ""};
    EXPECT_EQ(reports_test::body_lines(run(l, catalog)),
              (std::vector<std::string>{"LONG     TXT", "      This comment is far too long for"}));
}

TEST(Listing, DuplicateFlagsWithNameAndExtensionSort) {
    // Sorting by name and extension brings the two README entries together, and only the second
    // carries the flag, in the place after the 12 of the name. The .ID entries sort ahead of the
    // files.
    Listing l{[] {
                  names_and_notes();
                  krv::cfg_print_comment = 0;
                  krv::cfg_print_category = 0;
                  krv::cfg_dup_flag = 1;
              },
              1, false, "1,2", "0"};
    EXPECT_EQ(
        reports_test::body_lines(run(l)),
        (std::vector<std::string>{"VOL1", "\\UTIL", "A        BAS", "B        BAS", "COMMAND  COM",
                                  "GAME     BAS", "README", "README      *", "ZIPPER   ZIP"}));
}

TEST(Listing, IdEntryLinesFollowTheFixedWidth) {
    Listing l{[] {
                  names_and_notes();
                  krv::cfg_print_comment = 0;
                  krv::cfg_print_category = 0;
              },
              1, false, "3,5,1", "0"};
    std::vector<std::string> lines = reports_test::body_lines(run(l));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "VOL1");  // fixed width 12: the label alone
    EXPECT_EQ(lines[3], "\\UTIL");
    l.settings = [] {
        names_and_notes();
        krv::cfg_print_comment = 0;
        krv::cfg_print_category = 0;
        // These fields are switched on again after names_and_notes has switched them off. Name 12,
        // size 8, date 10 and time without seconds 7 add up to 37, wide enough for the words
        // before the label.
        krv::cfg_print_size = 1;
        krv::cfg_print_date = 1;
        krv::cfg_print_time = 1;
        krv::cfg_print_seconds = 0;  // fixed width 37
    };
    lines = reports_test::body_lines(run(l));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Volume label VOL1");
    EXPECT_EQ(lines[1], "COMMAND  COM   25307   6/17/88  12:00");
    EXPECT_EQ(lines[3], "Subdirectory \\UTIL");
}

TEST(Listing, LeftMarginIndentsEveryLineOnce) {
    Session s;
    // The dialogue is driven directly here because a configured margin brings up one more
    // question, which to_disk answers only when it is given a margin argument.
    ASSERT_TRUE(s.start(kNotes, [] {
        names_and_notes();
        krv::cfg_newline_comment = 0;
        krv::cfg_left_margin = 5;
    }));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    ASSERT_TRUE(s.to_disk(1, "LIST.TXT", true, "y"));
    ASSERT_TRUE(s.select(""));
    ASSERT_TRUE(s.sort(""));
    ASSERT_TRUE(s.back_at_menu());
    const std::vector<std::string> lines = reports_test::lines_of(s.file("LIST.TXT"));
    ASSERT_GE(lines.size(), 12u);
    // The margin comes out of the page width: 5 blanks and a title of 75 places fill the 80
    // columns.
    EXPECT_EQ(lines[3], title_line(1, 75, 5));
    // The head is padded to the 12 places of the name, so one blank remains after it.
    EXPECT_EQ(lines[4], "       File name ");
    EXPECT_EQ(lines[5], "     ONE      TXT");
    EXPECT_EQ(lines[6], "           CAT1");  // margin, then the note's 4 + 2 blanks
    EXPECT_EQ(lines[7], "           First comment");
}

TEST(Listing, EntryThatCannotFitBelowItsBlankLinesTopsTheColumn) {
    // Columns of 3 lines below the headings, 3 blank lines between disks,
    // a disk per file: each file is re-taken at the top of a fresh column,
    // where it goes without its blank lines.
    auto settings = [] {
        short_pages();
        // 7 lines less the two margins leave 5, and the two heading lines leave 3. Three blank
        // lines would fill such a column completely, so an entry could never fit below them.
        krv::cfg_paper_length = 7;
    };
    const std::string heads = columns({"  File name     Size", "  File name     Size"}, 39);
    // Each column holds one file, so the five files need three pages, and the two lines under each
    // file stay empty. On the last page the second column has nothing to show.
    const std::vector<std::string> expected = {"\x1b@", title_line(1, 80),
                                               heads,   columns({numbered(1), numbered(2)}, 39),
                                               "",      "",
                                               "\f",    title_line(2, 80),
                                               heads,   columns({numbered(3), numbered(4)}, 39),
                                               "",      "",
                                               "\f",    title_line(3, 80),
                                               heads,   numbered(5),
                                               "",      "",
                                               "\f"};
    const std::string text = joined(expected);
    EXPECT_EQ(run(Listing{settings, 2, true, "3", "3"}, numbered_catalog(5, 1).c_str()),
              text.substr(0, text.size() - 1));
}

TEST(Listing, LabelHeldWithALineFeedIsShownPadded) {
    const char* const catalog = R"(
disk "SHORT" lf
id comment="Volume comment"
file ONE.TXT 1 1990-01-01 00:00:00
)";
    Listing l{[] {
                  names_and_notes();
                  // Comes after names_and_notes, which switches the volume column off. Comments
                  // are off too, yet the volume's .ID entry still gets its line, with the label in
                  // the same column as on the file line: 12 places and 2 blanks come before SHORT
                  // in both.
                  krv::cfg_print_volume = 1;
                  krv::cfg_print_comment = 0;
                  krv::cfg_print_category = 0;
              },
              1, false, "1", "0"};
    EXPECT_EQ(reports_test::body_lines(run(l, catalog)),
              (std::vector<std::string>{"Volume label  SHORT", "ONE      TXT  SHORT"}));
}

}  // namespace
