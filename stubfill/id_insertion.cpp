// The copy of STUBFILL: the database record by record, with an .ID entry
// inserted in front of every volume group and every subdirectory run that
// does not start with one.
//
// The file table is grouped by volume, and within a volume by
// subdirectory run (root files first), so a change of the disk index opens
// a volume group and a change of the directory field of an ordinary entry
// opens a subdirectory run. A group whose first entry is the placeholder
// DUMMY_EN.TRY has that entry turned into the volume's .ID entry, texts
// kept. Archive members point at their archive by file-table index; every
// entry inserted before them moves the archive down by one.
#include <cstring>

#include "console/startup.h"
#include "stubfill.h"

namespace stubfill {

using namespace krv;

namespace {

constexpr uint32_t MAX_ENTRIES = 0xFFFF;
constexpr uint16_t NONE = 0xFFFF;

bool is_placeholder(const FileEntry& f) {
    return strncmp(f.name, "DUMMY_EN", DB_NAME_FIELD) == 0 &&
           strncmp(f.ext, "TRY", DB_EXT_FIELD) == 0;
}

// The entry that already gives its volume a place for a comment.
bool is_volume_id(const FileEntry& f) { return is_id_entry(f) && f.dir == 0; }

}  // namespace

CopyResult copy_with_id_entries(DbReader& in, const DbHeader& h, FILE* out, uint16_t* inserted) {
    *inserted = 0;
    if (write_db_header(out, version_table[0].version, h.n_disks, h.n_subdirs, h.n_files))
        return CopyResult::write_error;

    DiskEntry disk;
    for (uint32_t i = 0; i < h.n_disks; ++i) {
        if (in.read_disk(&disk)) return CopyResult::read_error;
        if (write_disk(out, disk)) return CopyResult::write_error;
    }

    char path[DB_TEXT_MAX + 1];
    for (uint32_t i = 0; i < h.n_subdirs; ++i) {
        uint16_t d;
        if (in.read_subdir(&d, path)) return CopyResult::read_error;
        if (write_subdir(out, d, path)) return CopyResult::write_error;
    }

    FileEntry id{};
    strcpy(id.ext, "ID");
    const DbTextView no_text{false, 0, nullptr};
    uint32_t added = 0;
    auto insert = [&](uint16_t disk_field, uint16_t dir) {
        if (h.n_files + added + 1 > MAX_ENTRIES) return false;
        id.disk = disk_field;
        id.dir = dir;
        if (write_file_view(out, id, nullptr, no_text, no_text)) return false;
        *inserted = static_cast<uint16_t>(++added);
        return true;
    };

    uint16_t cur_disk = NONE;
    uint16_t cur_dir = NONE;
    // Each entry is written from the reader's buffer: the texts as views,
    // and the block as read, so that bytes a foreign writer left behind
    // the name's or the extension's terminator are copied too.
    FileEntry f;
    DbTextView comment, category;
    const unsigned char* as_read;
    for (uint32_t i = 0; i < h.n_files; ++i) {
        if (in.read_file_view(&f, false, &comment, &category, &as_read))
            return CopyResult::read_error;
        const uint16_t disk = file_disk(f);
        if (disk != cur_disk) {
            cur_disk = disk;
            cur_dir = NONE;
            if (is_placeholder(f)) {
                memset(f.name, 0, sizeof f.name);
                memset(f.ext, 0, sizeof f.ext);
                strcpy(f.ext, "ID");
            }
            if (!is_volume_id(f) && !insert(cur_disk, 0)) return CopyResult::write_error;
        }
        if (!is_member(f) && f.dir > 0 && f.dir != cur_dir) {
            cur_dir = f.dir;
            if (f.name[0] != 0 && !insert(disk, cur_dir)) return CopyResult::write_error;
        }
        if (is_member(f)) f.dir = static_cast<uint16_t>(f.dir + added);
        if (write_file_view(out, f, as_read, comment, category)) return CopyResult::write_error;
    }
    // What is still buffered goes out now: a full disk is a failed write
    // of the copy, whatever the size of the buffer, and not of the close.
    if (fflush(out) != 0) return CopyResult::write_error;
    return CopyResult::ok;
}

int patch_file_count(FILE* out, uint16_t files) {
    // What is still buffered goes out first, so that a full disk shows as
    // the write error it is rather than as an unreachable position.
    if (fflush(out) != 0) return 2;
    if (fseek(out, db_file_count_offset(strlen(version_table[0].version)), SEEK_SET) != 0) return 1;
    return write_db_word(out, files) ? 2 : 0;
}

}  // namespace stubfill
