// The copy of JOINER: both inputs streamed record by record into the
// output, input 2's indexes shifted past input 1's tables.
//
// An input without a root entry (no subdirectories at all) counts as
// having "Root" on disk 0: input 1's is written where its root would be
// copied, and nothing is dropped from such an input 2.
#include <cstring>

#include "console/sort.h"
#include "console/startup.h"
#include "joiner.h"

namespace joiner {

using namespace krv;

namespace {

constexpr char ROOT_NAME[] = "Root";

// Subdirectories an input counts, its root included.
uint32_t subdirs_with_root(const DbHeader& h) { return h.n_subdirs > 0 ? h.n_subdirs : 1; }

int16_t compare_labels(const void* x, const void* y) {
    int r = strncmp(static_cast<const char*>(x), static_cast<const char*>(y), DB_LABEL_FIELD);
    return static_cast<int16_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

bool same_label(const Label& a, const Label& b) { return strncmp(a, b, DB_LABEL_FIELD) == 0; }

}  // namespace

bool sums_fit(const DbHeader& a, const DbHeader& b) {
    return uint32_t{a.n_disks} + b.n_disks <= 0x7FFF &&
           subdirs_with_root(a) + subdirs_with_root(b) - 1 <= 0xFFFF &&
           uint32_t{a.n_files} + b.n_files <= 0xFFFF;
}

MergeResult merge_volumes(Input in[2], FILE* out, Label* labels, int* failed) {
    const DbHeader& a = in[0].h;
    const DbHeader& b = in[1].h;
    if (write_db_header(out, version_table[0].version, static_cast<uint16_t>(a.n_disks + b.n_disks),
                        static_cast<uint16_t>(subdirs_with_root(a) + subdirs_with_root(b) - 1),
                        static_cast<uint16_t>(a.n_files + b.n_files)))
        return MergeResult::write_error;
    DiskEntry d;
    uint32_t k = 0;
    for (int i = 0; i < 2; ++i) {
        *failed = i;
        for (uint32_t u = 0; u < in[i].h.n_disks; ++u) {
            if (in[i].reader->read_disk(&d)) return MergeResult::read_error;
            memcpy(labels[k++], d.label, DB_LABEL_FIELD);
            if (write_disk(out, d)) return MergeResult::write_error;
        }
    }
    return MergeResult::ok;
}

void find_duplicates(Label* labels, uint16_t n, void (*report)(const char* label)) {
    hugesort(labels, n, DB_LABEL_FIELD, compare_labels);
    // A run of equal labels is reported at its first pair only.
    for (uint32_t i = 1; i < n; ++i)
        if (same_label(labels[i - 1], labels[i]) &&
            (i < 2 || !same_label(labels[i - 2], labels[i])))
            report(labels[i]);
}

MergeResult merge_tables(Input in[2], FILE* out, const char* const category[2], int* failed) {
    char name[DB_TEXT_MAX + 1];
    uint16_t d;

    *failed = 0;
    if (in[0].h.n_subdirs == 0 && write_subdir(out, 0, ROOT_NAME)) return MergeResult::write_error;
    for (uint32_t k = 0; k < in[0].h.n_subdirs; ++k) {
        if (in[0].reader->read_subdir(&d, name)) return MergeResult::read_error;
        if (write_subdir(out, d, name)) return MergeResult::write_error;
    }
    *failed = 1;
    const uint16_t disk_shift = in[0].h.n_disks;
    for (uint32_t k = 0; k < in[1].h.n_subdirs; ++k) {
        if (in[1].reader->read_subdir(&d, name)) return MergeResult::read_error;
        if (k == 0) continue;  // input 2's root
        if (write_subdir(out, static_cast<uint16_t>(d + disk_shift), name))
            return MergeResult::write_error;
    }

    struct Shift {
        uint16_t disk, subdir, archive;
    };
    const Shift shifts[2] = {
        {0, 0, 0},
        {disk_shift, static_cast<uint16_t>(subdirs_with_root(in[0].h) - 1), in[0].h.n_files}};
    // Each entry is written from the reader's buffer: the texts as views,
    // and the block as read, so that bytes a foreign writer left behind
    // the name's or the extension's terminator are copied too.
    FileEntry f;
    DbTextView comment, cat;
    const unsigned char* as_read;
    for (int i = 0; i < 2; ++i) {
        *failed = i;
        const Shift& s = shifts[i];
        DbTextView common{false, 0, nullptr};
        if (category[i]) common = {true, static_cast<uint16_t>(strlen(category[i])), category[i]};
        for (uint32_t k = 0; k < in[i].h.n_files; ++k) {
            if (in[i].reader->read_file_view(&f, false, &comment, &cat, &as_read))
                return MergeResult::read_error;
            f.disk = static_cast<uint16_t>(f.disk + s.disk);
            if (is_member(f)) f.dir = static_cast<uint16_t>(f.dir + s.archive);
            else if (f.dir > 0) f.dir = static_cast<uint16_t>(f.dir + s.subdir);
            if (write_file_view(out, f, as_read, comment, cat.present ? cat : common))
                return MergeResult::write_error;
        }
    }
    // What is still buffered goes out now: a full disk is a failed write
    // of the copy, whatever the size of the buffer, and not of the close.
    if (fflush(out) != 0) return MergeResult::write_error;
    return MergeResult::ok;
}

}  // namespace joiner
