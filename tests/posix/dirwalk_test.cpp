// The directory walking service on the real back end: listings that do
// not follow links, local times (with the quarter-hour offset cache)
// against the C library in a zone with half-hour offsets and daylight
// saving, and host names as code page 437.
#include "platform/dirwalk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Dirwalk, ListsWithoutFollowingLinks) {
    char tmpl[] = "/tmp/krv-dirwalk-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    std::ofstream(dir + "/file") << "12345";
    fs::create_directory(dir + "/sub");
    fs::create_directory_symlink("..", dir + "/sub/up");
    fs::create_symlink("file", dir + "/link");
    std::vector<plat::DirItem> items;
    std::string error;
    ASSERT_EQ(plat::list_directory(dir, &items, &error), 0) << error;
    std::sort(items.begin(), items.end(),
              [](const plat::DirItem& a, const plat::DirItem& b) { return a.name < b.name; });
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "file");
    EXPECT_EQ(items[0].type, plat::EntryType::file);
    EXPECT_EQ(items[0].size, 5u);
    EXPECT_EQ(items[1].name, "link");
    EXPECT_EQ(items[1].type, plat::EntryType::symlink);
    EXPECT_EQ(items[1].size, 0u);
    EXPECT_EQ(items[2].type, plat::EntryType::directory);
    EXPECT_EQ(items[0].device, items[2].device);
    ASSERT_EQ(plat::list_directory(dir + "/sub", &items, &error), 0);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, plat::EntryType::symlink);

    EXPECT_EQ(plat::list_directory(dir + "/missing", &items, &error), 1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(plat::list_directory(dir + "/file", &items, &error), 1);

    plat::DirItem top;
    ASSERT_EQ(plat::path_item(dir + "/link", &top, &error), 0);  // a given path is followed
    EXPECT_EQ(top.type, plat::EntryType::file);
    EXPECT_EQ(plat::resolve_path(dir + "/sub/up/file", nullptr),
              plat::resolve_path(dir + "/file", nullptr));
    EXPECT_TRUE(plat::is_filesystem_root("/"));
    EXPECT_FALSE(plat::is_filesystem_root(plat::resolve_path(dir, nullptr) + "/sub"));
    uint64_t total = 0, avail = 0;
    ASSERT_EQ(plat::volume_space(dir, &total, &avail), 0);
    EXPECT_GT(total, 0u);
    EXPECT_LE(avail, total);
    fs::remove_all(dir);
}

TEST(Dirwalk, LocalTimeAgreesWithTheCLibrary) {
    // Newfoundland: UTC-3:30, daylight saving changes at 2:00 local time.
    setenv("TZ", "America/St_Johns", 1);
    tzset();
    auto check = [](int64_t t) {
        plat::LocalTime lt;
        ASSERT_TRUE(plat::local_time(t, &lt));
        std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm;
        ASSERT_NE(localtime_r(&tt, &tm), nullptr);
        ASSERT_EQ(lt.year, tm.tm_year + 1900) << t;
        ASSERT_EQ(lt.month, tm.tm_mon + 1) << t;
        ASSERT_EQ(lt.day, tm.tm_mday) << t;
        ASSERT_EQ(lt.hour, tm.tm_hour) << t;
        ASSERT_EQ(lt.minute, tm.tm_min) << t;
        ASSERT_EQ(lt.second, tm.tm_sec) << t;
    };
    // Every minute around the changes of 2024 (10 March, 3 November), in
    // both directions so that the cache is filled from either side.
    const int64_t march = 1710046800, november = 1730606400;
    for (int64_t base : {march, november}) {
        for (int64_t d = -7200; d <= 7200; d += 60) check(base + d);
        for (int64_t d = 7200; d >= -7200; d -= 61) check(base + d);
    }
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int64_t> any(-100000000, 4354819200);  // 1966 to 2107
    for (int i = 0; i < 200000; ++i) check(any(rng));
    unsetenv("TZ");
    tzset();
}

TEST(Dirwalk, HostNamesAsCodePage437) {
    bool lossy = true;
    EXPECT_EQ(plat::utf8_to_cp437("plain.txt", &lossy), "plain.txt");
    EXPECT_FALSE(lossy);
    EXPECT_EQ(plat::utf8_to_cp437("Gr\xC3\xBC\xC3\x9F"
                                  "e",
                                  &lossy),
              "Gr\x81\xE1"
              "e");
    EXPECT_FALSE(lossy);
    EXPECT_EQ(plat::utf8_to_cp437("\xE6\x97\xA5.txt", &lossy), "?.txt");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(plat::utf8_to_cp437("latin1 \xE9t\xE9", &lossy), "latin1 ?t?");  // not UTF-8
    EXPECT_TRUE(lossy);
    EXPECT_EQ(plat::utf8_to_cp437("\xC0\xAF \xED\xA0\x80", &lossy),
              "?? ???");  // overlong, surrogate
}

}  // namespace
