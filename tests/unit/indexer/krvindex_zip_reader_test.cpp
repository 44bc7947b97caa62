// The ZIP central directory reader on archives of the test writer: members
// and comments, data in front of the archive, ZIP64 end records, and
// truncated, oversized and garbage input, none of which may crash it or
// give members that are not there.
#include "zip_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/krvindex_zip_writer.h"

namespace krvindex {
namespace {

using namespace zip_writer;

ZipResult read_bytes(const std::string& bytes, bool members, ZipDirectory* out,
                     size_t max_members = 1u << 20) {
    FILE* fp = std::tmpfile();
    EXPECT_NE(fp, nullptr);
    if (!fp) return ZipResult::read_error;
    std::fwrite(bytes.data(), 1, bytes.size(), fp);
    ZipResult r = read_zip_directory(fp, members, out, max_members);
    std::fclose(fp);
    return r;
}

const std::vector<ZipItem> kItems = {
    {"dir/", "", dos_date(1999, 12, 31), dos_time(23, 59, 58), "", false},
    {"dir/one.txt", "12345", dos_date(1999, 12, 31), dos_time(23, 59, 58), "first", false},
    {"caf\xC3\xA9.txt", "z", dos_date(2000, 1, 2), dos_time(3, 4, 6), "", true},
};

void expect_items(const ZipDirectory& z) {
    ASSERT_EQ(z.members.size(), 3u);
    EXPECT_TRUE(z.members[0].directory);
    EXPECT_EQ(z.members[1].name, "dir/one.txt");
    EXPECT_FALSE(z.members[1].directory);
    EXPECT_EQ(z.members[1].size, 5u);
    EXPECT_EQ(z.members[1].date, dos_date(1999, 12, 31));
    EXPECT_EQ(z.members[1].time, dos_time(23, 59, 58));
    EXPECT_EQ(z.members[1].comment, "first");
    EXPECT_FALSE(z.members[1].utf8);
    EXPECT_TRUE(z.members[2].utf8);
    EXPECT_EQ(z.members[2].name, "caf\xC3\xA9.txt");
}

TEST(ZipReader, MembersAndComments) {
    const std::string zip = zip_bytes(kItems, "the archive's comment");
    ZipDirectory z;
    ASSERT_EQ(read_bytes(zip, true, &z), ZipResult::ok);
    EXPECT_EQ(z.comment, "the archive's comment");
    expect_items(z);

    ASSERT_EQ(read_bytes(zip, false, &z), ZipResult::ok);
    EXPECT_EQ(z.comment, "the archive's comment");
    EXPECT_TRUE(z.members.empty());

    ASSERT_EQ(read_bytes(zip_bytes({}, ""), true, &z), ZipResult::ok);
    EXPECT_TRUE(z.members.empty());
    EXPECT_EQ(z.comment, "");
}

TEST(ZipReader, DataInFrontAndTheLongestComment) {
    // A self-extracting archive: the offsets count from the archive's
    // start, not the file's.
    ZipDirectory z;
    ASSERT_EQ(read_bytes(std::string(5000, 'M') + zip_bytes(kItems, "sfx"), true, &z),
              ZipResult::ok);
    expect_items(z);
    const std::string longest(65535, 'c');
    ASSERT_EQ(read_bytes(zip_bytes(kItems, longest), true, &z), ZipResult::ok);
    EXPECT_EQ(z.comment, longest);
    expect_items(z);
}

// The end record replaced by a ZIP64 end record, its locator and an end
// record whose counts and offset say "see the ZIP64 record".
std::string as_zip64(const std::string& zip) {
    auto le = [](std::string& s, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const size_t end = zip.size() - 22;  // no comment
    const unsigned char* e = reinterpret_cast<const unsigned char*>(zip.data()) + end;
    uint64_t entries = e[10] | (e[11] << 8);
    uint64_t dir_size = e[12] | (e[13] << 8) | (e[14] << 16) | (uint64_t(e[15]) << 24);
    uint64_t dir_offset = e[16] | (e[17] << 8) | (e[18] << 16) | (uint64_t(e[19]) << 24);
    std::string out = zip.substr(0, end);
    const uint64_t rec = out.size();
    out += "PK\x06\x06";
    le(out, 44, 8);
    le(out, 45, 2);
    le(out, 45, 2);
    le(out, 0, 4);
    le(out, 0, 4);
    le(out, entries, 8);
    le(out, entries, 8);
    le(out, dir_size, 8);
    le(out, dir_offset, 8);
    out += "PK\x06\x07";
    le(out, 0, 4);
    le(out, rec, 8);
    le(out, 1, 4);
    out += "PK\x05\x06";
    le(out, 0, 4);
    le(out, 0xFFFF, 2);
    le(out, 0xFFFF, 2);
    le(out, 0xFFFFFFFF, 4);
    le(out, 0xFFFFFFFF, 4);
    le(out, 0, 2);
    return out;
}

TEST(ZipReader, Zip64EndRecord) {
    const std::string z64 = as_zip64(zip_bytes(kItems, ""));
    ZipDirectory z;
    ASSERT_EQ(read_bytes(z64, true, &z), ZipResult::ok);
    expect_items(z);
    // A locator that points past its record is damage, not a guess.
    std::string bad = z64;
    bad[bad.size() - 22 - 20 + 8] = 0x7F;
    EXPECT_EQ(read_bytes(bad, true, &z), ZipResult::damaged);
}

TEST(ZipReader, NotZipOversizedAndCapped) {
    ZipDirectory z;
    EXPECT_EQ(read_bytes("", true, &z), ZipResult::not_zip);
    EXPECT_EQ(read_bytes("just a text file that happens to be called .zip\n", true, &z),
              ZipResult::not_zip);
    EXPECT_EQ(read_bytes(std::string(100000, '\0'), true, &z), ZipResult::not_zip);

    // An end record that claims more entries than its directory holds.
    std::string zip = zip_bytes(kItems, "");
    std::string more = zip;
    more[zip.size() - 22 + 8] = more[zip.size() - 22 + 10] = 40;
    EXPECT_EQ(read_bytes(more, true, &z), ZipResult::damaged);
    EXPECT_TRUE(z.members.size() <= 3u);
    // A directory size past the start of the file.
    std::string big = zip;
    big[zip.size() - 22 + 15] = 0x40;
    EXPECT_EQ(read_bytes(big, true, &z), ZipResult::damaged);
    // More members than the caller takes.
    EXPECT_EQ(read_bytes(zip, true, &z, 2), ZipResult::damaged);
}

TEST(ZipReader, TruncatedAndMutatedInputNeverCrashes) {
    const std::string zip = zip_bytes(kItems, "comment");
    ZipDirectory z;
    for (size_t n = 0; n < zip.size(); ++n) {
        // Cut at the end: the end record or the directory is missing.
        ZipResult r = read_bytes(zip.substr(0, n), true, &z);
        EXPECT_NE(r, ZipResult::ok) << n;
        // Cut at the front: the directory is still found before the end
        // record.
        r = read_bytes(zip.substr(n), true, &z);
        if (r == ZipResult::ok) {
            EXPECT_LE(z.members.size(), 3u);
        }
    }
    for (size_t i = 0; i < zip.size(); ++i) {
        for (unsigned char v : {0x00, 0xFF, 0x50}) {
            std::string m = zip;
            m[i] = static_cast<char>(v);
            ZipResult r = read_bytes(m, true, &z);
            if (r == ZipResult::ok) {
                ASSERT_LE(z.members.size(), 3u);
                for (const ZipMember& mem : z.members) EXPECT_LE(mem.name.size(), zip.size());
            }
        }
    }
}

}  // namespace
}  // namespace krvindex
