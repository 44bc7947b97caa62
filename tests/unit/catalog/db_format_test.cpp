// Record readers and writers of the database file: exact bytes of each
// record kind, the end-of-file rule (missing bytes only; 0xFFFF and 0xFF
// are values), and damaged input of every length.
#include "catalog/db_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace krv {
namespace {

// Bytes written by fn to a memory stream.
template <typename Fn>
std::string written(Fn fn) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* fp = open_memstream(&buf, &len);
    EXPECT_EQ(fn(fp), 0);
    fclose(fp);
    std::string s(buf, len);
    free(buf);
    return s;
}

// A reader over a copy of bytes.
struct Input {
    explicit Input(const std::string& bytes) : data(bytes) {
        fp = fmemopen(data.empty() ? nullptr : data.data(), data.size(), "rb");
        if (!fp) fp = fopen("/dev/null", "rb");
        reader = new DbReader(fp, 512);
    }
    ~Input() {
        delete reader;
        fclose(fp);
    }
    std::string data;
    FILE* fp;
    DbReader* reader;
};

DiskEntry disk(const char* label_bytes) {
    DiskEntry d{};
    strcpy(d.label, label_bytes);
    d.total_bytes = 0x01020304;
    d.free_bytes = 0xA0B0C0D0;
    d.file_count = 0xFFFF;
    d.subdir_count = 7;
    d.date_indexed = 0x155F;
    d.bootable = 'Y';
    return d;
}

TEST(DbFormat, EmptyCatalogIsTheHeaderAlone) {
    std::string s = written([](FILE* fp) { return write_db_header(fp, "5.05", 0, 0, 0); });
    EXPECT_EQ(s, std::string("KORVINAL\n5.05\n\0\0\0\0\0\0", 20));
    EXPECT_EQ(db_file_count_offset(4), 18);
    Input in(s);
    DbHeader h;
    ASSERT_EQ(in.reader->read_header(&h), DB_OK);
    EXPECT_STREQ(h.version, "5.05");
    EXPECT_FALSE(h.release1);
    EXPECT_EQ(in.reader->consumed(), 20u);
}

TEST(DbFormat, LabelsOfElevenAndFewerCharacters) {
    // 11 characters: no terminator, the block follows at once; shorter:
    // a line feed, kept in memory and written back.
    for (const char* label : {"ELEVEN_CHAR", "TEN__CHARS\n", "\n", "ABC\n"}) {
        DiskEntry d = disk(label);
        std::string s = written([&](FILE* fp) { return write_disk(fp, d); });
        EXPECT_EQ(s.size(), strlen(label) + DB_DISK_BLOCK) << label;
        EXPECT_EQ(s.substr(0, strlen(label)), label);
        Input in(s);
        DiskEntry back;
        ASSERT_EQ(in.reader->read_disk(&back), DB_OK) << label;
        EXPECT_STREQ(back.label, label);
        EXPECT_EQ(back.total_bytes, d.total_bytes);
        EXPECT_EQ(back.free_bytes, d.free_bytes);
        EXPECT_EQ(back.file_count, 0xFFFF);
        EXPECT_EQ(back.subdir_count, 7);
        EXPECT_EQ(back.date_indexed, 0x155F);
        EXPECT_EQ(back.bootable, 'Y');
        EXPECT_EQ(in.reader->consumed(), s.size());
    }
    char shown[DB_LABEL_FIELD];
    label_padded(disk("ABC\n"), shown);
    EXPECT_STREQ(shown, "ABC        ");
}

TEST(DbFormat, FileEntryBytesAndMarkers) {
    FileEntry f{};
    strcpy(f.name, "PKZIP");
    strcpy(f.ext, "EXE");
    f.date = 0x1234;
    f.time = 0x5678;
    f.size = 0x9ABCDEF0;
    f.disk = 0x8003;
    f.dir = 0xFFFF;
    std::string none = written([&](FILE* fp) { return write_file(fp, f, nullptr, nullptr); });
    ASSERT_EQ(none.size(), 27u);
    EXPECT_EQ(none.substr(25), "  ");
    EXPECT_EQ(none.substr(0, 13), std::string("PKZIP\0\0\0\0EXE\0", 13));
    EXPECT_EQ(static_cast<unsigned char>(none[13]), 0x34);  // little-endian words
    EXPECT_EQ(static_cast<unsigned char>(none[22]), 0x80);
    std::string r1 = written([&](FILE* fp) { return write_file(fp, f, nullptr, "x", true); });
    EXPECT_EQ(r1.size(), 26u);  // release 1: the comment marker only
    std::string both = written([&](FILE* fp) { return write_file(fp, f, "", "cat"); });
    EXPECT_EQ(both.substr(25), "C\nCcat\n");

    Input in(both);
    FileEntry g{};
    DbText c, k;
    ASSERT_EQ(in.reader->read_file(&g, false, &c, &k), DB_OK);
    EXPECT_STREQ(g.name, "PKZIP");
    EXPECT_STREQ(g.ext, "EXE");
    EXPECT_EQ(g.date, 0x1234);
    EXPECT_EQ(g.time, 0x5678);
    EXPECT_EQ(g.size, 0x9ABCDEF0u);
    EXPECT_TRUE(is_member(g));
    EXPECT_EQ(file_disk(g), 3);
    EXPECT_EQ(g.dir, 0xFFFF);
    EXPECT_TRUE(c.present);
    EXPECT_EQ(c.length, 0);
    EXPECT_TRUE(k.present);
    EXPECT_STREQ(k.text, "cat");
}

TEST(DbFormat, AllOnesAreValuesNotEndOfFile) {
    // Counts of 65535 and a marker byte 0xFF (a marker that is not a blank).
    std::string s = written([](FILE* fp) { return write_db_header(fp, "5.05", 0xFFFF, 0xFFFF, 0xFFFF); });
    Input in(s);
    DbHeader h;
    ASSERT_EQ(in.reader->read_header(&h), DB_OK);
    EXPECT_EQ(h.n_disks, 0xFFFF);
    EXPECT_EQ(h.n_subdirs, 0xFFFF);
    EXPECT_EQ(h.n_files, 0xFFFF);

    std::string entry(DB_FILE_BLOCK, '\xFF');
    entry += "\xFF" "text\n" " ";
    Input in2(entry);
    FileEntry f{};
    DbText c, k;
    ASSERT_EQ(in2.reader->read_file(&f, false, &c, &k), DB_OK);
    EXPECT_TRUE(c.present);
    EXPECT_STREQ(c.text, "text");
    EXPECT_FALSE(k.present);
    EXPECT_EQ(f.size, 0xFFFFFFFFu);
    EXPECT_EQ(strlen(f.name), 8u);  // a full field still ends in memory
}

TEST(DbFormat, TextLinesUpTo254Characters) {
    std::string t254(254, 'x'), t255(255, 'y');
    std::string s = written([&](FILE* fp) { return write_subdir(fp, 1, t254.c_str()); });
    Input in(s);
    uint16_t disk;
    char name[DB_TEXT_MAX + 1];
    uint16_t len;
    ASSERT_EQ(in.reader->read_subdir(&disk, name, &len), DB_OK);
    EXPECT_EQ(len, 254);
    EXPECT_EQ(std::string(name), t254);

    std::string longer = written([&](FILE* fp) { return write_subdir(fp, 1, t255.c_str()); });
    Input in2(longer);
    EXPECT_EQ(in2.reader->read_subdir(&disk, name, &len), DB_READ_ERROR);
    // A buffer boundary inside a line changes nothing.
    std::string many;
    for (int i = 0; i < 10; ++i) many += written([&](FILE* fp) { return write_subdir(fp, 2, t254.c_str()); });
    Input in3(many);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(in3.reader->read_subdir(&disk, name, &len), DB_OK) << i;
        EXPECT_EQ(len, 254);
    }
}

TEST(DbFormat, HeaderMagicAndVersionRules) {
    struct Case {
        std::string bytes;
        int result;
    };
    const Case cases[] = {
        {std::string("KORVINAL\n5.05\n\0\0\0\0\0\0", 20), DB_OK},
        {std::string("KORVINAL\n1.00\n\0\0\0\0\0\0", 20), DB_OK},
        {std::string("KORVINAL\n123456\n\0\0\0\0\0\0", 22), DB_OK},
        {std::string("KORVINAL\n1234567\n\0\0\0\0\0\0", 23), DB_READ_ERROR},  // version too long
        {std::string("KORVINALX\n5.05\n\0\0\0\0\0\0", 21), DB_BAD_MAGIC},
        {std::string("KRVCONfig\n"), DB_BAD_MAGIC},
        {std::string("korvinal\n5.05\n\0\0\0\0\0\0", 20), DB_BAD_MAGIC},
        {std::string("KORV"), DB_READ_ERROR},
        {std::string(), DB_READ_ERROR},
        {std::string("KORVINAL\n5.05\n\0\0\0\0\0", 19), DB_READ_ERROR},
        {std::string("KORVINAL\n5.05"), DB_READ_ERROR},
    };
    for (const Case& c : cases) {
        Input in(c.bytes);
        DbHeader h;
        EXPECT_EQ(in.reader->read_header(&h), c.result) << c.bytes;
    }
    Input r1(cases[1].bytes);
    DbHeader h;
    ASSERT_EQ(r1.reader->read_header(&h), DB_OK);
    EXPECT_TRUE(h.release1);
}

// Reads a whole catalog the way every reader does; DB_OK or the first error.
int read_all(const std::string& bytes, bool views = false) {
    Input in(bytes);
    DbHeader h;
    int r = in.reader->read_header(&h);
    if (r) return r;
    DiskEntry d;
    for (uint32_t i = 0; i < h.n_disks; ++i)
        if (in.reader->read_disk(&d)) return DB_READ_ERROR;
    uint16_t disk;
    char name[DB_TEXT_MAX + 1];
    for (uint32_t i = 0; i < h.n_subdirs; ++i)
        if (in.reader->read_subdir(&disk, name)) return DB_READ_ERROR;
    FileEntry f;
    DbText c, k;
    DbTextView cv, kv;
    for (uint32_t i = 0; i < h.n_files; ++i) {
        if (views ? in.reader->read_file_view(&f, h.release1, &cv, &kv)
                  : in.reader->read_file(&f, h.release1, &c, &k))
            return DB_READ_ERROR;
        if (views && cv.present && std::string(cv.text, cv.length) != "comment") return -1;
    }
    return DB_OK;
}

TEST(DbFormat, EveryTruncationIsAReadErrorAndGarbageNeverCrashes) {
    std::string s = written([](FILE* fp) {
        FileEntry f{};
        strcpy(f.name, "A");
        return write_db_header(fp, "5.05", 2, 2, 2) || write_disk(fp, disk("ELEVEN_CHAR")) ||
               write_disk(fp, disk("SHORT\n")) || write_subdir(fp, 0, "Root") ||
               write_subdir(fp, 1, "\\SUB") || write_file(fp, f, "comment", nullptr) ||
               write_file(fp, f, nullptr, "category");
    });
    ASSERT_EQ(read_all(s), DB_OK);
    ASSERT_EQ(read_all(s, true), DB_OK);
    for (size_t n = 0; n < s.size(); ++n) {
        EXPECT_NE(read_all(s.substr(0, n)), DB_OK) << "cut at " << n;
        EXPECT_EQ(read_all(s.substr(0, n), true), DB_READ_ERROR) << "cut at " << n;
    }
    // Trailing bytes are never read.
    EXPECT_EQ(read_all(s + "garbage"), DB_OK);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string g = s.substr(0, 14);
        size_t n = rng() % 600;
        for (size_t i = 0; i < n; ++i) g += static_cast<char>(rng());
        read_all(g);  // must simply return
        read_all(g, true);
    }
}

}  // namespace
}  // namespace krv
