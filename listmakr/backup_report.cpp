// Report kind 1, the files-not-backed-up report: the files of one disk
// for which no other disk holds a copy (same name and extension) that is
// at least as new. The fixed sort (name, extension, files on the checked
// disk first, newest first) puts every copy on another disk behind the
// checked disk's copies of its group, the newest of them first, so each
// file is judged against the first entry on another disk behind it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "file_selection.h"
#include "list_files.h"
#include "output.h"
#include "printer_def.h"
#include "sort_keys.h"

namespace listmakr {

namespace {

// The first subset position behind the one being judged whose file is not
// on backup_disk; it only moves forward as the listing walks the subset.
uint16_t next_other = 0;

inline uint16_t disk_of(uint16_t pos) {
    return krv::file_disk(krv::file_table[krv::sel_index[pos]]);
}

uint16_t select_and_sort_backup() {
    krv::scr_puts("\nEnter name (no wildcards) of disk to check for backups: ");
    char* answer = krv::getname(krv::DB_LABEL_MAX, 1, "");
    if (answer == nullptr) return 1;
    char wanted[krv::DB_LABEL_FIELD];
    std::snprintf(wanted, sizeof wanted, "%-11.11s", answer);
    std::free(answer);
    uint16_t found = krv::NO_FILE;
    for (uint16_t d = 0; d < krv::n_disks && found == krv::NO_FILE; ++d) {
        char label[krv::DB_LABEL_FIELD];
        krv::label_padded(krv::disk_table[d], label);
        if (std::strcmp(label, wanted) == 0) found = d;
    }
    if (found == krv::NO_FILE) {
        krv::scr_message("Disk not found in database", 0);
        return 1;
    }
    krv::backup_disk = found;
    backup_mode = 1;
    if (select_files() != 0) return 1;
    const krv::sort_key keys[] = {
        {krv::SORT_NAME, 1}, {krv::SORT_EXT, 1}, {krv::SORT_BACKUP_DISK, 1}, {krv::SORT_DATE, -1}};
    set_sort_keys(keys, 4);
    sort_setup(SORT_FIXED);
    krv::sort_keys[0].key = krv::SORT_NONE;
    next_other = 0;
    return 0;
}

// 1 unless the entry is a file of the checked disk without a current
// backup.
uint16_t skip_backed_up(uint16_t pos) {
    const krv::FileEntry& f = krv::file_table[krv::sel_index[pos]];
    if (krv::file_disk(f) != krv::backup_disk) return 1;
    if (f.name[0] == 0 && std::strcmp(f.ext, "ID") == 0) return 1;
    if (next_other <= pos) next_other = static_cast<uint16_t>(pos + 1);
    while (next_other < sel_index_count && disk_of(next_other) == krv::backup_disk) ++next_other;
    if (next_other >= sel_index_count) return 0;
    const krv::FileEntry& copy = krv::file_table[krv::sel_index[next_other]];
    if (std::strcmp(copy.name, f.name) != 0 || std::strcmp(copy.ext, f.ext) != 0) return 0;
    if (copy.date > f.date || (copy.date == f.date && copy.time >= f.time)) return 1;
    return 0;
}

void backup_heading(uint16_t to_screen) {
    char label[krv::DB_LABEL_FIELD];
    krv::label_padded(krv::disk_table[krv::backup_disk], label);
    std::string line = "Files on ";
    line += label;
    line += " without current backups";
    out_line(line.data(), line.size(), to_screen);
    header_done(&header_lines, to_screen, 1);
}

}  // namespace

const ListingKind backup_listing_kind = {
    "files not backed up",
    prn_list_init,
    1,  // the configured "Volume" field
    0,  // no blank-lines question
    3,  // title, the checked disk's line and the column heads
    nullptr,
    select_and_sort_backup,
    skip_backed_up,
    nullptr,
    nullptr,
    backup_heading,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace listmakr
