// krvindex on trees the tests make: what lands in the catalog (read back
// with the catalog tool's code), the configuration's indexing values,
// adding to and re-indexing a catalog, the safe write, and the refusals
// that must leave every file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "krvindex_fixtures.h"
#include "pty.h"

namespace {

using namespace krvindex_test;

// The same moment as the default date of make_file, so files written by other means get the date
// the expected texts show for the rest.
const int64_t kStamp = utc(2001, 2, 3, 4, 5, 6);  // 2001-02-03 04:05:06

// The tree of most tests: long names, clashing short names, a ZIP archive
// with members, folders and comments, dates before 1980 and after 2107, a
// 5 GB sparse file, names outside ASCII, empty directories and a link
// loop. Returns the archive's size.
size_t make_tree(const std::string& root) {
    // Both names shorten to ALONGF and TEX, so they need the numbers ~1 and ~2. The sizes 4 and 7
    // show which file got which number.
    make_file(root + "/A long file name.text", 4);
    make_file(root + "/A long file name.texture", 7);
    make_file(root + "/README.TXT", 2);
    make_file(root + "/readme.txt", 3);
    // A DOS date reaches from 1980 to 2107. The 1970 date is expected as 1980-01-01 00:00:00 and
    // the 2110 one as 2107-12-31 23:59:58, the last time that two-second steps can express; the
    // 2107 date in between must stay exact.
    make_file(root + "/old.txt", 1, utc(1970, 6, 1));
    make_file(root + "/future.txt", 1, utc(2107, 6, 1, 12, 34, 56));
    make_file(root + "/far.txt", 1, utc(2110, 1, 1));
    make_file(root + "/big.bin", 0);
    // 5 << 30 is 5368709120, more than 32 bits hold, so the catalog is expected to show
    // 4294967295. Growing the file changes its modification time, which is why the date is set
    // only afterwards.
    fs::resize_file(root + "/big.bin", 5ull << 30);  // sparse
    set_mtime(root + "/big.bin", kStamp);
    // Of the four entries the folder docs/ is not listed, which leaves 3 members, and
    // docs/readme.txt appears without its path as README.TXT. The line break in the archive
    // comment is expected as a single space.
    const std::string zip = zip_bytes(
        {
            {"docs/", "", dos_date(1999, 12, 31), dos_time(23, 59, 58), "", false},
            {"docs/readme.txt", "12345", dos_date(1999, 12, 31), dos_time(23, 59, 58), "", false},
            {"Long member name.txt", "abc", dos_date(2000, 1, 2), dos_time(3, 4, 6), "", false},
            {"caf\xC3\xA9.txt", "z", dos_date(2000, 1, 2), dos_time(3, 4, 6), "member note", true},
        },
        "Archive comment\r\nline two");
    write_file(root + "/archive.zip", zip);
    set_mtime(root + "/archive.zip", kStamp);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows: "\x9Fe" would be read as one escape too large for a char.
    make_file(root +
                  "/Gr\xC3\xBC\xC3\x9F"
                  "e/na\xC3\xAFve.txt",
              1);
    make_file(root +
                  "/Gr\xC3\xBC\xC3\x9F"
                  "e/\xE6\x97\xA5\xE6\x9C\xAC.txt",
              1);
    fs::create_directories(root + "/empty");
    make_file(root + "/sub/x.txt", 1);
    fs::create_directories(root + "/sub/nested");
    // The link points back to the root of the tree, so a walk that followed it would list the tree
    // again and again. It is expected to be counted as left out instead.
    fs::create_directory_symlink("..", root + "/sub/loop");
    // The 12 files are 9 in the root, 2 in the directory with the umlaut and 1 in sub. The
    // expected text needs the archive's size, which is why it is handed back.
    return zip.size();
}

// The catalog of make_tree's tree with the default indexing values of the
// fixture (.ID entries, ZIP members and comments).
std::string tree_catalog(size_t zip_size, bool long_names = false) {
    // Yields the comment for a name that had to be shortened, or nothing when the option is off,
    // so one text serves both runs. Entries that keep their name, such as README.TXT, do not call
    // it.
    auto c = [&](const char* text) {
        return long_names ? std::string(" comment=\"") + text + "\"" : std::string();
    };
    // Entries stand in byte order of the names on disk, not of the short names: capitals sort
    // before small letters, so README.TXT precedes ARCHIVE.ZIP (archive.zip) and README~1.TXT
    // (readme.txt) comes last. Archive members keep the order of the archive.
    return canonical(R"(
root Root
disk TREE files=12 subdirs=4 boot=N
  id
  file ALONGF~1.TEX 4 2001-02-03 04:05:06)" +
                     c("A long file name.text") + R"(
  file ALONGF~2.TEX 7 2001-02-03 04:05:06)" +
                     c("A long file name.texture") + R"(
  file README.TXT 2 2001-02-03 04:05:06
  file ARCHIVE.ZIP )" +
                     std::to_string(zip_size) +
                     R"( 2001-02-03 04:05:06 comment="Archive comment line two"
    member README.TXT 5 1999-12-31 23:59:58
    member LONGME~1.TXT 3 2000-01-02 03:04:06)" +
                     c("Long member name.txt") + R"(
    member CAFÉ.TXT 1 2000-01-02 03:04:06 comment="member note"
  file BIG.BIN 4294967295 2001-02-03 04:05:06
  file FAR.TXT 1 2107-12-31 23:59:58
  file FUTURE.TXT 1 2107-06-01 12:34:56
  file OLD.TXT 1 1980-01-01 00:00:00
  file README~1.TXT 3 2001-02-03 04:05:06)" +
                     c("readme.txt") + R"(
  dir \Grüße
    id
    file NAIVE.TXT 1 2001-02-03 04:05:06
    file _~1.TXT 1 2001-02-03 04:05:06)" +
                     c("??.txt") + R"(
  dir \empty
    id
  dir \sub
    id
    file X.TXT 1 2001-02-03 04:05:06
  dir \sub\nested
    id
)");
}

TEST(Krvindex, IndexesATreeAsOneVolume) {
    for (bool long_names : {false, true}) {
        SCOPED_TRACE(long_names ? "long names as comments" : "plain");
        TempDir dir;
        size_t zip = make_tree(dir / "tree");
        std::vector<std::string> args = {"CAT.DIR", "tree"};
        if (long_names) args.insert(args.begin(), "--long-names-as-comments");
        Outcome r = krvindex(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        // The summary and the notes about names and links go to standard error, so standard output
        // has to stay empty.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(described(dir / "CAT.DIR"), tree_catalog(zip, long_names));
        // Not a terminal: a summary, no progress line.
        EXPECT_NE(r.err.find("krvindex: TREE: 12 files, 4 subdirectories, 3 archive members"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("left out: 1 symbolic links"), std::string::npos) << r.err;
        // The one name code page 437 cannot hold (two CJK characters).
        EXPECT_NE(r.err.find("; 1 name has characters code page 437 lacks"), std::string::npos)
            << r.err;
        // The progress line begins with a carriage return, so finding none shows that it was not
        // drawn while the output went to a file.
        EXPECT_EQ(r.err.find('\r'), std::string::npos);
    }
}

TEST(Krvindex, ConfigurationDecidesIdEntriesArchivesAndCategories) {
    const struct {
        const char* what;
        // The values are given by position: .ID entries, ZIP mode, extract comments, automatic
        // category, category text, .BAK file, screen method. Inserting a field into IndexConfig
        // anywhere but at the end would shift them.
        IndexConfig cfg;
        // %ZIP% stands for the archive's size, known only once the archive is built. In the second
        // case the archive comment is taken although comment extraction is 0, because ZIP mode 2
        // asks for comments alone. The category goes to files and members but not to .ID entries.
        const char* expected;
    } cases[] = {
        {"no .ID entries: only the empty subdirectory gets one",
         {0, 0, 0, 0, "", 1, 0},
         R"(
root Root
disk VOL files=2 subdirs=2
  file A.ZIP %ZIP% 2001-02-03 04:05:06
  dir \empty
    id
  dir \sub
    file B.TXT 1 2001-02-03 04:05:06
)"},
        {"ZIP only comments, automatic category on files and members",
         {1, 2, 0, 1, "disk one", 1, 0},
         R"(
root Root
disk VOL files=2 subdirs=2
  id
  file A.ZIP %ZIP% 2001-02-03 04:05:06 comment="zip note" category="disk one"
  dir \empty
    id
  dir \sub
    id
    file B.TXT 1 2001-02-03 04:05:06 category="disk one"
)"},
        {"ZIP members without comments",
         {1, 1, 0, 1, "cat", 1, 0},
         R"(
root Root
disk VOL files=2 subdirs=2
  id
  file A.ZIP %ZIP% 2001-02-03 04:05:06 category="cat"
    member M.TXT 2 1990-01-01 00:00:00 category="cat"
  dir \empty
    id
  dir \sub
    id
    file B.TXT 1 2001-02-03 04:05:06 category="cat"
)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Must come before krvindex runs, because the fixture writes a TEST.CNF with the defaults
        // when it finds none.
        write_config(dir / "TEST.CNF", c.cfg);
        const std::string zip =
            zip_bytes({{"m.txt", "mm", dos_date(1990, 1, 1), 0, "member note", false}}, "zip note");
        fs::create_directories(dir / "vol/empty");
        write_file(dir / "vol/a.zip", zip);
        set_mtime(dir / "vol/a.zip", kStamp);
        make_file(dir / "vol/sub/b.txt", 1);
        Outcome r = krvindex(dir, {"-q", "cat.dir", "vol"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string expected = c.expected;
        // The 5 is the length of %ZIP%. Only the first occurrence is replaced, and each expected
        // text has exactly one; a text without it would make replace throw.
        expected.replace(expected.find("%ZIP%"), 5, std::to_string(zip.size()));
        EXPECT_EQ(described(dir / "cat.dir"), canonical(expected));
    }
}

TEST(Krvindex, EmptyVolumeGetsThePlaceholderOrItsIdEntry) {
    // With .ID entries on, the volume's own .ID entry is enough to fill it. With them off, an
    // empty directory would leave no entry at all, and a placeholder with size, date and time 0
    // takes the place. Neither is counted, so files stays 0.
    for (uint16_t make_id : {0, 1}) {
        TempDir dir;
        write_config(dir / "TEST.CNF", IndexConfig{make_id, 1, 1, 0, "", 1, 0});
        fs::create_directories(dir / "nothing");
        Outcome r = krvindex(dir, {"cat.dir", "nothing", "--label", "blank disk"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(described(dir / "cat.dir"),
                  canonical(make_id ? "disk \"BLANK DISK\" files=0\n  id\n"
                                    : "disk \"BLANK DISK\" files=0\n"
                                      "  file DUMMY_EN.TRY 0 0 0\n"));
    }
}

TEST(Krvindex, LabelsComeFromTheOptionOrTheDirectoryName) {
    TempDir dir;
    make_file(dir / "photos-2024-summer/a.jpg", 1);
    make_file(dir / "two/b.jpg", 1);
    // The trailing slash and the leading "./" must not get into the labels, which come from the
    // last real part of each path.
    Outcome r = krvindex(dir, {"cat.dir", "photos-2024-summer/", "./two"});
    ASSERT_EQ(r.status, 0) << r.err;
    krvcat::Catalog cat = load(dir / "cat.dir");
    ASSERT_EQ(cat.disks.size(), 2u);
    EXPECT_EQ(cat.disks[0].label, "PHOTOS-2024");  // cut to 11
    EXPECT_EQ(cat.disks[1].label, "TWO        ");  // padded to 11, no line feed
    // The cut is reported; a label that fits is not.
    EXPECT_NE(r.err.find("krvindex: the label \"photos-2024-summer\" is cut to 11 characters: "
                         "PHOTOS-2024\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("\"two\""), std::string::npos) << r.err;
    EXPECT_EQ(cat.disks[1].bootable, 'N');
    EXPECT_EQ(cat.disks[0].file_count, 1u);
    // Size and free space depend on the machine running the test, so only their relation can be
    // checked.
    EXPECT_GT(cat.disks[0].total_bytes, 0u);
    EXPECT_LE(cat.disks[0].free_bytes, cat.disks[0].total_bytes);

    // A third volume added with its own label keeps the first two as
    // they were, byte for byte.
    const std::string before = read_file(dir / "cat.dir");
    make_file(dir / "three/c.jpg", 1);
    // The small e acute is turned into its capital, which is the one byte 0x90 in the catalog but
    // C3 89 in the UTF-8 messages. The checks below make sure that the catalog byte does not leak
    // into the messages.
    r = krvindex(dir, {"--label=Backup\xC3\xA9", "cat.dir", "three"});
    ASSERT_EQ(r.status, 0) << r.err;
    cat = load(dir / "cat.dir");
    ASSERT_EQ(cat.disks.size(), 3u);
    EXPECT_EQ(cat.disks[2].label, "BACKUP\x90    ");  // code page 437 capital
    // Messages name it in UTF-8.
    EXPECT_NE(r.err.find("krvindex: BACKUP\xC3\x89: 1 files"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("BACKUP\x90"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("the label"), std::string::npos) << r.err;
    // The default configuration keeps a backup, so the old catalog must now lie under the same
    // name with the extension .BAK, unchanged.
    EXPECT_EQ(read_file(dir / "cat.BAK"), before);
    krvcat::Catalog old = load(dir / "cat.BAK");
    // A new volume is added behind the old ones, so entry i of the backup must still be entry i of
    // the new catalog.
    for (size_t i = 0; i < old.files.size(); ++i) {
        EXPECT_EQ(cat.files[i].name, old.files[i].name);
        EXPECT_EQ(cat.files[i].dir, old.files[i].dir);
    }

    // A character code page 437 lacks becomes "?", and is reported too,
    // with the cut when there is one.
    make_file(dir / "four/d.jpg", 1);
    make_file(dir / "five/e.jpg", 1);
    r = krvindex(dir, {"--label=Disk\xE2\x82\xAC", "cat.dir", "four"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("krvindex: the label \"Disk\xE2\x82\xAC\" has characters code page 437 "
                         "lacks: DISK?\n"),
              std::string::npos)
        << r.err;
    // The label is cut by characters, not by UTF-8 bytes: the euro sign takes three bytes but
    // counts once. "?", a space, "TWELVE", a space and "CH" make 11.
    r = krvindex(dir, {"--label=\xE2\x82\xAC twelve chars", "cat.dir", "five"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("is cut to 11 characters and has characters code page 437 lacks: "
                         "? TWELVE CH\n"),
              std::string::npos)
        << r.err;
}

// Writes comments into the catalog at path: for each file named in notes
// (NAME.EXT, "" for the volume's .ID entry, or "\PATH" for a
// subdirectory's .ID entry) the comment given.
void add_comments(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& notes) {
    krvcat::Catalog cat = load(path);
    for (krvcat::File& f : cat.files) {
        // An .ID entry has an empty name, so it matches "" here. Names are compared without regard
        // to the volume, so a note goes to each entry of that name in the whole catalog: ""
        // reaches the .ID entry of every volume, and "\sub" that of both MID and LAST.
        std::string name = f.name.empty() ? "" : f.name + (f.ext.empty() ? "" : "." + f.ext);
        // Only for entries with bit 0x8000 of disk clear is dir used as an index into subdirs.
        // Index 0 is the root shared by the volumes, so a volume's own .ID entry keeps the name
        // "".
        if (f.name.empty() && f.dir > 0 && !(f.disk & 0x8000)) name = cat.subdirs[f.dir].name;
        for (const auto& [who, text] : notes)
            if (who == name) {
                f.comment = text;
                // The prefix makes the category differ from the comment, so a test notices if one
                // of them is lost or they are swapped.
                f.category = "c:" + text;
            }
    }
    std::string err;
    ASSERT_TRUE(krvcat::build_catalog_file(krvcat::describe(cat), path, &err)) << err;
}

// The part of a description from the line of disk label to the next disk.
std::string section(const std::string& desc, const std::string& label) {
    size_t from = desc.find("disk " + label + " ");
    if (from == std::string::npos) return "";
    // The last volume has no disk line after it and runs to the end of the text; the others end
    // with the line feed before the next one. Callers that expect a volume to exist should rule
    // out "", since two missing volumes compare as equal.
    size_t to = desc.find("\ndisk ", from);
    return desc.substr(from, to == std::string::npos ? std::string::npos : to + 1 - from);
}

TEST(Krvindex, ReplaceKeepsTheTextsOfWhatIsStillThere) {
    TempDir dir;
    // Comment extraction and the automatic category are off, so all texts found later come from
    // add_comments. The .BAK file is off as well, which is checked after the re-index.
    write_config(dir / "TEST.CNF", IndexConfig{1, 1, 0, 0, "", 0, 0});
    make_file(dir / "first/one.txt", 1);
    make_file(dir / "mid/keep.txt", 1);
    make_file(dir / "mid/gone.txt", 1);
    make_file(dir / "mid/sub/deep.txt", 1);
    const std::string pack = zip_bytes({{"in.txt", "i", dos_date(1990, 1, 1), 0, "", false}}, "");
    write_file(dir / "mid/pack.zip", pack);
    set_mtime(dir / "mid/pack.zip", kStamp);
    make_file(dir / "last/sub/three.txt", 1);
    write_file(dir / "last/z.zip",
               zip_bytes({{"q.txt", "q", dos_date(1990, 1, 1), 0, "", false}}, ""));
    set_mtime(dir / "last/z.zip", kStamp);
    // MID is put between two other volumes on purpose: when its entries change in number,
    // everything behind it has to move while what lies before it must not.
    ASSERT_EQ(krvindex(dir, {"cat.dir", "first", "mid", "last"}).status, 0);
    add_comments(dir / "cat.dir", {{"", "volume"},
                                   {"KEEP.TXT", "kept"},
                                   {"GONE.TXT", "renamed"},
                                   {"IN.TXT", "member"},
                                   {"\\sub", "subdir"},
                                   {"THREE.TXT", "third"}});
    const std::string commented = read_file(dir / "cat.dir");
    const std::string before = krvcat::describe(load(dir / "cat.dir"));

    // Without --replace the label already there is refused.
    Outcome r = krvindex(dir, {"cat.dir", "mid"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("volume MID is already in cat.dir (--replace indexes it again)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir / "cat.dir"), commented);

    // The renamed file keeps its size and date, yet MOVED.TXT is expected without a comment: texts
    // are carried over by name and not by content.
    fs::rename(dir / "mid/gone.txt", dir / "mid/moved.txt");
    // The new directory gives MID one subdirectory more than before, so the indexes that LAST's
    // entries hold into the subdirectory table have to be raised by one.
    make_file(dir / "mid/sub/more/new.txt", 1);
    r = krvindex(dir, {"cat.dir", "--replace", "mid"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("MID: 5 files, 2 subdirectories, 1 archive members (indexed again)"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "cat.bak"));  // .BAK files switched off
    const std::string after = described(dir / "cat.dir");
    // Both sides go through describe() and are cut down to MID. described() has set the size, free
    // space and date fields to 0, which a text that does not name them can match.
    EXPECT_EQ(section(after, "MID"), section(canonical(R"(
disk MID files=5 subdirs=2
  id comment="volume" category="c:volume"
  file KEEP.TXT 1 2001-02-03 04:05:06 comment="kept" category="c:kept"
  file MOVED.TXT 1 2001-02-03 04:05:06
  file PACK.ZIP )" + std::to_string(pack.size()) + R"( 2001-02-03 04:05:06
    member IN.TXT 1 1990-01-01 00:00:00 comment="member" category="c:member"
  dir \sub
    id comment="subdir" category="c:subdir"
    file DEEP.TXT 1 2001-02-03 04:05:06
  dir \sub\more
    id
    file NEW.TXT 1 2001-02-03 04:05:06
)"),
                                             "MID"))
        << after;
    // The volumes around it are the same, the subdirectory and archive
    // indexes of the last one moved along.
    const std::string now = krvcat::describe(load(dir / "cat.dir"));
    // Compared without setting any field to 0: a volume that is not indexed again keeps its old
    // size, free space and date too.
    EXPECT_EQ(section(now, "FIRST"), section(before, "FIRST"));
    EXPECT_EQ(section(now, "LAST"), section(before, "LAST"));
    EXPECT_NE(section(now, "LAST").find("comment=third"), std::string::npos) << now;
    krvcat::Catalog cat = load(dir / "cat.dir");
    EXPECT_EQ(cat.subdirs.size(), 4u);  // the root, two of MID, one of LAST
}

TEST(Krvindex, RefusalsLeaveTheCatalogAsItWas) {
    TempDir dir;
    make_file(dir / "vol/a.txt", 1);
    std::string deep = dir / "deep";
    // Each part is a slash and 50 letters, so the path grows to 6 * 51 = 306 characters, past the
    // limit of 254, while each single name is still short enough for the file system.
    for (int i = 0; i < 6; ++i) deep += "/" + std::string(50, 'd');
    fs::create_directories(deep);
    stream_test::make_catalog(dir / "GOOD.DIR", "disk OLD\nfile X.TXT 1 1990-01-01 00:00:00\n");
    const std::string good = read_file(dir / "GOOD.DIR");
    write_file(dir / "text.txt", "just some text\n");
    // 65000 entries: with the new volume the catalog would pass 65535.
    std::string many = "disk MANY\n";
    for (int i = 0; i < 65000; ++i)
        many += "file F" + std::to_string(i) + ".TXT 1 1990-01-01 0:00\n";
    stream_test::make_catalog(dir / "FULL.DIR", many);
    // 600 files and the .ID entry of the new volume on top of 65000 entries make 65601, the number
    // the message has to name. The 1 subdirectory in that message is the root.
    for (int i = 0; i < 600; ++i) make_file(dir / "six/f" + std::to_string(i), 0);

    const struct {
        std::vector<std::string> args;
        // The file that must keep its bytes, or nullptr where the catalog argument is itself a
        // directory and there is nothing to read.
        const char* file;
        const char* message;
    } cases[] = {
        {{"GOOD.DIR", "deep"}, "GOOD.DIR", "path longer than 254 characters in a catalog: "},
        {{"GOOD.DIR", "missing"}, "GOOD.DIR", "missing: No such file or directory"},
        {{"GOOD.DIR", "vol/a.txt"}, "GOOD.DIR", "vol/a.txt is not a directory"},
        {{"GOOD.DIR", "vol", "--label", "OLD"}, "GOOD.DIR", "volume OLD is already in GOOD.DIR"},
        {{"GOOD.DIR", "vol", "--label", "   "}, "GOOD.DIR", "the volume label for vol is empty"},
        {{"GOOD.DIR", "vol", "six", "-l", "X"}, "GOOD.DIR", "--label names the volume of a single"},
        {{"GOOD.DIR", "vol", "vol/."}, "GOOD.DIR", "vol and vol/. would both be volume VOL"},
        {{"GOOD.DIR", "vol", "--bogus"}, "GOOD.DIR", "unknown option '--bogus'"},
        {{"GOOD.DIR"}, "GOOD.DIR", "missing DIRECTORY after GOOD.DIR"},
        {{"text.txt", "vol"}, "text.txt", "text.txt is not a catalog database (nothing changed)"},
        {{"FULL.DIR", "six"},
         "FULL.DIR",
         "the catalog would hold 2 disks, 1 subdirectories and 65601 file entries"},
        {{"--config", "none.cnf", "GOOD.DIR", "vol"},
         "GOOD.DIR",
         "configuration file none.cnf not found"},
        {{"vol", "vol"}, nullptr, "vol is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string before = c.file ? read_file(dir / c.file) : "";
        Outcome r = krvindex(dir, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("krvindex: ") + c.message), std::string::npos) << r.err;
        if (c.file) {
            EXPECT_EQ(read_file(dir / c.file), before);
        }
        // A refused run may not leave a file with .new in its name behind, wherever it gave up.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().string().find(".new"), std::string::npos) << e.path();
    }
    EXPECT_EQ(read_file(dir / "GOOD.DIR"), good);
    // The default configuration asks for backups, so a .BAK file here would mean that some refusal
    // came only after writing had begun.
    EXPECT_FALSE(fs::exists(dir / "GOOD.BAK"));
}

TEST(Krvindex, DamagedCatalogsAreRefusedUnchanged) {
    TempDir dir;
    make_file(dir / "vol/a.txt", 1);
    const std::string good = stream_test::catalog(R"(
disk ONE total=1000 free=10
  id comment="note"
  file A.TXT 1 1990-01-01 00:00:00
  dir \S
  file PACK.ZIP 9 1990-01-01 00:00:00 category="c"
  member M.TXT 1 1990-01-01 00:00:00
)");
    std::vector<std::string> inputs;
    // Cuts at lengths 1, 4, 7 and so on end in the header, in the counts and in the entries alike,
    // so each stage of reading meets missing data.
    for (size_t n = 1; n < good.size(); n += 3) inputs.push_back(good.substr(0, n));  // truncated
    std::string bad_index = good;
    // The header "KORVINAL\n5.05\n" takes 14 bytes, so offset 14 is the first byte of the counts,
    // here the number of disks.
    bad_index[14] = 9;  // nine disks claimed
    inputs.push_back(bad_index);
    inputs.push_back(std::string(4096, '\xFF'));                    // garbage
    inputs.push_back("KORVINAL\n5.05\n" + std::string(6, '\xFF'));  // counts past the data
    for (const std::string& bytes : inputs) {
        write_file(dir / "c.dir", bytes);
        Outcome r = krvindex(dir, {"c.dir", "vol"});
        EXPECT_EQ(r.status, 1) << bytes.size();
        // Which message comes depends on how much of the file is there: input without a full
        // header does not count as a catalog, input that fails later counts as a damaged one.
        EXPECT_TRUE(r.err.find("is damaged") != std::string::npos ||
                    r.err.find("is not a catalog database") != std::string::npos)
            << r.err;
        EXPECT_EQ(read_file(dir / "c.dir"), bytes);
    }
    // Bytes after the last entry are never read: such a catalog is added to.
    write_file(dir / "c.dir", good + "trailing junk");
    EXPECT_EQ(krvindex(dir, {"-q", "c.dir", "vol"}).status, 0);
    EXPECT_EQ(load(dir / "c.dir").disks.size(), 2u);
}

TEST(Krvindex, UnreadableDirectoryIsReportedAndLeftOut) {
    TempDir dir;
    make_file(dir / "vol/open/a.txt", 1);
    make_file(dir / "vol/shut/secret.txt", 1);
    fs::permissions(dir / "vol/shut", fs::perms::none);
    Outcome r = krvindex(dir, {"cat.dir", "vol"});
    // Restored before the first check, because a failing ASSERT leaves the test at once and the
    // temporary directory could then not be emptied.
    fs::permissions(dir / "vol/shut", fs::perms::owner_all);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string desc = described(dir / "cat.dir");
    // Permission bits do not stop root from reading, so the closed directory is indexed like any
    // other there and the warnings do not appear.
    if (geteuid() == 0) {
        // Root reads every directory.
        EXPECT_NE(desc.find("SECRET.TXT"), std::string::npos) << desc;
    } else {
        EXPECT_NE(r.err.find("cannot read directory " + dir.path() + "/vol/shut: "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("1 unreadable directories"), std::string::npos) << r.err;
        EXPECT_EQ(desc.find("shut"), std::string::npos) << desc;
    }
    EXPECT_NE(desc.find("A.TXT"), std::string::npos) << desc;
}

TEST(Krvindex, BackupAndPermissionsOfTheOldCatalog) {
    TempDir dir;
    make_file(dir / "a/x", 1);
    make_file(dir / "b/y", 1);
    // The dot inside the name shows that only the last extension is replaced for the backup:
    // cat.v2.dir becomes cat.v2.BAK, not cat.BAK.
    ASSERT_EQ(krvindex(dir, {"cat.v2.dir", "a"}).status, 0);
    // Narrower than the usual mode of a new file, so a rewrite that created the catalog afresh
    // without copying the mode would be noticed.
    fs::permissions(dir / "cat.v2.dir", fs::perms::owner_read | fs::perms::owner_write);
    const std::string first = read_file(dir / "cat.v2.dir");
    ASSERT_EQ(krvindex(dir, {"cat.v2.dir", "b"}).status, 0);
    EXPECT_EQ(read_file(dir / "cat.v2.BAK"), first);
    EXPECT_EQ(fs::status(dir / "cat.v2.dir").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A catalog named .BAK would be its own backup.
    fs::copy_file(dir / "cat.v2.dir", dir / "self.bak");
    // The copied catalog already holds volume A, so the other label rules out a refusal for a
    // double label. What remains is the backup name, which matches .bak in either case.
    Outcome r = krvindex(dir, {"self.bak", "a", "--label", "again"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("would be the file itself"), std::string::npos) << r.err;
}

TEST(Krvindex, HelpVersionAndQuiet) {
    TempDir dir;
    Outcome r = krvindex(dir, {"--help"});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 looks at the start of the text only, so the usage line has to come
    // first.
    EXPECT_EQ(r.out.rfind("Usage: krvindex [OPTION]... CATALOG.DIR DIRECTORY...\n", 0), 0u);
    EXPECT_EQ(r.err, "");
    r = krvindex(dir, {"-V"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "krvindex 5.05\n");
    make_file(dir / "v/a", 1);
    r = krvindex(dir, {"-q", "c.dir", "v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
}

// On a terminal: the progress line while it walks, nothing drawn by the
// configuration read (even with a direct screen method configured), and
// the terminal left as it was.
TEST(Krvindex, ProgressLineOnATerminalAndNothingDrawn) {
    TempDir dir;
    // The last value selects the VGA method. krvindex reads this setting from the file but must
    // not let it touch the screen.
    write_config(dir / "TEST.CNF", IndexConfig{1, 1, 1, 0, "", 1, 4});
    // The number modulo 3 spreads the files over d0, d1 and d2, 100 in each, which gives the 3
    // subdirectories of the summary.
    for (int i = 0; i < 300; ++i)
        make_file(dir / "many/d" + std::to_string(i % 3) + "/f" + std::to_string(i), 1);
    e2e::Pty t;
    // Started on a pseudoterminal and not through the krvindex fixture, which sends the output to
    // files, where no progress line is drawn.
    ASSERT_TRUE(t.start({std::string(KRV_BIN_DIR) + "/krvindex", "cat.dir", "many"},
                        {"KRVICNF=" + (dir / "TEST.CNF"), "TZ=UTC"}, dir.path()));
    ASSERT_TRUE(t.wait_for("krvindex: MANY: 300 files, 3 subdirectories (added)"));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_NE(t.output().find("\rkrvindex: "), std::string::npos);
    EXPECT_NE(t.output().find(" files, "), std::string::npos);
    // Screen drawing would need escape sequences, so a single ESC byte in the output gives it
    // away.
    EXPECT_EQ(t.output().find('\x1b'), std::string::npos) << t.dump();
    EXPECT_TRUE(t.modes().normal());
    EXPECT_EQ(t.modes(), t.initial_modes());

    // --quiet: nothing at all.
    e2e::Pty q;
    // The first run has put MANY into cat.dir, so without --replace this one would be refused and
    // print a message.
    ASSERT_TRUE(
        q.start({std::string(KRV_BIN_DIR) + "/krvindex", "--quiet", "--replace", "cat.dir", "many"},
                {"KRVICNF=" + (dir / "TEST.CNF")}, dir.path()));
    EXPECT_EQ(q.wait_exit(), 0);
    q.settle();
    EXPECT_EQ(q.output(), "");
}

}  // namespace

// A configuration that is missing or damaged is a warning, never a
// question: on a terminal the reader's "hit any key" must not wait.
TEST(Krvindex, ConfigurationProblemsAreWarnings) {
    TempDir dir;
    make_file(dir / "v/a.txt", 1);
    // Two values differ from the defaults: .ID entries are off, which later shows whether the cut
    // copy was read up to that flag, and the screen method is a direct one.
    write_config(dir / "GOOD.CNF", IndexConfig{0, 1, 1, 0, "", 1, 4});
    const std::string good = read_file(dir / "GOOD.CNF");
    write_file(dir / "CUT.CNF", good.substr(0, good.size() / 2));
    write_file(dir / "JUNK.CNF", std::string(300, 'J'));
    // entries: the file entries written. The values of a file read in
    // part stay in force: the cut file still switches the .ID entries off
    // (its flags come early); the others leave the defaults.
    const struct {
        const char* cnf;
        const char* warning;
        // 1 means A.TXT alone, 2 means A.TXT and the volume's .ID entry, so the count tells
        // whether the flag from the file or the default was in force.
        size_t entries;
    } cases[] = {
        {"CUT.CNF", "krvindex: error reading configuration file", 1},
        {"JUNK.CNF", "krvindex: error reading configuration file", 2},
        {"NONE.CNF", "krvindex: configuration file", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cnf);
        std::error_code ec;
        // Each round needs a new catalog: volume V from the round before would lead to a refusal,
        // and its entries would spoil the count.
        fs::remove(dir / "cat.dir", ec);
        e2e::Pty t;
        ASSERT_TRUE(t.start({std::string(KRV_BIN_DIR) + "/krvindex", "cat.dir", "v"},
                            {"KRVICNF=" + (dir / c.cnf)}, dir.path()));
        ASSERT_TRUE(t.wait_for(c.warning));
        // No key is ever sent, so a program that stopped to ask for one would not get to its end
        // here. The status is 0 because the volume is still indexed.
        EXPECT_EQ(t.wait_exit(), 0) << t.dump();
        EXPECT_EQ(t.output().find('\x1b'), std::string::npos) << t.dump();
        EXPECT_TRUE(t.modes().normal());
        EXPECT_EQ(load(dir / "cat.dir").files.size(), c.entries);
    }
}
