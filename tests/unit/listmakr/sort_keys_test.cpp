// sort_setup in its three modes: the key list typed after a fixed head,
// the fixed table taken without a prompt, and the refusals that ask again
// with the typed text kept.
#include "sort_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "config/config_record.h"
#include "file_selection.h"
#include "platform/testing.h"
#include "support/catalog_state.h"
#include "unit/console/editor_setup.h"

namespace listmakr {
namespace {

class SortSetup : public ::testing::Test {
protected:
    void SetUp() override {
        krv::test::direct_screen();
        std::strcpy(disk_.label, "WORK       ");
        krv::disk_table = &disk_;
        std::strcpy(saved_default_, krv::cfg_default_sort_keys);
        krv::cfg_default_sort_keys[0] = 0;
        for (const char* name : {"CHARLIE", "ALPHA", "BRAVO"}) {
            krv::FileEntry f{};
            std::strcpy(f.name, name);
            files_.push_back(f);
        }
        index_ = {0, 1, 2};
        krv::file_table = files_.data();
        krv::sel_index = index_.data();
        sel_index_count = 3;
    }
    void TearDown() override {
        EXPECT_EQ(plat::testing::input_left(), 0u);
        reset_selection_state();
        std::strcpy(krv::cfg_default_sort_keys, saved_default_);
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (uint16_t i : index_) names.push_back(files_[i].name);
        return names;
    }
    static void head(uint16_t key, int16_t direction) {
        const krv::sort_key k[] = {{key, direction}};
        set_sort_keys(k, 1);
    }

    std::vector<krv::FileEntry> files_;
    std::vector<uint16_t> index_;
    krv::DiskEntry disk_{};  // every file is on disk 0
    krv::test::LentTables lent_;
    char saved_default_[sizeof krv::cfg_default_sort_keys] = {};
};

TEST_F(SortSetup, FixedHeadStaysInFrontOfTheTypedKeys) {
    head(krv::SORT_DISK, 1);
    // The head's own key is a duplicate; the text comes back for editing
    // and "-1" is typed over it.
    plat::testing::push_input("3\r-1\r");
    EXPECT_EQ(sort_setup(SORT_FIXED_HEAD), 0);
    EXPECT_TRUE(krv::test::screen_shows("Duplicate sort option 3"));
    EXPECT_TRUE(krv::test::screen_shows("3,-1"));  // the head shown before the typed keys
    ASSERT_EQ(krv::sort_key_count, 2);
    EXPECT_EQ(krv::sort_keys[0].key, krv::SORT_DISK);
    EXPECT_EQ(krv::sort_keys[0].direction, 1);
    EXPECT_EQ(krv::sort_keys[1].key, krv::SORT_NAME);
    EXPECT_EQ(krv::sort_keys[1].direction, -1);
    EXPECT_EQ(order(), (std::vector<std::string>{"CHARLIE", "BRAVO", "ALPHA"}));
}

TEST_F(SortSetup, FixedHeadAloneWhenNothingIsTyped) {
    head(krv::SORT_NAME, 1);
    plat::testing::push_input("\r");
    EXPECT_EQ(sort_setup(SORT_FIXED_HEAD), 0);
    EXPECT_EQ(krv::sort_key_count, 1);  // no key 0 appended behind a head
    EXPECT_EQ(order(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE"}));
}

TEST_F(SortSetup, FixedTableTakenWithoutAPrompt) {
    head(krv::SORT_NAME, -1);
    EXPECT_EQ(sort_setup(SORT_FIXED), 0);
    EXPECT_FALSE(krv::test::screen_shows("Available sorting options"));
    EXPECT_EQ(order(), (std::vector<std::string>{"CHARLIE", "BRAVO", "ALPHA"}));
    head(krv::SORT_NONE, 1);
    index_ = {2, 0, 1};
    EXPECT_EQ(sort_setup(SORT_FIXED), 0);
    EXPECT_EQ(order(), (std::vector<std::string>{"BRAVO", "CHARLIE", "ALPHA"}));
}

TEST_F(SortSetup, EmptyListMeansKeyZeroAndEscLeavesTheOrder) {
    index_ = {2, 0, 1};
    plat::testing::push_input("\r");
    EXPECT_EQ(sort_setup(SORT_INTERACTIVE), 0);
    ASSERT_EQ(krv::sort_key_count, 1);
    EXPECT_EQ(krv::sort_keys[0].key, krv::SORT_NONE);
    EXPECT_FALSE(krv::test::screen_shows("Sorting..."));
    plat::testing::push_input("1\x1b");
    EXPECT_EQ(sort_setup(SORT_INTERACTIVE), 1);
    EXPECT_EQ(order(), (std::vector<std::string>{"BRAVO", "CHARLIE", "ALPHA"}));
}

}  // namespace
}  // namespace listmakr
