// krvfind as a user runs it, on catalogs written by the catalog tool's own
// code: what each selection finds (the rules of LISTMAKR's selection), the
// three output forms with code page 437 texts shown in UTF-8, the sort
// keys, several catalogs, the default catalog, and the refusals: damaged,
// truncated and missing catalogs and bad command lines end with status 2,
// no result and every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "console/list_editor.h"
#include "krvindex_fixtures.h"
#include "stream_fixtures.h"

namespace {

using namespace stream_test;

// Volumes with archives and members, .ID entries of volumes and
// subdirectories, sizes over 2 GiB and texts outside ASCII.
const char* const kCatalog = R"(
disk GAMES1
  id comment="The games disk"
  file README.TXT 120 2001-02-03 04:05:06 comment="Read me first"
  file TEST1.BAS 10 1990-01-01 00:00:00
  file TEXT1.DOC 11 1990-01-02 00:00:00
  file TEST12.BAS 12 1990-01-03 00:00:00
  file DOOM.ZIP 2500000 1995-06-01 12:00:00 category=GAME
    member DOOM.EXE 700000 1995-05-30 10:00:00
    member DOOM.WAD 1800000 1995-05-30 10:00:02 comment="left half"
  dir \DOS
    id comment="System files"
    file COMMAND.COM 47845 1991-04-09 05:00:00
  dir \DOS\UTIL
    file XCOPY.EXE 15820 1991-04-09 05:00:00 category=game
disk GAMES2
  file BIG.ISO 4294967295 2020-12-31 23:59:58 comment="Café ╔═╗ lait"
  file HUGE.IMG 3000000000 2015-05-05 05:05:04 category=GAMES
  file OLD.BAK 5 2015-05-05 05:05:04
disk A
  file README 10 2003-03-03 03:03:02
  dir \DOCS
    file LETTER~1.DOC 5555 2010-10-10 10:10:10 comment="Letter to the left bank, with \"quotes\""
disk AB
  file ÉTÉ.TXT 1 2004-04-04 04:04:04 comment="naïve"
)";

// Gives every test its own temporary directory holding a configuration and the sample catalog
// CAT.DIR, so a test may damage or replace files without touching another. run() starts the real
// program; records() calls run() for CSV output and parses it, checking the error output, line
// ends and exit status on the way; paths() reduces those records to the path column. A test that
// goes through paths() or records() therefore checks more than its own comparison shows.
class Krvfind : public ::testing::Test {
protected:
    void SetUp() override {
        // make_config() takes its settings from the krv::cfg_ variables of this test process: the
        // exceptions test changes cfg_exception_list and calls it again to get a different file.
        make_config(dir_ / "TEST.CNF");
        // The bytes are kept as well as the file, so tests can write cut, altered or lengthened
        // copies under other names while CAT.DIR stays whole.
        bytes_ = make_catalog(dir_ / "CAT.DIR", kCatalog);
    }

    Outcome run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        // Naming the configuration here keeps one that belongs to the user running the tests out
        // of the results, and the UTF-8 locale is what the expected texts with letters such as "É"
        // rest on. A test's own variables follow these two.
        env.insert(env.begin(), {"KRVICNF=" + (dir_ / "TEST.CNF"), "LANG=C.UTF-8"});
        return run_caught(dir_, std::string(KRV_BIN_DIR) + "/krvfind", args, env);
    }
    // The records after the header of the CSV that a search of catalog
    // with the selection args writes, each split into its fields (RFC
    // 4180: quoted fields, doubled quotes, CR LF line ends).
    std::vector<std::vector<std::string>> records(const std::string& catalog,
                                                  std::vector<std::string> args) {
        // One catalog gives records without a "catalog" column, so the fields are 0 volume, 1
        // path, 2 size, 3 date, 4 time, 5 comment and 6 category. Passing a second -c in args
        // would shift them all by one and break the callers' at(1) and at(5).
        args.insert(args.begin(), {"-c", catalog, "--csv"});
        const Outcome r = run(args);
        EXPECT_EQ(r.err, "");
        // Starts with one empty row because the loop always adds to rows.back(). Each CR LF opens
        // another row, so complete output ends with one empty row too many, which is taken off
        // after the loop.
        std::vector<std::vector<std::string>> rows(1);
        std::string field;
        bool quoted = false;
        for (size_t i = 0; i < r.out.size(); ++i) {
            const char c = r.out[i];
            if (quoted) {
                // Inside quotes a comma or CR is plain text. A quote followed by another stands
                // for one quote and both are consumed; a quote followed by anything else closes
                // the field. So "a ""b""" with its outer quotes yields a "b".
                if (c != '"') field += c;
                else if (i + 1 < r.out.size() && r.out[i + 1] == '"') field += r.out[++i];
                else quoted = false;
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',' || c == '\r') {
                // A CR ends the field as well as the record, so an empty last field is kept:
                // "x,,\r\n" gives the three fields "x", "" and "".
                rows.back().push_back(field);
                field.clear();
                if (c == '\r') {
                    // Steps over the LF so that it does not become the first character of the next
                    // record. If the CR were the last byte, the index would equal the size, where
                    // a std::string yields a null character, and the check would fail without
                    // reading past the end.
                    EXPECT_EQ(r.out[++i], '\n');
                    rows.emplace_back();
                }
            } else {
                field += c;
            }
        }
        EXPECT_TRUE(rows.back().empty() && field.empty()) << "a last line without CR LF";
        rows.pop_back();
        // The header is expected even when nothing matches; only completely empty output leaves no
        // row here. EXPECT does not leave the function, and ASSERT cannot be used in one that
        // returns a value, hence the separate test before erase().
        EXPECT_FALSE(rows.empty()) << "no header";
        if (!rows.empty()) rows.erase(rows.begin());
        // Exit status 1 means a search that went well but found nothing, 0 that it found
        // something. Status 2, used for refusals, fails here in either case.
        EXPECT_EQ(r.status, rows.empty() ? 1 : 0);
        return rows;
    }
    // The paths found in catalog CAT.DIR with the selection args.
    std::vector<std::string> paths(std::vector<std::string> args) {
        std::vector<std::string> found;
        // Keeps the order of the output and any duplicates, so comparisons with paths() also test
        // sorting. at() throws on a record that is too short, which the test framework reports as
        // a failure.
        for (const auto& row : records("CAT.DIR", args)) found.push_back(row.at(1));
        return found;
    }
    // The directory's files and their bytes.
    std::map<std::string, std::string> files() const {
        // Two of these maps compare equal only if the same names hold the same bytes, so one
        // comparison notices a file that was added, removed or changed.
        std::map<std::string, std::string> m;
        for (const auto& e : fs::directory_iterator(dir_.path()))
            m[e.path().filename().string()] = read_file(e.path().string());
        return m;
    }

    TempDir dir_;
    std::string bytes_;
};

TEST_F(Krvfind, ListsEveryEntryAlignedWithItsVolumeAndFullPath) {
    const Outcome r = run({"-c", "CAT.DIR"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Path, size and comment columns are as wide as their widest value: 19 characters for
    // \DOS\UTIL\XCOPY.EXE, 10 for 4294967295 and 38 for the longest comment, with two spaces
    // between columns. Widths count characters, not UTF-8 bytes, or the lines with "É" and "╔═╗"
    // would shift. Empty columns at the end of a line leave no trailing spaces. Entries with a
    // path ending in a backslash are the .ID entries, which have no date.
    EXPECT_EQ(r.out,
              "GAMES1       \\                             0                       The games disk\n"
              "GAMES1       \\README.TXT                 120  2001-02-03 04:05:06  Read me first\n"
              "GAMES1       \\TEST1.BAS                   10  1990-01-01 00:00:00\n"
              "GAMES1       \\TEXT1.DOC                   11  1990-01-02 00:00:00\n"
              "GAMES1       \\TEST12.BAS                  12  1990-01-03 00:00:00\n"
              "GAMES1       \\DOOM.ZIP               2500000  1995-06-01 12:00:00                  "
              "                        GAME\n"
              "GAMES1       \\DOOM.ZIP\\DOOM.EXE       700000  1995-05-30 10:00:00\n"
              "GAMES1       \\DOOM.ZIP\\DOOM.WAD      1800000  1995-05-30 10:00:02  left half\n"
              "GAMES1       \\DOS\\                         0                       System files\n"
              "GAMES1       \\DOS\\COMMAND.COM          47845  1991-04-09 05:00:00\n"
              "GAMES1       \\DOS\\UTIL\\XCOPY.EXE       15820  1991-04-09 05:00:00                "
              "                          game\n"
              "GAMES2       \\BIG.ISO             4294967295  2020-12-31 23:59:58  Café ╔═╗ lait\n"
              "GAMES2       \\HUGE.IMG            3000000000  2015-05-05 05:05:04                  "
              "                        GAMES\n"
              "GAMES2       \\OLD.BAK                      5  2015-05-05 05:05:04\n"
              "A            \\README                      10  2003-03-03 03:03:02\n"
              "A            \\DOCS\\LETTER~1.DOC         5555  2010-10-10 10:10:10  Letter to the "
              "left bank, with \"quotes\"\n"
              "AB           \\ÉTÉ.TXT                      1  2004-04-04 04:04:04  naïve\n");
}

// Each option means what LISTMAKR's selection option of the same kind
// means.
TEST_F(Krvfind, SelectsAsListmakrsOptionsDo) {
    // Different options narrow the result together, while several patterns or several --text
    // values widen it. Results come in catalog order, not in the order of the arguments: "readme"
    // "*.com" finds COMMAND.COM first. Ranges include both ends, and K, M and G count in powers of
    // 1024: 1M-2M is 1048576 to 2097152, which takes DOOM.WAD (1800000) but neither DOOM.EXE
    // (700000) nor DOOM.ZIP (2500000).
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> found;
    } cases[] = {
        {{"*.BAS"}, {"\\TEST1.BAS", "\\TEST12.BAS"}},
        {{"t???1.*"}, {"\\TEST1.BAS", "\\TEXT1.DOC"}},
        {{"README"}, {"\\README"}},  // no dot: no extension
        {{"readme", "*.com"}, {"\\DOS\\COMMAND.COM", "\\README"}},
        {{"É*"}, {"\\ÉTÉ.TXT"}},
        {{"é*"}, {}},  // letters outside A to Z keep their case
        {{"--volume", "a"}, {"\\README", "\\DOCS\\LETTER~1.DOC"}},
        {{"--volume", "A*", "--no-members", "*.*"},
         {"\\README", "\\DOCS\\LETTER~1.DOC", "\\ÉTÉ.TXT"}},
        {{"--volume", "*2"}, {"\\BIG.ISO", "\\HUGE.IMG", "\\OLD.BAK"}},
        {{"--subdir", "\\dos"}, {"\\DOS\\", "\\DOS\\COMMAND.COM"}},
        {{"--subdir", "/DOS*"}, {"\\DOS\\", "\\DOS\\COMMAND.COM", "\\DOS\\UTIL\\XCOPY.EXE"}},
        {{"--comment", "*left"}, {"\\DOOM.ZIP\\DOOM.WAD", "\\DOCS\\LETTER~1.DOC"}},
        {{"--comment", "left half"}, {"\\DOOM.ZIP\\DOOM.WAD"}},
        {{"--comment", "*é"}, {"\\BIG.ISO"}},
        {{"--comment", "*É"}, {}},
        {{"--comment", "*", "--volume", "GAMES1"},
         {"\\", "\\README.TXT", "\\DOOM.ZIP\\DOOM.WAD", "\\DOS\\"}},
        {{"--comment", "", "--volume", "a*"}, {"\\README"}},  // empty: no comment
        {{"--category", "game"}, {"\\DOOM.ZIP", "\\DOS\\UTIL\\XCOPY.EXE"}},
        {{"--category", "game*"}, {"\\DOOM.ZIP", "\\DOS\\UTIL\\XCOPY.EXE", "\\HUGE.IMG"}},
        {{"--text", "doom"}, {"\\DOOM.ZIP", "\\DOOM.ZIP\\DOOM.EXE", "\\DOOM.ZIP\\DOOM.WAD"}},
        {{"--text", "quotes", "--text", "ïve"}, {"\\DOCS\\LETTER~1.DOC", "\\ÉTÉ.TXT"}},
        {{"--size", "2G-"}, {"\\BIG.ISO", "\\HUGE.IMG"}},
        {{"--size", "1M-2M"}, {"\\DOOM.ZIP\\DOOM.WAD"}},
        {{"--size", "10-11"}, {"\\TEST1.BAS", "\\TEXT1.DOC", "\\README"}},
        {{"--size", "-5", "*.*"}, {"\\", "\\DOS\\", "\\OLD.BAK", "\\ÉTÉ.TXT"}},
        {{"--size", "4294967295"}, {"\\BIG.ISO"}},
        {{"--date", "1990-01-02-1990-01-03"}, {"\\TEXT1.DOC", "\\TEST12.BAS"}},
        {{"--date", "2015-05-05"}, {"\\HUGE.IMG", "\\OLD.BAK"}},
        {{"--date", "2010-01-01-"},
         {"\\BIG.ISO", "\\HUGE.IMG", "\\OLD.BAK", "\\DOCS\\LETTER~1.DOC"}},
        {{"--archives"}, {"\\DOOM.ZIP", "\\DOOM.ZIP\\DOOM.EXE", "\\DOOM.ZIP\\DOOM.WAD"}},
        {{"--archives", "--no-members"}, {"\\DOOM.ZIP"}},
        {{"*.EXE", "--no-members"}, {"\\DOS\\UTIL\\XCOPY.EXE"}},
        {{"NOSUCH.*"}, {}},
    };
    // The arguments are joined into the failure message because all cases fail on the same line.
    // Each case also passes the checks in records(), so the cases with an empty list require exit
    // status 1.
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(paths(c.args), c.found) << shown;
    }
}

TEST_F(Krvfind, LeavesOutTheConfiguredExceptions) {
    // The exception list is a global of this process, shared with the fixture's make_config(). It
    // is set aside, replaced by *.BAK and HUGE.*, written to TEST.CNF and then put back, so that
    // later tests in the same process write their usual configuration. The temporary list may be
    // freed only after make_config() has used it.
    krv::spec_node* saved = krv::cfg_exception_list;
    krv::cfg_exception_list = nullptr;
    ASSERT_EQ(krv::spec_list_append(&krv::cfg_exception_list, "*", "BAK"), 0);
    ASSERT_EQ(krv::spec_list_append(&krv::cfg_exception_list, "HUGE", "*"), 0);
    make_config(dir_ / "TEST.CNF");
    krv::list_free(krv::cfg_exception_list);
    krv::cfg_exception_list = saved;
    // Configured exceptions have no effect unless --exceptions is given; the first search shows
    // all three files although two of them match the list.
    EXPECT_EQ(paths({"--volume", "GAMES2"}),
              (std::vector<std::string>{"\\BIG.ISO", "\\HUGE.IMG", "\\OLD.BAK"}));
    EXPECT_EQ(paths({"--volume", "GAMES2", "--exceptions"}), std::vector<std::string>{"\\BIG.ISO"});
}

TEST_F(Krvfind, SortsByListmakrsKeys) {
    // Disk name, subdirectory, then name; and size, largest first.
    EXPECT_EQ(paths({"--sort", "3,5,1", "--no-members", "--size", "1-"}),
              (std::vector<std::string>{
                  "\\README", "\\DOCS\\LETTER~1.DOC", "\\ÉTÉ.TXT", "\\DOOM.ZIP", "\\README.TXT",
                  "\\TEST1.BAS", "\\TEST12.BAS", "\\TEXT1.DOC", "\\DOS\\COMMAND.COM",
                  "\\DOS\\UTIL\\XCOPY.EXE", "\\BIG.ISO", "\\HUGE.IMG", "\\OLD.BAK"}));
    // The minus sign reverses key 6, the size. The two largest sizes do not fit a signed 32-bit
    // number, so a signed comparison would take 4294967295 for -1 and put BIG.ISO last instead of
    // first.
    EXPECT_EQ(paths({"--sort=-6", "--size", "1M-"}),
              (std::vector<std::string>{"\\BIG.ISO", "\\HUGE.IMG", "\\DOOM.ZIP",
                                        "\\DOOM.ZIP\\DOOM.WAD"}));
    // An archive directly before its own members, with the keys 10, 11, 1.
    EXPECT_EQ(
        paths({"--sort", "10,11,1", "DOOM.*"}),
        (std::vector<std::string>{"\\DOOM.ZIP", "\\DOOM.ZIP\\DOOM.EXE", "\\DOOM.ZIP\\DOOM.WAD"}));
}

TEST_F(Krvfind, WritesCsvAndJsonForScripts) {
    // Only the second comment contains a comma and quotes, so only that field is quoted. Both
    // records end in a comma because their category is empty.
    Outcome r = run({"-c", "CAT.DIR", "--csv", "--text", "left"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "volume,path,size,date,time,comment,category\r\n"
              "GAMES1,\\DOOM.ZIP\\DOOM.WAD,1800000,1995-05-30,10:00:02,left half,\r\n"
              "A,\\DOCS\\LETTER~1.DOC,5555,2010-10-10,10:10:10,"
              "\"Letter to the left bank, with \"\"quotes\"\"\",\r\n");
    // An .ID entry's zero date is no date.
    r = run({"-c", "CAT.DIR", "--csv", "--comment", "system*"});
    EXPECT_EQ(r.out,
              "volume,path,size,date,time,comment,category\r\n"
              "GAMES1,\\DOS\\,0,,,System files,\r\n");
    // In JSON a missing date, time or category is null, while the size stays a number even when it
    // is 0. Each entry is one object on a line of its own.
    r = run({"-c", "CAT.DIR", "--json", "--comment", "system*"});
    EXPECT_EQ(r.out,
              "{\"volume\":\"GAMES1\",\"path\":\"\\\\DOS\\\\\",\"size\":0,\"date\":null,"
              "\"time\":null,\"comment\":\"System files\",\"category\":null}\n");
    // "zip" finds the archive but not its members, though their full paths contain DOOM.ZIP: a
    // member is searched by its own name and comment. "Café" must be converted from UTF-8 to match
    // the catalog's code page 437 text.
    r = run({"-c", "CAT.DIR", "--json", "--text", "quotes", "--text", "Café", "--text", "zip"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out,
        "{\"volume\":\"GAMES1\",\"path\":\"\\\\DOOM.ZIP\",\"size\":2500000,"
        "\"date\":\"1995-06-01\",\"time\":\"12:00:00\",\"comment\":null,\"category\":\"GAME\"}\n"
        "{\"volume\":\"GAMES2\",\"path\":\"\\\\BIG.ISO\",\"size\":4294967295,"
        "\"date\":\"2020-12-31\",\"time\":\"23:59:58\",\"comment\":\"Café ╔═╗ lait\","
        "\"category\":null}\n"
        "{\"volume\":\"A\",\"path\":\"\\\\DOCS\\\\LETTER~1.DOC\",\"size\":5555,"
        "\"date\":\"2010-10-10\",\"time\":\"10:10:10\","
        "\"comment\":\"Letter to the left bank, with \\\"quotes\\\"\",\"category\":null}\n");
}

// Packed dates and times that name no day or no moment are left out; the
// others come out as they are.
TEST_F(Krvfind, ShowsOnlyDatesAndTimesThatExist) {
    // The bare numbers are packed DOS values, which the description accepts unchecked: a date is
    // (year - 1980) * 512 + month * 32 + day, so 9726 = 18 * 512 + 15 * 32 + 30. A time is hour *
    // 2048 + minute * 32 + seconds / 2, so 49152 is hour 24 and 31 is second 62. 2100 is no leap
    // year, unlike 2000, and 2107 is the last year that seven bits can hold.
    make_catalog(dir_ / "DATES.DIR",
                 "disk V\n"
                 "  file MONTH15.A 1 9726 0\n"  // 1998-15-30
                 "  file FEB30.A 1 10846 0\n"   // 2001-02-30
                 "  file FEB29.A 1 2000-02-29 23:59:58\n"
                 "  file FEB29.B 1 61533 0\n"            // 2100-02-29
                 "  file HOUR24.A 1 2001-01-01 49152\n"  // 24:00:00
                 "  file SEC62.A 1 2001-01-01 31\n"      // 00:00:62
                 "  file LAST.A 1 2107-12-31 23:59:58\n");
    Outcome r = run({"-c", "DATES.DIR", "--csv"});
    // A bad date takes the time with it: MONTH15.A has the valid time 0 but shows neither. A bad
    // time leaves the date standing, as for HOUR24.A.
    EXPECT_EQ(r.out,
              "volume,path,size,date,time,comment,category\r\n"
              "V,\\MONTH15.A,1,,,,\r\n"
              "V,\\FEB30.A,1,,,,\r\n"
              "V,\\FEB29.A,1,2000-02-29,23:59:58,,\r\n"
              "V,\\FEB29.B,1,,,,\r\n"
              "V,\\HOUR24.A,1,2001-01-01,,,\r\n"
              "V,\\SEC62.A,1,2001-01-01,,,\r\n"
              "V,\\LAST.A,1,2107-12-31,23:59:58,,\r\n");
    r = run({"-c", "DATES.DIR", "--json", "HOUR24.A"});
    EXPECT_EQ(r.out,
              "{\"volume\":\"V\",\"path\":\"\\\\HOUR24.A\",\"size\":1,\"date\":\"2001-01-01\","
              "\"time\":null,\"comment\":null,\"category\":null}\n");
    // The listing drops an impossible date completely, so those lines end right after the size.
    r = run({"-c", "DATES.DIR", "FEB*"});
    EXPECT_EQ(r.out,
              "V            \\FEB30.A  1\n"
              "V            \\FEB29.A  1  2000-02-29 23:59:58\n"
              "V            \\FEB29.B  1\n");
}

// Control bytes of a catalog's texts come out as their glyphs: no text can
// command the terminal or break a record.
TEST_F(Krvfind, ShowsControlBytesAsTheirGlyphs) {
    // The doubled backslashes leave the escapes for the description's own parser, which turns them
    // into the bytes 0x1B, 0x07 and 0x09. Their code page 437 glyphs are ←, • and ○.
    make_catalog(dir_ / "CTL.DIR",
                 "disk \"X\\x1b\"\n  file A.B 1 2001-01-01 00:00:00 "
                 "comment=\"bell\\x07 esc\\x1b[2J tab\\t\"\n");
    const Outcome text = run({"-c", "CTL.DIR"});
    // A glyph counts as one column although it takes three bytes in UTF-8, so "X←" is followed by
    // eleven spaces, bringing the path to the same column as with other labels.
    EXPECT_EQ(text.out, "X←           \\A.B  1  2001-01-01 00:00:00  bell• esc←[2J tab○\n");
    const Outcome json = run({"-c", "CTL.DIR", "--json"});
    EXPECT_NE(json.out.find("\"comment\":\"bell• esc←[2J tab○\""), std::string::npos) << json.out;
}

// A catalog's name comes out as UTF-8 (a byte that is not UTF-8 as its
// code page 437 glyph, as the name is opened) with its control characters
// escaped in JSON and "?" elsewhere; so do the entries the loader's
// messages name.
TEST_F(Krvfind, NamesCatalogsAndEntriesAsText) {
    // The file is stored with "é" as the UTF-8 bytes C3 A9 but asked for below with the single
    // byte 0x82, so the search succeeds only if the name is converted before it is opened.
    make_catalog(dir_ / "C\x01\xC3\xA9.DIR", "disk V\n  file A.B 1 2001-01-01 00:00:00\n");
    const std::string given = "C\x01\x82.DIR";  // 0x82: "é" in code page 437
    // CAT.DIR has no A.B; it is there because the catalog's name is shown only when more than one
    // is searched.
    Outcome r = run({"-c", given, "-c", "CAT.DIR", "--json", "A.B"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"catalog\":\"C\\u0001\xC3\xA9.DIR\",\"volume\":\"V\",\"path\":\"\\\\A.B\","
              "\"size\":1,\"date\":\"2001-01-01\",\"time\":\"00:00:00\",\"comment\":null,"
              "\"category\":null}\n");
    r = run({"-c", given, "-c", "CAT.DIR", "--csv", "A.B"});
    EXPECT_EQ(r.out,
              "catalog,volume,path,size,date,time,comment,category\r\n"
              "C?\xC3\xA9.DIR,V,\\A.B,1,2001-01-01,00:00:00,,\r\n");
    r = run({"-c", given, "-c", "CAT.DIR", "--count", "A.B"});
    EXPECT_EQ(r.out, "C?\xC3\xA9.DIR:1\nCAT.DIR:0\n");
    r = run({"-c", given, "-c", "CAT.DIR", "A.B"});
    EXPECT_EQ(r.out, "C?\xC3\xA9.DIR  V            \\A.B  1  2001-01-01 00:00:00\n");

    // Cut inside its second file: the message names both files and the
    // volume "X" ESC "[2J" whose label is code page 437.
    const std::string bytes =
        make_catalog(dir_ / "CTL.DIR",
                     "disk \"X\\x1b[2J\\x82\"\n  file A.B 1 2001-01-01 00:00:00\n"
                     "  file C.D 1 2001-01-01 00:00:00\n");
    // Losing three bytes leaves the record of C.D incomplete, so A.B is the last good entry and
    // the one the message must name. In the message the label's ESC becomes "?", not the arrow
    // glyph used in results, and its 0x82 becomes "é".
    write_file(dir_ / "CTL.DIR", bytes.substr(0, bytes.size() - 3));
    r = run({"-c", "CTL.DIR"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Last good, first bad: A.B on X?[2J\xC3\xA9"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

TEST_F(Krvfind, NamesTheCatalogOfEachResultWhenThereAreSeveral) {
    // Forty volumes of a second catalog.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "disk VOL" + std::to_string(i) + "\n  file F" + std::to_string(i) +
                ".TXT 1 2001-01-01 00:00:00\n";
    make_catalog(dir_ / "MANY.DIR", many);
    Outcome r = run({"-c", "CAT.DIR", "-c", "MANY.DIR", "--count", "*.TXT"});
    EXPECT_EQ(r.status, 0);
    // With several catalogs each gets its own count line, even a count of 0. Here CAT.DIR
    // contributes README.TXT and ÉTÉ.TXT.
    EXPECT_EQ(r.out, "CAT.DIR:2\nMANY.DIR:40\n");
    r = run({"-c", "CAT.DIR", "-c", "MANY.DIR", "--volume", "vol39"});
    EXPECT_EQ(r.out, "MANY.DIR  VOL39        \\F39.TXT  1  2001-01-01 00:00:00\n");
    r = run({"-c", "CAT.DIR", "-c", "MANY.DIR", "--csv", "--volume", "*7"});
    EXPECT_EQ(r.out,
              "catalog,volume,path,size,date,time,comment,category\r\n"
              "MANY.DIR,VOL7,\\F7.TXT,1,2001-01-01,00:00:00,,\r\n"
              "MANY.DIR,VOL17,\\F17.TXT,1,2001-01-01,00:00:00,,\r\n"
              "MANY.DIR,VOL27,\\F27.TXT,1,2001-01-01,00:00:00,,\r\n"
              "MANY.DIR,VOL37,\\F37.TXT,1,2001-01-01,00:00:00,,\r\n");
    // A single catalog's count has no name before it, and a count of 0 is still printed although
    // the status is 1.
    r = run({"-c", "CAT.DIR", "--count", "NOSUCH"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0\n");
}

TEST_F(Krvfind, SearchesTheDefaultCatalogAsTheOtherProgramsFindIt) {
    make_catalog(dir_ / "KORVINAL.DIR", "disk HOME\n  file HERE.TXT 1 2001-01-01 00:00:00\n");
    EXPECT_EQ(run({"--count"}).out, "1\n");
    // KRVIDIR wins over the KORVINAL.DIR that lies in the directory. The 17 entries of the sample
    // catalog include its two .ID entries and two archive members; adding an entry to kCatalog
    // changes this number here and in the tests below.
    EXPECT_EQ(run({"--count"}, {"KRVIDIR=" + (dir_ / "CAT.DIR")}).out, "17\n");
}

// A catalog of 65535 files, the most there can be, with no configured
// limit in the way.
TEST_F(Krvfind, SearchesTheLargestCatalog) {
    std::string desc = "disk FULL\n";
    // Each file's size equals its number, 0 to 65534, so a size range picks out known files:
    // "65530-" leaves the five from 65530 to 65534. Their CSV lines are equally long, which is why
    // comparing the total length is enough.
    for (int i = 0; i < 65535; ++i)
        desc +=
            "file F" + std::to_string(i) + ".TXT " + std::to_string(i) + " 2001-01-01 00:00:00\n";
    make_catalog(dir_ / "FULL.DIR", desc);
    EXPECT_EQ(run({"-c", "FULL.DIR", "--count"}).out, "65535\n");
    EXPECT_EQ(run({"-c", "FULL.DIR", "--size", "65530-", "--csv"}).out.size(),
              std::string("volume,path,size,date,time,comment,category\r\n").size() +
                  5 * std::string("FULL,\\F65530.TXT,65530,2001-01-01,00:00:00,,\r\n").size());
}

// Every damaged catalog: the loader's message, status 2, nothing on
// standard output and every file of the directory as it was.
TEST_F(Krvfind, RefusesDamagedCatalogsAndWritesNothing) {
    std::vector<std::pair<std::string, std::string>> bad;  // bytes, message
    // The cuts run from an empty file, through the signature line and the bytes soon after it, to
    // a file that lacks only its last byte.
    for (size_t n :
         {size_t{0}, size_t{5}, size_t{20}, size_t{40}, bytes_.size() / 2, bytes_.size() - 1})
        bad.push_back({bytes_.substr(0, n), "krvfind: Error reading database"});
    // Replaces the first 14 bytes, the two text lines of name and version, with lines of equal
    // length that differ in one letter, so the signature alone decides the message. The random
    // bytes two lines below follow a correct signature and must get past this check to fail later.
    bad.push_back({"KORVINAM\n5.05\n" + bytes_.substr(14), "is not a KORVINAL database!"});
    bad.push_back({random_bytes(7, 3000), "is not a KORVINAL database!"});
    bad.push_back({"KORVINAL\n5.05\n" + random_bytes(9, 3000), "krvfind: Error reading database"});
    // Header counts larger than the records that follow.
    bad.push_back({catalog(std::string("header files=60000\n") + kCatalog),
                   "krvfind: Error reading database"});
    for (const auto& [bytes, message] : bad) {
        write_file(dir_ / "BAD.DIR", bytes);
        const auto before = files();
        // The second command line puts a good catalog first. Empty output then shows that no
        // result is written until every catalog has been loaded, so a script never receives part
        // of an answer.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"-c", "BAD.DIR"},
              std::vector<std::string>{"-c", "CAT.DIR", "-c", "BAD.DIR", "--csv"}}) {
            const Outcome r = run(args);
            EXPECT_EQ(r.status, 2) << bytes.size();
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
            EXPECT_EQ(files(), before);
        }
    }
    const Outcome r = run({"-c", "MISSING.DIR"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "krvfind: File MISSING.DIR not found\n");
    EXPECT_EQ(run({"-c", "."}).status, 2);
}

// Trailing bytes behind the last record are never read.
TEST_F(Krvfind, ReadsACatalogWithBytesBehindItsRecords) {
    // The same 17 entries must be found, so the end of the records has to come from the catalog's
    // contents and not from the file's size.
    write_file(dir_ / "LONG.DIR", bytes_ + random_bytes(3, 100000));
    EXPECT_EQ(run({"-c", "LONG.DIR", "--count"}).out, "17\n");
}

// A damaged configuration found by the default names is reported and
// what could be read of it is used; one that --config names must be read.
TEST_F(Krvfind, WarnsOfADamagedConfigurationAndSearchesOn) {
    const std::string good = read_file(dir_ / "TEST.CNF");
    for (const std::string& bytes : {std::string(), good.substr(0, good.size() / 2),
                                     random_bytes(5, 500), good + random_bytes(6, 100000)}) {
        write_file(dir_ / "TEST.CNF", bytes);
        Outcome r = run({"-c", "CAT.DIR", "--count"});
        EXPECT_EQ(r.out, "17\n");
        // A message is required only for files shorter than the good one. The copy with extra
        // bytes at its end is left out of this check, since its complete beginning can still be
        // read.
        if (bytes.size() < good.size())
            EXPECT_EQ(r.err.find("krvfind: error reading configuration file"), 0u) << r.err;
        EXPECT_EQ(read_file(dir_ / "TEST.CNF"), bytes);
        // TEST.CNF can still be found through KRVICNF here, yet a missing file named by --config
        // ends the run instead of falling back to it.
        r = run({"-c", "CAT.DIR", "--config", dir_ / "NONE.CNF"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
    std::remove((dir_ / "TEST.CNF").c_str());
    const Outcome r = run({"-c", "CAT.DIR", "--count"});
    EXPECT_EQ(r.out, "17\n");
    EXPECT_NE(r.err.find("not found; using the defaults"), std::string::npos) << r.err;
}

// The long names krvindex keeps in the comments of files (and archive
// members) that had to get a made 8.3 name are found by the text options.
TEST_F(Krvfind, FindsTheLongNamesKrvindexKeepsInComments) {
    using namespace krvindex_test;
    const std::string tree = dir_ / "tree";
    make_file(tree + "/Holiday photos 2019.jpeg", 3);
    make_file(tree + "/notes.txt", 1);
    make_file(tree + "/Trip/Summer holiday plan.doc", 2);
    write_file(tree + "/pack.zip",
               zip_bytes({{"Holiday video script.txt", "abcd", dos_date(2000, 1, 2),
                           dos_time(3, 4, 6), "", false},
                          {"list.txt", "z", dos_date(2000, 1, 2), dos_time(3, 4, 6), "", false}},
                         ""));
    // krvindex with its own configuration: ZIP members and .ID entries.
    TempDir indexing;
    // The index goes into the fixture's directory, where run() finds it as IDX.DIR, while krvindex
    // works in a directory of its own and so leaves TEST.CNF alone. The label TRIPS is what the
    // --volume search below matches.
    const Outcome indexed = krvindex(
        indexing, {"--long-names-as-comments", "-q", "-l", "TRIPS", dir_ / "IDX.DIR", tree});
    ASSERT_EQ(indexed.status, 0) << indexed.err;

    // Path and comment of each entry found.
    auto found = [&](std::vector<std::string> args) {
        // A set makes the comparison independent of the order in which krvindex stored the files.
        // An entry without a comment leaves a space at the end, as in "\NOTES.TXT ".
        std::set<std::string> lines;
        for (const auto& row : records("IDX.DIR", args)) lines.insert(row.at(1) + " " + row.at(5));
        return lines;
    };
    // The made names stop at HOLIDA~1, before the "y", so "holiday" can match only through the
    // comments. notes.txt and list.txt fit the 8.3 form and get no comment.
    EXPECT_EQ(found({"--text", "holiday"}),
              (std::set<std::string>{"\\HOLIDA~1.JPE Holiday photos 2019.jpeg",
                                     "\\PACK.ZIP\\HOLIDA~1.TXT Holiday video script.txt",
                                     "\\Trip\\SUMMER~1.DOC Summer holiday plan.doc"}));
    EXPECT_EQ(found({"--comment", "*PHOTOS", "--volume", "trips"}),
              (std::set<std::string>{"\\HOLIDA~1.JPE Holiday photos 2019.jpeg"}));
    EXPECT_EQ(found({"--text", "LIST", "--archives"}),
              (std::set<std::string>{"\\PACK.ZIP\\LIST.TXT "}));
    EXPECT_EQ(found({"--text", "notes"}), (std::set<std::string>{"\\NOTES.TXT "}));
}

TEST_F(Krvfind, RefusesBadCommandLines) {
    // Several values lie just outside a limit: 4294967296 is one more than a 32-bit size can hold,
    // 1979-12-31 is the day before the first DOS date, LONGFILENAME exceeds eight characters and
    // LONG exceeds three. 日本 has no characters in code page 437. Others are valid options that
    // exclude each other, come twice or lack their value.
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"-x"},
        {"--size", "5X"},
        {"--size", "4294967296"},
        {"--size", "5G"},
        {"--size", "-"},
        {"--date", "2001-13-01"},
        {"--date", "1979-12-31"},
        {"--date", "2001-1-1-x"},
        {"--sort", "1,1"},
        {"--sort", "12"},
        {"--sort", "x"},
        {"--csv", "--json"},
        {"--count", "--csv"},
        {"--volume"},
        {"--volume", ""},
        {"--comment", "a", "--comment", "b"},
        {"日本.TXT"},
        {"LONGFILENAME"},
        {"A.LONG"},
        {"--config", "NONE.CNF"},
        {"--help=yes"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> full = args;
        // A good catalog is always named, so that status 2 can come only from the arguments under
        // test and not from a missing default catalog.
        full.insert(full.begin(), {"-c", "CAT.DIR"});
        const Outcome r = run(full);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.err.rfind("krvfind: ", 0), 0u) << r.err;
    }
}

TEST_F(Krvfind, AnswersHelpAndVersion) {
    Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Only the first line of the help is compared, so the text on the options can change without
    // breaking this test; the version output must match completely.
    EXPECT_EQ(r.out.rfind("Usage: krvfind [OPTION]... [PATTERN]...\n", 0), 0u);
    r = run({"-V"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "krvfind 5.05\n");
}

}  // namespace
