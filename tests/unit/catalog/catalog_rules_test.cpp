// The format's index rules, in the two strictnesses their readers use:
// the programs' loader (every subdirectory entry of a catalog without
// disks may name disk 0; no root implied) and krvindex (only the root
// entry may; a catalog without subdirectory entries has its root implied).
#include "catalog/catalog_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace krv {
namespace {

constexpr CatalogCounts kLoader(uint16_t disks, uint16_t subdirs) {
    return {disks, subdirs, true, false};
}
constexpr CatalogCounts kIndexer(uint16_t disks, uint16_t subdirs) {
    return {disks, subdirs, false, true};
}

TEST(CatalogRules, SubdirectoryEntries) {
    const struct {
        uint16_t disks;
        uint32_t entry;
        uint16_t disk;
        bool loader, indexer;
    } cases[] = {
        {2, 0, 0, true, true},        {2, 5, 1, true, true},  {2, 5, 2, false, false},
        {0, 0, 0, true, true},        {0, 1, 0, true, false}, {0, 0, 1, false, false},
        {1, 3, 0xFFFF, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(subdir_entry_ok(kLoader(c.disks, 8), c.entry, c.disk), c.loader)
            << c.disks << " disks, entry " << c.entry << " on disk " << c.disk;
        EXPECT_EQ(subdir_entry_ok(kIndexer(c.disks, 8), c.entry, c.disk), c.indexer)
            << c.disks << " disks, entry " << c.entry << " on disk " << c.disk;
    }
}

TEST(CatalogRules, FileEntries) {
    // Entry 0 a file, 1 an archive, 2 its member; the case's entry is
    // checked as entry `at` of these.
    auto entry = [](uint16_t disk, uint16_t dir, bool member) {
        FileEntry f{};
        f.disk = static_cast<uint16_t>(disk | (member ? DB_MEMBER_BIT : 0));
        f.dir = dir;
        return f;
    };
    const std::vector<FileEntry> files = {entry(0, 0, false), entry(1, 1, false),
                                          entry(1, 1, true)};
    auto member_at = [&files](uint32_t j) { return is_member(files[j]); };
    const struct {
        const char* what;
        uint16_t subdirs;
        uint32_t at;
        FileEntry f;
        bool loader, indexer;
    } cases[] = {
        {"in the root", 2, 3, entry(0, 0, false), true, true},
        {"in a subdirectory", 2, 3, entry(1, 1, false), true, true},
        {"past the subdirectories", 2, 3, entry(0, 2, false), false, false},
        {"on a disk past the table", 2, 3, entry(2, 0, false), false, false},
        {"member of an earlier archive", 2, 3, entry(1, 1, true), true, true},
        {"member of itself", 2, 1, entry(1, 1, true), false, false},
        {"member of a later entry", 2, 0, entry(1, 1, true), false, false},
        {"member of a member", 2, 3, entry(1, 2, true), false, false},
        {"root of a catalog without subdirectories", 0, 3, entry(0, 0, false), false, true},
        {"member in a catalog without subdirectories", 0, 3, entry(0, 1, true), true, true},
        {"subdirectory 1 without subdirectories", 0, 3, entry(0, 1, false), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_entry_ok(kLoader(2, c.subdirs), c.at, c.f, member_at), c.loader) << c.what;
        EXPECT_EQ(file_entry_ok(kIndexer(2, c.subdirs), c.at, c.f, member_at), c.indexer) << c.what;
    }
}

TEST(CatalogRules, LabelCutShortByAZeroByte) {
    DiskEntry d{};
    std::snprintf(d.label, sizeof d.label, "DISK1");
    const uint64_t whole = label_stored_len(d) + DB_DISK_BLOCK;
    EXPECT_TRUE(label_whole(d, whole));
    EXPECT_FALSE(label_whole(d, whole + 3));
}

}  // namespace
}  // namespace krv
