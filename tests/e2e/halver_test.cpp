// HALVER in a pseudo-terminal: the marking screen in method 0 and in a
// direct method on two screen sizes, the two outputs compared byte for
// byte with catalogs described the way they must come out, and every
// failure leaving the input as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catdesc.h"
#include "pty.h"
#include "stream_fixtures.h"

namespace {

using e2e::Pty;
using stream_test::TempDir;
namespace key = e2e::key;

const char* const kHelp =
    "space - toggle mark, arrows or PgUp/PgDn - move, S - sort, W - write, A - abort";

// Three volumes in label order, each with root files, subdirectories and
// an archive with a member; texts on some entries.
const char* const kThree = R"(
version 5.04
disk ALPHA files=4 subdirs=1 free=100
file A1.TXT 1 1990-01-01 0
dir \ADIR
file A2.TXT 2 1990-01-01 0 comment="a2"
file A3.ZIP 3 1990-01-01 0
member AM.TXT 4 1990-01-01 0 archive=2
disk BRAVO files=4 subdirs=2 free=200
file B1.TXT 1 1990-01-01 0 category="b"
dir \BDIR1
file B2.ZIP 2 1990-01-01 0
member BM.TXT 3 1990-01-01 0 archive=5
dir \BDIR2
file B3.TXT 4 1990-01-01 0 comment="b3" category="c3"
disk CHARLIE lf files=3 subdirs=1 free=300
file C1.TXT 1 1990-01-01 0
dir \CDIR
file C2.ZIP 2 1990-01-01 0
member CM.TXT 3 1990-01-01 0 archive=9
)";

// kThree without BRAVO, and BRAVO alone, as HALVER must write them.
const char* const kWithoutBravo = R"(
disk ALPHA files=4 subdirs=1 free=100
file A1.TXT 1 1990-01-01 0
dir \ADIR
file A2.TXT 2 1990-01-01 0 comment="a2"
file A3.ZIP 3 1990-01-01 0
member AM.TXT 4 1990-01-01 0 archive=2
disk CHARLIE lf files=3 subdirs=1 free=300
file C1.TXT 1 1990-01-01 0
dir \CDIR
file C2.ZIP 2 1990-01-01 0
member CM.TXT 3 1990-01-01 0 archive=5
)";
const char* const kBravoAlone = R"(
disk BRAVO files=4 subdirs=2 free=200
file B1.TXT 1 1990-01-01 0 category="b"
dir \BDIR1
file B2.ZIP 2 1990-01-01 0
member BM.TXT 3 1990-01-01 0 archive=1
dir \BDIR2
file B3.TXT 4 1990-01-01 0 comment="b3" category="c3"
)";
// An output that got no volume: the header and the root entry.
const char* const kEmptyHalf = "root\n";

// Accepts the input name and both output names as offered; with
// overwrite, the second output exists and is to be overwritten.
bool to_marking_screen(Pty& t, bool overwrite = false) {
    if (!t.wait_for("Enter/edit input database file name or ESC:")) return false;
    t.type(key::Enter);
    for (const char* n : {"1", "2"}) {
        if (!t.wait_for(std::string("Enter/edit name for output database number ") + n + ":"))
            return false;
        t.type(key::Enter);
    }
    if (overwrite) {
        if (!t.wait_for("already exists, OK to overwrite it (Y/N)? ")) return false;
        t.type("y");
    }
    return t.wait_for(kHelp);
}

bool marked(Pty& t, int col, int row) {
    e2e::Cell c = t.cell(col, row);
    return c.bold || c.fg == 15;
}

// The label text shown in cell (c, r) of the marking screen.
std::string label_at(Pty& t, int c, int r) {
    std::string row = t.row(r);
    return row.size() > static_cast<size_t>(13 * c) ? row.substr(13 * c, 11) : "";
}

std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void expect_halves(const TempDir& dir, const std::string& first, const std::string& second) {
    EXPECT_EQ(stream_test::read_file(dir / "1ST_HALF.DIR"), stream_test::catalog(first));
    EXPECT_EQ(stream_test::read_file(dir / "2ND_HALF.DIR"), stream_test::catalog(second));
}

// Marks: the cells (from the top of column 0, Space moving down) toggled
// before W, and the outputs that must come out.
struct SplitCase {
    const char* name;
    int downs_before;  // Down presses before the first Space
    int spaces;
    const char* first;
    const char* second;
    const char* input = kThree;
};

TEST(Halver, SplitsByTheMarks) {
    const std::string kCopy = std::string(kThree).substr(std::string(kThree).find("disk"));
    const SplitCase cases[] = {
        {"nothing marked", 0, 0, kCopy.c_str(), kEmptyHalf},
        {"everything marked", 0, 3, kEmptyHalf, kCopy.c_str()},
        {"volume 1 of 3", 1, 1, kWithoutBravo, kBravoAlone},
        // Without a root entry each output gets one; an empty catalog (the
        // header alone) gives two catalogs of the root entry.
        {"input without a root entry", 1, 1, "disk A\nfile A.TXT 1 1990-01-01 0\n",
         "disk B\nfile B.TXT 1 1990-01-01 0\n",
         "noroot\ndisk A\nfile A.TXT 1 1990-01-01 0\ndisk B\nfile B.TXT 1 1990-01-01 0\n"},
        {"empty catalog", 0, 0, kEmptyHalf, kEmptyHalf, "noroot\n"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string in = stream_test::make_catalog(dir / "KORVINAL.DIR", c.input);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "halver", {}));
        ASSERT_TRUE(t.wait_for(dir / "KORVINAL.DIR"));
        ASSERT_TRUE(to_marking_screen(t));
        // The outputs take their names only once they are complete.
        EXPECT_FALSE(stream_test::exists(dir / "1ST_HALF.DIR"));
        EXPECT_FALSE(stream_test::exists(dir / "2ND_HALF.DIR"));
        if (c.input == kThree) {
            EXPECT_NE(t.output().find("3 disks, 5 subdirectories, 11 files"), std::string::npos);
            EXPECT_EQ(trim(label_at(t, 0, 0)), "ALPHA");
            EXPECT_EQ(trim(label_at(t, 0, 2)), "CHARLIE");
        }
        for (int i = 0; i < c.downs_before; ++i) t.type(key::Down);
        for (int i = 0; i < c.spaces; ++i) t.type(" ");
        if (c.spaces > 0) {
            ASSERT_TRUE(t.wait_until([&] { return marked(t, 0, c.downs_before + c.spaces - 1); },
                                     "the last toggled label highlighted"));
        }
        t.type("w");
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_TRUE(t.modes().normal());
        expect_halves(dir, c.first, c.second);
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), in);
    }
}

std::string many_volumes(int n, bool equal_free = true) {
    std::string desc;
    for (int i = 1; i <= n; ++i) {
        char label[8];
        snprintf(label, sizeof label, "V%03d", i);
        desc += std::string("disk ") + label + (equal_free ? "" : " free=" + std::to_string(i)) +
                "\nfile F.TXT 1 1990-01-01 0\n";
    }
    return desc;
}

// One key and where the cursor must be after it.
struct Step {
    const char* key;
    int col, row;     // cell, counted in 13-column cells and rows
    const char* top;  // label expected at cell (0, 0) afterwards, or null
};

struct ScreenCase {
    const char* name;
    uint16_t method;
    int rows, cols;
    int volumes;
    std::vector<Step> steps;
    const char* marked_label;  // the label the last Space marked
};

TEST(Halver, MarkingScreenKeysOnEachMethodAndSize) {
    const ScreenCase cases[] = {
        // 144 volumes fill one 80 x 25 screen exactly: 6 columns of 24.
        {"method 0, 80x25, 144 volumes",
         0,
         25,
         80,
         144,
         {{key::Up, 0, 23, nullptr},
          {key::Down, 0, 0, nullptr},
          {key::Left, 5, 0, nullptr},
          {key::Right, 0, 0, nullptr},
          {key::CtrlEnd, 5, 23, nullptr},
          {key::CtrlLeft, 0, 23, nullptr},
          {key::CtrlRight, 5, 23, nullptr},
          {key::Home, 0, 0, nullptr},
          {key::End, 0, 23, nullptr},
          {key::PgDn, 5, 23, "V001"},  // no second screen: only the cursor moves
          {key::PgUp, 0, 0, "V001"},
          {key::Left, 5, 0, nullptr},
          {" ", 5, 1, nullptr},  // marks V121 and moves down
          {key::CtrlEnd, 5, 23, nullptr},
          {key::Up, 5, 22, nullptr}},
         "V121"},
        // VGA on a 100 x 30 screen: 7 columns of 29, a second screen of 7.
        {"VGA, 100x30, 210 volumes",
         4,
         30,
         100,
         210,
         {{key::Up, 0, 28, nullptr},
          {key::Left, 6, 28, nullptr},
          {key::Right, 0, 28, nullptr},
          {key::CtrlEnd, 6, 28, nullptr},
          {key::PgDn, 0, 0, "V204"},
          {key::Up, 0, 6, nullptr},
          {key::Left, 0, 6, nullptr},
          {key::Right, 0, 6, nullptr},
          {key::Down, 0, 0, nullptr},
          {key::PgDn, 0, 6, "V204"},  // the last screen: the cursor goes to the last volume
          {" ", 0, 0, nullptr},       // marks V210; past the last column back to column 0
          {key::PgUp, 0, 0, "V001"},
          {key::PgUp, 0, 0, "V001"}},
         "V210"},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        stream_test::make_config(dir / "TEST.CNF", c.method, static_cast<uint16_t>(c.rows),
                                 static_cast<uint16_t>(c.cols));
        stream_test::make_catalog(dir / "KORVINAL.DIR", many_volumes(c.volumes));
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "halver", {}, c.rows, c.cols));
        ASSERT_TRUE(to_marking_screen(t));
        EXPECT_EQ(t.row(c.rows - 1), kHelp);
        EXPECT_EQ(trim(label_at(t, 0, 0)), "V001");
        EXPECT_EQ(t.cursor_row(), 0);
        EXPECT_EQ(t.cursor_col(), 0);
        for (const Step& s : c.steps) {
            t.type(s.key);
            ASSERT_TRUE(t.wait_until(
                [&] {
                    return t.cursor_col() == 13 * s.col && t.cursor_row() == s.row &&
                           (!s.top || trim(label_at(t, 0, 0)) == s.top);
                },
                std::string("cursor at cell ") + std::to_string(s.col) + "," +
                    std::to_string(s.row) + " after key " + testing::PrintToString(s.key)));
        }
        t.type("W");
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 0);
        krvcat::Catalog second;
        std::string error;
        ASSERT_TRUE(krvcat::read_catalog_bytes(stream_test::read_file(dir / "2ND_HALF.DIR"),
                                               &second, &error))
            << error;
        ASSERT_EQ(second.disks.size(), 1u);
        EXPECT_EQ(trim(second.disks[0].label), c.marked_label);
    }
}

TEST(Halver, SortsKeepTheMarks) {
    // Free space 100, 500, 100, 900; dates and numbers in the labels.
    const char* const desc = R"(
disk DISK10 free=100 date=1990-03-01
file A.TXT 1 1990-01-01 0
disk DISK9 free=500 date=1989-12-31
file A.TXT 1 1990-01-01 0
disk DISK100 free=100 date=1990-10-31
file A.TXT 1 1990-01-01 0
disk ARCHIVE free=900 date=1990-03-01
file A.TXT 1 1990-01-01 0
)";
    struct SortCase {
        const char* typed;  // the answers to the sort prompt
        std::vector<const char*> order;
    };
    const SortCase sorts[] = {
        {"1\r", {"ARCHIVE", "DISK9", "DISK10", "DISK100"}},     // emptiest last, ties by label
        {"3\r", {"ARCHIVE", "DISK9", "DISK10", "DISK100"}},     // no number counts as 0
        {"7\r2\r", {"DISK100", "ARCHIVE", "DISK10", "DISK9"}},  // 7 is asked again
        {"\r", {"ARCHIVE", "DISK10", "DISK100", "DISK9"}},      // Enter keeps 0: by label
    };
    TempDir dir;
    stream_test::make_catalog(dir / "KORVINAL.DIR", desc);
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "halver", {}));
    ASSERT_TRUE(to_marking_screen(t));
    EXPECT_EQ(trim(label_at(t, 0, 0)), "ARCHIVE");
    t.type(key::Down);
    t.type(" ");  // marks DISK10
    ASSERT_TRUE(t.wait_until([&] { return marked(t, 0, 1); }, "DISK10 highlighted"));
    for (const SortCase& s : sorts) {
        SCOPED_TRACE(s.typed);
        t.type("s");
        ASSERT_TRUE(t.wait_for("3 = numeric volume name: 0"));
        t.type(s.typed);
        ASSERT_TRUE(t.wait_until(
            [&] {
                for (size_t i = 0; i < s.order.size(); ++i)
                    if (trim(label_at(t, 0, static_cast<int>(i))) != s.order[i]) return false;
                return t.row(24) == kHelp;
            },
            "the sorted list"));
        for (size_t i = 0; i < s.order.size(); ++i)
            EXPECT_EQ(marked(t, 0, static_cast<int>(i)), std::string(s.order[i]) == "DISK10")
                << s.order[i];
        // The cursor keeps its cell.
        EXPECT_EQ(t.cursor_row(), 2);
    }
    t.type("w");
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 0);
    krvcat::Catalog second;
    std::string error;
    ASSERT_TRUE(
        krvcat::read_catalog_bytes(stream_test::read_file(dir / "2ND_HALF.DIR"), &second, &error));
    ASSERT_EQ(second.disks.size(), 1u);
    EXPECT_EQ(trim(second.disks[0].label), "DISK10");
}

TEST(Halver, AbortLeavesBothOutputsEmpty) {
    TempDir dir;
    const std::string in = stream_test::make_catalog(dir / "KORVINAL.DIR", kThree);
    stream_test::write_file(dir / "two.cat", "an older file");
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "halver", {"*", "*", "one", "two.cat", "five", "six"}));
    EXPECT_NE(t.output().find("Extra command line parameter(s) starting with five ignored"),
              std::string::npos);
    ASSERT_TRUE(to_marking_screen(t, true));
    t.type("a");
    ASSERT_TRUE(t.wait_for("Aborting, zero-byte output files have already been created"));
    t.type("x");
    EXPECT_EQ(t.wait_exit(), 1);
    EXPECT_TRUE(t.modes().normal());
    // Names from the command line, completed from the defaults: both are
    // there, empty (the older file was accepted for overwriting), the input
    // is untouched and no new file is left beside them.
    EXPECT_EQ(stream_test::read_file(dir / "one.DIR"), "");
    EXPECT_EQ(stream_test::read_file(dir / "two.cat"), "");
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), in);
    EXPECT_EQ(stream_test::names_in(dir.path()),
              (std::vector<std::string>{"KORVINAL.DIR", "TEST.CNF", "one.DIR", "two.cat"}));
}

TEST(Halver, EqualsTakesTheConfigurationsNameAndEscEnds) {
    TempDir dir;
    stream_test::make_catalog(dir / "TEST.DIR", kThree);
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "halver", {"*", "="}));
    ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
    ASSERT_TRUE(t.wait_for(dir / "TEST.DIR"));
    t.type(key::Esc);
    EXPECT_EQ(t.wait_exit(), 1);
    EXPECT_TRUE(t.modes().normal());
    EXPECT_FALSE(stream_test::exists(dir / "1ST_HALF.DIR"));

    // Esc at the second output prompt: neither output is made.
    Pty again;
    ASSERT_TRUE(stream_test::start(again, dir, "halver", {"*", "="}));
    ASSERT_TRUE(again.wait_for("Enter/edit input database file name or ESC:"));
    again.type(key::Enter);
    ASSERT_TRUE(again.wait_for("Enter/edit name for output database number 1:"));
    again.type(key::Enter);
    ASSERT_TRUE(again.wait_for("Enter/edit name for output database number 2:"));
    again.type(key::Esc);
    EXPECT_EQ(again.wait_exit(), 1);
    EXPECT_TRUE(again.modes().normal());
    EXPECT_EQ(again.output().find(kHelp), std::string::npos);
    EXPECT_FALSE(stream_test::exists(dir / "1ST_HALF.DIR"));
    EXPECT_FALSE(stream_test::exists(dir / "2ND_HALF.DIR"));
}

// Failures before the marking screen: the text, status 1, the input kept.
struct EarlyFailure {
    const char* name;
    std::string input;  // bytes of KORVINAL.DIR (null: no file)
    std::vector<std::string> args;
    int outputs_to_accept;  // output prompts answered before the failure
    const char* message;
};

TEST(Halver, FailuresBeforeMarking) {
    const std::string good = stream_test::catalog(kThree);
    const EarlyFailure cases[] = {
        {"missing input", "", {"*", "NONE.DIR"}, 0, "Can't open file"},
        {"wrong magic", "KORVINAL!\n5.05\n", {}, 0, "Not a KORVINAL database!"},
        {"release 1",
         stream_test::catalog("version 1.2\ndisk OLD\nfile A.TXT 1 1990-01-01 0\n"),
         {},
         0,
         "routine can handle."},
        {"cut in the counts", good.substr(0, 17), {}, 0, "Error reading input file"},
        {"cut in the volume table", good.substr(0, 40), {}, 0, "Error reading input file"},
        {"output is the input",
         good,
         {"*", "*", "korvinal.dir"},
         1,
         "The input database cannot be an output: "},
        {"both outputs one file",
         good,
         {"*", "*", "same.dir", "./SAME.DIR"},
         2,
         "The two outputs must be different files: "},
        {"output not opened", good, {"*", "*", "nodir/x.dir"}, 1, "Can't open output file"},
    };
    for (const EarlyFailure& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.input.empty()) stream_test::write_file(dir / "KORVINAL.DIR", c.input);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "halver", c.args));
        ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
        t.type(key::Enter);
        for (int i = 1; i <= c.outputs_to_accept; ++i) {
            ASSERT_TRUE(t.wait_for("Enter/edit name for output database number " +
                                   std::to_string(i) + ":"));
            t.type(key::Enter);
        }
        ASSERT_TRUE(t.wait_for(c.message));
        EXPECT_TRUE(t.wait_for(" - hit any key"));
        t.type("x");
        EXPECT_EQ(t.wait_exit(), 1);
        if (!c.input.empty()) {
            EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), c.input);
        }
        EXPECT_EQ(t.output().find(kHelp), std::string::npos);
    }
}

// Failures while writing, after W.
struct WriteFailure {
    const char* name;
    std::string input;
    const char* second_output;  // null: the default
    const char* message;
};

TEST(Halver, FailuresWhileWriting) {
    const std::string good = stream_test::catalog(kThree);
    std::string oversized = good;
    oversized.replace(oversized.find("a2\n"), 2, std::string(300, 'a'));
    const std::string garbage =
        stream_test::catalog("header subdirs=900 files=9000\ndisk A\ndisk B\ndisk C\nnoroot\n") +
        stream_test::random_bytes(777, 5000);
    const WriteFailure cases[] = {
        {"cut in a subdirectory line", good.substr(0, good.find("\\BDIR1") + 3), nullptr,
         "Error reading input file"},
        {"cut in a file block", good.substr(0, good.find(std::string("B2\0", 3)) + 10), nullptr,
         "Error reading input file"},
        {"cut in a comment line", good.substr(0, good.find("b3") + 1), nullptr,
         "Error reading input file"},
        {"file on a disk that does not exist",
         stream_test::catalog(
             "disk A\nfile A.TXT 1 1990-01-01 0\nfile B.TXT 1 1990-01-01 0 disk=3\n"),
         nullptr, "Error reading input file"},
        {"subdirectory on a disk that does not exist",
         stream_test::catalog("disk A\ndir \\X disk=2\nfile A.TXT 1 1990-01-01 0\n"), nullptr,
         "Error reading input file"},
        {"member of an archive on another volume",
         stream_test::catalog("disk A\nfile A.ZIP 1 1990-01-01 0\ndisk B\n"
                              "member M.TXT 1 1990-01-01 0 archive=0\n"),
         nullptr, "Error reading input file"},
        {"subdirectory run out of order",
         stream_test::catalog("disk A\ndir \\X\ndir \\Y\nfile Y.TXT 1 1990-01-01 0 dir=2\n"
                              "file X.TXT 1 1990-01-01 0 dir=1\n"),
         nullptr, "Error reading input file"},
        {"oversized comment line", oversized, nullptr, "Error reading input file"},
        {"garbage behind the volumes", garbage, nullptr, "Error reading input file"},
    };
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        stream_test::write_file(dir / "KORVINAL.DIR", c.input);
        ASSERT_EQ(std::system(("mkfifo " + dir / "PIPE.DIR").c_str()), 0);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "halver", {}));
        ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Enter/edit name for output database number 1:"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Enter/edit name for output database number 2:"));
        if (c.second_output) {
            // Typed, as a name on the command line would get the default's
            // extension.
            t.type(c.second_output);
            t.type(key::CtrlEnd);
        }
        t.type(key::Enter);
        if (c.second_output) {
            ASSERT_TRUE(t.wait_for("already exists, OK to overwrite it (Y/N)? "));
            t.type("y");
        }
        ASSERT_TRUE(t.wait_for(kHelp));
        t.type(key::End);
        t.type(" ");  // the last volume to the second output
        t.type("w");
        ASSERT_TRUE(t.wait_for(c.message));
        t.type("x");
        if (std::string(c.message).find("positioning") != std::string::npos) {
            ASSERT_TRUE(t.wait_for("Error writing output file"));
            t.type("x");
        }
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_TRUE(t.modes().normal());
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), c.input);
        // Neither output is made from a split that failed.
        EXPECT_EQ(stream_test::names_in(dir.path()),
                  (std::vector<std::string>{"KORVINAL.DIR", "PIPE.DIR", "TEST.CNF"}));
    }
}

// A device or a pipe is never an output: it would be replaced by a file
// (or, written to, take the bytes without a position to patch).
TEST(Halver, DevicesAndPipesAreRefusedAsOutputs) {
    const std::string good = stream_test::catalog(kThree);
    for (const char* output : {"/dev/full", "pipe.dir"}) {
        SCOPED_TRACE(output);
        TempDir dir;
        stream_test::write_file(dir / "KORVINAL.DIR", good);
        ASSERT_EQ(std::system(("mkfifo " + dir / "PIPE.DIR").c_str()), 0);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "halver", {}));
        ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Enter/edit name for output database number 1:"));
        t.type(output);
        t.type(key::CtrlEnd);
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("already exists, OK to overwrite it (Y/N)? "));
        t.type("y");
        ASSERT_TRUE(t.wait_for("is not a regular file"));
        ASSERT_TRUE(t.wait_for("Can't open output file"));
        t.type("x");
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_TRUE(t.modes().normal());
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(Halver, HelpAndVersion) {
    Pty t;
    ASSERT_TRUE(t.start({std::string(KRV_BIN_DIR) + "/halver", "--help"}));
    ASSERT_TRUE(t.wait_for("Usage: halver [configuration-file [database-file | = [first-output"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.screen().find("version 5.03"), std::string::npos);
    Pty v;
    ASSERT_TRUE(v.start({std::string(KRV_BIN_DIR) + "/halver", "--version"}));
    EXPECT_TRUE(v.wait_for("HALVER - KORVINAL database splitting utility version 5.03"));
    EXPECT_EQ(v.wait_exit(), 0);
    EXPECT_EQ(v.screen().find("Usage:"), std::string::npos);
}

}  // namespace
