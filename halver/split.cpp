// The copy of HALVER: one input streamed record by record into two
// outputs, with the indexes of each output renumbered.
//
// Each output h keeps counts of what went to the other output so far
// (volumes, subdirectories, file entries) and subtracts them from the
// indexes it writes. That is exact only while the tables keep their order,
// so every index is checked against it as it is read: a damaged file
// gives a read error, never an index past a table or a wrong renumbering.
#include <cstdlib>
#include <cstring>

#include "console/startup.h"
#include "halver.h"

namespace halver {

using namespace krv;

bool read_volumes(DbReader& in, uint16_t n, DiskEntry* vols) {
    for (uint32_t u = 0; u < n; ++u)
        if (in.read_disk(&vols[u])) return false;
    return true;
}

namespace {

constexpr char ROOT_NAME[] = "Root";

struct Split {
    Split(DbReader& r, const DbHeader& header, const uint16_t* marks, FILE* const* outs)
        : in(r), h(header), mark(marks), out(outs) {}

    DbReader& in;
    const DbHeader& h;
    const uint16_t* mark;
    FILE* const* out;
    uint16_t out_disks[2] = {0, 0};
    uint16_t out_subdirs[2] = {1, 1};
    uint16_t out_files[2] = {0, 0};
    uint16_t* subdir_disk = nullptr;       // disk index of every subdirectory
    unsigned char* member_bits = nullptr;  // one bit per file entry: an archive member
    char path[DB_TEXT_MAX + 1];

    SplitResult volumes(const DiskEntry* vols);
    SplitResult subdirs();
    SplitResult files();
    SplitResult patch();
};

SplitResult Split::volumes(const DiskEntry* vols) {
    for (uint32_t u = 0; u < h.n_disks; ++u) {
        const uint16_t side = mark[u];
        ++out_disks[side];
        if (write_disk(out[side], vols[u])) return SplitResult::write_error;
    }
    return SplitResult::ok;
}

SplitResult Split::subdirs() {
    // gone[h]: volumes up to the current one that went to the other output.
    uint16_t gone[2] = {0, 0};
    int32_t v = -1;
    if (h.n_subdirs == 0) {
        // An input without a root entry counts as having one on disk 0.
        for (int side = 0; side < 2; ++side)
            if (write_subdir(out[side], 0, ROOT_NAME)) return SplitResult::write_error;
        return SplitResult::ok;
    }
    for (uint32_t k = 0; k < h.n_subdirs; ++k) {
        uint16_t d;
        char* name = path;
        if (in.read_subdir(&d, name)) return SplitResult::read_error;
        // The root of an empty catalog names disk 0, which does not exist.
        const bool empty_root = k == 0 && h.n_disks == 0;
        if (!empty_root && (d >= h.n_disks || d < v)) return SplitResult::read_error;
        subdir_disk[k] = d;
        uint16_t side = 0;
        if (!empty_root) {
            for (int32_t u = v + 1; u <= d; ++u) ++gone[1 - mark[u]];
            v = d;
            side = mark[d];
        }
        if (k == 0) {
            // The root's disk is renumbered like any other (it stays 0 for
            // a root on disk 0): volumes before it may have gone to the
            // other output.
            if (write_subdir(out[side], static_cast<uint16_t>(d - gone[side]), name) ||
                write_subdir(out[1 - side], 0, name))
                return SplitResult::write_error;
            continue;
        }
        ++out_subdirs[side];
        if (write_subdir(out[side], static_cast<uint16_t>(d - gone[side]), name))
            return SplitResult::write_error;
    }
    return SplitResult::ok;
}

SplitResult Split::files() {
    uint16_t gone_disks[2] = {0, 0};
    uint16_t gone_subdirs[2] = {0, 0};
    uint16_t gone_files[2] = {0, 0};
    int32_t cur_vol = -1;
    int32_t cur_sub = -1;
    int32_t last_run = 0;      // the subdirectory runs come as 1, 2, 3 ...
    uint32_t group_start = 0;  // file index where the current volume began
    uint16_t side = 0;
    // Each entry is written from the reader's buffer: the texts as views,
    // and the block as read, so that bytes a foreign writer left behind
    // the name's or the extension's terminator are copied too.
    FileEntry f;
    DbTextView comment, category;
    const unsigned char* as_read;
    for (uint32_t i = 0; i < h.n_files; ++i) {
        if (in.read_file_view(&f, false, &comment, &category, &as_read))
            return SplitResult::read_error;
        const uint16_t d = file_disk(f);
        const bool member = is_member(f);
        if (d != cur_vol) {
            if (d != cur_vol + 1 || d >= h.n_disks) return SplitResult::read_error;
            cur_vol = d;
            side = mark[d];
            ++gone_disks[1 - side];
            cur_sub = -1;
            group_start = i;
        }
        if (!member && f.dir > 0 && f.dir != cur_sub) {
            if (f.dir != last_run + 1 || f.dir >= h.n_subdirs || subdir_disk[f.dir] != d)
                return SplitResult::read_error;
            last_run = cur_sub = f.dir;
            ++gone_subdirs[1 - side];
        }
        if (member) {
            // The archive stands before its members in their group and is
            // no member itself.
            if (f.dir < group_start || f.dir >= i || (member_bits[f.dir >> 3] >> (f.dir & 7)) & 1)
                return SplitResult::read_error;
            member_bits[i >> 3] |= static_cast<unsigned char>(1u << (i & 7));
            f.dir = static_cast<uint16_t>(f.dir - gone_files[side]);
            f.disk = static_cast<uint16_t>(((d - gone_disks[side]) & DB_DISK_MASK) | DB_MEMBER_BIT);
        } else {
            if (f.dir > 0) f.dir = static_cast<uint16_t>(f.dir - gone_subdirs[side]);
            f.disk = static_cast<uint16_t>(f.disk - gone_disks[side]);
        }
        ++out_files[side];
        ++gone_files[1 - side];
        if (write_file_view(out[side], f, as_read, comment, category))
            return SplitResult::write_error;
    }
    return SplitResult::ok;
}

SplitResult Split::patch() {
    const long count_pos = db_counts_offset(strlen(version_table[0].version));
    for (int side = 0; side < 2; ++side) {
        // What is still buffered goes out first: a full disk is a write
        // error, not an unreachable position.
        if (fflush(out[side]) != 0) return SplitResult::write_error;
        if (fseek(out[side], count_pos, SEEK_SET) != 0) return SplitResult::seek_error;
        if (write_db_word(out[side], out_disks[side]) ||
            write_db_word(out[side], out_subdirs[side]) ||
            write_db_word(out[side], out_files[side]))
            return SplitResult::write_error;
    }
    return SplitResult::ok;
}

}  // namespace

SplitResult split_database(DbReader& in, const DbHeader& h, const DiskEntry* vols,
                           const uint16_t* mark, FILE* const out[2]) {
    Split s{in, h, mark, out};
    for (int side = 0; side < 2; ++side)
        if (write_db_header(out[side], version_table[0].version, 0, 1, 0))
            return SplitResult::write_error;
    SplitResult r = s.volumes(vols);
    if (r != SplitResult::ok) return r;
    s.subdir_disk = static_cast<uint16_t*>(malloc((h.n_subdirs + 1u) * sizeof(uint16_t)));
    s.member_bits = static_cast<unsigned char*>(calloc(h.n_files / 8u + 1u, 1));
    if (s.subdir_disk && s.member_bits) {
        r = s.subdirs();
        if (r == SplitResult::ok) r = s.files();
    } else {
        r = SplitResult::no_memory;
    }
    free(s.subdir_disk);
    free(s.member_bits);
    if (r == SplitResult::ok) r = s.patch();
    return r;
}

}  // namespace halver
