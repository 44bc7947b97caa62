// STUBFILL in a pseudo-terminal: the copies it writes are compared byte
// for byte with catalogs described the way they must come out, and every
// failure leaves the input as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pty.h"
#include "stream_fixtures.h"

namespace {

using e2e::Pty;
using stream_test::TempDir;
namespace key = e2e::key;

// Three volumes, each with root files and one subdirectory: the first
// label has 11 characters (no line feed), the second is stored with a line
// feed, the third holds an archive whose members must follow it.
const char* const kSixInput = R"(
disk ELEVEN_CHAR files=2 subdirs=1 total=362496 free=1024 date=1990-05-01 boot=Y
file ROOT1.TXT 10 1990-01-02 10:00:00
dir \SUB1
file S1.TXT 20 1990-01-02 10:00:00 comment="one"
disk SHORT lf files=2 subdirs=1 total=1000 free=10
file ROOT2.TXT 10 1990-01-02 10:00:00 category="c2"
dir \SUB2
file S2.TXT 20 1990-01-02 10:00:00
disk THIRD files=4 subdirs=1
file ROOT3.TXT 10 1990-01-02 10:00:00
dir \SUB3
file PACK.ZIP 300 1990-01-02 10:00:00
member IN1.TXT 100 1990-01-02 10:00:00 archive=5
member IN2.TXT 200 1990-01-02 10:00:00 comment="m" archive=5
)";

const char* const kSixOutput = R"(
disk ELEVEN_CHAR files=2 subdirs=1 total=362496 free=1024 date=1990-05-01 boot=Y
id
file ROOT1.TXT 10 1990-01-02 10:00:00
dir \SUB1
id
file S1.TXT 20 1990-01-02 10:00:00 comment="one"
disk SHORT lf files=2 subdirs=1 total=1000 free=10
id
file ROOT2.TXT 10 1990-01-02 10:00:00 category="c2"
dir \SUB2
id
file S2.TXT 20 1990-01-02 10:00:00
disk THIRD files=4 subdirs=1
id
file ROOT3.TXT 10 1990-01-02 10:00:00
dir \SUB3
id
file PACK.ZIP 300 1990-01-02 10:00:00
member IN1.TXT 100 1990-01-02 10:00:00 archive=11
member IN2.TXT 200 1990-01-02 10:00:00 comment="m" archive=11
)";

// Accepts the offered output name and waits for the end.
int accept_output_and_finish(Pty& t) {
    EXPECT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
    t.type(key::Enter);
    EXPECT_TRUE(t.wait_for("** Done **"));
    return t.wait_exit();
}

// Replaces the offered name in an edit field by text.
void type_name(Pty& t, const std::string& text) {
    t.type(text);
    t.type(key::CtrlEnd);
    t.type(key::Enter);
}

TEST(Stubfill, SixEntriesForThreeVolumesAndARerunInsertsNothing) {
    TempDir dir;
    const std::string input = stream_test::make_catalog(dir / "KORVINAL.DIR", kSixInput);
    const std::string expected = stream_test::catalog(kSixOutput);
    {
        // Both positions "*": the default names, only the output is asked.
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "*"}));
        ASSERT_TRUE(t.wait_for("3 disks, 4 subdirectories, 8 files"));
        EXPECT_TRUE(t.wait_for(dir / "ID-ADDED.DIR"));
        EXPECT_EQ(accept_output_and_finish(t), 0);
        EXPECT_NE(t.output().find("6 .ID entries made"), std::string::npos);
    }
    const std::string out = stream_test::read_file(dir / "ID-ADDED.DIR");
    EXPECT_EQ(out, expected);
    EXPECT_EQ(stream_test::word_at(out, 18), 8u + 6u);
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), input);

    // The copy as input: the offered output name is the input itself and
    // is refused; under another name the copy comes out unchanged. A third
    // parameter is named as ignored.
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "ID-ADDED.DIR", "third", "fourth"}));
    EXPECT_NE(t.output().find("Extra command line parameter(s) starting with third ignored"),
              std::string::npos);
    ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for("The input database cannot be the output: "));
    ASSERT_TRUE(t.wait_for(dir / "ID-ADDED.DIR"));  // offered again
    type_name(t, "again.dir");
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.output().find(".ID entries made"), std::string::npos);
    EXPECT_EQ(stream_test::read_file(dir / "AGAIN.DIR"), expected);
    EXPECT_EQ(stream_test::read_file(dir / "ID-ADDED.DIR"), expected);
}

TEST(Stubfill, PlaceholdersAndExistingIdEntries) {
    // PLACE begins with the placeholder, which becomes its volume entry
    // with everything it holds; a later placeholder stays a file. SUBFIRST
    // begins with its subdirectory's entry and still gets a volume entry.
    // HASID has its volume entry. The version line becomes "5.05".
    const char* const input = R"(
version 5.04
disk PLACE files=3 subdirs=0
file DUMMY_EN.TRY 123 1990-02-03 04:05:06 comment="vol note" category="vol cat"
file A.TXT 1 1990-01-01 00:00:00
file DUMMY_EN.TRY 0 1990-01-01 00:00:00
disk SUBFIRST files=1 subdirs=1
dir \ONLY
id comment="dir note"
file B.TXT 1 1990-01-01 00:00:00
disk HASID files=1 subdirs=0
id comment="volume note"
file C.TXT 1 1990-01-01 00:00:00
)";
    const char* const output = R"(
disk PLACE files=3 subdirs=0
id size=123 date=1990-02-03 time=04:05:06 comment="vol note" category="vol cat"
file A.TXT 1 1990-01-01 00:00:00
file DUMMY_EN.TRY 0 1990-01-01 00:00:00
disk SUBFIRST files=1 subdirs=1
id
dir \ONLY
id comment="dir note"
file B.TXT 1 1990-01-01 00:00:00
disk HASID files=1 subdirs=0
id comment="volume note"
file C.TXT 1 1990-01-01 00:00:00
)";
    TempDir dir;
    const std::string in = stream_test::make_catalog(dir / "CAT.DIR", input);
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*"}));
    // One parameter: the input is asked for.
    ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
    type_name(t, "cat.dir");
    EXPECT_EQ(accept_output_and_finish(t), 0);
    EXPECT_NE(t.output().find("1 .ID entries made"), std::string::npos);
    EXPECT_EQ(stream_test::read_file(dir / "ID-ADDED.DIR"), stream_test::catalog(output));
    EXPECT_EQ(stream_test::read_file(dir / "CAT.DIR"), in);
}

TEST(Stubfill, EscAtTheInputPromptEndsWithoutOutput) {
    TempDir dir;
    stream_test::make_catalog(dir / "KORVINAL.DIR", kSixInput);
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {}));
    ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
    t.type(key::Esc);
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.modes().normal());
    EXPECT_FALSE(stream_test::exists(dir / "ID-ADDED.DIR"));
}

TEST(Stubfill, UnopenableInputAndOutputAreAskedAgain) {
    TempDir dir;
    const std::string in = stream_test::make_catalog(dir / "KORVINAL.DIR", kSixInput);
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "MISSING.DIR"}));
    ASSERT_TRUE(t.wait_for("Can't open file " + dir / "MISSING.DIR"));
    ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
    type_name(t, "korvinal.dir");
    ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
    type_name(t, "nodir/out.dir");
    ASSERT_TRUE(t.wait_for("Can't open output file NODIR/OUT.DIR"));
    ASSERT_TRUE(t.wait_for("ID-ADDED.DIR"));  // the default is offered again
    t.type(key::Esc);
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), in);
    EXPECT_FALSE(stream_test::exists(dir / "ID-ADDED.DIR"));
}

// Inputs refused when their header is read: no output is asked for.
struct Refusal {
    const char* name;
    std::string bytes;
    const char* message;
};

TEST(Stubfill, WrongMagicAndReleaseOneAreRefused) {
    const Refusal cases[] = {
        {"wrong magic", std::string("KORVINAX\n5.05\n\x01\x00\x01\x00\x00\x00", 20),
         "Not a KORVINAL database!"},
        {"empty file", "", "Error reading input file"},
        {"release 1", stream_test::catalog("version 1.00\ndisk OLD\nfile A.TXT 1 1990-01-01 0\n"),
         "Bad version"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        stream_test::write_file(dir / "KORVINAL.DIR", c.bytes);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "*"}));
        ASSERT_TRUE(t.wait_for(std::string(c.message) + " - hit any key"));
        if (std::string(c.name) == "release 1") {
            EXPECT_TRUE(
                t.wait_for("This is a release 1 database.  It must be loaded and resaved by"));
        }
        t.type("x");
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_EQ(t.output().find("Enter/edit output"), std::string::npos);
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), c.bytes);
        EXPECT_FALSE(stream_test::exists(dir / "ID-ADDED.DIR"));
    }
}

// A copy of the fixture cut at a point inside one of its records.
struct Cut {
    const char* where;
    const char* anchor;  // text the cut is placed after (null: from the start)
    int offset;          // bytes after the anchor's first byte, or after the start
};
void PrintTo(const Cut& c, std::ostream* os) { *os << c.where; }

class StubfillReadError : public testing::TestWithParam<Cut> {};

TEST_P(StubfillReadError, EndsWithStatusOneAndKeepsTheInput) {
    const Cut& c = GetParam();
    const std::string whole = stream_test::catalog(kSixInput);
    size_t at = c.anchor ? whole.find(c.anchor) : 0;
    ASSERT_NE(at, std::string::npos);
    const std::string cut = whole.substr(0, at + c.offset);
    TempDir dir;
    stream_test::write_file(dir / "KORVINAL.DIR", cut);
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "*"}));
    const bool in_header = cut.size() < 20;
    if (!in_header) {
        ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
        t.type(key::Enter);
    }
    ASSERT_TRUE(t.wait_for("Error reading input file - hit any key"));
    t.type("x");
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 1);
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), cut);
    // The unfinished output never takes its name, and is not left beside.
    EXPECT_EQ(stream_test::names_in(dir.path()),
              (std::vector<std::string>{"KORVINAL.DIR", "TEST.CNF"}));
}

INSTANTIATE_TEST_SUITE_P(
    CutPoints, StubfillReadError,
    testing::Values(Cut{"file count", nullptr, 19}, Cut{"label", "ELEVEN", 4},
                    Cut{"disk block", "ELEVEN", 11 + 7}, Cut{"subdirectory line", "\\SUB2", 3},
                    Cut{"file block", "ROOT1", 12}, Cut{"comment marker", "ROOT1", 25},
                    Cut{"comment line", "one", 2}, Cut{"category line", "c2", 1},
                    Cut{"last marker", "IN2", 25 + 3}),
    [](const testing::TestParamInfo<Cut>& info) {
        std::string name = info.param.where;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(Stubfill, DevicesAndPipesAreRefusedAsOutputs) {
    // The output is made beside its name and renamed over it: a device or
    // a pipe would be replaced, so either is refused and the name asked
    // again. (A full disk is tried on a small file system: full_disk_test.)
    for (const char* output : {"/dev/full", "pipe.dir"}) {
        SCOPED_TRACE(output);
        TempDir dir;
        const std::string in = stream_test::make_catalog(dir / "KORVINAL.DIR", kSixInput);
        ASSERT_EQ(std::system(("mkfifo " + dir / "PIPE.DIR").c_str()), 0);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "*"}));
        ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
        type_name(t, output);
        ASSERT_TRUE(t.wait_for("already exists, OK to overwrite it (Y/N)? "));
        t.type("y");
        ASSERT_TRUE(t.wait_for("is not a regular file"));
        ASSERT_TRUE(t.wait_for("Can't open output file"));
        ASSERT_TRUE(t.wait_until(
            [&] {
                const std::string out = t.output();
                return out.rfind("Enter/edit output database file name or ESC:") >
                       out.find("Can't open output file");
            },
            "the output name asked again"));
        t.type(key::Esc);
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), in);
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "PIPE.DIR"));
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(Stubfill, OversizedLinesAndGarbageAreReadErrors) {
    // A comment of 300 characters (no writer makes one), and random bytes
    // behind a header that promises many entries.
    std::string oversized = stream_test::catalog(kSixInput);
    oversized.replace(oversized.find("one\n"), 3, std::string(300, 'o'));
    std::string garbage = stream_test::catalog("header disks=3 subdirs=900 files=9000\n") +
                          stream_test::random_bytes(12345, 5000);
    for (const std::string* bytes : {&oversized, &garbage}) {
        TempDir dir;
        stream_test::write_file(dir / "KORVINAL.DIR", *bytes);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "*"}));
        ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Error reading input file - hit any key"));
        t.type("x");
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), *bytes);
    }
}

TEST(Stubfill, NoCopyWithMoreThan65535Entries) {
    // 65535 root files already: the volume entry would be one too many.
    std::string desc = "disk FULL\n";
    for (int i = 0; i < 65535; ++i) desc += "file F" + std::to_string(i) + ".TXT 1 1990-01-01 0\n";
    TempDir dir;
    const std::string in = stream_test::make_catalog(dir / "KORVINAL.DIR", desc);
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "*"}));
    ASSERT_TRUE(t.wait_for("1 disks, 1 subdirectories, 65535 files"));
    ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for("Error writing output file - hit any key"));
    t.type("x");
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 1);
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), in);
}

TEST(Stubfill, HelpAndVersion) {
    struct Case {
        const char* option;
        const char* shown;
    };
    for (const Case& c :
         {Case{"--help", "Usage: stubfill [configuration-file [database-file]]"},
          Case{"-h", "Usage: stubfill [configuration-file [database-file]]"},
          Case{"--version", "STUBFILL - KORVINAL database modification utility version 5.03"}}) {
        Pty t;
        ASSERT_TRUE(t.start({std::string(KRV_BIN_DIR) + "/stubfill", c.option}));
        EXPECT_TRUE(t.wait_for(c.shown)) << c.option;
        EXPECT_EQ(t.wait_exit(), 0) << c.option;
    }
}

}  // namespace
