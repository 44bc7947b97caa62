// The in-memory catalog: loading with every check and message, the empty
// state after a failed load, sizing of the tables, the size-limits
// question, statistics and the guards.
#include "catalog/catalog.h"
#include "dialogue/catalog_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "catdesc.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "platform/testing.h"
#include "support/catalog_state.h"
#include "support/console_state.h"

namespace krv {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch directory, an empty catalog and small tables, so that a test only has
// to build a file and load it. Messages are answered by keys queued beforehand, and their text is
// read back from the captured standard output. A test therefore queues exactly as many keys as it
// expects messages or questions to wait for, and TearDown checks that count.
class Catalog : public ::testing::Test {
protected:
    void SetUp() override {
        // The console comes first because this call resets the back end and empties the captured
        // output. The catalog is reset before size_tables, which starts from released tables.
        test::reset_console(METHOD_DOS);
        // The random number in the name keeps test processes that run at the same time out of each
        // other's directories.
        dir_ = fs::temp_directory_path() / ("krvc" + std::to_string(std::random_device{}()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        test::reset_catalog();
        test::reset_dialogue();
        size_tables(50, 20, 10);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        // A key left over means that a message or question the test counted on did not appear,
        // even if its other checks passed.
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }

    // Tables for the given maxima, emptied.
    void size_tables(uint16_t files, uint16_t subdirs, uint16_t disks) {
        // Releasing the texts also sets the file count to 0, so the setup call below runs without
        // files in memory and the old texts are given up before the tables change.
        release_catalog_text();
        cfg_max_files = files;
        cfg_max_subdirs = subdirs;
        cfg_max_disks = disks;
        const uint16_t op = SETUP_REALLOC;
        // A failed ASSERT in a helper ends only the helper, not the test that called it; the test
        // goes on with whatever tables there are, though it is marked as failed.
        ASSERT_EQ(catalog_setup(&op), 0);
        make_empty_catalog();
        // What the setup printed is dropped, so a test's first look at the output finds only its
        // own.
        plat::testing::clear_stdout();
    }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    // Writes the catalog described by desc into the scratch directory and returns its path. A
    // description that cannot be built fails the test but still returns the path, so a load error
    // after it is a consequence. A second build under the same name replaces the file's contents
    // for the next load.
    std::string build(const char* name, const std::string& desc) {
        std::string err;
        EXPECT_TRUE(krvcat::build_catalog_file(desc, path(name), &err)) << err;
        return path(name);
    }

    // Loads file without the name prompt; keys answer the messages.
    void load(const std::string& file, const std::string& keys = "") {
        // The keys have to be queued before getkrv runs, since it reads them during the call. The
        // flag that skips the prompt is used up by a load (LoadsEveryFieldAndText checks that it
        // is 0 afterwards), so it is set again here for each one.
        set_file_name(&db_name, file.c_str());
        plat::testing::push_input(keys);
        load_without_prompt = 1;
        const uint16_t zero = 0;
        getkrv(&zero);
    }

    // Returns what was captured since the last clear_stdout. A test that loads twice clears in
    // between, or a search could match the first load's messages.
    static std::string out() { return plat::testing::stdout_bytes(); }

    // An empty catalog still has one subdirectory, the root on disk 0, so the count expected here
    // is 1 and not 0. The ASSERT on that count keeps slot 0 from being read when there is no root
    // entry.
    static void expect_empty() {
        EXPECT_EQ(n_disks, 0);
        EXPECT_EQ(n_files, 0);
        ASSERT_EQ(n_subdirs, 1);
        EXPECT_STREQ(subdir_names[0], "Root");
        EXPECT_EQ(subdir_disks[0], 0);
    }

    fs::path dir_;
};

// In the file table this becomes 0 the volume's id entry without a name, 1 COMMAND.COM, 2
// TOOLS.ZIP, 3 README.TXT as a member of 2, and 4 A.B on disk 1. With the root, \UTILS makes two
// subdirectories. The tests below use these indexes directly, so a line added here shifts them.
const char* const kSample =
    "disk ELEVEN_CHAR total=1000 free=10 date=1990-10-31 boot=Y\n"
    "  id comment=\"volume note\" category=vol\n"
    "  file COMMAND.COM 47845 1990-10-31 12:00:00\n"
    "  dir \\UTILS\n"
    "    file TOOLS.ZIP 100 1990-03-15 12:00:00 comment=\"archive\"\n"
    "      member README.TXT 10 1990-01-01 10:00:00 category=docs\n"
    "disk SHORT lf\n"
    "  file A.B 1 1990-01-01 00:00:00\n";

TEST_F(Catalog, LoadsEveryFieldAndText) {
    // Set beforehand so that the 0 checked below is the load's doing. No key is queued, as the
    // catalog is still empty here.
    unsaved_changes = 1;
    std::string f = build("cat.dir", kSample);
    load(f);
    EXPECT_NE(out().find("Loading from " + f + "..."), std::string::npos);
    EXPECT_NE(out().find("Ready"), std::string::npos);
    EXPECT_EQ(unsaved_changes, 0);
    EXPECT_EQ(load_without_prompt, 0);
    ASSERT_EQ(n_disks, 2);
    ASSERT_EQ(n_subdirs, 2);
    ASSERT_EQ(n_files, 5);
    EXPECT_STREQ(disk_table[0].label, "ELEVEN_CHAR");
    // The word lf in the sample keeps a line feed at the end of this label, and it is held in
    // memory as part of the label.
    EXPECT_STREQ(disk_table[1].label, "SHORT\n");
    EXPECT_EQ(disk_table[0].total_bytes, 1000u);
    EXPECT_EQ(disk_table[0].bootable, 'Y');
    // The sample puts four entries of the file table on this disk, yet the count is 2, so it does
    // not tell how many table slots belong to a disk.
    EXPECT_EQ(disk_table[0].file_count, 2);
    EXPECT_STREQ(subdir_names[1], "\\UTILS");
    EXPECT_EQ(file_table[0].name[0], 0);
    EXPECT_STREQ(file_table[0].comment, "volume note");
    EXPECT_STREQ(file_table[0].category, "vol");
    EXPECT_EQ(file_table[1].comment, nullptr);
    EXPECT_TRUE(is_member(file_table[3]));
    // For a member, dir holds the file index of its archive, here 2 for TOOLS.ZIP. Taken as a
    // subdirectory it would be out of range, since the table has only 0 and 1; code has to ask
    // is_member before it uses dir.
    EXPECT_EQ(file_table[3].dir, 2);
    EXPECT_STREQ(file_table[3].category, "docs");
    EXPECT_EQ(file_disk(file_table[4]), 1);
}

// A reset releases the catalog held, texts of either kind with it (the
// sanitizer build reports a leak or a second release), and leaves what a
// program starts with; a second reset finds nothing to release.
TEST_F(Catalog, ResetReleasesTheCatalogAndLeavesTheStartState) {
    load(build("cat.dir", kSample));
    ASSERT_EQ(n_files, 5);
    // Besides the loaded texts the catalog now holds one set through set_catalog_text and one
    // stored with keep_catalog_text, so the reset meets both ways a text can be owned.
    ASSERT_EQ(set_catalog_text(&file_table[1].comment, "own block"), 0);
    put_catalog_text(&file_table[2].category, keep_catalog_text("kept"));
    unsaved_changes = 1;
    have_subset = 1;
    // Shows that the stamp and the name were really filled in; without this the checks after the
    // reset could pass on values that had been empty from the start.
    ASSERT_TRUE(loaded_stamp.exists);
    ASSERT_NE(catalog_file[0], 0);
    for (int pass = 0; pass < 2; ++pass) {
        reset_catalog_state();
        EXPECT_EQ(disk_table, nullptr);
        EXPECT_EQ(file_table, nullptr);
        EXPECT_EQ(subdir_names, nullptr);
        EXPECT_EQ(subdir_disks, nullptr);
        EXPECT_EQ(sel_index, nullptr);
        EXPECT_EQ(n_disks + n_subdirs + n_files, 0);
        EXPECT_EQ(cap_disks + cap_subdirs + cap_files, 0);
        EXPECT_EQ(catalog_state.tables.file_table_bytes, 0u);
        EXPECT_EQ(catalog_state.texts.block_count(), 0u);
        EXPECT_EQ(unsaved_changes, 0);
        EXPECT_EQ(have_subset, 0);
        EXPECT_STREQ(catalog_file, "");
        EXPECT_FALSE(loaded_stamp.exists);
        EXPECT_EQ(loaded_stamp.path, "");
    }
    // Tables sized again load as before.
    size_tables(50, 20, 10);
    load(build("again.dir", kSample));
    EXPECT_EQ(n_files, 5);
    EXPECT_STREQ(file_table[0].comment, "volume note");
}

TEST_F(Catalog, TextsAreReplacedAndDroppedWhereverTheyLive) {
    load(build("cat.dir", kSample));
    ASSERT_EQ(n_files, 5);
    // A loaded text, then a text in a heap block of its own, replaced in
    // turn; a text dropped; a heap block put into a slot directly.
    FileEntry& f = file_table[0];
    // The first call replaces a text that came with the file, the second the text the first call
    // made, so both ways of giving up an old text are taken on one slot.
    ASSERT_EQ(set_catalog_text(&f.comment, "first"), 0);
    EXPECT_STREQ(f.comment, "first");
    ASSERT_EQ(set_catalog_text(&f.comment, "second"), 0);
    EXPECT_STREQ(f.comment, "second");
    ASSERT_EQ(set_catalog_text(&f.category, nullptr), 0);
    EXPECT_EQ(f.category, nullptr);
    // This slot held no text, so there is nothing to release before the new one goes in.
    ASSERT_EQ(set_catalog_text(&file_table[4].comment, "was none"), 0);
    ASSERT_EQ(set_catalog_text(&subdir_names[1], "\\RENAMED"), 0);
    free_catalog_text(file_table[2].comment);
    // Four bytes hold "own" and its closing zero. The block comes from malloc because the catalog
    // takes it over: the reload below has to free it like the blocks it made itself.
    file_table[2].comment = static_cast<char*>(malloc(4));
    strcpy(file_table[2].comment, "own");
    // Entries without a comment or category hold a null pointer, so releasing one has to do
    // nothing.
    free_catalog_text(nullptr);
    // The texts not replaced are still the file's.
    EXPECT_STREQ(file_table[3].category, "docs");
    EXPECT_STREQ(subdir_names[0], "Root");

    // A reload releases both kinds (the sanitizer build sees every block
    // freed once) and reads the file's texts again.
    load(path("cat.dir"));
    ASSERT_EQ(n_files, 5);
    EXPECT_STREQ(file_table[0].comment, "volume note");
    EXPECT_STREQ(file_table[0].category, "vol");
    EXPECT_STREQ(file_table[2].comment, "archive");
    // The text set here before the reload is gone: the slot is null again because the file has no
    // comment for this entry.
    EXPECT_EQ(file_table[4].comment, nullptr);
    EXPECT_STREQ(subdir_names[1], "\\UTILS");
    ASSERT_EQ(set_catalog_text(&file_table[2].comment, "kept"), 0);
    // This drops the texts and the counts but keeps the tables themselves, so the slots may still
    // be read below and must be null. reset_catalog_state goes further and gives up the tables
    // too.
    release_catalog_text();
    EXPECT_EQ(n_files, 0);
    EXPECT_EQ(file_table[2].comment, nullptr);
    EXPECT_EQ(subdir_names[1], nullptr);
}

TEST_F(Catalog, AnEntryThatFailsItsChecksLeavesNoTextBehind) {
    // Both entries are read whole (texts included) before their index
    // check fails; their slots must not keep a pointer into the released
    // store.
    load(build("sub.dir", "disk D\n  dir \\S disk=3\n  file F 1 1990-01-01 00:00:00\n"), " ");
    expect_empty();
    // Slot 1 lies past the one subdirectory counted, but a later load or release may use it again,
    // so an old pointer there would be followed or freed a second time.
    EXPECT_EQ(subdir_names[1], nullptr);
    load(build("file.dir", "disk D\n  file F 1 1990-01-01 00:00:00 disk=1 comment=c category=k\n"),
         " ");
    expect_empty();
    // The failing entry was file 0, which is past the count of 0 after the failure; both of its
    // texts had been read by then, so both slots are checked.
    EXPECT_EQ(file_table[0].comment, nullptr);
    EXPECT_EQ(file_table[0].category, nullptr);
}

TEST_F(Catalog, ReleaseOneFileHasNoCategories) {
    std::string f = build("r1.dir",
                          "version 1.00\ndisk D1\n  file X.Y 1 1990-01-01 00:00:00 comment=c\n"
                          "  file Z 2 1990-01-01 00:00:00\n");
    load(f);
    ASSERT_EQ(n_files, 2);
    EXPECT_STREQ(file_table[0].comment, "c");
    // A file of version 1.00 brings no category, so the slot has to be null for each entry and not
    // keep what the memory held before.
    EXPECT_EQ(file_table[0].category, nullptr);
    EXPECT_EQ(file_table[1].comment, nullptr);
}

TEST_F(Catalog, LongestTextsLoad) {
    // Comment and category get 254 characters each, and the path 253 times p and one x, which is
    // 254 too. A buffer one byte short would show as a length of 253 or as a last character lost.
    std::string t(254, 'c');
    std::string f = build("long.dir", "disk D\n  dir \"" + std::string(253, 'p') + "x\"\n" +
                                          "    file F 1 1990-01-01 00:00:00 comment=\"" + t +
                                          "\" category=\"" + t + "\"\n");
    load(f);
    ASSERT_EQ(n_files, 1);
    EXPECT_EQ(strlen(subdir_names[1]), 254u);
    EXPECT_EQ(std::string(file_table[0].comment), t);
    EXPECT_EQ(std::string(file_table[0].category), t);
}

TEST_F(Catalog, EmptyFileIsAReadErrorWithNothingBegun) {
    // A good catalog is loaded first, so that expect_empty at the end shows that the failed load
    // gave it up.
    build("old.dir", kSample);
    load(path("old.dir"));
    std::ofstream(path("zero.dir")).close();
    plat::testing::clear_stdout();
    load(path("zero.dir"), " ");
    // The three numbers are the last disk, subdirectory and file index the load had reached; -1
    // stands for a table not yet begun. With no file begun there is no "Last good" message either,
    // hence the single key.
    EXPECT_NE(out().find("Error reading database, nv, ns, nf = -1, -1, -1."), std::string::npos);
    EXPECT_EQ(out().find("Last good"), std::string::npos);
    expect_empty();
}

TEST_F(Catalog, ReadErrorNamesTheLastGoodAndFirstBadFiles) {
    std::string desc = "disk DISK1\n";
    for (int i = 0; i < 6; ++i)
        desc += "  file F" + std::to_string(i) + ".TXT 1 1990-01-01 00:00:00 comment=\"note\"\n";
    std::string f = build("cut.dir", desc);
    fs::resize_file(f, fs::file_size(f) - 3);  // inside the last comment line
    // Two keys, because a failure past file 0 is told in two messages: the numbers, then the names
    // of the files around the break.
    load(f, "  ");
    // Indexes count from 0: disk 0 and the root were read, and file 5, which is F5.TXT, was the
    // one cut off. The last good file is then index 4, F4.TXT. The labels in the next message are
    // filled with blanks to 11 characters.
    EXPECT_NE(out().find("Error reading database, nv, ns, nf = 0, 0, 5."), std::string::npos);
    EXPECT_NE(out().find("Last good, first bad: F4.TXT on DISK1       and F5.TXT on DISK1      "),
              std::string::npos);
    expect_empty();

    // A failure in the first file entry: nf 0 and no second line.
    fs::resize_file(f, 14 + 6 + 11 + 15 + 7 + 10);
    plat::testing::clear_stdout();
    load(f, " ");
    EXPECT_NE(out().find("nv, ns, nf = 0, 0, 0."), std::string::npos);
    EXPECT_EQ(out().find("Last good"), std::string::npos);
    expect_empty();
}

TEST_F(Catalog, ZeroByteInALabelOrATextIsAReadError) {
    // A zero inside a label or a text line would cut it short in memory
    // and in the saved file; the load refuses such a file.
    const std::string desc =
        "disk DISK1\n  dir \\SUB\n    file F.TXT 1 1990-01-01 00:00:00 comment=note\n"
        "disk DISK2 lf\n  file G.TXT 1 1990-01-01 00:00:00 category=kind\n";
    krvcat::Catalog cat;
    std::string err;
    ASSERT_TRUE(krvcat::parse_description(desc, &cat, &err)) << err;
    // The catalog is turned into bytes in memory, so that each case below can damage a fresh copy
    // of the same sound file.
    const std::string whole = krvcat::catalog_bytes(cat);
    struct Case {
        const char* anchor;
        int offset;
        const char* message;
        const char* keys;
    };
    // The tables are read one after the other, disks first, so a failure in a later table reports
    // the earlier ones at their last index: 1 for two disks, 1 for the root and \SUB. Offset 4 in
    // DISK1 overwrites the digit 1, and offset 0 in note leaves a text that begins with the zero.
    // Only the last case fails at a file past 0 and so needs a second key.
    const Case cases[] = {
        {"DISK1", 4, "nv, ns, nf = 0, -1, -1.", " "},
        {"DISK2\n", 2, "nv, ns, nf = 1, -1, -1.", " "},
        {"\\SUB", 1, "nv, ns, nf = 1, 0, -1.", " "},
        {"note", 0, "nv, ns, nf = 1, 1, 0.", " "},
        {"kind", 3, "nv, ns, nf = 1, 1, 1.", "  "},
    };
    for (const Case& c : cases) {
        std::string bytes = whole;
        const size_t at = bytes.find(c.anchor);
        // Without the anchor the position would be npos, and the write below would land outside
        // the string.
        ASSERT_NE(at, std::string::npos) << c.anchor;
        // One byte is overwritten and none added or removed, so the file keeps its length and only
        // the zero can make the load fail.
        bytes[at + c.offset] = 0;
        // Binary mode keeps the bytes as they are on any platform. The unnamed stream is closed at
        // the end of the statement, so the file is complete before it is loaded.
        std::ofstream(path("zero.dir"), std::ios::binary) << bytes;
        plat::testing::clear_stdout();
        load(path("zero.dir"), c.keys);
        EXPECT_NE(out().find(std::string("Error reading database, ") + c.message),
                  std::string::npos)
            << c.anchor << out();
        expect_empty();
    }
}

TEST_F(Catalog, IndexesOutsideTheTablesAreReadErrors) {
    struct Case {
        const char* desc;
        const char* keys;  // one per message: two when file nf > 0 failed
    };
    // Each description breaks one rule and keeps the others. In the case with two keys, A is file
    // 0, M a member of it and N names file 1, which is M, as its archive; the failure is at file
    // 2, so the "Last good" message follows. The other cases fail at file 0 or before.
    const Case damaged[] = {
        {"disk D\n  file F 1 1990-01-01 00:00:00 disk=1\n", " "},             // no disk 1
        {"disk D\n  file F 1 1990-01-01 00:00:00 dir=1\n", " "},              // no subdirectory 1
        {"disk D\n  dir \\S disk=3\n  file F 1 1990-01-01 00:00:00\n", " "},  // subdir on disk 3
        {"disk D\n  member M 1 1990-01-01 00:00:00 archive=0\n", " "},        // its own archive
        {"disk D\n  file A 1 1990-01-01 00:00:00\n  member M 1 1990-01-01 00:00:00\n"
         "  member N 1 1990-01-01 00:00:00 archive=1\n",
         "  "},                                                     // archive is a member
        {"noroot\ndisk D\n  file F 1 1990-01-01 00:00:00\n", " "},  // root file, no root
    };
    for (const Case& c : damaged) {
        const char* desc = c.desc;
        plat::testing::clear_stdout();
        load(build("bad.dir", desc), c.keys);
        EXPECT_NE(out().find("Error reading database"), std::string::npos) << desc;
        expect_empty();
    }
}

TEST_F(Catalog, NotACatalog) {
    // The text is ordinary lines without a catalog's beginning, so the load stops with its own
    // message instead of reporting a read error.
    std::ofstream(path("text.dir")) << "hello world\nmore\n";
    load(path("text.dir"), " ");
    EXPECT_NE(out().find(path("text.dir") + " is not a KORVINAL database!"), std::string::npos);
    expect_empty();
}

TEST_F(Catalog, TooLargeShowsFilesSubdirsDisksInThatOrder) {
    // The first catalog fills the tables exactly: files F, G and H, the root and \S, disks A and
    // B. It has to load, so the limit refuses only what is larger than a maximum.
    size_tables(3, 2, 2);
    std::string exact = build("exact.dir",
                              "disk A\n  file F 1 1990-01-01 00:00:00\n  dir \\S\n"
                              "    file G 1 1990-01-01 00:00:00\n"
                              "disk B\n  file H 1 1990-01-01 00:00:00\n");
    load(exact);
    EXPECT_EQ(n_files, 3);
    EXPECT_EQ(n_disks, 2);
    std::string big = build("big.dir",
                            "disk A\n  file F 1 1990-01-01 00:00:00\n  dir \\S\n"
                            "    file G 1 1990-01-01 00:00:00\n    file I 1 1990-01-01 00:00:00\n"
                            "disk B\n  file H 1 1990-01-01 00:00:00\n");
    plat::testing::clear_stdout();
    load(big, " ");
    EXPECT_NE(out().find("Database too large, has 4 files, 2 subdirectories, 2 disks"),
              std::string::npos);
    EXPECT_NE(out().find("Configuration info must be changed to read this database."),
              std::string::npos);
    expect_empty();
}

TEST_F(Catalog, InconsistentSubdirectoryNamesTheFilesDisk) {
    // File 2 is in subdirectory 1 (on disk 0) but on disk 1; root files and
    // members are never reported.
    std::string f = build("inc.dir",
                          "disk FIRST\n  dir \\S\n    file A 1 1990-01-01 00:00:00\n"
                          "disk SECOND\n  file R 1 1990-01-01 00:00:00\n"
                          "  member M 1 1990-01-01 00:00:00\n"
                          "  file B 1 1990-01-01 00:00:00 dir=1\n"
                          "  file C 1 1990-01-01 00:00:00 dir=1 disk=0\n");
    // \S belongs to disk 0 and file B to disk 1, so B is the one that does not fit. R lies in the
    // root, which is held on disk 0, although R is on disk 1; comparing root files too would
    // report R. C has disk 0 like \S and fits.
    load(f, " ");
    EXPECT_NE(out().find("Inconsistent subdirectory info found starting at disk SECOND     "),
              std::string::npos);
    EXPECT_NE(out().find("Contact ZELTRA for help with data recovery"), std::string::npos);
    EXPECT_NE(out().find("Hit any key to return to menu..."), std::string::npos);
    // This is a warning after a complete load and not a read error, so nothing is emptied.
    EXPECT_EQ(n_files, 5);  // the catalog stays loaded

    plat::testing::clear_stdout();
    // The member is on disk 1 while its archive R is on disk 0. Its dir is a file index, so a
    // comparison with a subdirectory's disk would mean nothing, and the load stays quiet.
    load(build("ok.dir",
               "disk A\n  file R 1 1990-01-01 00:00:00\n  member M 1 1990-01-01 00:00:00 "
               "disk=1\ndisk B\n"));
    EXPECT_EQ(out().find("Inconsistent subdirectory info"), std::string::npos);
}

TEST_F(Catalog, MissingFileKeepsTheCatalogAndTheNewName) {
    load(build("cat.dir", kSample));
    ASSERT_EQ(n_files, 5);
    plat::testing::clear_stdout();
    load(path("nothere.dir"), " ");
    EXPECT_NE(out().find("File " + path("nothere.dir") + " not found, any in-memory"),
              std::string::npos);
    EXPECT_EQ(n_files, 5);
    // The name is taken over even though the load failed, so after this db_name no longer tells
    // which file the catalog in memory came from.
    EXPECT_STREQ(db_name, path("nothere.dir").c_str());
    // A directory is not a catalog either, and is not read.
    load(dir_.string(), " ");
    EXPECT_EQ(n_files, 5);
}

TEST_F(Catalog, UnsavedChangesAskFirst) {
    load(build("cat.dir", kSample));
    unsaved_changes = 1;
    plat::testing::clear_stdout();
    load(path("cat.dir"), "n");
    EXPECT_NE(out().find("Database has not been saved, reading will destroy the in-memory data."),
              std::string::npos);
    // The question comes before the file is touched: after "n" neither the catalog nor the flag
    // has changed.
    EXPECT_EQ(out().find("Loading from"), std::string::npos);
    EXPECT_EQ(unsaved_changes, 1);
    // The flag is still 1 from the refused load, so the question is asked a second time and uses
    // up the "y".
    load(path("cat.dir"), "y");
    EXPECT_EQ(unsaved_changes, 0);
    EXPECT_EQ(n_files, 5);
}

TEST_F(Catalog, AFullSizedCatalogOf65535FilesLoads) {
    // 65535 is the largest number a uint16_t holds. A 16-bit counter in the load that ran up to
    // and including the file count would wrap to 0 and not end.
    size_tables(65535, 2, 2);
    std::string desc = "disk BIG\n";
    // The longest line, for a five-digit number, has 34 characters, so 40 a line leaves the string
    // no reason to grow while it is filled.
    desc.reserve(65535 * 40);
    for (int i = 0; i < 65535; ++i)
        desc += "file F" + std::to_string(i) + " 1 1990-01-01 00:00:00\n";
    load(build("big.dir", desc));
    EXPECT_EQ(n_files, 65535);
    EXPECT_STREQ(file_table[65534].name, "F65534");
}

TEST_F(Catalog, DefaultMaximaFollowFreeMemoryAndZeroIsRaised) {
    // A name without a file behind it makes the start fall back on defaults. Each start then shows
    // one message, so each needs its own key.
    set_file_name(&cfg_name, path("none.cnf").c_str());
    const uint16_t op = SETUP_START_NO_DB;
    // This is the edge between the two sets of defaults: with 119000 bytes free the smaller one is
    // used, with one byte more the one three times as large.
    plat::testing::set_free_memory(119000);
    plat::testing::push_input(" ");  // "Configuration file ... not found"
    ASSERT_EQ(catalog_setup(&op), 0);
    EXPECT_EQ(cap_files, 1000);
    EXPECT_EQ(cap_subdirs, 200);
    EXPECT_EQ(cap_disks, 100);
    expect_empty();
    plat::testing::set_free_memory(119001);
    plat::testing::push_input(" ");
    ASSERT_EQ(catalog_setup(&op), 0);
    EXPECT_EQ(cap_files, 3000);
    EXPECT_EQ(cap_subdirs, 600);
    EXPECT_EQ(cap_disks, 300);
    // The index must have room for as many files as the file table holds, or a selection of the
    // whole catalog would not fit.
    EXPECT_GE(sel_index_capacity(), 3000u);

    cfg_max_files = 0;
    cfg_max_disks = 0;
    const uint16_t realloc = SETUP_REALLOC;
    ASSERT_EQ(catalog_setup(&realloc), 0);
    // The setting itself is raised to 1 and not just the table made from it, so configuration and
    // capacity agree afterwards.
    EXPECT_EQ(cfg_max_files, 1);
    EXPECT_EQ(cap_files, 1);
    EXPECT_EQ(cap_disks, 1);
    expect_empty();
}

TEST_F(Catalog, SizeLimitsQuestionWithACatalogInMemory) {
    load(build("cat.dir", kSample));
    // Stands for a change of the limit in the configuration while the tables still have room for
    // 50.
    cfg_max_files = 99;
    plat::testing::clear_stdout();
    plat::testing::push_input("n");
    const uint16_t op = SETUP_REALLOC_STATS;
    ASSERT_EQ(catalog_setup(&op), 0);
    EXPECT_NE(out().find("Size limits cannot be changed with a database in memory."),
              std::string::npos);
    // After "n" the setting is put back to the capacity in force, so the two do not drift apart;
    // the statistics are printed all the same.
    EXPECT_EQ(cfg_max_files, 50);
    EXPECT_EQ(cap_files, 50);
    EXPECT_EQ(n_files, 5);
    EXPECT_NE(out().find("         5  files          (50 max)"), std::string::npos);
    EXPECT_NE(out().find("         2  subdirectories (20 max)"), std::string::npos);
    EXPECT_NE(out().find("         2  disks          (10 max)"), std::string::npos);
    EXPECT_NE(out().find("bytes of (contiguous) memory remaining."), std::string::npos);
    EXPECT_NE(out().find("Current database name: " + path("cat.dir")), std::string::npos);

    // The refusal above restored 50, so the change has to be made again before the question can be
    // answered with "y".
    cfg_max_files = 99;
    plat::testing::push_input("y");
    ASSERT_EQ(catalog_setup(&op), 0);
    EXPECT_EQ(cap_files, 99);
    // Agreeing costs the catalog: the tables are made anew for 99 files and begin empty.
    expect_empty();
}

TEST_F(Catalog, ConfigurationThenTheDatabaseNamedAfterIt) {
    build("pair.dir", kSample);
    set_file_name(&cfg_name, path("pair.cnf").c_str());
    plat::testing::push_input(" ");  // no such configuration file
    const uint16_t op = SETUP_CNF_AND_DB;
    // The database name is derived from the configuration's by exchanging the ending, which gives
    // pair.DIR for pair.cnf. The one key answers the missing configuration; the database is loaded
    // without asking for a name.
    ASSERT_EQ(catalog_setup(&op), 0);
    EXPECT_STREQ(db_name, path("pair.DIR").c_str());  // found without regard to case
    EXPECT_EQ(n_files, 5);
    EXPECT_EQ(load_without_prompt, 0);
}

TEST_F(Catalog, GuardsRefuseAnEmptyCatalog) {
    // SetUp left an empty catalog. A guard returns 1 and prints why when it refuses, and 0 when
    // the caller may go on, so callers have to leave on a result other than 0.
    EXPECT_EQ(require_files(), 1);
    EXPECT_NE(out().find("No files in database"), std::string::npos);
    EXPECT_EQ(require_disks(), 1);
    EXPECT_NE(out().find("No disks in database"), std::string::npos);
    load(build("cat.dir", kSample));
    EXPECT_EQ(require_files(), 0);
    EXPECT_EQ(require_disks(), 0);
}

}  // namespace
}  // namespace krv
