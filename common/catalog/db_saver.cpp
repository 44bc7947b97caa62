// The database saver (db_saver.h).
//
// The order of a save: every check first (the names, the kinds of file,
// write permission, the overwrite question), then the new file is written
// beside the old one, and only when it is complete on the disk does the
// old file become the backup and the new one take the database name. So
// a full disk, a kill or a power cut at any moment leaves the previous
// catalog under its name and the previous backup under its own, and the
// messages after a failure say that nothing changed.
#include "catalog/db_saver.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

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
#include "platform/safe_write.h"

namespace krv {

SaverState saver_state;

void reset_saver_state() { saver_state = SaverState{}; }

namespace {

using Failure = plat::SafeWrite::Failure;

// The backup name and db_name are the same file: the same text (DOS
// names are compared without regard to case) or two names of one file.
bool same_name(const char* a, const char* b) {
    size_t i = 0;
    while (a[i] &&
           toupper(static_cast<unsigned char>(a[i])) == toupper(static_cast<unsigned char>(b[i])))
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

void show(const char* format, const char* a, const char* b = "") {
    snprintf(num_buf, NUM_BUF_SIZE, format, a, b);
    scr_message(num_buf, 0);
}

// A refusal found before anything was written.
int refuse(const plat::SafeWrite& out, const char* bak) {
    switch (out.failure()) {
        case Failure::not_regular:
            show("%s is not a regular file, database not saved", db_name);
            break;
        case Failure::write_protected:
            show("%s is write-protected, database not saved", db_name);
            break;
        case Failure::foreign_link:
            show("%s is a link that another user made in a shared directory, database not saved",
                 db_name);
            break;
        case Failure::backup_not_regular:
            show("%s is not a regular file, new file not saved", bak);
            break;
        case Failure::backup_is_target:
            scr_message("You don't really want to use .BAK as the file extension do you?", 0);
            break;
        default: show("Unable to open file %s for output", db_name); break;
    }
    return SAVE_FAILED;
}

// What is on the disk after a failed save: the file as it was.
int tell_unchanged(const plat::SafeWrite& out) {
    if (out.target_existed()) scr_puts_n(3, 1, "\n", db_name, " is unchanged\n");
    else scr_puts_n(3, 1, "\n", db_name, " was not written\n");
    return SAVE_FAILED;
}

// After a failed write: the message of the step, then what is on the disk.
int failed(const plat::SafeWrite& out, const char* bak) {
    switch (out.failure()) {
        case Failure::close: scr_message("Error closing file", 0); break;
        case Failure::backup:
            show("Unable to rename %s as %s, new file not saved", db_name, bak);
            break;
        case Failure::replace:
            show("Unable to put the new file in place of %s, new file not saved", db_name);
            break;
        case Failure::changed:
            saved_instead = out.kept_as();
            snprintf(num_buf, NUM_BUF_SIZE,
                     "%s was changed by another program since it was read; this catalog is "
                     "saved as %s instead",
                     db_name, out.kept_as().c_str());
            scr_message(num_buf, 0);
            return SAVE_FAILED;
        default: scr_message("Error writing file", 0); break;
    }
    return tell_unchanged(out);
}

// The checks of the names, the backup and the writing, with the backup
// name in bak.
int save_with_backup(const char* bak) {
    saved_instead.clear();
    if (cfg_create_bak && same_name(bak, db_name)) {
        scr_message("You don't really want to use .BAK as the file extension do you?", 0);
        return SAVE_FAILED;
    }
    if (check_drive(db_name)) return SAVE_FAILED;

    plat::SafeWrite out(plat::host_path(db_name), cfg_create_bak ? plat::host_path(bak) : "");
    out.expect(loaded_stamp);
    if (out.check() != Failure::none) return refuse(out, bak);
    if (out.target_existed() && !cfg_create_bak) {
        scr_puts_n(2, 1, db_name, " already exists, OK to overwrite it (Y/N)? ");
        if (!ask_yes_no(-1)) {
            scr_message("Database not saved", MSG_NO_ALARM);
            return SAVE_DECLINED;
        }
    }
    FILE* fp = out.open();
    if (!fp) return refuse(out, bak);
    scr_puts_n(3, 1, "\nSaving to file ", db_name, "...");
    scr_set_cursor(1);
    if (write_catalog(fp)) {
        out.abandon();
        scr_message("Error writing file", 0);
        return tell_unchanged(out);
    }
    if (out.commit() != Failure::none) return failed(out, bak);
    if (out.backup_made()) {
        if (out.backup_replaced()) scr_puts("\nErasing old .BAK file");
        scr_puts_n(2, 1, "\nOld file renamed ", bak);
    }
    scr_puts_nl("\nReady");
    unsaved_changes = 0;
    loaded_stamp = plat::FileStamp{};
    return SAVE_DONE;
}

}  // namespace

int save_database_as_named() {
    if (!db_name) return SAVE_FAILED;
    char* bak = name_with_extension(db_name, ".BAK");
    if (!bak) {
        scr_message("Out of memory in save_database", 0);
        return SAVE_FAILED;
    }
    int r = save_with_backup(bak);
    free(bak);
    return r;
}

int save_database() {
    below_menu_used = 1;
    if (require_disks()) return SAVE_FAILED;
    ask_db_name(1);
    if (edit_aborted) return SAVE_DECLINED;
    if (name_has_blank(db_name)) return SAVE_FAILED;
    return save_database_as_named();
}

}  // namespace krv
