// The catalog's text store: blocks it owns, telling its texts from any
// other pointer by address, and releasing them all at once.
#include "catalog/text_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace krv {
namespace {

TEST(TextStore, TellsItsBlocksFromEveryOtherPointer) {
    TextStore store;
    EXPECT_EQ(store.block_count(), 0u);
    // Heap blocks of their own, made between the store's blocks, so that
    // the addresses interleave.
    std::vector<char*> own;
    std::vector<std::pair<char*, size_t>> blocks;
    for (size_t size : {1u, 100u, 4096u, 65536u, 300000u, 7u}) {
        own.push_back(static_cast<char*>(malloc(16)));
        auto* b = reinterpret_cast<char*>(store.new_block(size));
        ASSERT_NE(b, nullptr);
        // Large blocks, which files are read into, start on a page.
        if (size >= 65536) EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 4096, 0u) << size;
        memset(b, 'x', size);
        blocks.push_back({b, size});
    }
    own.push_back(static_cast<char*>(malloc(16)));
    EXPECT_EQ(store.block_count(), blocks.size());
    for (auto [b, size] : blocks) {
        EXPECT_TRUE(store.contains(b));
        EXPECT_TRUE(store.contains(b + size / 2));
        EXPECT_TRUE(store.contains(b + size - 1));
    }
    for (char* p : own) EXPECT_FALSE(store.contains(p));
    char on_stack[4];
    EXPECT_FALSE(store.contains(on_stack));

    store.release();
    EXPECT_EQ(store.block_count(), 0u);
    for (char* p : own) {
        EXPECT_FALSE(store.contains(p));
        free(p);
    }
    // Usable again after a release.
    unsigned char* again = store.new_block(10);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(store.contains(reinterpret_cast<char*>(again) + 9));
}

TEST(TextStore, CopiesArePackedIntoBlocksOfTheirOwn) {
    TextStore store;
    // Short texts, one as long as a block and one longer: each a copy of
    // its own, zero-terminated, in the store, none overlapping another.
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) texts.push_back("text number " + std::to_string(i));
    texts.push_back(std::string(64 * 1024 - 1, 'b'));
    texts.push_back(std::string(100000, 'c'));
    texts.push_back("");
    texts.push_back("after the long ones");
    std::vector<char*> copies;
    for (const std::string& t : texts) {
        char* c = store.copy(t.data(), t.size());
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c, t.data());
        copies.push_back(c);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(std::string(copies[i]), texts[i]) << i;
        EXPECT_TRUE(store.contains(copies[i]));
        EXPECT_TRUE(store.contains(copies[i] + texts[i].size()));  // its zero
    }
    // 5000 short texts take a few blocks, not one each.
    EXPECT_LT(store.block_count(), 8u);
    // Copies after a release go into new blocks.
    store.release();
    char* again = store.copy("again", 5);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again, "again");
    EXPECT_EQ(store.block_count(), 1u);
}

}  // namespace
}  // namespace krv
