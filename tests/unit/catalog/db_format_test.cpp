// Record readers and writers of the database file: exact bytes of each
// record kind, the end-of-file rule (missing bytes only; 0xFFFF and 0xFF
// are values), and damaged input of every length.
#include "catalog/db_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "catalog/text_store.h"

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

// A reader over a copy of bytes; with keep, a reader over that text store
// whose first block is the smallest, so that a few entries already take
// it through new blocks.
struct Input {
    explicit Input(const std::string& bytes, TextStore* keep = nullptr) : data(bytes) {
        fp = fmemopen(data.empty() ? nullptr : data.data(), data.size(), "rb");
        if (!fp) fp = fopen("/dev/null", "rb");
        reader = keep ? new DbReader(fp, keep, 1) : new DbReader(fp, 512);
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

// An archive member with every field set.
FileEntry member_entry() {
    FileEntry f{};
    strcpy(f.name, "PKZIP");
    strcpy(f.ext, "EXE");
    f.date = 0x1234;
    f.time = 0x5678;
    f.size = 0x9ABCDEF0;
    f.disk = 0x8003;
    f.dir = 0xFFFF;
    return f;
}

TEST(DbFormat, FileEntryBytesAndMarkers) {
    const FileEntry f = member_entry();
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

TEST(DbFormat, EntryFromViewsIsTheEntryFromTexts) {
    const FileEntry f = member_entry();
    const std::string t254(254, 'x');
    auto view = [](const char* t) {
        return t ? DbTextView{true, static_cast<uint16_t>(strlen(t)), t}
                 : DbTextView{false, 0, nullptr};
    };
    const char* const texts[] = {nullptr, "", "a comment", t254.c_str()};
    for (const char* c : texts)
        for (const char* k : texts)
            for (bool r1 : {false, true}) {
                const std::string want =
                    written([&](FILE* fp) { return write_file(fp, f, c, k, r1); });
                EXPECT_EQ(written([&](FILE* fp) {
                              return write_file_view(fp, f, nullptr, view(c), view(k), r1);
                          }),
                          want);
            }
    // A text no reader would take is refused.
    const std::string t255(255, 'y');
    FILE* sink = fopen("/dev/null", "wb");
    EXPECT_EQ(write_file_view(sink, f, nullptr, view(t255.c_str()), view(nullptr)), 1);
    EXPECT_EQ(write_file_view(sink, f, nullptr, view(nullptr), view(t255.c_str())), 1);
    fclose(sink);
}

TEST(DbFormat, EntryFromTheBlockAsReadKeepsTheFieldsLastBytes) {
    // The last byte of each field is a zero in memory; given the block as
    // read, the writer puts back the byte the file held there, unless the
    // field's characters were changed.
    std::string block = written([](FILE* fp) {
                            FileEntry f{};
                            strcpy(f.name, "ABCDEFGH");
                            strcpy(f.ext, "TXT");
                            return write_file(fp, f, nullptr, nullptr);
                        }).substr(0, DB_FILE_BLOCK);
    block[8] = 'I';
    block[12] = 'Y';
    Input in(block + "  ");
    FileEntry f{};
    DbTextView c, k;
    const unsigned char* as_read = nullptr;
    ASSERT_EQ(in.reader->read_file_view(&f, false, &c, &k, &as_read), DB_OK);
    ASSERT_NE(as_read, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(as_read), DB_FILE_BLOCK), block);
    EXPECT_STREQ(f.name, "ABCDEFGH");
    EXPECT_STREQ(f.ext, "TXT");
    auto copy = [&](const FileEntry& e) {
        return written([&](FILE* fp) { return write_file_view(fp, e, as_read, c, k); });
    };
    EXPECT_EQ(copy(f), block + "  ");
    FileEntry renamed = f;
    strcpy(renamed.name, "ABCDEFGX");
    strcpy(renamed.ext, "ID");
    renamed.dir = 9;
    std::string want = block;
    want.replace(0, 13, std::string("ABCDEFGX\0ID\0\0", 13));
    want[23] = 9;
    EXPECT_EQ(copy(renamed), want + "  ");
    // A failed read hands out no block.
    Input cut(block.substr(0, 20));
    EXPECT_EQ(cut.reader->read_file_view(&f, false, &c, &k, &as_read), DB_READ_ERROR);
    EXPECT_EQ(as_read, nullptr);
}

TEST(DbFormat, AllOnesAreValuesNotEndOfFile) {
    // Counts of 65535 and a marker byte 0xFF (a marker that is not a blank).
    std::string s =
        written([](FILE* fp) { return write_db_header(fp, "5.05", 0xFFFF, 0xFFFF, 0xFFFF); });
    Input in(s);
    DbHeader h;
    ASSERT_EQ(in.reader->read_header(&h), DB_OK);
    EXPECT_EQ(h.n_disks, 0xFFFF);
    EXPECT_EQ(h.n_subdirs, 0xFFFF);
    EXPECT_EQ(h.n_files, 0xFFFF);

    std::string entry(DB_FILE_BLOCK, '\xFF');
    entry +=
        "\xFF"
        "text\n"
        " ";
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
    for (int i = 0; i < 10; ++i)
        many += written([&](FILE* fp) { return write_subdir(fp, 2, t254.c_str()); });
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

// The ways of reading the file entries: copies, views into the buffer,
// texts left in place in a text store (one entry at a time, or the whole
// table at once as the loader reads it).
enum class Way { copies, views, in_place, table };
constexpr Way kAllWays[] = {Way::copies, Way::views, Way::in_place, Way::table};

// Reads a whole catalog the way every reader does; DB_OK or the first error.
int read_all(const std::string& bytes, Way way = Way::copies) {
    TextStore store;
    const bool kept = way == Way::in_place || way == Way::table;
    Input in(bytes, kept ? &store : nullptr);
    DbHeader h;
    int r = in.reader->read_header(&h);
    if (r) return r;
    DiskEntry d;
    for (uint32_t i = 0; i < h.n_disks; ++i)
        if (in.reader->read_disk(&d)) return DB_READ_ERROR;
    uint16_t disk;
    char name[DB_TEXT_MAX + 1];
    char* kept_name;
    for (uint32_t i = 0; i < h.n_subdirs; ++i)
        if (kept ? in.reader->read_subdir_text(&disk, &kept_name)
                 : in.reader->read_subdir(&disk, name))
            return DB_READ_ERROR;
    if (way == Way::table) {
        std::vector<FileEntry> files(h.n_files + 1u);
        const uint32_t got = in.reader->read_file_table(files.data(), h.n_files, h.release1);
        for (uint32_t i = 0; i < got; ++i)
            if (files[i].comment && strcmp(files[i].comment, "comment") != 0) return -1;
        if (got < h.n_files && (files[got].comment || files[got].category)) return -2;
        return got == h.n_files ? DB_OK : DB_READ_ERROR;
    }
    FileEntry f;
    DbText c, k;
    DbTextView cv, kv;
    char *ck, *kk;
    for (uint32_t i = 0; i < h.n_files; ++i) {
        switch (way) {
            case Way::copies:
                if (in.reader->read_file(&f, h.release1, &c, &k)) return DB_READ_ERROR;
                break;
            case Way::views:
                if (in.reader->read_file_view(&f, h.release1, &cv, &kv)) return DB_READ_ERROR;
                if (cv.present && std::string(cv.text, cv.length) != "comment") return -1;
                break;
            case Way::in_place:
            case Way::table:  // read above
                if (in.reader->read_file_texts(&f, h.release1, &ck, &kk)) return DB_READ_ERROR;
                if (ck && strcmp(ck, "comment") != 0) return -1;
                break;
        }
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
    for (Way way : kAllWays) {
        ASSERT_EQ(read_all(s, way), DB_OK);
        for (size_t n = 0; n < s.size(); ++n) {
            EXPECT_EQ(read_all(s.substr(0, n), way), DB_READ_ERROR) << "cut at " << n;
        }
        // Trailing bytes are never read.
        EXPECT_EQ(read_all(s + "garbage", way), DB_OK);
    }
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string g = s.substr(0, 14);
        size_t n = rng() % 600;
        for (size_t i = 0; i < n; ++i) g += static_cast<char>(rng());
        // The ways agree on every input (and must simply return).
        const int v = read_all(g, Way::views);
        EXPECT_EQ(read_all(g, Way::in_place), v);
        EXPECT_EQ(read_all(g, Way::table), v);
        if (v != -1) {
            EXPECT_EQ(read_all(g), v);
        }
    }
}

TEST(DbFormat, ZeroBytesInLabelsAndTextLinesAreReadErrors) {
    // Labels and text lines are held zero-terminated and written back up
    // to their zero, so a zero inside one is damage for every way of
    // reading. The name and extension fields are zero-terminated fields
    // whose bytes behind the terminator mean nothing, and the version line
    // is never written back: zeros there are read as they stand.
    FileEntry f{};
    strcpy(f.name, "A");
    strcpy(f.ext, "TXT");
    const std::string s = written([&](FILE* fp) {
        return write_db_header(fp, "5.05", 2, 2, 2) || write_disk(fp, disk("ELEVEN_CHAR")) ||
               write_disk(fp, disk("SHORT\n")) || write_subdir(fp, 0, "Root") ||
               write_subdir(fp, 1, "\\SUB") || write_file(fp, f, "comment", nullptr) ||
               write_file(fp, f, nullptr, "category");
    });
    struct Case {
        const char* anchor;  // the zero goes at the anchor's first byte + offset
        int offset;
        int result;
    };
    const Case cases[] = {
        {"ELEVEN_CHAR", 0, DB_READ_ERROR},  // first character of an 11-character label
        {"ELEVEN_CHAR", 5, DB_READ_ERROR},
        {"ELEVEN_CHAR", 10, DB_READ_ERROR},  // its last
        {"SHORT\n", 2, DB_READ_ERROR},
        {"SHORT\n", 5, DB_READ_ERROR},  // in place of the line feed
        {"Root", 0, DB_READ_ERROR},     // an empty-looking path
        {"\\SUB", 2, DB_READ_ERROR},
        {"comment", 3, DB_READ_ERROR},
        {"comment\n", 7, DB_READ_ERROR},  // in place of the line feed
        {"category", 7, DB_READ_ERROR},
        {"5.05", 1, DB_OK},  // version line
        {"TXT", 3, DB_OK},   // the extension's terminator stays a zero
    };
    // Without and with bytes behind the last entry (never read): entries
    // near the end of the data and entries with plenty of bytes behind
    // them are found in different ways.
    const std::string tails[] = {"", std::string(100, 'x')};
    for (Way way : kAllWays) {
        for (const Case& c : cases) {
            for (const std::string& tail : tails) {
                std::string bad = s + tail;
                const size_t at = bad.find(c.anchor);
                ASSERT_NE(at, std::string::npos) << c.anchor;
                bad[at + c.offset] = 0;
                EXPECT_EQ(read_all(bad, way), c.result)
                    << c.anchor << " + " << c.offset << " tail " << tail.size();
            }
        }
        // Bytes behind the terminator of the name field, and an extension
        // field without one, read as they stand.
        std::string fields = s;
        const size_t ext = fields.find("TXT");
        fields.replace(ext - DB_NAME_FIELD, DB_NAME_FIELD, std::string("A\0JUNK\0\0Z", 9));
        fields[ext + 3] = 'X';
        EXPECT_EQ(read_all(fields, way), DB_OK);
    }
}

TEST(DbFormat, TextsLeftInPlaceStayValidThroughEveryNewBlock) {
    // 300 entries of two longest texts (about 150 KB) read through a first
    // block of 1 KB: the reader takes several new blocks, and every text
    // handed out before still reads as written.
    const int n = 300;
    std::string s;
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
        FileEntry f{};
        snprintf(f.name, sizeof f.name, "F%d", i);
        f.dir = static_cast<uint16_t>(i);
        std::string c(254, static_cast<char>('a' + i % 26)), k = "cat" + std::to_string(i);
        c.replace(0, std::to_string(i).size(), std::to_string(i));
        texts.push_back(c);
        texts.push_back(k);
        s += written([&](FILE* fp) { return write_file(fp, f, c.c_str(), k.c_str()); });
    }
    s += written([](FILE* fp) { return write_subdir(fp, 7, "\\LAST\\ONE"); });
    TextStore store;
    Input in(s, &store);
    std::vector<char*> got;
    for (int i = 0; i < n; ++i) {
        FileEntry f{};
        char *c, *k;
        ASSERT_EQ(in.reader->read_file_texts(&f, false, &c, &k), DB_OK) << i;
        EXPECT_EQ(f.dir, i);
        got.push_back(c);
        got.push_back(k);
    }
    uint16_t disk;
    char* name;
    ASSERT_EQ(in.reader->read_subdir_text(&disk, &name), DB_OK);
    EXPECT_EQ(disk, 7);
    EXPECT_STREQ(name, "\\LAST\\ONE");
    EXPECT_EQ(in.reader->consumed(), s.size());
    EXPECT_GT(store.block_count(), 2u);
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_NE(got[i], nullptr);
        EXPECT_TRUE(store.contains(got[i]));
        EXPECT_EQ(got[i], texts[i]) << i;
    }
    // Nothing more: a read error, and no text handed out.
    FileEntry f{};
    char *c = name, *k = name;
    EXPECT_EQ(in.reader->read_file_texts(&f, false, &c, &k), DB_READ_ERROR);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(k, nullptr);
}

TEST(DbFormat, TextsInPlaceFollowTheLineRules) {
    FileEntry f{};
    strcpy(f.name, "X");
    const std::string t254(254, 't');
    struct Case {
        std::string bytes;
        int result;
        const char* comment;  // null: absent
        const char* category;
    };
    const std::string block = written([&](FILE* fp) {
                                  return write_file(fp, f, nullptr, nullptr);
                              }).substr(0, DB_FILE_BLOCK);
    // Each case also with 300 bytes behind it (never read, no line feed):
    // an entry with 64 bytes or more behind its block has both its lines
    // found at once, and must follow the same rules.
    const Case cases[] = {
        {block + "  ", DB_OK, nullptr, nullptr},
        {block + "C\n ", DB_OK, "", nullptr},
        {block + "\xFF"
                 "ab\n"
                 "Ccd\n",
         DB_OK, "ab", "cd"},  // 0xFF is a marker, not the end
        // So are a line feed and a zero byte.
        {block +
             "\n"
             "ab\n" +
             std::string(1, '\0') + "cd\n",
         DB_OK, "ab", "cd"},
        {block + "C" + t254 + "\n ", DB_OK, t254.c_str(), nullptr},
        {block + "C" + t254 + "x\n ", DB_READ_ERROR, nullptr, nullptr},  // 255 characters
        {block + "Cab", DB_READ_ERROR, nullptr, nullptr},                // no line feed
        {block + " ", DB_READ_ERROR, nullptr, nullptr},                  // no category marker
        {block.substr(0, 24), DB_READ_ERROR, nullptr, nullptr},          // short block
    };
    for (const Case& t : cases)
        for (const bool tail : {false, true}) {
            if (tail && t.bytes.size() < DB_FILE_BLOCK) continue;  // the short block would be whole
            TextStore store;
            Input in(tail ? t.bytes + std::string(300, 'x') : t.bytes, &store);
            FileEntry g{};
            char *c, *k;
            ASSERT_EQ(in.reader->read_file_texts(&g, false, &c, &k), t.result) << t.bytes << tail;
            if (t.result != DB_OK) continue;
            EXPECT_STREQ(g.name, "X");
            if (t.comment) {
                EXPECT_STREQ(c, t.comment);
            } else {
                EXPECT_EQ(c, nullptr);
            }
            if (t.category) {
                EXPECT_STREQ(k, t.category);
            } else {
                EXPECT_EQ(k, nullptr);
            }
        }
    // Release 1: no category marker is read.
    TextStore store;
    Input r1(block + "Cone\n", &store);
    FileEntry g{};
    char *c, *k;
    ASSERT_EQ(r1.reader->read_file_texts(&g, true, &c, &k), DB_OK);
    EXPECT_STREQ(c, "one");
    EXPECT_EQ(k, nullptr);
    // A reader with a buffer of its own does not hand out texts in place.
    Input plain(block + "Cone\n ");
    EXPECT_EQ(plain.reader->read_file_texts(&g, false, &c, &k), DB_READ_ERROR);
    uint16_t disk;
    EXPECT_EQ(plain.reader->read_subdir_text(&disk, &c), DB_READ_ERROR);
}

TEST(DbFormat, LinesOfEveryLengthAroundTheLookAhead) {
    // Comment and category lengths around the 64 bytes looked at together
    // behind a block, each entry followed by a long one (so that plenty of
    // bytes are always behind it); a zero byte at any place of either
    // line is a read error.
    FileEntry f{};
    strcpy(f.name, "N");
    const std::string after =
        written([&](FILE* fp) { return write_file(fp, f, std::string(200, 'z').c_str(), "tail"); });
    for (size_t lc = 0; lc <= 70; ++lc) {
        for (size_t lk = 0; lk <= 70; lk += (lc % 7 == 0 ? 1 : 9)) {
            std::string c(lc, 'c'), k(lk, 'k');
            for (size_t i = 0; i < lc; ++i) c[i] = static_cast<char>('a' + i % 26);
            const std::string entry =
                written([&](FILE* fp) { return write_file(fp, f, c.c_str(), k.c_str()); });
            for (int zero = -1; zero < static_cast<int>(lc + lk); zero += (zero < 0 ? 1 : 5)) {
                std::string bytes = entry;
                // A zero into the comment's characters, then the category's.
                if (zero >= 0) {
                    const size_t at = static_cast<size_t>(zero) < lc
                                          ? DB_FILE_BLOCK + 1 + zero
                                          : DB_FILE_BLOCK + 1 + lc + 1 + 1 + (zero - lc);
                    bytes[at] = 0;
                }
                TextStore store;
                Input in(bytes + after, &store);
                FileEntry got[2];
                const uint32_t n = in.reader->read_file_table(got, 2, false);
                if (zero >= 0) {
                    ASSERT_EQ(n, 0u) << lc << " " << lk << " zero at " << zero;
                    EXPECT_STREQ(got[0].name, "N");
                    EXPECT_EQ(got[0].comment, nullptr);
                    EXPECT_EQ(got[0].category, nullptr);
                    continue;
                }
                ASSERT_EQ(n, 2u) << lc << " " << lk;
                EXPECT_EQ(std::string(got[0].comment), c) << lc << " " << lk;
                EXPECT_EQ(std::string(got[0].category), k) << lc << " " << lk;
                EXPECT_EQ(std::string(got[1].category), "tail");
            }
        }
    }
}

// The file table of a catalog of about 2 MB as read into a text store
// whose first block is as large as the file, through small blocks, and
// through a buffer of the reader's own that copies the texts into the
// store: entries and texts, or the count of whole entries before a read
// error.
struct TableRead {
    uint32_t got = 0;
    std::vector<std::string> rows;
};
// A temporary file holding bytes (the reading ahead needs a real file).
FILE* temp_file(const std::string& bytes) {
    FILE* fp = tmpfile();
    EXPECT_NE(fp, nullptr);
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
    rewind(fp);
    return fp;
}

// first_block: the reader's first block in the store; or with window,
// a reader through a buffer of window bytes that copies the texts into
// the store, after a reserve of `reserved` bytes there.
TableRead read_table(const std::string& bytes, uint32_t n, size_t first_block, size_t window = 0,
                     size_t reserved = 0) {
    FILE* fp = temp_file(bytes);
    TableRead r;
    TextStore store;
    std::vector<FileEntry> files(n + 1u);
    if (window) {
        EXPECT_TRUE(store.reserve(reserved));
        DbReader in(fp, &store, DbReader::CopyTexts{}, window);
        r.got = in.read_file_table(files.data(), n, false);
        EXPECT_FALSE(in.out_of_memory());
    } else {
        DbReader in(fp, &store, first_block);
        r.got = in.read_file_table(files.data(), n, false);
    }
    fclose(fp);
    for (uint32_t i = 0; i < r.got; ++i) {
        const FileEntry& f = files[i];
        r.rows.push_back(std::string(f.name) + "|" + std::to_string(f.size) + "|" +
                         (f.comment ? f.comment : "-") + "|" + (f.category ? f.category : "-"));
        // Every text is in the store; copies into a block reserved for
        // them all come one behind the other.
        if (f.comment) EXPECT_TRUE(store.contains(f.comment)) << i;
        if (f.category) EXPECT_TRUE(store.contains(f.category)) << i;
        if (window && reserved >= bytes.size() && f.comment && f.category)
            EXPECT_EQ(f.category, f.comment + strlen(f.comment) + 1) << i;
    }
    return r;
}

TEST(DbFormat, LargeFilesReadInOneBlockGiveTheSameTable) {
    const uint32_t n = 24000;
    std::string s;
    std::mt19937 rng(11);
    for (uint32_t i = 0; i < n; ++i) {
        FileEntry f{};
        snprintf(f.name, sizeof f.name, "F%07u", i);
        f.size = rng();
        std::string c(rng() % 100 == 0 ? 200 + rng() % 55 : rng() % 70, 'c');
        for (char& ch : c) ch = static_cast<char>('a' + rng() % 26);
        const std::string k = "cat" + std::to_string(rng() % 1000);
        const bool has_c = rng() % 5 != 0, has_k = rng() % 3 != 0;
        s += written([&](FILE* fp) {
            return write_file(fp, f, has_c ? c.c_str() : nullptr, has_k ? k.c_str() : nullptr);
        });
    }
    ASSERT_GT(s.size(), 1024u * 1024u);
    const TableRead whole = read_table(s, n, s.size());
    ASSERT_EQ(whole.got, n);
    const TableRead small = read_table(s, n, 1);
    ASSERT_EQ(small.got, n);
    EXPECT_EQ(whole.rows, small.rows);
    // The texts copied through a window, small or large, into a block
    // reserved for all of them or into blocks opened as they come.
    for (const size_t window : {size_t{1}, size_t{4096}, size_t{256 * 1024}})
        for (const size_t reserved : {s.size(), size_t{100}}) {
            const TableRead copied = read_table(s, n, 0, window, reserved);
            ASSERT_EQ(copied.got, n) << window << " " << reserved;
            EXPECT_EQ(copied.rows, whole.rows) << window << " " << reserved;
        }
    // Cut anywhere, and with a zero byte somewhere in a text: the same
    // entries before the same failure. The file's size gives the first
    // block as the loader would ask for it.
    for (int round = 0; round < 6; ++round) {
        std::string bad = s.substr(0, s.size() - 1 - rng() % (s.size() / 2));
        if (round % 2) {
            const size_t at = bad.find("cat", rng() % bad.size());
            if (at != std::string::npos) bad[at + 1] = 0;
        }
        const TableRead a = read_table(bad, n, bad.size());
        const TableRead b = read_table(bad, n, 1);
        const TableRead c = read_table(bad, n, 0, 4096, bad.size());
        EXPECT_LT(a.got, n);
        EXPECT_EQ(a.got, b.got) << round;
        EXPECT_EQ(a.rows, b.rows) << round;
        EXPECT_EQ(a.got, c.got) << round;
        EXPECT_EQ(a.rows, c.rows) << round;
    }
    // A reader over a large block that goes after a few entries.
    FILE* fp = temp_file(s);
    TextStore store;
    FileEntry few[3];
    {
        DbReader in(fp, &store, s.size());
        EXPECT_EQ(in.read_file_table(few, 3, false), 3u);
    }
    fclose(fp);
    EXPECT_STREQ(few[2].name, "F0000002");
}

TEST(DbFormat, TableReadStopsAtTheFirstBadEntry) {
    // Three entries, the third cut short: two are read, the third shows
    // its block, and an entry whose block is cut shows zeros.
    FileEntry f{};
    std::string s;
    for (const char* name : {"ONE", "TWO", "THREE"}) {
        strcpy(f.name, name);
        s += written([&](FILE* fp) { return write_file(fp, f, "comment", "category"); });
    }
    for (const size_t cut : {s.size() - 3, s.size() - 40}) {
        TextStore store;
        Input in(s.substr(0, cut), &store);
        FileEntry got[3];
        memset(got, 0x55, sizeof got);
        ASSERT_EQ(in.reader->read_file_table(got, 3, false), 2u) << cut;
        EXPECT_STREQ(got[1].name, "TWO");
        EXPECT_STREQ(got[1].comment, "comment");
        EXPECT_STREQ(got[2].name, cut == s.size() - 3 ? "THREE" : "");
        EXPECT_EQ(got[2].comment, nullptr);
        EXPECT_EQ(got[2].category, nullptr);
    }
    // A reader with a buffer of its own reads no table.
    Input plain(s);
    FileEntry g[1];
    EXPECT_EQ(plain.reader->read_file_table(g, 1, false), 0u);
    EXPECT_EQ(g[0].comment, nullptr);
}

}  // namespace
}  // namespace krv
