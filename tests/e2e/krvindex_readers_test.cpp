// What krvindex writes, read by the five programs: STUBFILL finds nothing
// to insert, HALVER splits it and JOINER merges it with every volume
// intact, NOTELOAD imports comments into it (which a re-index with
// --replace keeps), and LISTMAKR lists it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "krvindex_fixtures.h"
#include "listmakr_fixtures.h"
#include "pty.h"

namespace {

using namespace krvindex_test;
using e2e::Pty;
namespace key = e2e::key;

// Two volumes: long and clashing names, a ZIP with members, subdirectories
// with and without files.
void make_volumes(const TempDir& dir) {
    // The sizes tell the files apart once the names are shortened. README.TXT already fits 8.3 and
    // keeps its name, so readme.txt becomes README~1.TXT, which the listing test recognises by its
    // 3 bytes.
    make_file(dir / "alpha/A long file name.text", 4);
    make_file(dir / "alpha/readme.txt", 3);
    make_file(dir / "alpha/README.TXT", 2);
    make_file(dir / "alpha/docs/guide.txt", 5);
    fs::create_directories(dir / "alpha/docs/empty");
    // The archive itself gets no set date, so its entry carries the time of the run. That is
    // harmless as long as tests compare it only with catalogs made from this one and never with a
    // fixed text.
    write_file(dir / "alpha/docs/pack.zip",
               zip_bytes({{"in/one.txt", "1", dos_date(1995, 5, 5), dos_time(5, 5, 4), "", false},
                          {"Second member.txt", "22", dos_date(1995, 5, 5), 0, "", false}},
                         "pack note"));
    make_file(dir / "bravo/b.txt", 1);
    make_file(dir / "bravo/sub/c.txt", 1);
    // CAT.DIR does not exist yet, so this run creates it. The labels ALPHA and BRAVO come from the
    // directory names, and the first run of krvindex in dir also writes TEST.CNF, which the
    // NOTELOAD test uses later.
    ASSERT_EQ(krvindex(dir, {"-q", "CAT.DIR", "alpha", "bravo"}).status, 0);
}

// The part of a description from the line of disk label to the next disk.
std::string section(const std::string& desc, const std::string& label) {
    // The space after the label keeps a label from matching a longer one that begins the same way.
    size_t from = desc.find("disk " + label + " ");
    if (from == std::string::npos) return "";
    // The search string starts with a line feed, so it cannot match the disk line at from itself.
    // The cut keeps that line feed: in "disk A x\ndisk B y\n" label A has from 0 and to 8 and
    // gives the 9 characters "disk A x\n". A volume therefore reads the same whether it stands
    // last or not.
    size_t to = desc.find("\ndisk ", from);
    return desc.substr(from, to == std::string::npos ? std::string::npos : to + 1 - from);
}

// Volume size, free space and index date stay in, unlike in described(), because both sides of
// each comparison here stem from the same krvindex run.
std::string description(const std::string& path) { return krvcat::describe(load(path)); }

TEST(KrvindexReaders, StubfillFindsEveryIdEntryInPlace) {
    TempDir dir;
    make_volumes(dir);
    const std::string cat = read_file(dir / "CAT.DIR");
    Pty t;
    ASSERT_TRUE(stream_test::start(t, dir, "stubfill", {"*", "CAT.DIR"}));
    // The 14 entries are 7 files, 2 archive members and 5 .ID entries, one for each volume and
    // each directory below it. The 4 subdirectories are docs, docs\empty and sub plus the root
    // entry the volumes share.
    ASSERT_TRUE(t.wait_for("2 disks, 4 subdirectories, 14 files"));
    ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
    t.type(key::Enter);
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.output().find(".ID entries made"), std::string::npos);
    // With no .ID entry to insert, the output must equal the input byte for byte, which also shows
    // that krvindex writes the same layout as STUBFILL.
    EXPECT_EQ(read_file(dir / "ID-ADDED.DIR"), cat);
}

TEST(KrvindexReaders, HalverSplitsAndJoinerMergesWholeVolumes) {
    TempDir dir;
    make_volumes(dir);
    const std::string whole = description(dir / "CAT.DIR");
    // section() returns "" for a label it does not find, so without these checks two missing
    // volumes would compare as equal further down.
    ASSERT_NE(section(whole, "ALPHA"), "");
    ASSERT_NE(section(whole, "BRAVO"), "");
    // HALVER is started without arguments and its input prompt is answered with Enter alone, so
    // the catalog has to lie under the name offered there.
    fs::copy_file(dir / "CAT.DIR", dir / "KORVINAL.DIR");
    {
        Pty t;
        ASSERT_TRUE(stream_test::start(t, dir, "halver", {}));
        ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
        t.type(key::Enter);
        for (const char* n : {"1", "2"}) {
            ASSERT_TRUE(
                t.wait_for(std::string("Enter/edit name for output database number ") + n + ":"));
            t.type(key::Enter);
        }
        ASSERT_TRUE(t.wait_for("space - toggle mark"));
        // Down moves from ALPHA to BRAVO, the space marks it and w writes. The marked volume goes
        // to the second output, the unmarked one to the first.
        t.type(key::Down);
        t.type(" ");  // BRAVO
        t.type("w");
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 0);
    }
    const std::string first = description(dir / "1ST_HALF.DIR");
    const std::string second = description(dir / "2ND_HALF.DIR");
    EXPECT_EQ(section(first, "ALPHA"), section(whole, "ALPHA")) << first;
    EXPECT_EQ(section(second, "BRAVO"), section(whole, "BRAVO")) << second;
    // Both sections must be empty for the joined string to be empty, so neither half may still
    // hold the other's volume.
    EXPECT_EQ(section(first, "BRAVO") + section(second, "ALPHA"), "");

    // The halves joined give the volumes back.
    Pty t;
    // The halves go in with the second one first. The checks compare volume by volume, so they do
    // not depend on the order of the volumes in the merged catalog.
    ASSERT_TRUE(stream_test::start(t, dir, "joiner",
                                   {"*", "2ND_HALF.DIR", "1ST_HALF.DIR", "MERGED.DIR", "", ""}));
    ASSERT_TRUE(t.wait_for("** Done **"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.output().find("Error"), std::string::npos) << t.dump();
    const std::string merged = description(dir / "MERGED.DIR");
    EXPECT_EQ(section(merged, "ALPHA"), section(whole, "ALPHA")) << merged;
    EXPECT_EQ(section(merged, "BRAVO"), section(whole, "BRAVO")) << merged;
}

TEST(KrvindexReaders, NoteloadCommentsSurviveAReindex) {
    TempDir dir;
    make_volumes(dir);
    // Fixed columns: the name starts in column 1, the extension in 10 and the comment in 14. The
    // prompts below are answered to match, so shifting the text means changing the answers too.
    write_file(dir / "NOTES.TXT",
               "ALONGF~1 TEX the long one\n"
               "GUIDE    TXT how to\n"
               "ONE      TXT inside the pack\n");
    {
        Pty t;
        const std::string cnf = dir / "TEST.CNF";
        ASSERT_TRUE(t.start({std::string(KRV_BIN_DIR) + "/noteload", "*", "CAT.DIR", "notes.txt"},
                            {"KRVICNF=" + cnf, "KRVIDIR"}, dir.path()));
        ASSERT_TRUE(t.wait_for("Strip high-bits from file? (Y/N):"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Is input format fn.ext (Y/N):"));
        t.type("n");
        for (const char* prompt :
             {"Enter starting column for filename: 1", "Enter starting column for extension: 10"}) {
            ASSERT_TRUE(t.wait_for(prompt));
            t.type(key::Enter);
        }
        ASSERT_TRUE(t.wait_for("Enter starting column for comments (0 if none):"));
        t.type("14" + std::string(key::Enter));
        ASSERT_TRUE(t.wait_for("Enter starting column for categories (or 0 if none):"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Enter common category for all files or return:"));
        t.type(key::Enter);
        ASSERT_TRUE(
            t.wait_for("Do you want to replace previously existing comments in database? (Y/N):"));
        t.type("n");
        // The third comment belongs to ONE.TXT inside pack.zip, so archive members are matched as
        // well as plain files.
        ASSERT_TRUE(t.wait_for("3 comments added to database"));
        ASSERT_TRUE(t.wait_for("Do you want to make another pass? (Y/N):"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
        // Enter keeps the offered name, so the comments land in CAT.DIR itself, which is read back
        // next.
        t.type(key::Enter);
        EXPECT_EQ(t.wait_exit(), 0);
    }
    const std::string noted = description(dir / "CAT.DIR");
    EXPECT_NE(noted.find("file ALONGF~1.TEX 4 2001-02-03 04:05:06 comment=\"the long one\""),
              std::string::npos)
        << noted;
    EXPECT_NE(noted.find("member ONE.TXT 1 1995-05-05 05:05:04 comment=\"inside the pack\""),
              std::string::npos)
        << noted;

    // Re-indexed after a change: the notes stay where their files are.
    make_file(dir / "alpha/docs/new.txt", 1);
    // Only alpha is named, so BRAVO must come through untouched. NEW.TXT in the result proves that
    // the directory was really read again and the old entries were not just kept.
    ASSERT_EQ(krvindex(dir, {"-q", "-r", "CAT.DIR", "alpha"}).status, 0);
    const std::string again = description(dir / "CAT.DIR");
    for (const char* note : {"comment=\"the long one\"", "comment=\"how to\"",
                             "comment=\"inside the pack\"", "file NEW.TXT"})
        EXPECT_NE(section(again, "ALPHA").find(note), std::string::npos) << note << "\n" << again;
    EXPECT_NE(section(noted, "BRAVO"), "");
    EXPECT_EQ(section(again, "BRAVO"), section(noted, "BRAVO"));
}

TEST(KrvindexReaders, ListmakrListsTheIndex) {
    TempDir dir;
    make_volumes(dir);
    // The listing session writes its catalog from a description: the
    // description of the index gives the same bytes back.
    const std::string desc = description(dir / "CAT.DIR");
    ASSERT_EQ(stream_test::catalog(desc), read_file(dir / "CAT.DIR"));
    reports_test::Session s;
    ASSERT_TRUE(s.start(desc));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    ASSERT_TRUE(s.to_disk(1, "LIST.TXT", false));
    ASSERT_TRUE(s.select(""));
    ASSERT_TRUE(s.sort(""));
    ASSERT_TRUE(s.back_at_menu());
    const std::string list = s.file("LIST.TXT");
    // Each file's line: its 8.3 name and size, then its volume and where
    // it is (a member through its archive).
    const struct {
        const char* start;
        const char* place;
    } lines[] = {
        {"ALONGF~1 TEX       4", "ALPHA       Root"},
        {"README~1 TXT       3", "ALPHA       Root"},
        {"ONE      TXT       1", "ALPHA       \\docs[PACK.ZIP]"},
        {"SECOND~1 TXT       2", "ALPHA       \\docs[PACK.ZIP]"},
        {"C        TXT       1", "BRAVO       \\sub"},
    };
    for (const auto& l : lines) {
        // The leading line feed ties the match to the start of a line. It is skipped again when
        // the line is cut out, so the place is looked for in that file's own line only.
        size_t at = list.find(std::string("\n") + l.start);
        ASSERT_NE(at, std::string::npos) << l.start << "\n" << list;
        const std::string line = list.substr(at + 1, list.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(l.place), std::string::npos) << line;
    }
    s.t.type(key::Ctrl('q'));
    EXPECT_EQ(s.t.wait_exit(), 0);
}

}  // namespace
