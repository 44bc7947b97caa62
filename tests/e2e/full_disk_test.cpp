// Full disks: every writer of the system is run against a small tmpfs that
// the test mounts and fills (as root; otherwise the test skips), and the
// configuration writer also against /dev/full. Each shows its message for
// a failed write, and every input stays as it was; after a failed NOTELOAD
// save, with backups or without, the catalog holds its previous bytes under
// its name, the .BAK of an earlier save is left as it was, NOTELOAD ends
// with status 1 and says where the catalog is, and no unfinished file is
// left.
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
using reliability_test::SmallDisk;
using reliability_test::TempDir;
namespace key = e2e::key;

using Steps = std::vector<std::pair<std::string, std::string>>;

struct Writer {
    const char* name;
    // The program and its parameters; "{disk}" stands for the tmpfs folder.
    std::vector<std::string> argv;
    Steps steps;                   // wait for, then type
    const char* message;           // shown for the failed write
    bool catalog_on_disk = false;  // the catalog itself lies on the full disk
    bool backup = true;            // cfg_create_bak
};

const std::string kBin = KRV_BIN_DIR;
const std::string kEarlierBackup = "the backup of an earlier save";

// The printer definition prompt and the first questions of a LISTMAKR
// report to a disk file named {disk}/OUT.TXT.
Steps listmakr_to_disk(const std::string& item, const std::string& columns_prompt) {
    Steps s = {{"Listmakr Main Menu", item}};
    if (item != "v") s.push_back({"Enter/edit printer configuration file name:", key::Enter});
    if (!columns_prompt.empty()) s.push_back({columns_prompt, "1" + std::string(key::Enter)});
    return s;
}

std::vector<Writer> writers() {
    const std::string lm = kBin + "/listmakr";
    const Steps to_file = {{"(P/S/D)?", "d"},
                           {"Enter disk file name:", "{disk}/OUT.TXT" + std::string(key::Enter)},
                           {"Do you want headers in disk file? (Y/N)", "y"}};
    auto join = [](Steps a, const Steps& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<Writer> w;
    Steps save = reliability_test::import_steps();
    save.back().second = key::Enter;
    w.push_back({"NOTELOAD save, with .BAK",
                 {kBin + "/noteload", "TEST.CNF", "{disk}/KORVINAL.DIR", "NOTES.TXT"},
                 save,
                 "Error writing file",
                 true,
                 true});
    Steps overwrite = save;
    overwrite.push_back({"already exists, OK to overwrite it", "y"});
    w.push_back({"NOTELOAD save, without .BAK",
                 {kBin + "/noteload", "TEST.CNF", "{disk}/KORVINAL.DIR", "NOTES.TXT"},
                 overwrite,
                 "Error writing file",
                 true,
                 false});
    w.push_back({"STUBFILL",
                 {kBin + "/stubfill", "TEST.CNF", "KORVINAL.DIR"},
                 {{"Enter/edit output database file name or ESC:",
                   std::string(key::CtrlEnd) + "{disk}/ID.DIR" + key::Enter}},
                 "Error writing output file"});
    w.push_back({"HALVER",
                 {kBin + "/halver", "TEST.CNF", "KORVINAL.DIR", "{disk}/H1.DIR", "{disk}/H2.DIR"},
                 {{"Enter/edit input database file name or ESC:", key::Enter},
                  {"Enter/edit name for output database number 1:", key::Enter},
                  {"Enter/edit name for output database number 2:", key::Enter},
                  {"space - toggle mark", " w"}},
                 "Error writing output file"});
    w.push_back(
        {"JOINER",
         {kBin + "/joiner", "TEST.CNF", "KORVINAL.DIR", "OTHER.DIR", "{disk}/M.DIR", "-", "-"},
         {},
         "Error writing output file"});
    w.push_back(
        {"LISTMAKR listing",
         {lm, "TEST.CNF", "KORVINAL.DIR"},
         join(join(listmakr_to_disk("m", "How many columns for multi-column listing:"), to_file),
              {{"Enter/edit list of desired options (none for all files) or ESC:", key::Enter},
               {"Enter/edit options separated by commas (none for unsorted) or ESC:", key::Enter}}),
         "Output error (full disk?)"});
    w.push_back({"LISTMAKR export",
                 {lm, "TEST.CNF", "KORVINAL.DIR"},
                 join(listmakr_to_disk("v", ""),
                      {{"Enter option 0,1,2,3,U or ESC:", "0"},
                       {"Print volume comments and categories?", "y"},
                       {"(P/S/D/E)?", "e"},
                       {"Enter character to use as field separator", ","},
                       {"Put quotes around all strings?", "n"},
                       {"Enter disk file name:", "{disk}/OUT.CSV" + std::string(key::Enter)}}),
                 "Output error (full disk?)"});
    w.push_back({"LISTMAKR labels",
                 {lm, "TEST.CNF", "KORVINAL.DIR"},
                 join(join(listmakr_to_disk("l", ""),
                           {{"Enter list of desired options, 0 or RETURN for all disks, or ESC:",
                             key::Enter}}),
                      join(to_file, {{"Do you want to print an alignment record?", "n"}})),
                 "Output error (full disk?)"});
    w.push_back(
        {"LISTMAKR covers",
         {lm, "TEST.CNF", "KORVINAL.DIR"},
         join(join(listmakr_to_disk("c", "How many columns for disk covers:"), to_file),
              {{"Enter list of desired options, 0 or RETURN for all disks, or ESC:", key::Enter},
               {"Enter/edit options separated by commas (none for unsorted) or ESC:", key::Enter},
               {"How many blank lines do you want when first sort key changes?", key::Enter}}),
         "Output error (full disk?)"});
    // A device takes the configuration's bytes as they are written: it is
    // neither replaced nor refused.
    for (const char* target : {"{disk}/NEW.CNF", "/dev/full"}) {
        w.push_back({"LISTMAKR configuration file",
                     {lm, "TEST.CNF", "KORVINAL.DIR"},
                     {{"Listmakr Main Menu", "o"},
                      {"Save configuration file", "s"},
                      {"Enter/edit output configuration file name or ESC:",
                       std::string(key::CtrlEnd) + target + key::Enter}},
                     "Error writing configuration file"});
    }
    return w;
}

std::string with_disk(std::string s, const std::string& disk) {
    for (size_t at; (at = s.find("{disk}")) != std::string::npos;) s.replace(at, 6, disk);
    return s;
}

struct WriterRun {
    Writer w;
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<SmallDisk> disk;
    std::string catalog;
    std::string other;  // JOINER's second input
};

// Files in place and the disk filled, before any thread starts (the
// configuration writer works on this process's values).
void prepare(WriterRun& r) {
    const TempDir& dir = *r.dir;
    r.catalog = stream_test::read_file(std::string(KRV_SOURCE_DIR) + "/examples/KORVINAL.DIR");
    stream_test::write_file(r.w.catalog_on_disk ? *r.disk / "KORVINAL.DIR" : dir / "KORVINAL.DIR",
                            r.catalog);
    // A backup of an earlier save, which a failed save leaves as it is.
    if (r.w.catalog_on_disk) stream_test::write_file(*r.disk / "KORVINAL.BAK", kEarlierBackup);
    stream_test::write_file(dir / "NOTES.TXT", reliability_test::kComments);
    r.other =
        stream_test::make_catalog(dir / "OTHER.DIR", "disk OTHER\nfile X.TXT 1 1990-01-01 0\n");
    stream_test::write_file(
        dir / "KRVPRINT.DEF",
        stream_test::read_file(std::string(KRV_SOURCE_DIR) + "/examples/KRVPRINT.DEF"));
    const bool backup = r.w.backup;
    reliability_test::write_config(dir / "TEST.CNF", [backup] { krv::cfg_create_bak = backup; });
    r.disk->fill();
}

void run_writer(WriterRun& r) {
    const TempDir& dir = *r.dir;
    const std::string disk = r.disk->path();
    const std::string what = r.w.name;
    std::vector<std::string> argv;
    for (const std::string& a : r.w.argv) argv.push_back(with_disk(a, disk));
    const std::string cnf_before = stream_test::read_file(dir / "TEST.CNF");
    Pty t;
    ASSERT_TRUE(t.start(
        argv, {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR", "KRVPRINT=" + (dir / "KRVPRINT.DEF")},
        dir.path()))
        << what;
    for (const auto& [prompt, keys] : r.w.steps) {
        ASSERT_TRUE(t.wait_for(prompt)) << what;
        t.type(with_disk(keys, disk));
    }
    ASSERT_TRUE(t.wait_for(r.w.message)) << what;
    // Leave: every program waits for a key after the message; LISTMAKR
    // then goes back to its menu and is quit with ^Q.
    t.settle(Millis(100));
    t.type(" ");
    if (argv[0] == kBin + "/listmakr") {
        // The configuration menu is left with Esc first.
        for (int i = 0; i < 3; ++i) {
            t.settle(Millis(300));
            if (t.screen().find("Listmakr Main Menu") != std::string::npos) break;
            t.type(key::Esc);
        }
        ASSERT_TRUE(t.wait_for("Listmakr Main Menu")) << what;
        t.type("\x11");
    }
    const int status = t.wait_exit();
    EXPECT_NE(status, -1) << what;
    EXPECT_TRUE(t.modes().normal()) << what;

    // The inputs are unchanged.
    const std::string db = r.w.catalog_on_disk ? *r.disk / "KORVINAL.DIR" : dir / "KORVINAL.DIR";
    EXPECT_EQ(stream_test::read_file(dir / "TEST.CNF"), cnf_before) << what;
    EXPECT_EQ(stream_test::read_file(dir / "OTHER.DIR"), r.other) << what;
    EXPECT_EQ(stream_test::read_file(db), r.catalog) << what;
    if (r.w.catalog_on_disk) {
        EXPECT_EQ(stream_test::read_file(*r.disk / "KORVINAL.BAK"), kEarlierBackup) << what;
        EXPECT_EQ(status, 1) << what;
        EXPECT_NE(t.output().find("Database not saved; the previous catalog is " +
                                  std::filesystem::canonical(db).string()),
                  std::string::npos)
            << what;
    }
    // No unfinished new file is left beside its name.
    for (const std::string& name : stream_test::names_in(disk))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << what << ": " << name;
}

TEST(FullDisk, EveryWriterReportsTheFailedWriteAndKeepsItsInputs) {
    std::vector<WriterRun> runs;
    for (const Writer& w : writers()) {
        WriterRun r{w, std::make_unique<TempDir>(), nullptr, "", ""};
        r.disk = std::make_unique<SmallDisk>(*r.dir, "64k");
        if (!r.disk->ok()) GTEST_SKIP() << "mounting a tmpfs needs root";
        runs.push_back(std::move(r));
        prepare(runs.back());
    }
    std::vector<std::thread> threads;
    for (WriterRun& r : runs) threads.emplace_back([&r] { run_writer(r); });
    for (std::thread& t : threads) t.join();
}

}  // namespace
