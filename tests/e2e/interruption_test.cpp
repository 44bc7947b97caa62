// Interruptions: NOTELOAD killed (SIGKILL) at several moments of its save
// must leave the previous catalog whole, under its own name or under the
// .BAK name; SIGTERM and SIGHUP at a prompt of every program must end it
// with the terminal in the modes it had, and without half a file that the
// program was not asked to write.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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
namespace fs = std::filesystem;

// 65535 files with 254-character comments and categories: a save of
// about 34 MB, long enough to be killed in the middle.
constexpr uint32_t kFiles = 65535;

struct KillCase {
    bool backup;   // cfg_create_bak
    int delay_ms;  // after "Saving to file" appears
};

// Writes the catalog, the comment file and a configuration into dir. The
// configuration writer works on this process's configuration values, so
// this is done before any thread starts.
void prepare_kill(const TempDir& dir, const KillCase& c, const std::string& catalog) {
    stream_test::write_file(dir / "KORVINAL.DIR", catalog);
    stream_test::write_file(dir / "NOTES.TXT", reliability_test::kComments);
    reliability_test::write_config(dir / "TEST.CNF", [&] {
        krv::cfg_max_files = 65535;
        krv::cfg_max_disks = 100;
        krv::cfg_max_subdirs = 10;
        krv::cfg_create_bak = c.backup ? 1 : 0;
    });
}

void kill_during_save(const TempDir& dir, const KillCase& c, const std::string& catalog,
                      bool* interrupted) {
    const std::string what = std::string(c.backup ? "with" : "without") + " .BAK, killed " +
                             std::to_string(c.delay_ms) + " ms into the save";
    Pty t;
    ASSERT_TRUE(reliability_test::start_noteload(t, dir, dir / "TEST.CNF", dir / "KORVINAL.DIR",
                                                 "NOTES.TXT"))
        << what;
    ASSERT_TRUE(reliability_test::import_pass(t)) << what;
    t.type(key::Enter);
    if (!c.backup) {
        ASSERT_TRUE(t.wait_for("already exists, OK to overwrite it (Y/N)?")) << what;
        t.type("y");
    }
    // The program's screen text comes in pieces, so the save is watched in
    // the folder: the catalog's name changed in size, or a new file there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto saving = [&] {
        std::error_code ec;
        if (fs::file_size(dir / "KORVINAL.DIR", ec) != catalog.size()) return true;
        for (const auto& e : fs::directory_iterator(dir.path(), ec)) {
            const std::string n = e.path().filename().string();
            if (n != "KORVINAL.DIR" && n != "NOTES.TXT" && n != "TEST.CNF") return true;
        }
        return false;
    };
    while (!saving() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::this_thread::sleep_for(Millis(c.delay_ms));
    t.send_signal(SIGKILL);
    t.wait_exit();
    // "Ready" follows a completed save (and the load before it): without
    // it after "Saving to file" the kill came in time.
    const std::string& out = t.output();
    const size_t saving_text = out.find("Saving to file");
    *interrupted =
        saving_text == std::string::npos || out.find("Ready", saving_text) == std::string::npos;

    const bool kept = stream_test::read_file(dir / "KORVINAL.DIR") == catalog;
    const bool in_bak = stream_test::exists(dir / "KORVINAL.BAK") &&
                        stream_test::read_file(dir / "KORVINAL.BAK") == catalog;
    EXPECT_TRUE(kept || in_bak) << what << ": the previous catalog is lost";
    if (!kept) {
        // Whatever stands under the name is the old or a whole new catalog.
        krvcat::Catalog cat;
        std::string error;
        if (!c.backup)
            EXPECT_TRUE(krvcat::read_catalog_bytes(stream_test::read_file(dir / "KORVINAL.DIR"),
                                                   &cat, &error))
                << what << ": " << error;
    }
}

TEST(Interruption, KilledNoteloadSaveKeepsThePreviousCatalog) {
    const std::string catalog = reliability_test::big_catalog(kFiles, 254);
    std::vector<KillCase> cases;
    for (bool backup : {true, false})
        for (int delay : {0, 1, 3, 10}) cases.push_back({backup, delay});
    // The runs are independent and mostly wait for the programs' start-up
    // pause: side by side.
    std::vector<std::unique_ptr<TempDir>> dirs;
    for (const KillCase& c : cases) {
        dirs.push_back(std::make_unique<TempDir>());
        prepare_kill(*dirs.back(), c, catalog);
    }
    std::vector<std::thread> runs;
    std::unique_ptr<bool[]> interrupted(new bool[cases.size()]());
    for (size_t i = 0; i < cases.size(); ++i)
        runs.emplace_back(
            [&, i] { kill_during_save(*dirs[i], cases[i], catalog, &interrupted[i]); });
    for (std::thread& r : runs) r.join();
    // Each way of saving was caught in the middle at least once.
    for (bool backup : {true, false}) {
        bool caught = false;
        for (size_t i = 0; i < cases.size(); ++i) {
            caught = caught || (cases[i].backup == backup && interrupted[i]);
        }
        EXPECT_TRUE(caught) << "no kill " << (backup ? "with" : "without")
                            << " .BAK came before the save ended";
    }
}

// A program stopped at one of its prompts.
struct PromptCase {
    const char* name;
    std::vector<std::string> args;                           // after the program's path
    std::vector<std::pair<std::string, std::string>> steps;  // wait for, then type
    // Files that must (not) exist afterwards, and whether they are empty.
    std::vector<std::string> absent;
    std::vector<std::string> empty;
};

const char* const kCatalog = R"(
disk ONE
file A.TXT 1 1990-01-01 00:00:00
dir \D
file B.TXT 2 1990-01-01 00:00:00
disk TWO
file C.TXT 3 1990-01-01 00:00:00
)";

std::vector<PromptCase> prompt_cases() {
    const std::string listmakr = std::string(KRV_BIN_DIR) + "/listmakr";
    const std::string noteload = std::string(KRV_BIN_DIR) + "/noteload";
    const std::string halver = std::string(KRV_BIN_DIR) + "/halver";
    const std::string joiner = std::string(KRV_BIN_DIR) + "/joiner";
    const std::string stubfill = std::string(KRV_BIN_DIR) + "/stubfill";
    return {
        {"LISTMAKR main menu (direct video)",
         {listmakr, "VGA.CNF", "KORVINAL.DIR"},
         {{"Listmakr Main Menu", ""}},
         {},
         {}},
        {"LISTMAKR disk file name",
         {listmakr, "TEST.CNF", "KORVINAL.DIR"},
         {{"Listmakr Main Menu", "m"},
          {"Enter/edit printer configuration file name:", key::Enter},
          {"How many columns for multi-column listing:", key::Enter},
          {"(P/S/D)?", "d"},
          {"Enter disk file name:", "LIST.TXT"}},
         {"LIST.TXT"},
         {}},
        {"NOTELOAD comment file name",
         {noteload, "TEST.CNF", "KORVINAL.DIR"},
         {{"Enter/edit name of file containing comments:", ""}},
         {"KORVINAL.BAK"},
         {}},
        {"NOTELOAD output name after a pass",
         {noteload, "TEST.CNF", "KORVINAL.DIR", "NOTES.TXT"},
         reliability_test::import_steps(),
         {"KORVINAL.BAK"},
         {}},
        {"HALVER marking screen",
         {halver, "TEST.CNF", "KORVINAL.DIR", "H1.DIR", "H2.DIR"},
         {{"Enter/edit input database file name or ESC:", key::Enter},
          {"Enter/edit name for output database number 1:", key::Enter},
          {"Enter/edit name for output database number 2:", key::Enter},
          {"space - toggle mark", " "}},
         {"H1.DIR", "H2.DIR"},
         {}},
        {"JOINER output name",
         {joiner, "TEST.CNF", "KORVINAL.DIR", "KORVINAL.DIR"},
         {{"Enter/edit name for merged database:", ""}},
         {"MERGED.DIR"},
         {}},
        {"STUBFILL output name",
         {stubfill, "TEST.CNF", "KORVINAL.DIR"},
         {{"Enter/edit output database file name or ESC:", ""}},
         {"ID-ADDED.DIR"},
         {}},
    };
}

// The files of a prompt case; see prepare_kill for why apart.
std::string prepare_prompt(const TempDir& dir) {
    const std::string before = stream_test::make_catalog(dir / "KORVINAL.DIR", kCatalog);
    stream_test::write_file(dir / "NOTES.TXT", "A        TXT a comment\n");
    reliability_test::write_config(dir / "TEST.CNF");
    reliability_test::write_config(dir / "VGA.CNF", [] {
        krv::cur_method = krv::METHOD_VGA;
        krv::use_colour = 1;
    });
    stream_test::write_file(
        dir / "KRVPRINT.DEF",
        stream_test::read_file(std::string(KRV_SOURCE_DIR) + "/examples/KRVPRINT.DEF"));
    return before;
}

void signal_at_prompt(const TempDir& dir, const std::string& before, const PromptCase& c, int sig) {
    const std::string what = std::string(c.name) + (sig == SIGTERM ? ", SIGTERM" : ", SIGHUP");
    Pty t;
    ASSERT_TRUE(t.start(
        c.args, {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR", "KRVPRINT=" + (dir / "KRVPRINT.DEF")},
        dir.path()))
        << what;
    for (const auto& [prompt, keys] : c.steps) {
        ASSERT_TRUE(t.wait_for(prompt)) << what;
        if (!keys.empty()) t.type(keys);
    }
    t.settle(Millis(200));
    t.send_signal(sig);
    const int status = t.wait_exit();
    EXPECT_NE(status, -1) << what << ": the program did not end";
    EXPECT_EQ(t.modes(), t.initial_modes()) << what << ": " << e2e::to_string(t.modes());
    EXPECT_TRUE(t.modes().normal()) << what;
    EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), before) << what;
    for (const std::string& f : c.absent)
        EXPECT_FALSE(stream_test::exists(dir / f)) << what << ": " << f << " was written";
    for (const std::string& f : c.empty) {
        EXPECT_TRUE(stream_test::exists(dir / f)) << what << ": " << f;
        EXPECT_EQ(stream_test::read_file(dir / f), "") << what << ": " << f;
    }
    // A new file that was being made beside its name is removed.
    for (const std::string& f : stream_test::names_in(dir.path()))
        EXPECT_EQ(f.find(".tmp"), std::string::npos) << what << ": " << f << " was left";
}

TEST(Interruption, TerminationSignalsAtPromptsHandTheTerminalBack) {
    const std::vector<PromptCase> cases = prompt_cases();
    struct Run {
        const PromptCase* c;
        int sig;
        std::unique_ptr<TempDir> dir;
        std::string before;
    };
    std::vector<Run> runs;
    for (const PromptCase& c : cases) {
        for (int sig : {SIGTERM, SIGHUP}) {
            runs.push_back({&c, sig, std::make_unique<TempDir>(), ""});
            runs.back().before = prepare_prompt(*runs.back().dir);
        }
    }
    std::vector<std::thread> threads;
    for (const Run& r : runs)
        threads.emplace_back([&r] { signal_at_prompt(*r.dir, r.before, *r.c, r.sig); });
    for (std::thread& t : threads) t.join();
}

}  // namespace
