// compare_files under every key, the entries without a name, the archive
// rule of keys 10, 11 and 1, key 12, group_changed and name_number.
#include "catalog/compare_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "support/catalog_state.h"

namespace krv {
namespace {

// A small catalog in local tables: disks, subdirectories and files.
class CompareFiles : public ::testing::Test {
protected:
    // Lends the catalog the vectors' memory instead of loading a file. Labels are filled with
    // blanks to 11 characters as in a loaded catalog, except the last, which has a line feed. The
    // names are string literals that must not be freed, which is why the catalog's own tables have
    // to be back before anything releases them.
    void SetUp() override {
        reset_sort_state();
        disks_.resize(4);
        std::strcpy(disks_[0].label, "DISK10     ");
        std::strcpy(disks_[1].label, "DISK2      ");
        std::strcpy(disks_[2].label, "NODIGIT    ");
        std::strcpy(disks_[3].label, "DISK2\n");  // held with a line feed
        subdirs_ = {const_cast<char*>("Root"), const_cast<char*>("\\DOS"),
                    const_cast<char*>("\\BIN")};
        disk_table = disks_.data();
        subdir_names = subdirs_.data();
    }

    // Returns the new entry's index, which stays valid. A reference from f does not: push_back may
    // move the vector, which is also why file_table is set again after each entry.
    uint16_t add(const char* name, const char* ext, uint16_t disk = 0, uint16_t dir = 0) {
        FileEntry f{};
        std::strcpy(f.name, name);
        std::strcpy(f.ext, ext);
        f.disk = disk;
        f.dir = dir;
        files_.push_back(f);
        file_table = files_.data();
        return static_cast<uint16_t>(files_.size() - 1);
    }
    // A member takes its archive's disk with the member bit added, and its dir is the archive's
    // file index. The archive must itself be a plain entry that was added before.
    uint16_t member(const char* name, const char* ext, uint16_t archive) {
        const uint16_t i = add(name, ext, files_[archive].disk, archive);
        files_[i].disk |= DB_MEMBER_BIT;
        return i;
    }
    FileEntry& f(uint16_t i) { return files_[i]; }

    // A negative number means the key in descending order: {12, -7} becomes key 12 with direction
    // 1 and key 7 with direction -1. Key 0 has no sign and gets direction 1.
    static void keys(std::initializer_list<int> list) {
        sort_key_count = 0;
        for (int k : list) {
            sort_keys[sort_key_count++] = {static_cast<uint16_t>(k < 0 ? -k : k),
                                           static_cast<int16_t>(k < 0 ? -1 : 1)};
        }
    }
    // Only the sign of a comparison counts, so it is brought to -1, 0 or 1 here: a result of -5
    // gives 0 - 1 = -1.
    static int cmp(uint16_t a, uint16_t b) {
        const int16_t r = compare_files(&a, &b);
        return (r > 0) - (r < 0);
    }
    std::vector<std::string> sorted(std::vector<uint16_t> index) {
        sort_file_index(index.data(), static_cast<uint16_t>(index.size()));
        std::vector<std::string> names;
        for (uint16_t i : index) names.push_back(std::string(f(i).name) + "." + f(i).ext);
        return names;
    }

    // Declared before the vectors, so it has noted the catalog's own tables before SetUp replaces
    // them. It is also destroyed after them, which does no harm because its destructor only writes
    // the noted values back and does not look into the vectors.
    test::LentTables lent_;
    std::vector<FileEntry> files_;
    std::vector<DiskEntry> disks_;
    std::vector<char*> subdirs_;
};

TEST_F(CompareFiles, EachKeyAndItsDirection) {
    const uint16_t a = add("ALPHA", "TXT", 0, 1);
    const uint16_t b = add("BETA", "BAS", 1, 2);
    f(a).size = 10;
    f(b).size = 20;
    // The dates are equal so that key 7 has to go on to the time: 5 against 4 puts a after b.
    f(a).date = 100;
    f(b).date = 100;
    f(a).time = 5;
    f(b).time = 4;
    f(a).comment = const_cast<char*>("apple");
    f(b).comment = const_cast<char*>("APPLE");
    f(b).category = const_cast<char*>("x");
    struct Case {
        int key;
        int expected;
    };
    const Case cases[] = {
        {1, -1}, {-1, 1}, {2, 1}, {3, -1},  // "DISK10" before "DISK2" byte-wise
        {4, 1},                             // 10 after 2 as numbers
        {5, 1},                             // "\DOS" after "\BIN"
        {6, -1}, {-6, 1}, {7, 1},           // same date, later time
        {8, -1}, {-8, 1},                   // no category before a category
        {9, 0},                             // comments equal without regard to case
    };
    for (const Case& c : cases) {
        keys({c.key});
        EXPECT_EQ(cmp(a, b), c.expected) << "key " << c.key;
        // Exchanging the two files must exchange the sign, or a sort could give an order that
        // depends on which file it happens to pass first.
        EXPECT_EQ(cmp(b, a), -c.expected) << "key " << c.key;
    }
    keys({9, 1});  // equal comments go on to the next key
    EXPECT_EQ(cmp(a, b), -1);
    keys({0, 1});  // a key 0 compares nothing
    EXPECT_EQ(cmp(a, b), -1);
}

TEST_F(CompareFiles, SizesCompareAsUnsigned32BitNumbers) {
    // Pairs whose 32-bit difference wraps or reaches the sign bit.
    const struct {
        // Subtracting would go wrong here: 1 - 4000000000 in 32 bits wraps to 294967297, a
        // positive number, and would make 1 the larger size. In other pairs the difference reaches
        // the sign bit and would turn negative or positive falsely.
        uint32_t smaller, larger;
    } cases[] = {{1, 4000000000u}, {1000000000u, 4000000000u}, {2500000000u, 3500000000u},
                 {0, 2147483648u}, {2147483647u, 2147483648u}, {4294967294u, 4294967295u}};
    const uint16_t a = add("A", "");
    const uint16_t b = add("B", "");
    for (const auto& c : cases) {
        f(a).size = c.smaller;
        f(b).size = c.larger;
        keys({6});
        EXPECT_EQ(cmp(a, b), -1) << c.smaller << " " << c.larger;
        EXPECT_EQ(cmp(b, a), 1) << c.smaller << " " << c.larger;
        keys({-6});
        EXPECT_EQ(cmp(a, b), 1) << c.smaller << " " << c.larger;
    }
    f(b).size = f(a).size;
    keys({6});
    EXPECT_EQ(cmp(a, b), 0);
}

TEST_F(CompareFiles, EntriesWithoutANameComeFirstWhateverTheDirection) {
    const uint16_t id = add("", "ID");
    const uint16_t named = add("A", "");
    // Reversing a key reverses the order among named files only; the entry without a name has to
    // stay in front for the negative keys as well.
    for (int k : {1, -1, 2, -2, 10, -10, 11, -11}) {
        keys({k});
        EXPECT_EQ(cmp(id, named), -1) << k;
        EXPECT_EQ(cmp(named, id), 1) << k;
    }
    // Both without a name: keys 1, 2, 10 and 11 go on to the next key.
    const uint16_t other_id = add("", "XX");
    f(other_id).size = 5;
    keys({1, 2, 11, 6});
    // Keys 1, 2 and 11 leave the two equal, so the size decides: 0 before 5.
    EXPECT_EQ(cmp(id, other_id), -1);
    keys({2});
    // The extensions ID and XX differ, yet the result is 0: between two entries without a name,
    // key 2 does not look at them.
    EXPECT_EQ(cmp(id, other_id), 0);
}

TEST_F(CompareFiles, ArchiveComesDirectlyBeforeItsMembers) {
    const uint16_t zip = add("PKG", "ZIP", 0, 1);
    const uint16_t z1 = member("ZED", "TXT", zip);
    const uint16_t a1 = member("AAA", "TXT", zip);
    const uint16_t other = add("MID", "DOC", 0, 1);
    keys({10, 11, 1});
    // The members are placed by their archive's name against other files, so MID comes before PKG
    // and its group. Inside the group the archive leads and the members follow by their own names.
    EXPECT_EQ(sorted({z1, other, a1, zip}),
              (std::vector<std::string>{"MID.DOC", "PKG.ZIP", "AAA.TXT", "ZED.TXT"}));
    keys({-10, -11, -1});
    // Descending turns the groups around and the members within theirs, but PKG.ZIP still stands
    // before its members and not after them.
    EXPECT_EQ(sorted({z1, other, a1, zip}),
              (std::vector<std::string>{"PKG.ZIP", "ZED.TXT", "AAA.TXT", "MID.DOC"}));
    // Without both archive keys in front the rule does not apply.
    keys({10, 1});
    // By name alone AAA comes before PKG, so the member is sorted away from its archive.
    EXPECT_EQ(cmp(a1, zip), -1);
}

TEST_F(CompareFiles, MembersAnswerDiskAndSubdirectoryThroughTheirArchive) {
    const uint16_t zip = add("PKG", "ZIP", 1, 2);
    const uint16_t m = member("IN", "TXT", zip);
    f(m).dir = zip;
    const uint16_t plain = add("IN", "TXT", 1, 1);
    keys({5});
    EXPECT_EQ(cmp(m, plain), -1);  // "\BIN" of the archive before "\DOS"
    keys({3});
    // The member's disk field also carries the member bit. A result of 0 needs that bit taken off
    // before the field is used as an index into the disk table.
    EXPECT_EQ(cmp(m, plain), 0);
}

TEST_F(CompareFiles, BackupDiskFirstThenTheOtherKeys) {
    const uint16_t on = add("F", "", 2);
    const uint16_t on2 = add("F", "", 2);
    const uint16_t off = add("F", "", 0);
    const uint16_t off2 = add("F", "", 1);
    f(off).date = 10;
    f(off2).date = 20;
    backup_disk = 2;
    keys({12, -7});
    EXPECT_EQ(cmp(on, off), -1);
    EXPECT_EQ(cmp(off, on), 1);
    // The later key -7 is not asked once both files are on the checked disk. For two files
    // elsewhere it is, and 20 comes before 10 because it is descending.
    EXPECT_EQ(cmp(on, on2), 0);     // both on the checked disk: equal at once
    EXPECT_EQ(cmp(off2, off), -1);  // both elsewhere: newest first
    keys({-12});
    EXPECT_EQ(cmp(on, off), -1);  // direction plays no part
}

// A reset leaves no keys in force and no disk checked: every file equal.
TEST_F(CompareFiles, ResetLeavesNoKeys) {
    const uint16_t on = add("B", "", 2);
    const uint16_t off = add("A", "", 0);
    backup_disk = 2;
    keys({12, 1});
    // Shows that the keys do order the two files before the reset; otherwise the 0 afterwards
    // would prove nothing.
    ASSERT_EQ(cmp(on, off), -1);
    reset_sort_state();
    EXPECT_EQ(sort_key_count, 0);
    EXPECT_EQ(backup_disk, 0);
    EXPECT_EQ(sort_keys[0].key, SORT_NONE);
    EXPECT_EQ(cmp(on, off), 0);
    EXPECT_EQ(group_changed(on, off), 0);
}

TEST_F(CompareFiles, LabelsCompareAsHeld) {
    const uint16_t padded = add("A", "", 1);
    const uint16_t with_lf = add("A", "", 3);
    keys({3});
    EXPECT_EQ(cmp(with_lf, padded), -1);  // "DISK2\n" before "DISK2 " byte-wise
    keys({4});
    // Both labels give the number 2, so the line feed and the blanks, which decide under key 3,
    // play no part under key 4.
    EXPECT_EQ(cmp(with_lf, padded), 0);
}

TEST_F(CompareFiles, GroupChangedLooksAtTheKeysInForce) {
    const uint16_t a = add("A", "TXT", 0);
    const uint16_t b = add("B", "TXT", 0);
    const uint16_t c = add("C", "TXT", 1);
    keys({3, 1});
    EXPECT_EQ(group_changed(a, b), 1);
    // Shortening the count takes the name key out of force while its slot stays filled. Only the
    // disk is compared then, and a and b share it.
    sort_key_count = 1;
    EXPECT_EQ(group_changed(a, b), 0);
    EXPECT_EQ(group_changed(b, c), 1);
    // With no file before it, the first file of a list does not count as a change of group.
    EXPECT_EQ(group_changed(NO_FILE, c), 0);
    keys({0, 3});
    // The disks differ, but the first key is 0, and with that no group is reported.
    EXPECT_EQ(group_changed(b, c), 0);
}

// sort_file_index sorts on keys packed once per file; the order must be
// the one qsort gives with compare_files itself, ties included, for every
// key and direction. Random files over few values, so that most keys tie
// and the later keys and the order of equal files decide.
TEST_F(CompareFiles, SortsAsQsortWithCompareFilesTiesIncluded) {
    // A fixed seed gives the same files and rounds on each run, so a failure can be repeated.
    std::mt19937 rng(1990);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* const names[] = {"", "A", "AB", "B", "ZZZZZZZZ", "\xff\xfe", "a"};
    const char* const exts[] = {"", "TXT", "TX", "BAS"};
    const char* const notes[] = {nullptr, "apple", "APPLE", "banana", "", "Zebra", "\x82t\xe9"};
    const uint32_t sizes[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (int i = 0; i < 400; ++i) {
        // The first eleven entries are plain files, so there are archives to choose from before
        // the first member is made.
        const bool as_member = i > 10 && pick(5) == 0;
        uint16_t e;
        if (as_member) {
            // The random choice may hit a member. Its dir leads to its archive, so the loop below
            // ends at a plain file and no member of a member is made.
            uint16_t archive = static_cast<uint16_t>(pick(i));
            while (is_member(f(archive))) archive = f(archive).dir;
            e = member(names[pick(7)], exts[pick(4)], archive);
        } else {
            e = add(names[pick(7)], exts[pick(4)], static_cast<uint16_t>(pick(4)),
                    static_cast<uint16_t>(pick(3)));
        }
        // The sizes include both sides of the sign bit and the largest value, where a packed key
        // that treats them as signed would order them wrongly.
        f(e).size = sizes[pick(5)];
        f(e).date = static_cast<uint16_t>(pick(3));
        f(e).time = static_cast<uint16_t>(pick(2) * 0xFFFF);
        f(e).comment = const_cast<char*>(notes[pick(7)]);
        f(e).category = const_cast<char*>(notes[pick(7)]);
    }
    std::vector<uint16_t> all(files_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
    // Keys 10 and 11 are not offered in this comparison; the test of archives and members above
    // sorts with them. Key 0 is included, so rounds also have gaps in the middle of the key list.
    const int offered[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
    for (int round = 0; round < 300; ++round) {
        sort_key_count = static_cast<uint16_t>(1 + pick(5));
        for (uint16_t k = 0; k < sort_key_count; ++k)
            sort_keys[k] = {static_cast<uint16_t>(offered[pick(11)]),
                            static_cast<int16_t>(pick(2) ? 1 : -1)};
        // The first key must not be 0 in these rounds, so it becomes the name.
        if (sort_keys[0].key == SORT_NONE) sort_keys[0].key = SORT_NAME;
        backup_disk = static_cast<uint16_t>(pick(4));
        std::vector<uint16_t> subset;
        for (uint16_t i : all)
            if (pick(4) != 0) subset.push_back(i);
        std::shuffle(subset.begin(), subset.end(), rng);
        // Copied after the shuffle: the place of equal files depends on the order they start in,
        // so both sorts have to begin from the same one.
        std::vector<uint16_t> expected = subset;
        // The namespace is written out to get the project's own sort. The C library's qsort
        // promises no order for equal elements and could not serve as the measure here.
        krv::qsort(expected.data(), static_cast<uint16_t>(expected.size()), compare_files);
        sort_file_index(subset.data(), static_cast<uint16_t>(subset.size()));
        std::string keys_text;
        for (uint16_t k = 0; k < sort_key_count; ++k)
            keys_text += std::to_string(sort_keys[k].key * sort_keys[k].direction) + " ";
        // Stops at the first round that differs and prints its keys with their directions,
        // descending ones as negative numbers.
        ASSERT_EQ(subset, expected) << "keys " << keys_text;
    }
}

TEST(NameNumber, TheNumberAtTheFirstDigit) {
    EXPECT_EQ(name_number("DISK2"), 2);
    EXPECT_EQ(name_number("DISK10"), 10);
    EXPECT_EQ(name_number("NODIGIT"), 0);
    // Reading stops at the first character that is not a digit, so the 12 further on is not
    // reached.
    EXPECT_EQ(name_number("A7B12"), 7);
    EXPECT_EQ(name_number(""), 0);
    // Leading zeros do not make the number octal: 0042 read that way would be 34.
    EXPECT_EQ(name_number("V 0042 "), 42);
}

}  // namespace
}  // namespace krv
