// The stream utilities' copies (STUBFILL, HALVER, JOINER) on damaged and
// foreign input: a zero byte inside a label or a text line is a read error
// for each of them, wherever it stands, so that no copy is reported as
// done that would read back shorter or misaligned; bytes that a foreign
// writer left in the name and extension fields behind their terminators
// are copied as read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/db_format.h"
#include "catdesc.h"
#include "halver.h"
#include "joiner.h"
#include "stubfill.h"

namespace {

using krv::DbHeader;
using krv::DbReader;

// Every volume and subdirectory already has its .ID entry, so STUBFILL
// inserts nothing; both label forms; texts in every kind of line.
const char kCatalog[] =
    "disk DISK1\n"
    "  id comment=\"volume one\"\n"
    "  file A.TXT 10 1990-01-01 00:00:00 comment=note\n"
    "  dir \\SUB\n"
    "    id\n"
    "    file B.DOC 20 1990-01-02 00:00:00 category=kind\n"
    "disk DISK2 lf\n"
    "  id\n"
    "  file C.EXE 30 1990-01-03 00:00:00 comment=x category=y\n";

std::string catalog_bytes(const char* desc) {
    krvcat::Catalog cat;
    std::string err;
    EXPECT_TRUE(krvcat::parse_description(desc, &cat, &err)) << err;
    return krvcat::catalog_bytes(cat);
}

std::string contents(FILE* fp) {
    std::string s;
    if (fflush(fp) != 0 || fseek(fp, 0, SEEK_SET) != 0) return "unreadable";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0) s.append(buf, n);
    return s;
}

// An input stream over a copy of some bytes with its header read.
struct Source {
    explicit Source(const std::string& bytes) : data(bytes) {
        fp = fmemopen(data.data(), data.size(), "rb");
        reader = new DbReader(fp);
        header_ok = reader->read_header(&h) == krv::DB_OK;
    }
    ~Source() {
        delete reader;
        fclose(fp);
    }
    std::string data;
    FILE* fp;
    DbReader* reader;
    DbHeader h{};
    bool header_ok;
};

enum class Outcome { ok, read_error, other };

struct Copy {
    Outcome outcome = Outcome::other;
    std::vector<std::string> outputs;
};

Copy stubfill_copy(const std::string& db) {
    Copy c;
    Source in(db);
    if (!in.header_ok) return c;
    FILE* out = tmpfile();
    uint16_t inserted = 0;
    switch (stubfill::copy_with_id_entries(*in.reader, in.h, out, &inserted)) {
        case stubfill::CopyResult::ok:
            c.outcome = Outcome::ok;
            if (inserted > 0 &&
                stubfill::patch_file_count(out, static_cast<uint16_t>(in.h.n_files + inserted)))
                c.outcome = Outcome::other;
            break;
        case stubfill::CopyResult::read_error: c.outcome = Outcome::read_error; break;
        default: break;
    }
    c.outputs.push_back(contents(out));
    fclose(out);
    return c;
}

// Every volume to the first output.
Copy halver_split(const std::string& db) {
    Copy c;
    Source in(db);
    if (!in.header_ok) return c;
    std::vector<krv::DiskEntry> vols(in.h.n_disks + 1u);
    std::vector<uint16_t> mark(in.h.n_disks + 1u, 0);
    if (!halver::read_volumes(*in.reader, in.h.n_disks, vols.data())) {
        c.outcome = Outcome::read_error;
        return c;
    }
    FILE* out[2] = {tmpfile(), tmpfile()};
    switch (halver::split_database(*in.reader, in.h, vols.data(), mark.data(), out)) {
        case halver::SplitResult::ok: c.outcome = Outcome::ok; break;
        case halver::SplitResult::read_error: c.outcome = Outcome::read_error; break;
        default: break;
    }
    for (FILE* o : out) {
        c.outputs.push_back(contents(o));
        fclose(o);
    }
    return c;
}

// db merged with itself, with a common category for the first input.
Copy joiner_merge(const std::string& db) {
    Copy c;
    Source a(db), b(db);
    if (!a.header_ok || !b.header_ok) return c;
    joiner::Input in[2] = {{a.reader, a.h}, {b.reader, b.h}};
    std::vector<joiner::Label> labels(2u * a.h.n_disks + 1u);
    const char* const category[2] = {"common", nullptr};
    FILE* out = tmpfile();
    int failed = 0;
    joiner::MergeResult r = joiner::merge_volumes(in, out, labels.data(), &failed);
    if (r == joiner::MergeResult::ok) r = joiner::merge_tables(in, out, category, &failed);
    c.outcome = r == joiner::MergeResult::ok           ? Outcome::ok
                : r == joiner::MergeResult::read_error ? Outcome::read_error
                                                       : Outcome::other;
    c.outputs.push_back(contents(out));
    fclose(out);
    return c;
}

struct Utility {
    const char* name;
    Copy (*run)(const std::string& db);
};
const Utility kUtilities[] = {
    {"STUBFILL", stubfill_copy},
    {"HALVER", halver_split},
    {"JOINER", joiner_merge},
};

TEST(StreamCopies, ZeroBytesInLabelsAndTextLinesAreReadErrors) {
    const std::string whole = catalog_bytes(kCatalog);
    for (const Utility& u : kUtilities) ASSERT_EQ(u.run(whole).outcome, Outcome::ok) << u.name;
    struct Case {
        const char* anchor;  // the zero goes at the anchor's first byte + offset
        int offset;
    };
    const Case cases[] = {
        {"DISK1", 0},       // a label that reads as empty
        {"DISK1", 5},       // in its blank padding
        {"DISK2\n", 5},     // in place of the line feed
        {"\\SUB", 1},       // a path
        {"volume one", 6},  // an .ID entry's comment
        {"note", 3},        // a comment
        {"kind", 0},        // a category
    };
    for (const Case& c : cases) {
        std::string bad = whole;
        const size_t at = bad.find(c.anchor);
        ASSERT_NE(at, std::string::npos) << c.anchor;
        bad[at + c.offset] = 0;
        for (const Utility& u : kUtilities)
            EXPECT_EQ(u.run(bad).outcome, Outcome::read_error)
                << u.name << ": zero at " << c.anchor << " + " << c.offset;
    }
}

TEST(StreamCopies, HalverRefusesAnArchiveIndexThatNamesAMember) {
    // Renumbered as it stands, the member would point at another member in
    // its output, which no reader accepts.
    const std::string bad = catalog_bytes(
        "disk D\n  file A.ZIP 1 1990-01-01 00:00:00\n  member M1 1 1990-01-01 00:00:00\n"
        "  member M2 1 1990-01-01 00:00:00 archive=1\n");
    EXPECT_EQ(halver_split(bad).outcome, Outcome::read_error);
    const std::string good = catalog_bytes(
        "disk D\n  file A.ZIP 1 1990-01-01 00:00:00\n  member M1 1 1990-01-01 00:00:00\n"
        "  member M2 1 1990-01-01 00:00:00 archive=0\n");
    EXPECT_EQ(halver_split(good).outcome, Outcome::ok);
}

// The 25-byte blocks of a catalog's file entries, as read.
std::vector<std::string> file_blocks(const std::string& db) {
    std::vector<std::string> blocks;
    Source in(db);
    EXPECT_TRUE(in.header_ok);
    krv::DiskEntry d;
    for (uint32_t i = 0; i < in.h.n_disks; ++i) EXPECT_EQ(in.reader->read_disk(&d), krv::DB_OK);
    char path[krv::DB_TEXT_MAX + 1];
    uint16_t disk;
    for (uint32_t i = 0; i < in.h.n_subdirs; ++i)
        EXPECT_EQ(in.reader->read_subdir(&disk, path), krv::DB_OK);
    krv::FileEntry f;
    krv::DbTextView c, k;
    const unsigned char* block = nullptr;
    for (uint32_t i = 0; i < in.h.n_files; ++i) {
        if (in.reader->read_file_view(&f, false, &c, &k, &block) != krv::DB_OK) break;
        blocks.emplace_back(reinterpret_cast<const char*>(block), krv::DB_FILE_BLOCK);
    }
    EXPECT_EQ(blocks.size(), in.h.n_files);
    return blocks;
}

// Name and extension fields as a foreign writer may leave them: a ninth
// name byte, a fourth extension byte, bytes behind an early terminator.
std::string with_foreign_fields(const std::string& db) {
    std::string s = db;
    struct Patch {
        const char* field;  // the 13 bytes of name and extension as written
        const char* foreign;
    };
    const Patch patches[] = {
        {"A\0\0\0\0\0\0\0\0TXT\0", "A\0junk\0\0ZTXTX"},
        {"B\0\0\0\0\0\0\0\0DOC\0", "BCDEFGHIJDOCY"},
        {"\0\0\0\0\0\0\0\0\0ID\0\0", "\0\0\0\0\0\0\0\0QID\0R"},  // the first .ID entry
    };
    for (const Patch& p : patches) {
        const size_t at = s.find(std::string(p.field, 13));
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) s.replace(at, 13, std::string(p.foreign, 13));
    }
    return s;
}

TEST(StreamCopies, NameAndExtensionFieldsAreCopiedAsRead) {
    const std::string foreign = with_foreign_fields(catalog_bytes(kCatalog));
    ASSERT_NE(foreign, catalog_bytes(kCatalog));
    // Nothing to insert, nothing to renumber: the copies are the input.
    const Copy stub = stubfill_copy(foreign);
    ASSERT_EQ(stub.outcome, Outcome::ok);
    EXPECT_EQ(stub.outputs[0], foreign);
    const Copy half = halver_split(foreign);
    ASSERT_EQ(half.outcome, Outcome::ok);
    EXPECT_EQ(half.outputs[0], foreign);
    // The merge renumbers its second half: its name and extension fields
    // are still the input's, both times.
    const Copy merged = joiner_merge(foreign);
    ASSERT_EQ(merged.outcome, Outcome::ok);
    const std::vector<std::string> in = file_blocks(foreign), out = file_blocks(merged.outputs[0]);
    ASSERT_EQ(out.size(), 2 * in.size());
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i].substr(0, 13), in[i % in.size()].substr(0, 13)) << "entry " << i;

    // In memory the fields stay zero-terminated strings.
    Source src(foreign);
    krv::DiskEntry d;
    char path[krv::DB_TEXT_MAX + 1];
    uint16_t disk;
    for (uint32_t i = 0; i < src.h.n_disks; ++i) ASSERT_EQ(src.reader->read_disk(&d), krv::DB_OK);
    for (uint32_t i = 0; i < src.h.n_subdirs; ++i)
        ASSERT_EQ(src.reader->read_subdir(&disk, path), krv::DB_OK);
    krv::FileEntry f;
    krv::DbText c, k;
    const char* const fields[][2] = {{"", "ID"}, {"A", "TXT"}, {"", "ID"}, {"BCDEFGHI", "DOC"}};
    for (const auto& want : fields) {
        ASSERT_EQ(src.reader->read_file(&f, false, &c, &k), krv::DB_OK);
        EXPECT_STREQ(f.name, want[0]);
        EXPECT_STREQ(f.ext, want[1]);
    }
}

TEST(StreamCopies, AFieldTheCopyChangesIsWrittenZeroFilled) {
    // The placeholder that STUBFILL turns into a volume's .ID entry: its
    // new name and extension are written zero-filled, whatever followed
    // the old ones.
    std::string db = catalog_bytes(
        "disk D\n  file DUMMY_EN.TRY 5 1990-01-01 00:00:00 comment=kept\n"
        "  file F.TXT 1 1990-01-01 00:00:00\n");
    const size_t at = db.find("DUMMY_EN");
    ASSERT_NE(at, std::string::npos);
    db[at + 12] = 'Z';  // the extension's terminator
    const Copy stub = stubfill_copy(db);
    ASSERT_EQ(stub.outcome, Outcome::ok);
    const std::vector<std::string> blocks = file_blocks(stub.outputs[0]);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].substr(0, 13), std::string("\0\0\0\0\0\0\0\0\0ID\0\0", 13));
    EXPECT_NE(stub.outputs[0].find("Ckept\n"), std::string::npos);
}

}  // namespace
