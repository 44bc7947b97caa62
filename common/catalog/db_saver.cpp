// The database saver (db_saver.h).
//
// Before anything is renamed or erased the database name and the backup
// name are checked to be regular files (or absent): renaming a device node
// or a directory in place of a catalog would damage the machine, and a
// pipe would block the save.
//
// Without a backup the previous catalog must survive a save that fails
// or is killed: the new file is written beside it (its name with "$"
// appended) and takes the database name only once it is complete.
#include "catalog/db_saver.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/drive_check.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "console/startup.h"
#include "platform/files.h"

namespace krv {

namespace {

bool is_regular_or_missing(plat::FileKind k) {
    return k == plat::FileKind::regular || k == plat::FileKind::missing;
}

// The backup name and db_name are the same file: the same text (DOS
// names are compared without regard to case) or two names of one file.
bool same_name(const char* a, const char* b) {
    size_t i = 0;
    while (a[i] && toupper(static_cast<unsigned char>(a[i])) ==
                       toupper(static_cast<unsigned char>(b[i])))
        ++i;
    return (a[i] == 0 && b[i] == 0) || plat::same_file(a, b);
}

// The header and the three tables written to an open file: 0 when every
// byte was written.
int write_catalog(FILE* fp) {
    if (write_db_header(fp, version_table[0].version, n_disks, n_subdirs, n_files)) return 1;
    for (uint32_t i = 0; i < n_disks; ++i)
        if (write_disk(fp, disk_table[i])) return 1;
    for (uint32_t i = 0; i < n_subdirs; ++i)
        if (write_subdir(fp, subdir_disks[i], subdir_names[i])) return 1;
    for (uint32_t i = 0; i < n_files; ++i) {
        const FileEntry& f = file_table[i];
        if (write_file(fp, f, f.comment, f.category)) return 1;
    }
    return 0;
}

// The catalog written to name, with its progress line and messages; when final is given, name is
// a temporary file that takes the name final once it is complete (and is
// removed when the save fails).
int write_to(const char* name, const char* final) {
    FILE* fp = plat::file_open(name, "wb");
    if (!fp) {
        snprintf(num_buf, NUM_BUF_SIZE, "Unable to open file %s for output", final ? final : name);
        scr_message(num_buf, 0);
        return 1;
    }
    scr_puts_n(3, 1, "\nSaving to file ", final ? final : name, "...");
    scr_set_cursor(1);
    // The stream is flushed as part of the writing, so a full disk shows
    // as a write error rather than a failed close.
    if (write_catalog(fp) || fflush(fp) != 0) {
        scr_message("Error writing file", 0);
        plat::file_close(fp);
        if (final) plat::file_remove(name);
        return 1;
    }
    if (plat::file_close(fp) != 0) {
        scr_message("Error closing file", 0);
        if (final) plat::file_remove(name);
        return 1;
    }
    if (final && plat::file_rename(name, final) != 0) {
        snprintf(num_buf, NUM_BUF_SIZE, "Unable to rename %s as %s, new file not saved", name,
                 final);
        scr_message(num_buf, 0);
        plat::file_remove(name);
        return 1;
    }
    scr_puts_nl("\nReady");
    unsaved_changes = 0;
    return 0;
}

// The checks of the names, the backup and the writing, with the backup
// name in bak.
int save_with_backup(const char* bak) {
    if (cfg_create_bak && same_name(bak, db_name)) {
        scr_message("You don't really want to use .BAK as the file extension do you?", 0);
        return 1;
    }
    if (check_drive(db_name)) return 1;

    plat::FileKind kind = plat::file_kind(db_name);
    if (!is_regular_or_missing(kind)) {
        snprintf(num_buf, NUM_BUF_SIZE, "%s is not a regular file, database not saved", db_name);
        scr_message(num_buf, 0);
        return 1;
    }
    if (kind == plat::FileKind::regular) {
        if (cfg_create_bak) {
            plat::FileKind bak_kind = plat::file_kind(bak);
            if (!is_regular_or_missing(bak_kind)) {
                snprintf(num_buf, NUM_BUF_SIZE,
                         "%s is not a regular file, new file not saved", bak);
                scr_message(num_buf, 0);
                return 1;
            }
            if (bak_kind == plat::FileKind::regular) {
                if (plat::file_remove(bak) != 0) {
                    scr_message("Unable to erase old .BAK file, new file not saved", 0);
                    return 1;
                }
                scr_puts_nl("Erasing old .BAK file");
            }
            if (plat::file_rename(db_name, bak) != 0) {
                snprintf(num_buf, NUM_BUF_SIZE, "Unable to rename %s as %s, new file not saved",
                         db_name, bak);
                scr_message(num_buf, 0);
                return 1;
            }
            scr_puts_n(3, 1, "Old file renamed ", bak, "\n");
        } else {
            scr_puts_n(2, 1, db_name, " already exists, OK to overwrite it (Y/N)? ");
            if (!ask_yes_no(-1)) {
                scr_message("Database not saved", MSG_NO_ALARM);
                return 1;
            }
        }
    }

    const bool replace = kind == plat::FileKind::regular && !cfg_create_bak;
    if (!replace) return write_to(db_name, nullptr);
    const size_t n = strlen(db_name);
    char* tmp = static_cast<char*>(malloc(n + 2));
    if (!tmp) {
        scr_message("Out of memory in save_database", 0);
        return 1;
    }
    memcpy(tmp, db_name, n);
    tmp[n] = '$';
    tmp[n + 1] = 0;
    int r = 1;
    if (!is_regular_or_missing(plat::file_kind(tmp))) {
        snprintf(num_buf, NUM_BUF_SIZE, "%s is not a regular file, new file not saved", tmp);
        scr_message(num_buf, 0);
    } else {
        r = write_to(tmp, db_name);
    }
    free(tmp);
    return r;
}

}  // namespace

int save_database_as_named() {
    if (!db_name) return 1;
    char* bak = name_with_extension(db_name, ".BAK");
    if (!bak) {
        scr_message("Out of memory in save_database", 0);
        return 1;
    }
    int r = save_with_backup(bak);
    free(bak);
    return r;
}

void save_database() {
    below_menu_used = 1;
    if (require_disks()) return;
    ask_db_name(1);
    if (edit_aborted) return;
    if (name_has_blank(db_name)) return;
    save_database_as_named();
}

}  // namespace krv
