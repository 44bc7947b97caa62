// JOINER in a pseudo-terminal: merged catalogs compared byte for byte
// with catalogs described the way they must come out, the prompts for
// what the command line leaves out, the duplicate-label messages, and
// every failure leaving the inputs as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pty.h"
#include "stream_fixtures.h"

namespace {

using e2e::Pty;
using stream_test::TempDir;
namespace key = e2e::key;

// Two disks, a subdirectory, an archive, one file with a category.
const char* const kIn1 = R"(
disk DATA files=3 subdirs=1
file A.TXT 1 1990-01-01 0 category="own"
dir \D1
file B.ZIP 2 1990-01-01 0
member BM.TXT 3 1990-01-01 0 archive=1
disk ONE lf files=1 subdirs=0
file C.TXT 4 1990-01-01 0 comment="c"
)";
// One disk whose label differs from input 1's only in case.
const char* const kIn2 = R"(
disk data files=4 subdirs=2
file E.TXT 5 1990-01-01 0
dir \E1
file F.ZIP 6 1990-01-01 0 category="keep"
member FM.TXT 7 1990-01-01 0 archive=1
dir \E2
file G.TXT 8 1990-01-01 0 comment="g"
)";

// The merge of kIn1 and kIn2: input 2's root dropped, its disk shifted by
// 2, its subdirectories by 1, its archive index by 4. {1} and {2} stand for
// the common category of each input's files that have none.
std::string merged(const std::string& cat1, const std::string& cat2) {
    std::string desc = R"(
disk DATA files=3 subdirs=1
file A.TXT 1 1990-01-01 0 category="own"
dir \D1
file B.ZIP 2 1990-01-01 0{1}
member BM.TXT 3 1990-01-01 0 archive=1{1}
disk ONE lf files=1 subdirs=0
file C.TXT 4 1990-01-01 0 comment="c"{1}
disk data files=4 subdirs=2
file E.TXT 5 1990-01-01 0{2}
dir \E1
file F.ZIP 6 1990-01-01 0 category="keep"
member FM.TXT 7 1990-01-01 0 archive=5{2}
dir \E2
file G.TXT 8 1990-01-01 0 comment="g"{2}
)";
    for (auto [mark, cat] : {std::pair{"{1}", cat1}, std::pair{"{2}", cat2}}) {
        const std::string attr = cat == "none" ? "" : " category=\"" + cat + "\"";
        for (size_t at; (at = desc.find(mark)) != std::string::npos;) desc.replace(at, 3, attr);
    }
    return desc;
}

void expect_inputs_kept(const TempDir& dir, const std::string& in1, const std::string& in2) {
    EXPECT_EQ(stream_test::read_file(dir / "IN1.DIR"), in1);
    EXPECT_EQ(stream_test::read_file(dir / "IN2.DIR"), in2);
}

struct MergeCase {
    const char* name;
    std::string in1, in2;
    std::vector<std::string> args;  // the six parameters, and any beyond them
    std::string expected;
    std::vector<const char*> duplicates;  // labels reported, in order
};

TEST(Joiner, MergesWithAllSixParameters) {
    const std::string self =
        "disk X\nfile A.TXT 1 1990-01-01 0\ndisk Y\ndir \\S\n"
        "file B.TXT 1 1990-01-01 0\ndisk X\nfile C.TXT 1 1990-01-01 0\n";
    const MergeCase cases[] = {
        {"common category for input 1, an empty one for input 2",
         kIn1,
         kIn2,
         {"*", "in1.dir", "in2.dir", "out.dir", "common one", "-"},
         merged("common one", ""),
         {}},
        {"inputs without a root entry",
         "noroot\ndisk N1\nfile A.TXT 1 1990-01-01 0\n",
         "noroot\ndisk N2\nfile B.TXT 1 1990-01-01 0\n",
         {"*", "in1.dir", "in2.dir", "out.dir", "", "", "seventh", "eighth"},
         "disk N1\nfile A.TXT 1 1990-01-01 0\ndisk N2\nfile B.TXT 1 1990-01-01 0\n",
         {}},
        // X occurs four times and Y twice: each is reported once.
        {"a catalog merged with itself",
         self,
         self,
         {"*", "in1.dir", "IN1.DIR", "out.dir", "", ""},
         self + self,
         {"X", "Y"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string in1 = stream_test::make_catalog(dir / "IN1.DIR", c.in1);
        const std::string in2 = stream_test::make_catalog(dir / "IN2.DIR", c.in2);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "joiner", c.args));
        for (const char* label : c.duplicates) {
            ASSERT_TRUE(t.wait_for(std::string("Error: duplicate volume name ") + label +
                                   std::string(11 - strlen(label), ' ') + " - hit any key"));
            t.type("x");
        }
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_TRUE(t.modes().normal());
        // Nothing was asked; a seventh parameter is named as ignored.
        EXPECT_EQ(t.output().find("Enter"), std::string::npos);
        EXPECT_EQ(
            t.output().find("Extra command line parameter(s) starting with seventh ignored") !=
                std::string::npos,
            c.args.size() > 6);
        size_t reports = 0;
        for (size_t at = 0; (at = t.output().find("Error: duplicate", at)) != std::string::npos;
             ++at)
            ++reports;
        EXPECT_EQ(reports, c.duplicates.size());
        const std::string out = stream_test::read_file(dir / "out.dir");
        EXPECT_EQ(out, stream_test::catalog(c.expected));
        if (c.name == cases[0].name) {
            // The header sums: 3 disks, 2 + 3 - 1 subdirectories, 8 files.
            EXPECT_EQ(stream_test::word_at(out, 14), 3u);
            EXPECT_EQ(stream_test::word_at(out, 16), 4u);
            EXPECT_EQ(stream_test::word_at(out, 18), 8u);
        }
        expect_inputs_kept(dir, in1, in2);
    }
}

TEST(Joiner, AsksForWhatTheCommandLineLeavesOut) {
    TempDir dir;
    const std::string in1 = stream_test::make_catalog(dir / "IN1.DIR", kIn1);
    const std::string in2 = stream_test::make_catalog(dir / "IN2.DIR", kIn2);
    Pty t;
    // KRVIDIR names the default of both inputs, with ".DIR".
    ASSERT_TRUE(stream_test::start(t, dir, "joiner", {}, 25, 80, {"KRVIDIR=in1"}));
    ASSERT_TRUE(t.wait_for("Enter/edit name of first input database:"));
    ASSERT_TRUE(t.wait_for(dir / "in1.DIR"));
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for(dir / "in1.DIR: 2 disks, 2 subdirectories, 4 files"));
    ASSERT_TRUE(t.wait_for("Enter/edit name of second input database:"));
    t.type(key::CtrlEnd);  // empties the offered name
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for("Need a file name! - hit any key"));
    t.type("x");
    ASSERT_TRUE(t.wait_for("Enter/edit name of second input database:"));
    t.type("in2.dir\r");
    ASSERT_TRUE(t.wait_for("IN2.DIR: 1 disks, 3 subdirectories, 4 files"));
    ASSERT_TRUE(t.wait_for("Enter/edit name for merged database:"));
    ASSERT_TRUE(t.wait_for(dir / "MERGED.DIR"));
    t.type(key::CtrlEnd);
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for("Need an output file name - hit any key"));
    t.type("x");
    t.type("out.dir\r");
    ASSERT_TRUE(t.wait_for("In any case, existing categories will not be overwritten"));
    ASSERT_TRUE(t.wait_for("Enter common category for files from first database:"));
    t.type("typed cat\r");
    ASSERT_TRUE(t.wait_for("Enter common category for files from second database:"));
    t.type(key::Esc);
    ASSERT_TRUE(stream_test::written(t, "*** Command aborted ***"));
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(stream_test::read_file(dir / "OUT.DIR"),
              stream_test::catalog(merged("typed cat", "none")));
    expect_inputs_kept(dir, in1, in2);
}

TEST(Joiner, CancelsEndWithStatusZero) {
    // Esc at the first prompt; No to the overwrite question.
    TempDir dir;
    const std::string in1 = stream_test::make_catalog(dir / "IN1.DIR", kIn1);
    const std::string in2 = stream_test::make_catalog(dir / "IN2.DIR", kIn2);
    {
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "joiner", {"*"}));
        ASSERT_TRUE(t.wait_for("Enter/edit name of first input database:"));
        t.type(key::Esc);
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 0);
    }
    stream_test::write_file(dir / "OUT.DIR", "keep me");
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "joiner", {"*", "in1.dir", "in2.dir", "out.dir"}));
    ASSERT_TRUE(t.wait_for("already exists, OK to overwrite it (Y/N)? "));
    t.type("n");
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(stream_test::read_file(dir / "OUT.DIR"), "keep me");
    expect_inputs_kept(dir, in1, in2);
}

// A failing run: input 2's bytes, the output name, the message, and
// whether the closing line comes. No failing run leaves an output.
struct Failure {
    const char* name;
    std::string in2;
    const char* out;
    const char* message;
    bool done_line;
};

TEST(Joiner, Failures) {
    const std::string good = stream_test::catalog(kIn2);
    // A comment of 300 characters (no writer makes one), and random bytes
    // behind a header that promises many entries.
    std::string oversized = good;
    oversized.replace(oversized.find("g\n"), 1, std::string(300, 'g'));
    const std::string garbage = stream_test::catalog("header disks=3 subdirs=900 files=9000\n") +
                                stream_test::random_bytes(4321, 5000);
    const Failure cases[] = {
        {"input 2 missing", "", "out.dir", "Can't open file {in2}", false},
        {"input 2 not a catalog", "KORVINAX\n5.05\n", "out.dir",
         "{in2} is not a KORVINAL database!", false},
        {"input 2 of release 1",
         stream_test::catalog("version 1.00\ndisk OLD\nfile A.TXT 1 1990-01-01 0\n"), "out.dir",
         "Bad version", false},
        {"input 2 cut in the volume table", good.substr(0, 25), "out.dir",
         "Error reading input file {in2}", false},
        {"input 2 cut in a subdirectory line", good.substr(0, good.find("\\E2") + 2), "out.dir",
         "Error reading input file {in2}", false},
        {"input 2 cut in a category line", good.substr(0, good.find("keep") + 2), "out.dir",
         "Error reading input file {in2}", false},
        {"input 2 with an oversized comment line", oversized, "out.dir",
         "Error reading input file {in2}", false},
        {"input 2 of garbage behind its header", garbage, "out.dir",
         "Error reading input file {in2}", false},
        {"too many disks", stream_test::catalog("header disks=32766\n"), "out.dir",
         "The merged database would have 32768 disks", false},
        {"too many files", stream_test::catalog("header files=65533\n"), "out.dir",
         "The merged database would have", false},
        {"output is input 2", good, "./in2.dir", "An input database cannot be the output: ", false},
        {"output not opened", good, "nodir/out.dir", "Can't open output file ", true},
        // Replacing a device by the merged file: refused before anything is
        // written (a full disk is tried on a small file system: full_disk_test).
        {"a device as the output", good, "/dev/full", "/DEV/FULL is not a regular file", true},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string in1 = stream_test::make_catalog(dir / "IN1.DIR", kIn1);
        if (!c.in2.empty()) stream_test::write_file(dir / "IN2.DIR", c.in2);
        const bool device = std::string(c.out) == "/dev/full";
        // A device is typed at the prompt: on the command line it would get
        // the default's extension.
        std::vector<std::string> args = {"*", "in1.dir", "in2.dir"};
        if (!device) args.push_back(c.out);
        args.insert(args.end(), {"", ""});
        if (device) args.resize(3);
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "joiner", args));
        if (device) {
            ASSERT_TRUE(t.wait_for("Enter/edit name for merged database:"));
            t.type(c.out);
            t.type(key::CtrlEnd);
            t.type(key::Enter);
            ASSERT_TRUE(t.wait_for("already exists, OK to overwrite it (Y/N)? "));
            t.type("y");
        }
        std::string message = c.message;
        if (size_t at = message.find("{in2}"); at != std::string::npos)
            message.replace(at, 5, dir / "in2.dir");
        ASSERT_TRUE(t.wait_for(message));
        t.type("x");
        if (c.done_line) {
            EXPECT_TRUE(t.wait_for("** Done **"));
        }
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_TRUE(t.modes().normal());
        EXPECT_EQ(t.output().find("** Done **") != std::string::npos, c.done_line);
        if (device) {
            EXPECT_TRUE(std::filesystem::is_character_file(c.out));
        }
        for (const std::string& name : stream_test::names_in(dir.path()))
            EXPECT_TRUE(name == "IN1.DIR" || name == "IN2.DIR" || name == "TEST.CNF") << name;
        EXPECT_EQ(stream_test::read_file(dir / "IN1.DIR"), in1);
        if (!c.in2.empty()) {
            EXPECT_EQ(stream_test::read_file(dir / "IN2.DIR"), c.in2);
        }
    }
}

TEST(Joiner, HelpAndVersion) {
    Pty t;
    ASSERT_TRUE(t.start({std::string(KRV_BIN_DIR) + "/joiner", "--version"}));
    EXPECT_TRUE(t.wait_for("KORVINAL database merging utility version 5.03 - October 31, 1990"));
    EXPECT_EQ(t.wait_exit(), 0);
    Pty h;
    ASSERT_TRUE(h.start({std::string(KRV_BIN_DIR) + "/joiner", "--help"}));
    EXPECT_TRUE(h.wait_for("Usage: joiner [configuration-file [first-input [second-input"));
    EXPECT_EQ(h.wait_exit(), 0);
}

}  // namespace
