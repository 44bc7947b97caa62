// Fuzz target: the record readers of the catalog format and the three
// stream utilities' copies on any bytes.
//
// The input is the database file itself, so catalogs are seeds as they
// stand; its length chooses the read buffer size of the readers (so that
// records straddle refills at every offset) and seeds the volume marks of
// the split.
//
//   - The records are walked with DbReader: every text it hands out has
//     the length it reports and at most 254 characters, every label at
//     most 11 and its line feed.
//   - STUBFILL's copy: when it succeeds, the output (with its file count
//     patched) is a database of the input's disks and subdirectories and
//     the files plus the inserted entries, and copying the output again
//     inserts nothing and gives the same bytes. A copy that inserts
//     nothing into a "5.05" input holds the records as read: the same
//     bytes up to the file table, the same 25-byte blocks and texts
//     (markers other than a blank become "C"; a DUMMY_EN.TRY placeholder
//     may have become its volume's .ID entry).
//   - HALVER's split: when it succeeds, both outputs are databases whose
//     counts add up to the input's and whose indexes all stay inside
//     their tables.
//   - JOINER's merge of the input with itself: when the sums fit and it
//     succeeds, the output is a database of the summed counts.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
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

size_t buffer_size(size_t input_size) {
    static const size_t kSizes[] = {1, 2, 3, 7, 16, 25, 26, 255, 256, 2048, 32768};
    return kSizes[input_size % (sizeof kSizes / sizeof kSizes[0])];
}

FILE* open_bytes(const std::string& bytes) {
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

std::string contents(FILE* fp) {
    std::string s;
    if (fflush(fp) != 0 || fseek(fp, 0, SEEK_SET) != 0) __builtin_trap();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0) s.append(buf, n);
    return s;
}

// The output of a successful copy must read back as a whole database.
krvcat::Catalog parse_output(const std::string& bytes) {
    krvcat::Catalog cat;
    std::string error;
    if (!krvcat::read_catalog_bytes(bytes, &cat, &error)) __builtin_trap();
    return cat;
}

void check_text(const krv::DbText& t) {
    if (t.present && (t.length > krv::DB_TEXT_MAX || strlen(t.text) > t.length)) __builtin_trap();
}

void walk_records(const std::string& db, size_t bufsize) {
    FILE* fp = open_bytes(db);
    if (!fp) return;
    DbReader in(fp, bufsize);
    DbHeader h;
    if (in.read_header(&h) == krv::DB_OK) {
        if (strlen(h.version) > krv::DB_VERSION_MAX) __builtin_trap();
        bool ok = true;
        for (uint32_t i = 0; ok && i < h.n_disks; ++i) {
            krv::DiskEntry d;
            ok = in.read_disk(&d) == krv::DB_OK;
            if (ok && krv::label_stored_len(d) > krv::DB_LABEL_MAX + 1u) __builtin_trap();
        }
        krv::DbText a, b;
        for (uint32_t i = 0; ok && i < h.n_subdirs; ++i) {
            uint16_t disk, len;
            ok = in.read_subdir(&disk, a.text, &len) == krv::DB_OK;
            if (ok && (len > krv::DB_TEXT_MAX || strlen(a.text) > len)) __builtin_trap();
        }
        for (uint32_t i = 0; ok && i < h.n_files; ++i) {
            krv::FileEntry f{};
            ok = in.read_file(&f, h.release1, &a, &b) == krv::DB_OK;
            if (!ok) break;
            check_text(a);
            if (!h.release1) check_text(b);
            if (strnlen(f.name, krv::DB_NAME_FIELD) == krv::DB_NAME_FIELD ||
                strnlen(f.ext, krv::DB_EXT_FIELD) == krv::DB_EXT_FIELD)
                __builtin_trap();
        }
        if (in.consumed() > db.size()) __builtin_trap();
    }
    fclose(fp);
}

// A catalog as its copies must keep it: the bytes before the file table,
// then every file entry's 25-byte block and its texts as read.
struct Records {
    std::string head;
    std::vector<std::string> blocks;
    std::vector<std::string> texts;
};

Records records(const std::string& db) {
    FILE* fp = open_bytes(db);
    if (!fp) __builtin_trap();
    DbReader in(fp);
    DbHeader h;
    Records r;
    if (in.read_header(&h) != krv::DB_OK) __builtin_trap();
    krv::DiskEntry d;
    for (uint32_t i = 0; i < h.n_disks; ++i)
        if (in.read_disk(&d) != krv::DB_OK) __builtin_trap();
    char path[krv::DB_TEXT_MAX + 1];
    uint16_t disk;
    for (uint32_t i = 0; i < h.n_subdirs; ++i)
        if (in.read_subdir(&disk, path) != krv::DB_OK) __builtin_trap();
    r.head = db.substr(0, in.consumed());
    krv::FileEntry f;
    krv::DbTextView t[2];
    const unsigned char* block;
    for (uint32_t i = 0; i < h.n_files; ++i) {
        if (in.read_file_view(&f, h.release1, &t[0], &t[1], &block) != krv::DB_OK) __builtin_trap();
        r.blocks.emplace_back(reinterpret_cast<const char*>(block), krv::DB_FILE_BLOCK);
        std::string texts;
        for (const krv::DbTextView& v : t) {
            texts += v.present ? 'C' : ' ';
            if (v.present) texts.append(v.text, v.length) += '\n';
        }
        r.texts.push_back(texts);
    }
    fclose(fp);
    return r;
}

// The block of a DUMMY_EN.TRY placeholder, and what it is when STUBFILL
// has made it its volume's .ID entry: name and extension fields replaced,
// every other byte kept.
bool is_placeholder_block(const std::string& b) {
    return b.compare(0, krv::DB_NAME_FIELD - 1, "DUMMY_EN") == 0 &&
           b.compare(krv::DB_NAME_FIELD, krv::DB_EXT_FIELD - 1, "TRY") == 0;
}
std::string as_id_block(std::string b) {
    static const char fields[krv::DB_NAME_FIELD + krv::DB_EXT_FIELD] = {0, 0, 0,   0,   0, 0, 0,
                                                                        0, 0, 'I', 'D', 0, 0};
    b.replace(0, sizeof fields, fields, sizeof fields);
    return b;
}

// A copy that inserted nothing keeps every record as read; only a
// placeholder may have become an .ID entry.
void expect_records_kept(const Records& in, const Records& out) {
    if (in.head != out.head || in.texts != out.texts || in.blocks.size() != out.blocks.size())
        __builtin_trap();
    for (size_t i = 0; i < in.blocks.size(); ++i)
        if (in.blocks[i] != out.blocks[i] &&
            !(is_placeholder_block(in.blocks[i]) && out.blocks[i] == as_id_block(in.blocks[i])))
            __builtin_trap();
}

// STUBFILL's copy of db into a new temporary file; the file's bytes, or
// nothing when the copy failed.
bool stubfill_copy(const std::string& db, size_t bufsize, std::string* out_bytes,
                   uint16_t* inserted, DbHeader* h, uint64_t* consumed = nullptr) {
    FILE* fp = open_bytes(db);
    if (!fp) return false;
    DbReader in(fp, bufsize);
    bool done = false;
    if (in.read_header(h) == krv::DB_OK && !h->release1) {
        FILE* out = tmpfile();
        if (!out) __builtin_trap();
        if (stubfill::copy_with_id_entries(in, *h, out, inserted) == stubfill::CopyResult::ok) {
            if (*inserted > 0 &&
                stubfill::patch_file_count(out, static_cast<uint16_t>(h->n_files + *inserted)))
                __builtin_trap();
            *out_bytes = contents(out);
            if (consumed) *consumed = in.consumed();
            done = true;
        }
        fclose(out);
    }
    fclose(fp);
    return done;
}

void stubfill_checks(const std::string& db, size_t bufsize) {
    std::string first;
    uint16_t inserted = 0;
    DbHeader h;
    uint64_t consumed = 0;
    if (!stubfill_copy(db, bufsize, &first, &inserted, &h, &consumed)) return;
    if (inserted == 0 && db.compare(0, 14, "KORVINAL\n5.05\n") == 0)
        expect_records_kept(records(db.substr(0, consumed)), records(first));
    krvcat::Catalog cat = parse_output(first);
    if (cat.disks.size() != h.n_disks || cat.subdirs.size() != h.n_subdirs ||
        cat.files.size() != uint32_t{h.n_files} + inserted)
        __builtin_trap();

    std::string second;
    uint16_t again = 0;
    DbHeader h2;
    if (!stubfill_copy(first, bufsize, &second, &again, &h2)) __builtin_trap();
    if (again != 0 || second != first) __builtin_trap();
}

// Every index of a split output inside its tables, as the loader demands.
void check_indexes(const krvcat::Catalog& c) {
    const size_t nd = c.disks.size(), ns = c.subdirs.size(), nf = c.files.size();
    for (const krvcat::Subdir& s : c.subdirs)
        if (nd > 0 && s.disk >= nd) __builtin_trap();
    for (size_t i = 0; i < nf; ++i) {
        const krvcat::File& f = c.files[i];
        if ((f.disk & krv::DB_DISK_MASK) >= nd) __builtin_trap();
        if (f.disk & krv::DB_MEMBER_BIT) {
            if (f.dir >= i || (c.files[f.dir].disk & krv::DB_MEMBER_BIT)) __builtin_trap();
        } else if (f.dir >= ns) {
            __builtin_trap();
        }
    }
}

void halver_checks(const std::string& db, size_t bufsize, uint32_t seed) {
    FILE* fp = open_bytes(db);
    if (!fp) return;
    DbReader in(fp, bufsize);
    DbHeader h;
    if (in.read_header(&h) == krv::DB_OK && !h.release1) {
        std::vector<krv::DiskEntry> vols(h.n_disks ? h.n_disks : 1);
        std::vector<uint16_t> mark(vols.size());
        std::minstd_rand rng(seed);
        for (uint16_t& m : mark) m = static_cast<uint16_t>(rng() & 1);
        if (halver::read_volumes(in, h.n_disks, vols.data())) {
            FILE* out[2] = {tmpfile(), tmpfile()};
            if (!out[0] || !out[1]) __builtin_trap();
            if (halver::split_database(in, h, vols.data(), mark.data(), out) ==
                halver::SplitResult::ok) {
                size_t disks = 0, subdirs = 0, files = 0;
                for (FILE* o : out) {
                    krvcat::Catalog c = parse_output(contents(o));
                    check_indexes(c);
                    disks += c.disks.size();
                    subdirs += c.subdirs.size();
                    files += c.files.size();
                }
                // Each output has its own root; the input's counts as one
                // even when the input has none.
                const size_t in_subdirs = h.n_subdirs ? h.n_subdirs : 1;
                if (disks != h.n_disks || files != h.n_files || subdirs != in_subdirs + 1)
                    __builtin_trap();
            }
            fclose(out[0]);
            fclose(out[1]);
        }
    }
    fclose(fp);
}

void joiner_checks(const std::string& db, size_t bufsize) {
    FILE* fp[2] = {open_bytes(db), open_bytes(db)};
    if (!fp[0] || !fp[1]) {
        if (fp[0]) fclose(fp[0]);
        if (fp[1]) fclose(fp[1]);
        return;
    }
    DbReader r0(fp[0], bufsize), r1(fp[1], bufsize);
    joiner::Input in[2] = {{&r0, {}}, {&r1, {}}};
    if (r0.read_header(&in[0].h) == krv::DB_OK && r1.read_header(&in[1].h) == krv::DB_OK &&
        !in[0].h.release1 && joiner::sums_fit(in[0].h, in[1].h)) {
        const uint32_t n_labels = 2u * in[0].h.n_disks;
        std::vector<joiner::Label> labels(n_labels ? n_labels : 1);
        FILE* out = tmpfile();
        if (!out) __builtin_trap();
        int failed = 0;
        static const char* const kCategory[2] = {"FIRST", nullptr};
        if (joiner::merge_volumes(in, out, labels.data(), &failed) == joiner::MergeResult::ok) {
            // Each report stands for a run of at least two equal labels.
            static uint32_t reports;
            reports = 0;
            joiner::find_duplicates(labels.data(), static_cast<uint16_t>(n_labels),
                                    [](const char*) { ++reports; });
            if (reports > n_labels / 2) __builtin_trap();
            if (joiner::merge_tables(in, out, kCategory, &failed) == joiner::MergeResult::ok) {
                krvcat::Catalog c = parse_output(contents(out));
                const uint32_t root = in[0].h.n_subdirs ? in[0].h.n_subdirs : 1;
                if (c.disks.size() != n_labels || c.files.size() != 2u * in[0].h.n_files ||
                    c.subdirs.size() != 2 * root - 1)
                    __builtin_trap();
            }
        }
        fclose(out);
    }
    fclose(fp[0]);
    fclose(fp[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const size_t bufsize = buffer_size(size);
    const std::string db(reinterpret_cast<const char*>(data), size);
    walk_records(db, bufsize);
    stubfill_checks(db, bufsize);
    halver_checks(db, bufsize, static_cast<uint32_t>(size));
    joiner_checks(db, bufsize);
    return 0;
}
