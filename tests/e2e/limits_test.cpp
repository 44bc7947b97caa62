// Limits of the format and of the screen, through the programs: a catalog
// of 65535 files loads in LISTMAKR and NOTELOAD and goes through the
// stream utilities (or is refused where a result would not fit its
// counts); the longest texts and both label forms come back from a save
// byte for byte; header counts that do not match the records give the
// documented messages; and screen sizes from the configuration that the
// terminal cannot show do not bring down the screen layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "reliability_fixtures.h"

namespace {

using e2e::Millis;
using e2e::Pty;
using reliability_test::TempDir;
namespace key = e2e::key;

const std::string kBin = KRV_BIN_DIR;

// Configuration with tables for the largest catalog the format holds.
void full_size_tables() {
    krv::cfg_max_files = 65535;
    krv::cfg_max_subdirs = 100;
    krv::cfg_max_disks = 100;
}

// Quits LISTMAKR from its main menu.
void quit_listmakr(Pty& t) {
    t.type("\x11");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.modes().normal());
}

TEST(Limits, CatalogOf65535Files) {
    TempDir dir;
    const std::string big = reliability_test::big_catalog(65535);
    stream_test::write_file(dir / "BIG.DIR", big);
    stream_test::write_file(dir / "NOTES.TXT", reliability_test::kComments);
    reliability_test::write_config(dir / "TEST.CNF", full_size_tables);
    const std::vector<std::string> env = {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR"};
    {
        // LISTMAKR loads it whole.
        Pty t;
        ASSERT_TRUE(t.start({kBin + "/listmakr", "TEST.CNF", "BIG.DIR"}, env, dir.path()));
        ASSERT_TRUE(t.wait_for("Listmakr Main Menu"));
        t.type("d");
        EXPECT_TRUE(t.wait_for("65535  files          (65535 max)"));
        quit_listmakr(t);
    }
    {
        // NOTELOAD loads it and saves it back byte for byte.
        ASSERT_TRUE(reliability_test::import_and_save(dir, dir / "TEST.CNF", dir / "BIG.DIR"));
        EXPECT_EQ(stream_test::read_file(dir / "BIG.DIR"), big);
        EXPECT_EQ(stream_test::read_file(dir / "BIG.BAK"), big);
    }
    {
        // STUBFILL would need more than 65535 entries: a write error, and
        // status 1.
        Pty t;
        ASSERT_TRUE(t.start({kBin + "/stubfill", "TEST.CNF", "BIG.DIR"}, env, dir.path()));
        ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
        t.type(key::Enter);
        ASSERT_TRUE(t.wait_for("Error writing output file"));
        t.type(" ");
        EXPECT_EQ(t.wait_exit(), 1);
    }
    {
        // JOINER refuses a merge whose file count would not fit, before
        // writing anything.
        Pty t;
        ASSERT_TRUE(
            t.start({kBin + "/joiner", "TEST.CNF", "BIG.DIR", "BIG.DIR", "JOINED.DIR", "-", "-"},
                    env, dir.path()));
        ASSERT_TRUE(t.wait_for("131070 files, mor"));  // the line wraps there
        t.type(" ");
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_FALSE(stream_test::exists(dir / "JOINED.DIR"));
    }
    {
        // HALVER splits it: the second output gets the last disk.
        Pty t;
        ASSERT_TRUE(t.start({kBin + "/halver", "TEST.CNF", "BIG.DIR", "H1.DIR", "H2.DIR"}, env,
                            dir.path()));
        for (const char* p : {"Enter/edit input database file name or ESC:",
                              "Enter/edit name for output database number 1:",
                              "Enter/edit name for output database number 2:"}) {
            ASSERT_TRUE(t.wait_for(p));
            t.type(key::Enter);
        }
        ASSERT_TRUE(t.wait_for("space - toggle mark"));
        t.type(std::string(key::CtrlEnd) + " w");
        ASSERT_TRUE(t.wait_for("** Done **"));
        EXPECT_EQ(t.wait_exit(), 0);
        krvcat::Catalog a, b;
        std::string error;
        ASSERT_TRUE(krvcat::read_catalog_bytes(stream_test::read_file(dir / "H1.DIR"), &a, &error))
            << error;
        ASSERT_TRUE(krvcat::read_catalog_bytes(stream_test::read_file(dir / "H2.DIR"), &b, &error))
            << error;
        EXPECT_EQ(a.files.size() + b.files.size(), 65535u);
        // The last cell shows DISK_9, the last label in byte order.
        EXPECT_EQ(b.files.size(), 1000u);
        ASSERT_EQ(b.disks.size(), 1u);
        EXPECT_EQ(b.disks[0].label, "DISK_9     ");
    }
    EXPECT_EQ(stream_test::read_file(dir / "BIG.DIR"), big);
}

// 254-character texts everywhere a text stands, an 11-character label
// (no terminator) and a shorter one (line feed), a release-1 catalog.
const std::string kLongest = [] {
    const std::string t254(254, 'x');
    return "disk ELEVEN_CHAR\n"
           "  id comment=" +
           t254 + " category=" + t254 +
           "\n"
           "  dir \\" +
           std::string(253, 'D') +
           "\n"
           "    file LONG.TXT 1 1990-01-01 00:00:00 comment=" +
           t254 + " category=" + t254 +
           "\n"
           "disk SHORT lf\n"
           "  file SHORT.TXT 2 1990-01-01 00:00:00\n";
}();

TEST(Limits, LongestTextsAndBothLabelFormsSurviveASave) {
    TempDir dir;
    const std::string cat = stream_test::make_catalog(dir / "KORVINAL.DIR", kLongest);
    stream_test::write_file(dir / "NOTES.TXT", reliability_test::kComments);
    reliability_test::write_config(dir / "TEST.CNF");
    ASSERT_TRUE(reliability_test::import_and_save(dir, dir / "TEST.CNF", dir / "KORVINAL.DIR"));
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), cat);
}

// Header counts that claim more records than the file holds are read
// errors with the numbers of the entries reached; fewer are read as far
// as they count.
TEST(Limits, HeaderCountsThatDoNotMatchTheRecords) {
    const char* const body =
        "disk ONE\n  file A.TXT 1 1990-01-01 0\n  file B.TXT 2 1990-01-01 0\n"
        "disk TWO\n  file C.TXT 3 1990-01-01 0\n";
    struct Case {
        const char* header;
        const char* listmakr;  // what LISTMAKR shows
        const char* stubfill;
    } cases[] = {
        {"header files=5\n", "Error reading database, nv, ns, nf = 1, 0, 3.",
         "Error reading input file"},
        {"header files=1\n", "         1  files", "** Done **"},
        {"header files=0\n", "         0  files", "** Done **"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string cat =
            stream_test::make_catalog(dir / "KORVINAL.DIR", std::string(c.header) + body);
        reliability_test::write_config(dir / "TEST.CNF");
        const std::vector<std::string> env = {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR"};
        {
            Pty t;
            ASSERT_TRUE(t.start({kBin + "/listmakr", "TEST.CNF", "KORVINAL.DIR"}, env, dir.path()));
            if (std::string(c.listmakr).find("Error") == 0) {
                EXPECT_TRUE(t.wait_for(c.listmakr)) << c.header;
                t.type(" ");
                EXPECT_TRUE(t.wait_for("Last good, first bad: C.TXT on TWO")) << c.header;
                t.type(" ");
                ASSERT_TRUE(t.wait_for("Listmakr Main Menu")) << c.header;
            } else {
                ASSERT_TRUE(t.wait_for("Listmakr Main Menu")) << c.header;
                t.type("d");
                EXPECT_TRUE(t.wait_for(c.listmakr)) << c.header;
            }
            quit_listmakr(t);
        }
        {
            Pty t;
            ASSERT_TRUE(t.start({kBin + "/stubfill", "TEST.CNF", "KORVINAL.DIR"}, env, dir.path()));
            ASSERT_TRUE(t.wait_for("Enter/edit output database file name or ESC:"));
            t.type(key::Enter);
            EXPECT_TRUE(t.wait_for(c.stubfill)) << c.header;
            t.type(" ");
            EXPECT_NE(t.wait_exit(), -1);
        }
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), cat);
    }
}

// Puts rows and cols into the screen size words of a configuration file
// written with 25 and 80 (this process's screen layer must not take them:
// the writer reports through it).
void set_screen_words(const std::string& path, uint16_t rows, uint16_t cols) {
    std::string b = stream_test::read_file(path);
    const std::string written("V\x19\x00V\x50\x00", 6);
    const size_t at = b.find(written);
    ASSERT_NE(at, std::string::npos) << path;
    ASSERT_EQ(b.find(written, at + 1), std::string::npos) << path;
    b[at + 1] = static_cast<char>(rows & 0xFF);
    b[at + 2] = static_cast<char>(rows >> 8);
    b[at + 4] = static_cast<char>(cols & 0xFF);
    b[at + 5] = static_cast<char>(cols >> 8);
    stream_test::write_file(path, b);
}

// Screen sizes in the configuration that an 80 x 25 terminal cannot show,
// in method 0 and a direct method: LISTMAKR and HALVER come up, take
// keys and end with the terminal as it was.
TEST(Limits, ConfiguredScreenSizesTheTerminalCannotShow) {
    struct Size {
        uint16_t rows, cols;
    } sizes[] = {{200, 250}, {0, 0}, {255, 255}, {2, 10}, {25, 1000}};
    struct Job {
        Size size;
        uint16_t method;
        std::unique_ptr<TempDir> dir;
    };
    std::vector<Job> jobs;
    for (const Size& s : sizes) {
        for (uint16_t method : {krv::METHOD_DOS, krv::METHOD_VGA}) {
            Job j{s, method, std::make_unique<TempDir>()};
            stream_test::make_catalog(*j.dir / "KORVINAL.DIR",
                                      "disk ONE\n  file A.TXT 1 1990-01-01 0\n");
            reliability_test::write_config(*j.dir / "TEST.CNF", [&] { krv::cur_method = method; });
            set_screen_words(*j.dir / "TEST.CNF", s.rows, s.cols);
            jobs.push_back(std::move(j));
        }
    }
    std::vector<std::thread> runs;
    for (const Job& j : jobs) {
        runs.emplace_back([&j] {
            const TempDir& dir = *j.dir;
            const std::string what = std::to_string(j.size.rows) + " x " +
                                     std::to_string(j.size.cols) + ", method " +
                                     std::to_string(j.method);
            const std::vector<std::string> env = {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR"};
            {
                Pty t;
                ASSERT_TRUE(
                    t.start({kBin + "/listmakr", "TEST.CNF", "KORVINAL.DIR"}, env, dir.path()));
                // The menu may lie outside the terminal: the start-up pause
                // and the load are waited out instead of its title.
                t.settle(Millis(3500));
                ASSERT_TRUE(t.running()) << what;
                t.type(std::string(key::Down) + key::Down + "d");
                t.settle(Millis(300));
                t.type(std::string(key::Esc));
                t.settle(Millis(200));
                t.type("\x11");
                EXPECT_EQ(t.wait_exit(), 0) << what;
                EXPECT_EQ(t.modes(), t.initial_modes()) << what;
            }
            {
                Pty t;
                ASSERT_TRUE(
                    t.start({kBin + "/halver", "TEST.CNF", "KORVINAL.DIR", "H1.DIR", "H2.DIR"}, env,
                            dir.path()));
                // The input name and both output names as offered, blind:
                // the prompts may lie outside the terminal too.
                t.settle(Millis(3500));
                for (int i = 0; i < 3; ++i) {
                    t.type(key::Enter);
                    t.settle(Millis(400));
                }
                t.type(std::string(key::Down) + key::PgDn + key::CtrlEnd + " w");
                EXPECT_EQ(t.wait_exit(), 0) << what;
                EXPECT_EQ(t.modes(), t.initial_modes()) << what;
            }
        });
    }
    for (std::thread& r : runs) r.join();
}

}  // namespace
