// Fixtures of the krvindex tests: directory trees made on the spot (files
// with set sizes and modification times, ZIP archives from a small writer
// of our own), a configuration file with the indexing values a test wants,
// krvindex run with its standard streams caught, and the written catalog
// read back with the catalog tool's own code.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catdesc.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "stream_fixtures.h"
#include "support/krvindex_zip_writer.h"

namespace krvindex_test {

namespace fs = std::filesystem;
using stream_test::read_file;
using stream_test::TempDir;
using stream_test::write_file;
using namespace zip_writer;

// ---- Trees ----

// Seconds since 1970 of a UTC date and time.
inline int64_t utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    using namespace std::chrono;
    sys_seconds t = sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
    return t.time_since_epoch().count();
}

inline void set_mtime(const std::string& path, int64_t t) {
    using namespace std::chrono;
    fs::last_write_time(path, file_clock::from_sys(sys_seconds{seconds{t}}));
}

// A file of size bytes (filled with 'x') dated t.
inline void make_file(const std::string& path, size_t size, int64_t t = utc(2001, 2, 3, 4, 5, 6)) {
    fs::create_directories(fs::path(path).parent_path());
    write_file(path, std::string(size, 'x'));
    set_mtime(path, t);
}

// ---- Configuration ----

// The indexing values of a configuration file; the rest are defaults.
struct IndexConfig {
    uint16_t make_id_entries = 1;
    uint16_t zip = 1;  // 0 NO, 1 YES, 2 only comments
    uint16_t extract_comments = 1;
    uint16_t auto_category = 0;
    std::string category;
    uint16_t create_bak = 1;
    uint16_t method = 0;  // screen writing method (4: VGA)
};

inline void write_config(const std::string& path, const IndexConfig& c) {
    using namespace krv;
    const uint16_t saved[] = {cfg_make_id_entries, cfg_archive_exts[7].flag, cfg_extract_comments,
                              cfg_auto_category,   cfg_create_bak,           cur_method};
    const std::string saved_cat = cfg_auto_category_string;
    cfg_make_id_entries = c.make_id_entries;
    cfg_archive_exts[7].flag = c.zip;
    cfg_extract_comments = c.extract_comments;
    cfg_auto_category = c.auto_category;
    snprintf(cfg_auto_category_string, sizeof cfg_auto_category_string, "%s", c.category.c_str());
    cfg_create_bak = c.create_bak;
    cur_method = c.method;
    ASSERT_STREQ(cfg_archive_exts[7].ext, "ZIP");
    EXPECT_EQ(write_config_file(path.c_str()), 0) << path;
    cfg_make_id_entries = saved[0];
    cfg_archive_exts[7].flag = saved[1];
    cfg_extract_comments = saved[2];
    cfg_auto_category = saved[3];
    cfg_create_bak = saved[4];
    cur_method = saved[5];
    snprintf(cfg_auto_category_string, sizeof cfg_auto_category_string, "%s", saved_cat.c_str());
}

// ---- Running krvindex ----

using stream_test::Outcome;

// Runs krvindex with args in dir, TZ=UTC, KRVICNF=dir/TEST.CNF (written
// with the defaults of IndexConfig when missing), standard input from
// /dev/null and the two output streams caught in files.
inline Outcome krvindex(const TempDir& dir, const std::vector<std::string>& args,
                        std::vector<std::string> env = {}) {
    const std::string cnf = dir / "TEST.CNF";
    if (!fs::exists(cnf)) write_config(cnf, IndexConfig{});
    env.insert(env.begin(), {"TZ=UTC", "KRVICNF=" + cnf, "PATH=/usr/bin:/bin", "LANG=C.UTF-8"});
    return stream_test::run_caught(dir, std::string(KRV_BIN_DIR) + "/krvindex", args, env);
}

// ---- Reading catalogs back ----

inline krvcat::Catalog load(const std::string& path) {
    krvcat::Catalog cat;
    std::string err;
    EXPECT_TRUE(krvcat::read_catalog_bytes(read_file(path), &cat, &err)) << path << ": " << err;
    return cat;
}

// Today as a packed DOS date, in UTC like the runs.
inline uint16_t today_utc() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return static_cast<uint16_t>(((tm.tm_year + 1900 - 1980) << 9) | ((tm.tm_mon + 1) << 5) |
                                 tm.tm_mday);
}

// The description of a catalog with the fields that depend on the machine
// (volume size, free space) and the day (date indexed) set to 0, after
// checking that the date is today's.
inline std::string normalised(krvcat::Catalog cat) {
    for (krvcat::Disk& d : cat.disks) {
        EXPECT_EQ(d.date_indexed, today_utc()) << d.label;
        d.total_bytes = d.free_bytes = 0;
        d.date_indexed = 0;
    }
    return krvcat::describe(cat);
}

inline std::string described(const std::string& path) { return normalised(load(path)); }

// A description as describe() writes it (so that expected texts may be
// written loosely).
inline std::string canonical(const std::string& desc) {
    krvcat::Catalog cat;
    std::string err;
    EXPECT_TRUE(krvcat::parse_description(desc, &cat, &err)) << err << "\n" << desc;
    return krvcat::describe(cat);
}

}  // namespace krvindex_test
