// Write errors at every point of a write: each writer of a catalog or a
// configuration file is run with the test back end's write budget cut at
// a series of byte counts from 0 up to the whole output. Below the whole
// output every run must report the failure (never a success, never a
// crash); with the whole budget it succeeds; the inputs never change; and
// the saver keeps the previous catalog in the .BAK file, or under its own
// name when no backup is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/db_format.h"
#include "catalog/db_saver.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "dialogue/catalog_setup.h"
#include "halver.h"
#include "joiner.h"
#include "platform/files.h"
#include "platform/testing.h"
#include "stubfill.h"
#include "support/catalog_state.h"
#include "support/console_state.h"

namespace {

namespace fs = std::filesystem;
using plat::testing::set_write_budget;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class WriteErrors : public ::testing::Test {
protected:
    void SetUp() override {
        krv::test::reset_console(krv::METHOD_DOS);
        krv::test::reset_catalog();
        krv::test::reset_dialogue();
        dir_ = fs::temp_directory_path() / ("krvw" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        sample_ = slurp(fs::path(KRV_SOURCE_DIR) / "examples" / "KORVINAL.DIR");
        put(path("IN.DIR"), sample_);
    }
    void TearDown() override {
        set_write_budget(-1);
        fs::remove_all(dir_);
    }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    // Budgets from 0 to full: every byte of the first block, then steps
    // that fall at every offset within stdio's buffers, then full - 1.
    static std::vector<long long> cuts(size_t full) {
        std::vector<long long> v;
        for (long long b = 0; b < 64 && b < static_cast<long long>(full); ++b) v.push_back(b);
        for (long long b = 64; b < static_cast<long long>(full); b += 211) v.push_back(b);
        if (full > 0) v.push_back(static_cast<long long>(full) - 1);
        return v;
    }

    // Runs copy (true when it reported success) once with no limit, which
    // must succeed and whose output size(), in bytes, is the whole; then
    // with every budget below it; then checks the input.
    template <typename Copy, typename Size>
    void every_cut(Copy copy, Size size, const char* what) {
        ASSERT_TRUE(copy()) << what << " with no limit";
        drain();
        const size_t full = size();
        ASSERT_GT(full, 0u) << what;
        for (long long budget : cuts(full)) {
            set_write_budget(budget);
            EXPECT_FALSE(copy()) << what << ": success with a budget of " << budget << " of "
                                 << full << " bytes";
            set_write_budget(-1);
            drain();
        }
        EXPECT_EQ(slurp(path("IN.DIR")), sample_) << what;
    }

    // Keys pushed for a message that a run did not show.
    static void drain() {
        while (plat::testing::input_left() > 0) krv::get_key();
    }

    size_t size_of(const char* name) const { return fs::file_size(path(name)); }

    fs::path dir_;
    std::string sample_;
};

// The stream utilities' copies read through DbReader and write through a
// budgeted stream of the test back end.
struct Streams {
    FILE* in = nullptr;
    krv::DbReader* reader = nullptr;
    krv::DbHeader h{};
    ~Streams() {
        delete reader;
        if (in) plat::file_close(in);
    }
    bool open(const std::string& name) {
        in = plat::file_open(name.c_str(), "rb");
        if (!in) return false;
        reader = new krv::DbReader(in);
        return reader->read_header(&h) == krv::DB_OK;
    }
};

TEST_F(WriteErrors, StubfillCopy) {
    every_cut(
        [&] {
            Streams s;
            if (!s.open(path("IN.DIR"))) return false;
            FILE* out = plat::file_open(path("OUT.DIR").c_str(), "w+b");
            if (!out) return false;
            uint16_t inserted = 0;
            bool ok = stubfill::copy_with_id_entries(*s.reader, s.h, out, &inserted) ==
                      stubfill::CopyResult::ok;
            if (ok && inserted > 0)
                ok = stubfill::patch_file_count(out,
                                                static_cast<uint16_t>(s.h.n_files + inserted)) == 0;
            return plat::file_close(out) == 0 && ok;
        },
        [&] { return size_of("OUT.DIR"); }, "STUBFILL");
}

TEST_F(WriteErrors, HalverSplit) {
    every_cut(
        [&] {
            Streams s;
            if (!s.open(path("IN.DIR"))) return false;
            std::vector<krv::DiskEntry> vols(s.h.n_disks);
            std::vector<uint16_t> mark(s.h.n_disks);
            for (size_t i = 0; i < mark.size(); ++i) mark[i] = i % 2;
            if (!halver::read_volumes(*s.reader, s.h.n_disks, vols.data())) return false;
            FILE* out[2] = {plat::file_open(path("H1.DIR").c_str(), "w+b"),
                            plat::file_open(path("H2.DIR").c_str(), "w+b")};
            bool ok = out[0] && out[1] &&
                      halver::split_database(*s.reader, s.h, vols.data(), mark.data(), out) ==
                          halver::SplitResult::ok;
            for (FILE* o : out)
                if (o) ok = plat::file_close(o) == 0 && ok;
            return ok;
        },
        [&] { return size_of("H1.DIR") + size_of("H2.DIR"); }, "HALVER");
}

TEST_F(WriteErrors, JoinerMerge) {
    every_cut(
        [&] {
            Streams a, b;
            if (!a.open(path("IN.DIR")) || !b.open(path("IN.DIR"))) return false;
            joiner::Input in[2] = {{a.reader, a.h}, {b.reader, b.h}};
            FILE* out = plat::file_open(path("M.DIR").c_str(), "wb");
            if (!out) return false;
            std::vector<joiner::Label> labels(a.h.n_disks + b.h.n_disks);
            const char* const category[2] = {"one", nullptr};
            int failed = 0;
            bool ok =
                joiner::merge_volumes(in, out, labels.data(), &failed) == joiner::MergeResult::ok &&
                joiner::merge_tables(in, out, category, &failed) == joiner::MergeResult::ok;
            return plat::file_close(out) == 0 && ok;
        },
        [&] { return size_of("M.DIR"); }, "JOINER");
}

TEST_F(WriteErrors, SaverWithAndWithoutBackup) {
    krv::cfg_max_files = 1000;
    krv::cfg_max_subdirs = 100;
    krv::cfg_max_disks = 100;
    const uint16_t op = krv::SETUP_REALLOC;
    krv::catalog_setup(&op);
    krv::set_file_name(&krv::db_name, path("IN.DIR").c_str());
    krv::load_without_prompt = 1;
    const uint16_t zero = 0;
    krv::getkrv(&zero);
    ASSERT_GT(krv::n_files, 0);
    const std::string previous = "the previous catalog";
    krv::set_file_name(&krv::db_name, path("CAT.DIR").c_str());
    for (int backup : {1, 0}) {
        krv::cfg_create_bak = static_cast<uint16_t>(backup);
        every_cut(
            [&] {
                put(path("CAT.DIR"), previous);
                put(path("CAT.BAK"), "an older backup");
                krv::unsaved_changes = 1;
                // The overwrite question without backups, then the key that the
                // error message waits for.
                plat::testing::push_input(backup ? " " : "y ");
                plat::testing::clear_stdout();
                const bool ok = krv::save_database_as_named() == 0;
                const std::string out = plat::testing::stdout_bytes();
                if (!ok) {
                    // Whatever the cut, the catalog and its backup are as they
                    // were, and no new file is left beside them.
                    EXPECT_NE(out.find("Error writing file"), std::string::npos) << out;
                    EXPECT_EQ(krv::unsaved_changes, 1);
                    EXPECT_EQ(slurp(path("CAT.DIR")), previous);
                    EXPECT_EQ(slurp(path("CAT.BAK")), "an older backup");
                    for (const auto& e : fs::directory_iterator(dir_))
                        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
                } else if (backup) {
                    EXPECT_EQ(slurp(path("CAT.BAK")), previous);
                }
                return ok;
            },
            [&] { return size_of("CAT.DIR"); }, backup ? "saver with .BAK" : "saver without .BAK");
    }
}

TEST_F(WriteErrors, ConfigurationFile) {
    krv::reset_config_defaults();
    every_cut(
        [&] {
            plat::testing::push_input(" ");
            plat::testing::clear_stdout();
            const bool ok = krv::write_config_file(path("TEST.CNF").c_str()) == 0;
            if (!ok)
                EXPECT_NE(plat::testing::stdout_bytes().find("Error writing configuration file"),
                          std::string::npos);
            return ok;
        },
        [&] { return size_of("TEST.CNF"); }, "configuration file");
}

}  // namespace
