// Fixtures of the reliability tests (full disks, special files,
// interruptions, limits): catalogs of any size made with the catalog
// tool's own code, configuration files with the settings a test wants, a
// small tmpfs mounted for a test that runs as root, and NOTELOAD driven
// through one import pass up to its save.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "catdesc.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "listmakr_menu_fixture.h"
#include "pty.h"
#include "stream_fixtures.h"

namespace reliability_test {

using stream_test::TempDir;
namespace key = e2e::key;

// A configuration file with the defaults (method 0, 80 x 25) changed by
// settings.
using listmakr_test::write_config;

// A catalog of files entries on disks of 1000 files each, every one with a
// comment and a category of text_len characters (0: none); names F0 ...
// on disks DISK_0 ...
inline std::string big_catalog(uint32_t files, size_t text_len = 0) {
    krvcat::Catalog cat;
    cat.subdirs.push_back({0, "Root"});
    const uint32_t per_disk = 1000;
    for (uint32_t d = 0; d * per_disk < files; ++d) {
        krvcat::Disk disk;
        disk.label = "DISK_" + std::to_string(d);
        disk.label.resize(11, ' ');
        cat.disks.push_back(disk);
    }
    cat.files.reserve(files);
    for (uint32_t i = 0; i < files; ++i) {
        krvcat::File f;
        f.name = "F" + std::to_string(i);
        f.ext = "DAT";
        f.size = i;
        f.date = 0x1421;
        f.disk = static_cast<uint16_t>(i / per_disk);
        if (text_len) {
            f.comment = std::string(text_len, static_cast<char>('a' + i % 26));
            f.category = std::string(text_len, static_cast<char>('A' + i % 26));
        }
        cat.files.push_back(std::move(f));
    }
    return krvcat::catalog_bytes(cat);
}

// A small tmpfs of size bytes mounted on a new folder of dir for the
// lifetime of the object; ok() is false when the test does not run as
// root or the mount failed (the test then skips).
class SmallDisk {
public:
    SmallDisk(const TempDir& dir, const std::string& size) : path_(dir / "disk") {
        if (geteuid() == 0) {
            std::filesystem::create_directories(path_);
            const std::string cmd = "mount -t tmpfs -o size=" + size + " tmpfs '" + path_ + "'";
            mounted_ = std::system(cmd.c_str()) == 0;
        }
    }
    ~SmallDisk() {
        if (mounted_) std::system(("umount '" + path_ + "'").c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return mounted_; }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Fills the free space with a file, all but keep bytes.
    void fill(long long keep = 0) {
        const std::string filler = path_ + "/FILLER";
        std::FILE* fp = std::fopen(filler.c_str(), "wb");
        if (!fp) return;
        static const char block[512] = {};
        while (std::fwrite(block, 1, sizeof block, fp) == sizeof block && std::fflush(fp) == 0) {
        }
        std::fclose(fp);
        if (keep > 0) {
            std::error_code ec;
            auto size = std::filesystem::file_size(filler, ec);
            if (!ec)
                std::filesystem::resize_file(
                    filler, size > static_cast<uintmax_t>(keep) ? size - keep : 0, ec);
        }
    }

private:
    std::string path_;
    bool mounted_ = false;
};

// The comment file of import_pass: one line, naming a file that
// big_catalog does not hold (a pass that changes nothing still saves).
inline const char* const kComments = "NOSUCH   DAT a new comment\n";

// Starts NOTELOAD on catalog db (a path) with the configuration cnf and the
// comment file notes as its three parameters.
inline bool start_noteload(e2e::Pty& t, const TempDir& dir, const std::string& cnf,
                           const std::string& db, const std::string& notes,
                           std::source_location at = std::source_location::current()) {
    return t.start({std::string(KRV_BIN_DIR) + "/noteload", cnf, db, notes},
                   {"KRVICNF=" + cnf, "KRVIDIR"}, dir.path(), 25, 80, at);
}

// The prompts of one import pass with the layout of kComments (name 1,
// extension 10, comment 14, no categories), replacing, and no second
// pass, each with the keys that answer it; the last is the output name
// prompt of the save, left unanswered.
inline const std::vector<std::pair<std::string, std::string>>& import_steps() {
    static const std::vector<std::pair<std::string, std::string>> steps = {
        {"Strip high-bits from file? (Y/N):", key::Enter},
        {"Is input format fn.ext (Y/N):", "n"},
        {"Enter starting column for filename: 1", key::Enter},
        {"Enter starting column for extension: 10", key::Enter},
        {"Enter starting column for comments (0 if none):", "14" + std::string(key::Enter)},
        {"Enter starting column for categories (or 0 if none):", key::Enter},
        {"Enter common category for all files or return:", key::Enter},
        {"Do you want to replace previously existing comments in database? (Y/N):", "y"},
        {"Do you want to make another pass? (Y/N):", "n"},
        {"Enter/edit output database file name or ESC:", ""},
    };
    return steps;
}

// Answers import_steps up to the output name prompt.
inline bool import_pass(e2e::Pty& t) {
    for (const auto& [prompt, keys] : import_steps()) {
        if (!t.wait_for(prompt, e2e::Millis(60000))) return false;
        if (!keys.empty()) t.type(keys);
    }
    return true;
}

// NOTELOAD on db with one import_pass, saved under its own name; true
// when the program ended.
inline bool import_and_save(const TempDir& dir, const std::string& cnf, const std::string& db,
                            std::source_location at = std::source_location::current()) {
    e2e::Pty t;
    if (!start_noteload(t, dir, cnf, db, "NOTES.TXT", at) || !import_pass(t)) return false;
    t.type(key::Enter);
    return t.wait_exit() != -1;
}

}  // namespace reliability_test
