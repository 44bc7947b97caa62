// Catalog descriptions: parsing with line-numbered errors, describe()
// followed by a parse giving the same bytes for any catalog, and CSV.
#include "catdesc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace krvcat {
namespace {

// EXPECT_TRUE reports a failed parse and goes on, because ASSERT_TRUE cannot return from a
// function that has a result. The caller then gets the bytes of whatever was read before the
// error.
std::string bytes_of(const std::string& desc) {
    Catalog cat;
    std::string err;
    EXPECT_TRUE(parse_description(desc, &cat, &err)) << err << "\n" << desc;
    return catalog_bytes(cat);
}

// bytes -> description -> bytes.
void expect_round_trip(const std::string& bytes) {
    Catalog cat;
    std::string err;
    // ASSERT_TRUE leaves this helper alone, so the loop of the calling test goes on with its next
    // catalog.
    ASSERT_TRUE(read_catalog_bytes(bytes, &cat, &err)) << err;
    std::string desc = describe(cat);
    // Bytes are compared, not descriptions: describe() spells out counts and other defaults, so
    // its text may differ from the one first parsed.
    EXPECT_EQ(bytes_of(desc), bytes) << desc;
}

TEST(CatDesc, ErrorsNameTheLine) {
    const struct {
        const char* desc;
        const char* error;
    } cases[] = {
        {"disk A\nfiel X 1 1990-01-01 00:00:00\n", "line 2: unknown keyword fiel"},
        {"disk TWELVE_CHARS\n", "line 1: a label holds at most 11 characters"},
        {"disk A\n\n# note\n  file TOOLONGNAME.TXT 1 1990-01-01 0:00\n",
         "line 4: a name holds at most 8 characters and an extension at most 3"},
        {"disk A\n  file X 1 1990-13-01 00:00:00\n", "line 2: bad date: 1990-13-01"},
        {"disk A\n  file X 1 1990-01-01 25:00:00\n", "line 2: bad time: 25:00:00"},
        {"disk A\n  member X 1 1990-01-01 00:00:00\n",
         "line 2: member without a file line before it (give archive=)"},
        {"disk A\n  file X 1 1990-01-01 00:00:00 comment=\"open\n",
         "line 2: missing closing quote"},
        {"version 1.00\ndisk A\n  file X 1 1990-01-01 00:00:00 category=c\n",
         "line 3: a release-1 catalog has no categories"},
        {"disk A\n  file X 99999999999 1990-01-01 00:00:00\n",
         "line 2: bad number for value: 99999999999"},
        {"disk A\nversion 5.05\n", "line 2: version must come before the records"},
        {"dir \\A\nroot\n", "line 2: root or noroot must come once, before the first dir line"},
        {"disk \"\xE2\x82\xAC\"\n", "line 1: character U+20AC has no code page 437 byte"},
        {"id comment=\""
         "\xFF"
         "\"\n",
         "line 1: text is not UTF-8"},
        // What the platform's decoder takes for invalid UTF-8: an overlong
        // "A", a five-byte form, a surrogate, a character cut short.
        {"id comment=\"x\xC1\x81y\"\n", "line 1: text is not UTF-8"},
        {"id comment=\"\xF8\x88\x80\x80\x80\"\n", "line 1: text is not UTF-8"},
        {"id comment=\"\xED\xA0\x80\"\n", "line 1: text is not UTF-8"},
        {"id comment=\"\xC3\"\n", "line 1: text is not UTF-8"},
    };
    for (const auto& c : cases) {
        Catalog cat;
        std::string err;
        EXPECT_FALSE(parse_description(c.desc, &cat, &err)) << c.desc;
        EXPECT_EQ(err, c.error) << c.desc;
    }
}

// Records get their indexes from the order of the lines: X.Y is file 0, the .ID entry 1, Z.ZIP 2
// and its member M 3. The assertions rely on that.
TEST(CatDesc, DefaultsOfADescription) {
    Catalog cat;
    std::string err;
    ASSERT_TRUE(
        parse_description("disk A total=9\n  file X.Y 5 1990-10-31 12:34:57\n"
                          "  dir \\S\n    id comment=\"sub note\"\n"
                          "    file Z.ZIP 1 1990-01-01 00:00:00\n"
                          "      member M 1 1990-01-01 00:00:00\n"
                          "disk B lf\n",
                          &cat, &err))
        << err;
    ASSERT_EQ(cat.subdirs.size(), 2u);
    // No root line was given, so the first dir line puts Root at index 0 and \S becomes index 1.
    EXPECT_EQ(cat.subdirs[0].name, "Root");
    // A plain label is padded with blanks to 11 characters; one marked lf keeps its length and
    // ends in a line feed.
    EXPECT_EQ(cat.disks[0].label, "A          ");
    EXPECT_EQ(cat.disks[1].label, "B\n");
    EXPECT_EQ(cat.disks[0].file_count, 2);  // files, not .ID entries or members
    // Entry 0, the root, is left out of the count although its disk is 0 as well.
    EXPECT_EQ(cat.disks[0].subdir_count, 1);
    EXPECT_EQ(cat.disks[0].bootable, 'N');
    EXPECT_EQ(cat.files[0].date, ((1990 - 1980) << 9) | (10 << 5) | 31);
    // Seconds are stored in steps of two: 57 becomes 28, which reads back as 56.
    EXPECT_EQ(cat.files[0].time, (12 << 11) | (34 << 5) | 28);
    EXPECT_EQ(cat.files[1].name, "");
    EXPECT_EQ(cat.files[1].ext, "ID");
    EXPECT_EQ(cat.files[1].dir, 1);
    // The member bit joined to disk 0, the disk line in force.
    EXPECT_EQ(cat.files[3].disk, 0x8000);
    // For a member, dir is the index of its archive in files, here Z.ZIP at 2, and not a
    // subdirectory.
    EXPECT_EQ(cat.files[3].dir, 2);
    Catalog empty;
    // A comment is not a record, so no Root entry is added and the header is all that gets
    // written.
    ASSERT_TRUE(parse_description("# nothing\n", &empty, &err));
    EXPECT_EQ(catalog_bytes(empty).size(), 20u);
}

TEST(CatDesc, DescribeThenParseGivesTheSameBytes) {
    const char* const descs[] = {
        "disk ELEVEN_CHAR total=1457664 free=1024 date=1990-10-31 boot=Y\n"
        "  id comment=\"Volume \\\"quoted\\\" note\" category=\"caf\xC3\xA9 \xE2\x95\x94\"\n"
        "  file COMMAND.COM 47845 1990-10-31 12:00:00\n"
        "  dir \\UTILS\n    file A.ZIP 1 1990-01-01 00:00:00\n"
        "      member B.TXT 2 1990-01-01 00:00:00 comment=\"\\x01\\x7F\"\n"
        "disk SHORT lf\n  file DUMMY_EN.TRY 0 1990-10-31 00:00:00\n",
        // Damaged orders and references, raw values, no root.
        "noroot\ndisk A\ndisk \"\" lf\n"
        "  file X 1 0 65535 disk=1 dir=7\n  member Y 1 1990-01-01 00:00:00 archive=40 disk=5\n"
        "  id ext=XYZ size=3 date=5 time=7 dir=2 disk=0\n"
        "  file name=\"A.B\" ext=\"C D\" 1 1990-01-01 00:00:00\n",
        // In parentheses: one description on two lines, not two with a
        // comma missing.
        ("version 1.00\nroot \"\\\\\" disk=3\ndisk A\n  dir \\S disk=1\ndisk B\n"
         "  file F 1 1990-01-01 00:00:00 dir=1 comment=\"\"\n  dir \\T\n"),
    };
    for (const char* d : descs) expect_round_trip(bytes_of(d));
}

TEST(CatDesc, AnyCatalogSurvivesDescribe) {
    // The seed is fixed so that a failing round comes back on the next run.
    std::mt19937 rng(3);
    auto text = [&](size_t max) {
        std::string s;
        size_t n = rng() % (max + 1);
        for (size_t i = 0; i < n; ++i) {
            // Values run from 1 to 255. Zero is left out because names and texts are written as C
            // strings, and a line feed is replaced because the parser refuses one in labels,
            // paths, comments and categories.
            char c = static_cast<char>(rng() % 255 + 1);
            s += c == '\n' ? 'n' : c;
        }
        return s;
    };
    for (int round = 0; round < 60; ++round) {
        Catalog cat;
        cat.version = round % 5 == 0 ? "1.0" : text(6);
        // Every fifth round, 12 of the 60, has version 1.0. The others get random text, with 5.05
        // in place of an empty version or one that begins with 1.
        if (cat.version.empty() || cat.version[0] == '1') cat.version = round % 5 ? "5.05" : "1.0";
        for (int i = 0, n = rng() % 5; i < n; ++i) {
            Disk d;
            std::string label = text(rng() % 2 ? 10 : 11);
            // A label below 11 characters gets the line feed that ends a short label; a full one
            // stands without it.
            d.label = label.size() < 11 ? label + "\n" : label;
            d.total_bytes = rng();
            d.file_count = static_cast<uint16_t>(rng());
            d.date_indexed = static_cast<uint16_t>(rng());
            d.bootable = static_cast<char>(rng());
            cat.disks.push_back(d);
        }
        // Subdirectories refer to disks 0 to 6 while the catalog holds at most 4, so references to
        // no disk are covered too.
        for (int i = 0, n = rng() % 6; i < n; ++i)
            cat.subdirs.push_back({static_cast<uint16_t>(rng() % 7), text(254)});
        for (int i = 0, n = rng() % 12; i < n; ++i) {
            File f;
            f.name = text(8);
            f.ext = text(3);
            f.date = static_cast<uint16_t>(rng());
            f.time = static_cast<uint16_t>(rng());
            f.size = rng();
            // About one entry in three is made a member, and disk and dir may point past the end
            // of their tables.
            f.disk = static_cast<uint16_t>(rng() % 6 | (rng() % 3 == 0 ? 0x8000 : 0));
            f.dir = static_cast<uint16_t>(rng() % 9);
            if (rng() % 2) f.comment = text(254);
            // The parser refuses a category in a release-1 catalog, so none is made for one.
            if (rng() % 2 && !cat.release1()) f.category = text(20);
            cat.files.push_back(f);
        }
        expect_round_trip(catalog_bytes(cat));
    }
}

TEST(CatDesc, CsvRowsAndQuoting) {
    Catalog cat;
    std::string err;
    ASSERT_TRUE(
        parse_description("disk \"MY DISK\"\n  dir \\DOCS\n"
                          "    file A.ZIP 10 1990-01-02 03:04:06 comment=\"a, \\\"b\\\"\"\n"
                          "      member R.TXT 5 1990-01-02 03:04:06 category=\"caf\xC3\xA9\"\n"
                          "  id comment=\"two\\x0Dlines\" dir=0\n",
                          &cat, &err))
        << err;
    // The member R.TXT has no directory of its own and shows that of A.ZIP. The .ID entry has
    // dir=0, which is shown as a single backslash.
    EXPECT_EQ(catalog_csv(cat),
              "disk,path,name,ext,size,date,time,archive,comment,category\r\n"
              "MY DISK,\\DOCS,A,ZIP,10,1990-01-02,03:04:06,,\"a, \"\"b\"\"\",\r\n"
              "MY DISK,\\DOCS,R,TXT,5,1990-01-02,03:04:06,A.ZIP,,caf\xC3\xA9\r\n"
              "MY DISK,\\,,ID,0,,,,\"two\rlines\",\r\n");  // no date, no time
    // A header that claims more than the records: the file reads as damaged.
    Catalog lying;
    ASSERT_TRUE(parse_description("header files=2\ndisk A\n  file X 1 0 0\n", &lying, &err));
    Catalog back;
    EXPECT_FALSE(read_catalog_bytes(catalog_bytes(lying), &back, &err));
    EXPECT_EQ(err, "read error in file entry 1 at byte 80");
}

}  // namespace
}  // namespace krvcat
