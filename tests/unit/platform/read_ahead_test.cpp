// The read-ahead thread: every byte of the file lands where it belongs,
// the count only grows, the reading ends at the end of the file or of the
// block, and the owner can stop it at any point without waiting for the
// whole file.
#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plat {
namespace {

// A temporary file of n bytes that are not the same from piece to piece.
FILE* pattern_file(size_t n, std::string* bytes) {
    bytes->resize(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        (*bytes)[i] = static_cast<char>(x >> 24);
    }
    FILE* fp = tmpfile();
    EXPECT_NE(fp, nullptr);
    EXPECT_EQ(fwrite(bytes->data(), 1, n, fp), n);
    rewind(fp);
    return fp;
}

// Waits step by step until the reading ends; the count seen each time.
std::vector<size_t> follow(ReadAhead& ra) {
    std::vector<size_t> seen;
    size_t have = 0;
    bool ended = false;
    while (!ended) {
        const size_t in = ra.wait_beyond(have, &ended);
        EXPECT_TRUE(in > have || ended);
        seen.push_back(in);
        have = in;
    }
    return seen;
}

TEST(ReadAhead, ReadsTheFileOrTheBlockWhicheverEndsFirst) {
    struct Case {
        size_t file, block, offset, expect;
    };
    const Case cases[] = {
        {3 * 1024 * 1024 + 17, 3 * 1024 * 1024 + 17, 0, 3 * 1024 * 1024 + 17},  // exactly
        {3 * 1024 * 1024, 4 * 1024 * 1024, 0, 3 * 1024 * 1024},                 // file ends first
        {3 * 1024 * 1024, 1024 * 1024 + 5, 0, 1024 * 1024 + 5},                 // block full first
        {2 * 1024 * 1024, 2 * 1024 * 1024, 100000, 2 * 1024 * 1024 - 100000},   // from a position
        {0, 1024, 0, 0},                                                        // empty file
    };
    for (const Case& c : cases) {
        std::string bytes;
        FILE* fp = pattern_file(c.file, &bytes);
        ASSERT_EQ(fseek(fp, static_cast<long>(c.offset), SEEK_SET), 0);
        std::vector<unsigned char> block(c.block + 1, 0xEE);
        std::vector<size_t> seen;
        {
            ReadAhead ra(fp, block.data(), c.block);
            ASSERT_TRUE(ra.running());
            seen = follow(ra);
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.expect) << c.file << " " << c.block;
        // The count grows at every wait but the last, which may only tell
        // that the reading has ended.
        for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
        if (seen.size() > 1) EXPECT_GE(seen.back(), seen[seen.size() - 2]);
        EXPECT_EQ(memcmp(block.data(), bytes.data() + c.offset, c.expect), 0) << c.file;
        EXPECT_EQ(block[c.block], 0xEE) << "written past the block";
        // The file goes on after the bytes read, as if read through it.
        EXPECT_EQ(ftell(fp), static_cast<long>(c.offset + c.expect)) << c.file;
        if (c.offset + c.expect < c.file)
            EXPECT_EQ(fgetc(fp), static_cast<unsigned char>(bytes[c.offset + c.expect]));
        fclose(fp);
    }
}

TEST(ReadAhead, NeedsAFileWithADescriptor) {
    char data[] = "bytes in memory";
    FILE* fp = fmemopen(data, sizeof data, "rb");
    ASSERT_NE(fp, nullptr);
    unsigned char block[64];
    {
        ReadAhead ra(fp, block, sizeof block);
        EXPECT_FALSE(ra.running());
    }
    EXPECT_EQ(fgetc(fp), 'b');  // nothing was read
    fclose(fp);
}

TEST(ReadAhead, StopsWhenItsOwnerGoes) {
    // The owner leaves after the first piece, or at once: the thread ends
    // and is waited for, and what it reported is in place.
    std::string bytes;
    FILE* fp = pattern_file(32 * 1024 * 1024, &bytes);
    std::vector<unsigned char> block(bytes.size());
    for (bool wait_first : {true, false}) {
        rewind(fp);
        size_t first = 0;
        {
            ReadAhead ra(fp, block.data(), block.size());
            ASSERT_TRUE(ra.running());
            if (wait_first) {
                bool ended = true;
                first = ra.wait_beyond(0, &ended);
                EXPECT_GT(first, 0u);
                EXPECT_FALSE(ended);
            }
        }
        EXPECT_EQ(memcmp(block.data(), bytes.data(), first), 0);
        // Whatever was in when it stopped, the file stands right after it.
        const long at = ftell(fp);
        EXPECT_GE(at, static_cast<long>(first));
        EXPECT_EQ(memcmp(block.data(), bytes.data(), static_cast<size_t>(at)), 0);
    }
    fclose(fp);
}

}  // namespace
}  // namespace plat
