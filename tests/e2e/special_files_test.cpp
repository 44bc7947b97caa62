// Special files: a database name that is a directory, a pipe or a device
// is refused by the saver before anything is renamed or erased; and every
// reader given a pipe without a writer, a directory or an endless device
// in place of its file reports it and goes on instead of hanging.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "reliability_fixtures.h"

namespace {

using e2e::Millis;
using e2e::Pty;
using reliability_test::TempDir;
namespace fs = std::filesystem;
namespace key = e2e::key;

using Steps = std::vector<std::pair<std::string, std::string>>;

const std::string kBin = KRV_BIN_DIR;

bool make_special(const std::string& path, const std::string& kind) {
    if (kind == "directory") return fs::create_directory(path);
    if (kind == "pipe") return std::system(("mkfifo '" + path + "'").c_str()) == 0;
    // A device node of our own (the null device): only root can make one.
    return std::system(("mknod '" + path + "' c 1 3 2>/dev/null").c_str()) == 0;
}

fs::file_type type_of(const std::string& path) { return fs::symlink_status(path).type(); }

struct Folder {
    std::unique_ptr<TempDir> dir;
    std::string catalog;
};

// The sample catalog, a configuration and the comment file; before any
// thread starts (the configuration writer works on this process's values).
Folder prepare() {
    Folder s{std::make_unique<TempDir>(), ""};
    s.catalog = stream_test::read_file(std::string(KRV_SOURCE_DIR) + "/examples/KORVINAL.DIR");
    stream_test::write_file(*s.dir / "KORVINAL.DIR", s.catalog);
    stream_test::write_file(*s.dir / "NOTES.TXT", reliability_test::kComments);
    stream_test::write_file(
        *s.dir / "KRVPRINT.DEF",
        stream_test::read_file(std::string(KRV_SOURCE_DIR) + "/examples/KRVPRINT.DEF"));
    reliability_test::write_config(*s.dir / "TEST.CNF");
    return s;
}

TEST(SpecialFiles, SaverRefusesThemBeforeAnythingMoves) {
    const char* const kinds[] = {"directory", "pipe", "device"};
    std::vector<Folder> setups;
    for (const char* kind : kinds) {
        setups.push_back(prepare());
        const std::string target = *setups.back().dir / "OUT.DIR";
        if (!make_special(target, kind)) {
            if (std::string(kind) == "device") {
                setups.pop_back();  // not root: no device node of our own
                continue;
            }
            FAIL() << "cannot make a " << kind;
        }
        // A backup beside it, which must not be erased either.
        stream_test::write_file(*setups.back().dir / "OUT.BAK", "older backup");
    }
    std::vector<std::thread> runs;
    for (Folder& s : setups) {
        runs.emplace_back([&s] {
            const TempDir& dir = *s.dir;
            const std::string target = dir / "OUT.DIR";
            const fs::file_type before = type_of(target);
            Pty t;
            ASSERT_TRUE(reliability_test::start_noteload(t, dir, dir / "TEST.CNF",
                                                         dir / "KORVINAL.DIR", "NOTES.TXT"));
            ASSERT_TRUE(reliability_test::import_pass(t));
            t.type(std::string(key::CtrlEnd) + target + key::Enter);
            EXPECT_TRUE(t.wait_for("is not a regular file, database not saved")) << target;
            t.type(" ");
            EXPECT_NE(t.wait_exit(), -1);
            EXPECT_EQ(type_of(target), before) << target;
            EXPECT_EQ(stream_test::read_file(dir / "OUT.BAK"), "older backup");
            EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), s.catalog);
            EXPECT_TRUE(t.modes().normal());
        });
    }
    for (std::thread& r : runs) r.join();
}

// A reader given a special file: the program, the name that is replaced
// by the special file ({x}), the steps up to the message, the message,
// and the steps that end the program.
struct ReaderCase {
    const char* name;
    const char* file;  // the special file's name (the extension the program adds)
    std::vector<std::string> argv;
    std::vector<std::string> env;  // added to KRVICNF, KRVIDIR, KRVPRINT
    Steps before;
    std::string message;
    Steps after;
};

std::vector<ReaderCase> reader_cases() {
    const std::string lm = kBin + "/listmakr";
    const Steps quit_listmakr = {{"Listmakr Main Menu", "\x11"}};
    return {
        // Refused as unreadable or read as an empty file: either message.
        {"LISTMAKR database",
         "SPECIAL.DIR",
         {lm, "TEST.CNF", "{x}"},
         {},
         {},
         " - hit any key",
         {{"hit any key", " "}, {"Listmakr Main Menu", "\x11"}}},
        // The configuration unread, the database is asked for.
        {"LISTMAKR configuration file",
         "SPECIAL.CNF",
         {lm, "{x}", "KORVINAL.DIR"},
         {},
         {},
         "SPECIAL.CNF is not a regular file.",
         {{"hit any key", " "},
          {"Enter/edit input database file name or ESC:", key::Enter},
          {"Listmakr Main Menu", "\x11"}}},
        {"LISTMAKR printer definition",
         "SPECIAL.DEF",
         {lm, "TEST.CNF", "KORVINAL.DIR"},
         {"KRVPRINT={x}"},
         {{"Listmakr Main Menu", "r"}, {"Enter/edit printer configuration file name:", key::Enter}},
         "is not a regular file",
         quit_listmakr},
        // Refused, and the name asked again.
        {"NOTELOAD comment file",
         "SPECIAL.TXT",
         {kBin + "/noteload", "TEST.CNF", "KORVINAL.DIR", "{x}"},
         {},
         {},
         "is not a regular file",
         {{"hit any key", " "}, {"Enter/edit name of file containing comments:", key::Esc}}},
        {"STUBFILL input",
         "SPECIAL.DIR",
         {kBin + "/stubfill", "TEST.CNF", "{x}"},
         {},
         {},
         "hit any key",
         {{"hit any key", " "}}},
        {"HALVER input",
         "SPECIAL.DIR",
         {kBin + "/halver", "TEST.CNF", "{x}"},
         {},
         {{"Enter/edit input database file name or ESC:", key::Enter}},
         "hit any key",
         {{"hit any key", " "}}},
        {"JOINER input",
         "SPECIAL.DIR",
         {kBin + "/joiner", "TEST.CNF", "{x}", "KORVINAL.DIR", "M.DIR", "-", "-"},
         {},
         {},
         "hit any key",
         {{"hit any key", " "}}},
    };
}

std::string with_x(std::string s, const std::string& x) {
    size_t at = s.find("{x}");
    if (at != std::string::npos) s.replace(at, 3, x);
    return s;
}

void run_reader(const ReaderCase& c, const Folder& s, const std::string& special,
                const std::string& kind) {
    const TempDir& dir = *s.dir;
    const std::string what = std::string(c.name) + " as a " + kind;
    std::vector<std::string> argv,
        env = {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR", "KRVPRINT=" + (dir / "KRVPRINT.DEF")};
    for (const std::string& a : c.argv) argv.push_back(with_x(a, special));
    for (const std::string& e : c.env) env.push_back(with_x(e, special));
    Pty t;
    ASSERT_TRUE(t.start(argv, env, dir.path())) << what;
    for (const auto& [prompt, keys] : c.before) {
        ASSERT_TRUE(t.wait_for(prompt)) << what;
        t.type(keys);
    }
    ASSERT_TRUE(t.wait_for(c.message)) << what;
    for (const auto& [prompt, keys] : c.after) {
        ASSERT_TRUE(t.wait_for(prompt)) << what;
        t.settle(Millis(100));
        t.type(keys);
    }
    EXPECT_NE(t.wait_exit(), -1) << what;
    EXPECT_TRUE(t.modes().normal()) << what;
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), s.catalog) << what;
}

TEST(SpecialFiles, ReadersReportThemInsteadOfHanging) {
    struct Job {
        const ReaderCase* c;
        Folder s;
        std::string special, kind;
    };
    const std::vector<ReaderCase> cases = reader_cases();
    std::vector<Job> jobs;
    for (const ReaderCase& c : cases) {
        for (const char* kind : {"pipe", "directory", "/dev/zero", "/dev/urandom"}) {
            Job j{&c, prepare(), "", kind};
            j.special = *j.s.dir / c.file;
            // An endless device under the file's name: a link to it.
            if (kind[0] == '/') fs::create_symlink(kind, j.special);
            else ASSERT_TRUE(make_special(j.special, kind));
            jobs.push_back(std::move(j));
        }
    }
    std::vector<std::thread> runs;
    for (const Job& j : jobs) runs.emplace_back([&j] { run_reader(*j.c, j.s, j.special, j.kind); });
    for (std::thread& r : runs) r.join();
}

}  // namespace
