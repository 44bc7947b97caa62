// The rules a catalog's indexes keep, written once for every reader of the
// format (the programs' loader, krvindex's catalog image):
//   - a subdirectory entry names a disk of the disk table;
//   - a file entry names a disk of the disk table, and
//       as an archive's member, an earlier file entry (its archive) that
//       is no member itself,
//       otherwise a subdirectory entry (its directory);
//   - a disk label holds no zero byte before its stored end.
// The readers differ only at the edges of an empty table, where each takes
// the catalogs it is given: CatalogCounts says which way. krvcat reads by
// none of these, since it shows damaged catalogs as they are.
#pragma once
#include <cstdint>

#include "catalog/db_format.h"

namespace krv {

struct CatalogCounts {
    uint16_t n_disks = 0;
    uint16_t n_subdirs = 0;
    // With no disks, every subdirectory entry may name disk 0 (the loader:
    // the catalog is shown, there is nothing to go wrong); when false only
    // the root entry may (krvindex, which gives disk 0 to the next volume).
    bool any_subdir_on_disk_0 = true;
    // Without subdirectory entries a file may name the root entry all the
    // same (krvindex, which adds the root before it writes); when false
    // such a file is damage (the loader, whose tables it would overrun).
    bool root_implied = false;
};

inline bool subdir_entry_ok(const CatalogCounts& c, uint32_t i, uint16_t disk) {
    return disk < c.n_disks || (c.n_disks == 0 && disk == 0 && (i == 0 || c.any_subdir_on_disk_0));
}

// File entry i, f; member_at(j) tells whether the earlier entry j is an
// archive's member.
template <class MemberAt>
inline bool file_entry_ok(const CatalogCounts& c, uint32_t i, const FileEntry& f,
                          MemberAt member_at) {
    if (file_disk(f) >= c.n_disks) return false;
    if (is_member(f)) return f.dir < i && !member_at(f.dir);
    return f.dir < c.n_subdirs || (c.root_implied && c.n_subdirs == 0 && f.dir == 0);
}

// A disk entry read in `bytes` bytes whose label ended early at a zero
// byte: written back, its entry would be shorter, and every entry behind
// it read from the wrong place.
inline bool label_whole(const DiskEntry& d, uint64_t bytes) {
    return bytes == label_stored_len(d) + DB_DISK_BLOCK;
}

}  // namespace krv
