// qsort and hugesort on the sizes that matter: tiny arrays, the six-element
// case the insertion pass sorts alone, equal, sorted and reverse-sorted
// arrays, the full 16-bit count, and blocks larger than 64 KB in all.
#include "console/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "editor_setup.h"

namespace krv {
namespace {

// Counts the calls of by_value alone, and SetUp clears it before each test.
long compares = 0;

int16_t by_value(const uint16_t* x, const uint16_t* y) {
    ++compares;
    // Returns only a sign, because a difference of two 16-bit values, up to 65535, does not fit in
    // int16_t.
    return static_cast<int16_t>(*x < *y ? -1 : (*x > *y ? 1 : 0));
}

class SortTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::direct_screen();
        compares = 0;
    }
    // Takes the vector by value, so the caller's copy keeps its order and can be used to build the
    // next shape.
    void sort_and_check(std::vector<uint16_t> words) {
        std::vector<uint16_t> expected = words;
        std::sort(expected.begin(), expected.end());
        qsort(words.data(), static_cast<uint16_t>(words.size()), by_value);
        EXPECT_EQ(words, expected);
        // A correct result is not enough: the sort must also not have reported a failure on the
        // screen.
        EXPECT_FALSE(test::screen_shows("failure"));
    }
};

TEST_F(SortTest, NoneOrOneElementCallsNoComparison) {
    uint16_t one = 5;
    // With a count of 0 the pointer is not used, so null is allowed here.
    qsort(nullptr, 0, by_value);
    qsort(&one, 1, by_value);
    EXPECT_EQ(compares, 0);
    EXPECT_EQ(one, 5);
}

TEST_F(SortTest, SixElementsAreSortedByTheInsertionPassAlone) {
    // Reverse order: the insertion pass alone needs exactly 1+2+3+4+5
    // comparisons; any partition step would add more.
    std::vector<uint16_t> w = {6, 5, 4, 3, 2, 1};
    qsort(w.data(), 6, by_value);
    EXPECT_EQ(w, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(compares, 15);
}

TEST_F(SortTest, ShapesAndSizes) {
    std::mt19937 rng(7);
    // Sizes 7 and 8 lie just above the six elements that the insertion pass handles alone.
    for (uint16_t n : {2, 3, 7, 8, 13, 100, 1000, 4097}) {
        std::vector<uint16_t> w(n);
        for (auto& x : w) x = static_cast<uint16_t>(rng() % 50);  // many ties
        sort_and_check(w);
    }
    std::vector<uint16_t> sorted(1000);
    std::iota(sorted.begin(), sorted.end(), 0);
    sort_and_check(sorted);
    std::vector<uint16_t> reversed(sorted.rbegin(), sorted.rend());
    sort_and_check(reversed);
    // Organ pipe: ascending then descending.
    std::vector<uint16_t> pipe(sorted);
    // The source is sorted and not pipe itself, as inserting a vector's own range into it would be
    // invalid. Each value occurs twice in the 2000 elements.
    pipe.insert(pipe.end(), sorted.rbegin(), sorted.rend());
    sort_and_check(pipe);
}

TEST_F(SortTest, TenThousandEqualElementsWithoutTheFailureMessage) {
    sort_and_check(std::vector<uint16_t>(10000, 42));
    EXPECT_EQ(test::beeps(), 0);
}

TEST_F(SortTest, TheFull16BitCount) {
    std::mt19937 rng(99);
    // 65535 is the largest count the 16-bit parameter can carry.
    std::vector<uint16_t> w(65535);
    for (auto& x : w) x = static_cast<uint16_t>(rng());
    sort_and_check(w);
    std::vector<uint16_t> desc(65535);
    // The 16-bit index stops at 65535 without wrapping. One element more and the condition would
    // always hold.
    for (uint16_t i = 0; i < 65535; ++i) desc[i] = static_cast<uint16_t>(65534 - i);
    sort_and_check(desc);
}

// Sorting record numbers by a key held elsewhere, as the listings do.
std::vector<uint32_t> keys;
// The elements are indexes into keys, so keys must be filled, and must not change, while the sort
// runs.
int16_t by_key(const uint16_t* x, const uint16_t* y) {
    return static_cast<int16_t>(keys[*x] < keys[*y] ? -1 : (keys[*x] > keys[*y] ? 1 : 0));
}

TEST_F(SortTest, RecordNumbersByAnOutsideKey) {
    std::mt19937 rng(3);
    keys.resize(3000);
    for (auto& k : keys) k = rng();
    std::vector<uint16_t> index(3000);
    std::iota(index.begin(), index.end(), 0);
    qsort(index.data(), 3000, by_key);
    for (size_t i = 1; i < index.size(); ++i) EXPECT_LE(keys[index[i - 1]], keys[index[i]]);
    // The order check above would also accept a record listed twice and another lost. Sorted
    // again, the numbers must be exactly 0 to 2999.
    std::vector<uint16_t> seen(index);
    std::sort(seen.begin(), seen.end());
    for (uint16_t i = 0; i < 3000; ++i) ASSERT_EQ(seen[i], i);
}

struct Block {
    uint32_t key;
    uint32_t check;  // derived from key, so a torn element shows
    char text[32];
};
// The total of 3000 * 40 = 120000 bytes passes 65536 only while the element keeps this size.
static_assert(sizeof(Block) == 40, "40-byte elements");

int16_t by_block_key(const void* x, const void* y) {
    const uint32_t a = static_cast<const Block*>(x)->key;
    const uint32_t b = static_cast<const Block*>(y)->key;
    return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
}

TEST_F(SortTest, HugesortMovesWholeElementsAcrossSixtyFourKilobytes) {
    std::mt19937 rng(11);
    std::vector<Block> blocks(3000);  // 120 000 bytes
    for (Block& b : blocks) {
        b.key = rng() % 100000;
        // The product wraps modulo 2^32, which is well defined for unsigned values, so the same
        // formula can be checked again after the sort.
        b.check = b.key * 2654435761u;
        std::snprintf(b.text, sizeof b.text, "element %u", static_cast<unsigned>(b.key));
    }
    std::vector<uint32_t> expected;
    for (const Block& b : blocks) expected.push_back(b.key);
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(hugesort(blocks.data(), 3000, sizeof(Block), by_block_key), 0);
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i].key, expected[i]) << i;
        ASSERT_EQ(blocks[i].check, blocks[i].key * 2654435761u) << i;
        // The text is built again from the sorted key, which shows that the tail of the element
        // moved along with its head.
        char text[32];
        std::snprintf(text, sizeof text, "element %u", static_cast<unsigned>(blocks[i].key));
        ASSERT_STREQ(blocks[i].text, text) << i;
    }
    EXPECT_FALSE(test::screen_shows("failure"));
}

int16_t by_byte(const void* x, const void* y) {
    // A plain difference is enough here, since two bytes differ by at most 255.
    return static_cast<int16_t>(*static_cast<const uint8_t*>(x) - *static_cast<const uint8_t*>(y));
}

TEST_F(SortTest, HugesortOddSizesAndTinyCounts) {
    // Eleven elements are too many for the insertion pass alone, and the 3 occurs twice.
    std::vector<uint8_t> bytes = {9, 3, 7, 1, 8, 2, 6, 4, 5, 0, 3};
    hugesort(bytes.data(), static_cast<uint16_t>(bytes.size()), 1, by_byte);
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
    uint8_t one[3] = {1, 2, 3};
    hugesort(one, 1, 3, by_byte);
    // A count of 0 or 1 must leave the buffer as it is, also with an odd element size of 3.
    hugesort(one, 0, 3, by_byte);
    EXPECT_EQ(one[0], 1);
}

}  // namespace
}  // namespace krv
