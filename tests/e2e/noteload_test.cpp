// NOTELOAD in a pseudo-terminal: comment files imported into catalogs made
// from descriptions, the saved catalog compared byte for byte with the
// catalog described the way it must come out.
#include <gtest/gtest.h>

#include <string>

#include "pty.h"
#include "stream_fixtures.h"

namespace {

using e2e::Pty;
using stream_test::TempDir;
namespace key = e2e::key;

// README.TXT on three disks; GAME.EXE already has a comment and category;
// PROG.COM and TABS.TXT have none.
const char* const kCatalog = R"(
disk ONE
file README.TXT 1 1990-01-01 00:00:00
file GAME.EXE 2 1990-01-01 00:00:00 comment="old game" category="games"
dir \UTIL
file README.TXT 3 1990-01-01 00:00:00
disk TWO
file README.TXT 4 1990-01-01 00:00:00
file PROG.COM 5 1990-01-01 00:00:00
file TABS.TXT 6 1990-01-01 00:00:00
file LONG.DOC 7 1990-01-01 00:00:00
disk THREE
file README.TXT 8 1990-01-01 00:00:00
)";

// Columns: name 1, extension 10, comment 14.
const std::string kComments =
    "README   TXT A readme file\n"
    "SHORT    TXT\n"                  // 13 characters: no comment
    "GAME     EXE a new game\n"       // kept: replace No
    "prog     com lower case   \r\n"  // trailing blanks and CR go
    "TABS\t TXT\tafter tabs\n"        // tabs count to multiples of 8
    "LONG     DOC " +
    std::string(70, 'c') +
    "\n"                        // cut to 64
    "LAST     TXT never read";  // no line feed: ignored

const char* const kAfterOnePass = R"(
disk ONE
file README.TXT 1 1990-01-01 00:00:00 comment="A readme file" category="misc"
file GAME.EXE 2 1990-01-01 00:00:00 comment="old game" category="games"
dir \UTIL
file README.TXT 3 1990-01-01 00:00:00 comment="A readme file" category="misc"
disk TWO
file README.TXT 4 1990-01-01 00:00:00 comment="A readme file" category="misc"
file PROG.COM 5 1990-01-01 00:00:00 comment="lower case" category="misc"
file TABS.TXT 6 1990-01-01 00:00:00 comment="after tabs" category="misc"
file LONG.DOC 7 1990-01-01 00:00:00 comment="cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc" category="misc"
disk THREE
file README.TXT 8 1990-01-01 00:00:00 comment="A readme file" category="misc"
)";

// Starts NOTELOAD in dir with the configuration dir/TEST.CNF. The screen
// is cleared once the catalog is loaded, so nothing of the start-up is
// waited for here.
bool start(Pty& t, const TempDir& dir, const std::vector<std::string>& args) {
    const std::string cnf = dir / "TEST.CNF";
    stream_test::make_config(cnf);
    std::vector<std::string> argv = {std::string(KRV_BIN_DIR) + "/noteload"};
    argv.insert(argv.end(), args.begin(), args.end());
    return t.start(argv, {"KRVICNF=" + cnf, "KRVIDIR"}, dir.path());
}

// Answers the layout questions of one pass: not dotted, the columns typed
// (empty: the default), a common category, replace or not.
void answer_layout(Pty& t, bool dotted, const std::string& ext_col, const std::string& comment_col,
                   const std::string& category_col, const std::string& common, bool replace) {
    ASSERT_TRUE(t.wait_for("Strip high-bits from file? (Y/N):"));
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for("....+....1....+....2"));
    ASSERT_TRUE(t.wait_for("Is input format fn.ext (Y/N):"));
    t.type(dotted ? "y" : "n");
    ASSERT_TRUE(t.wait_for("Enter starting column for filename: 1"));
    t.type(key::Enter);
    if (!dotted) {
        ASSERT_TRUE(t.wait_for("Enter starting column for extension: 10"));
        t.type(ext_col + key::Enter);
    }
    ASSERT_TRUE(t.wait_for("Enter starting column for comments (0 if none):"));
    t.type(comment_col + key::Enter);
    ASSERT_TRUE(t.wait_for("Enter starting column for categories (or 0 if none):"));
    t.type(category_col + key::Enter);
    if (category_col.empty() || category_col == "0") {
        ASSERT_TRUE(t.wait_for("Enter common category for all files or return:"));
        t.type(common + key::Enter);
    }
    ASSERT_TRUE(
        t.wait_for("Do you want to replace previously existing comments in database? (Y/N):"));
    t.type(replace ? "y" : "n");
}

// Saves under the offered name and waits for the end.
int save_and_finish(Pty& t) {
    EXPECT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
    t.type(key::Enter);
    return t.wait_exit();
}

TEST(Noteload, OnePassFillsEveryMatchAndKeepsExistingTexts) {
    TempDir dir;
    const std::string before = stream_test::make_catalog(dir / "KORVINAL.DIR", kCatalog);
    stream_test::write_file(dir / "NOTES.TXT", kComments);
    Pty t;
    ASSERT_TRUE(start(t, dir, {"*", "*", "notes.txt"}));
    answer_layout(t, false, "", "14", "", "misc", false);
    ASSERT_TRUE(t.wait_for("7 comments added to database"));
    const std::string screen = t.screen();
    EXPECT_NE(screen.find("6 input lines"), std::string::npos) << screen;
    EXPECT_NE(screen.find("5 appeared to have a filename and comment"), std::string::npos);
    EXPECT_NE(screen.find("0 categories added to database"), std::string::npos);
    ASSERT_TRUE(t.wait_for("Do you want to make another pass? (Y/N):"));
    t.type(key::Enter);  // default No
    EXPECT_EQ(save_and_finish(t), 0);
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), stream_test::catalog(kAfterOnePass));
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.BAK"), before);
}

TEST(Noteload, TwoPassesSaveOnceWithBoth) {
    TempDir dir;
    stream_test::make_catalog(dir / "KORVINAL.DIR", kCatalog);
    // Pass 1: dotted names with a category column; a name of 9 characters
    // before the full stop is cut to 8 and gets no extension.
    stream_test::write_file(dir / "DOTTED.TXT",
                            "readme.txt   Dotted readme   cat-r\n"
                            "LONGNAMES.DOC  never          cat-x\n"
                            "GAME.EXE     replaced        cat-g\n");
    // Pass 2: categories only, at column 1 after the name.
    stream_test::write_file(dir / "CATS.TXT", "PROG     COM  progs\n");
    Pty t;
    ASSERT_TRUE(start(t, dir, {"*", "*"}));
    ASSERT_TRUE(t.wait_for("Enter/edit name of file containing comments:"));
    t.type("dotted.txt" + std::string(key::Enter));
    answer_layout(t, true, "", "14", "30", "", true);
    ASSERT_TRUE(t.wait_for("Do you want to make another pass? (Y/N):"));
    EXPECT_NE(t.screen().find("5 comments added to database"), std::string::npos) << t.screen();
    EXPECT_NE(t.screen().find("5 categories added to database"), std::string::npos);
    t.type("y");
    ASSERT_TRUE(t.wait_for("Enter/edit name of file containing comments:"));
    t.type("missing.txt" + std::string(key::Enter));
    ASSERT_TRUE(t.wait_for("Can't open MISSING.TXT"));
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for("Enter/edit name of file containing comments:"));
    t.type("cats.txt" + std::string(key::Enter));
    answer_layout(t, false, "", "0", "15", "", false);
    ASSERT_TRUE(t.wait_for("1 categories added to database"));
    t.type("n");
    EXPECT_EQ(save_and_finish(t), 0);
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), stream_test::catalog(R"(
disk ONE
file README.TXT 1 1990-01-01 00:00:00 comment="Dotted readme" category="cat-r"
file GAME.EXE 2 1990-01-01 00:00:00 comment="replaced" category="cat-g"
dir \UTIL
file README.TXT 3 1990-01-01 00:00:00 comment="Dotted readme" category="cat-r"
disk TWO
file README.TXT 4 1990-01-01 00:00:00 comment="Dotted readme" category="cat-r"
file PROG.COM 5 1990-01-01 00:00:00 category="progs"
file TABS.TXT 6 1990-01-01 00:00:00
file LONG.DOC 7 1990-01-01 00:00:00
disk THREE
file README.TXT 8 1990-01-01 00:00:00 comment="Dotted readme" category="cat-r"
)"));
}

// A third parameter "*" keeps the default, which is no comment file: the
// first pass asks for one. A fourth parameter is named and ignored.
TEST(Noteload, StarForTheCommentFileAsksForItAndExtraParametersAreIgnored) {
    TempDir dir;
    const std::string before = stream_test::make_catalog(dir / "KORVINAL.DIR", kCatalog);
    Pty t;
    ASSERT_TRUE(start(t, dir, {"*", "*", "*", "more"}));
    ASSERT_TRUE(
        t.wait_for("Extra command line parameter(s) starting with more ignored - hit any key"));
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for("Enter/edit name of file containing comments:"));
    EXPECT_EQ(t.screen().find("Can't open"), std::string::npos) << t.screen();
    t.type(key::Esc);
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), before);
}

TEST(Noteload, CancellingSavesNothingUnlessAPassWasDone) {
    TempDir dir;
    const std::string before = stream_test::make_catalog(dir / "KORVINAL.DIR", kCatalog);
    stream_test::write_file(dir / "NOTES.TXT", kComments);
    {
        // Esc at the comment-file prompt, even after a pass: nothing saved.
        Pty t;
        ASSERT_TRUE(start(t, dir, {"*", "*", "notes.txt"}));
        answer_layout(t, false, "", "14", "", "", true);
        ASSERT_TRUE(t.wait_for("Do you want to make another pass? (Y/N):"));
        t.type("y");
        ASSERT_TRUE(t.wait_for("Enter/edit name of file containing comments:"));
        t.type(key::Esc);
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_TRUE(t.modes().normal());
    }
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), before);
    EXPECT_FALSE(stream_test::exists(dir / "KORVINAL.BAK"));
    {
        // Esc at a column question of the second pass saves the first.
        Pty t;
        ASSERT_TRUE(start(t, dir, {"*", "*", "notes.txt"}));
        answer_layout(t, false, "", "14", "", "", true);
        ASSERT_TRUE(t.wait_for("Do you want to make another pass? (Y/N):"));
        t.type("y");
        ASSERT_TRUE(t.wait_for("Enter/edit name of file containing comments:"));
        t.type("notes.txt" + std::string(key::Enter));
        ASSERT_TRUE(t.wait_for("Is input format fn.ext (Y/N):"));
        t.type(std::string(key::Enter) + "n");
        ASSERT_TRUE(t.wait_for("Enter starting column for filename: 1"));
        t.type(key::Esc);
        EXPECT_EQ(save_and_finish(t), 0);
    }
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.BAK"), before);
    EXPECT_NE(stream_test::read_file(dir / "KORVINAL.DIR"), before);
}

}  // namespace
