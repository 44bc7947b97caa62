// The stream utilities' copies (STUBFILL, HALVER, JOINER) on damaged
// input: a zero byte inside a label or a text line is a read error for
// each of them, wherever it stands, so that no copy is reported as done
// that would read back shorter or misaligned.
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
        case stubfill::CopyResult::read_error:
            c.outcome = Outcome::read_error;
            break;
        default:
            break;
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
        case halver::SplitResult::ok:
            c.outcome = Outcome::ok;
            break;
        case halver::SplitResult::read_error:
            c.outcome = Outcome::read_error;
            break;
        default:
            break;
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

}  // namespace
