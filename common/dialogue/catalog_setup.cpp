// The catalog's dialogue: catalog_setup sizes the tables with its
// questions, getkrv asks for a database and loads it, and a load's
// outcome is told in its messages (catalog_setup.h). The tables and the
// loader itself are catalog/catalog.h.
#include "dialogue/catalog_setup.h"

#include <cstdio>
#include <cstdlib>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/drive_check.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/files.h"
#include "platform/safe_write.h"

namespace krv {

constinit DialogueState dialogue_state;

void reset_dialogue_state() { dialogue_state = DialogueState{}; }

namespace {

// A whole load from an open file: the tables, the message for what went
// wrong, the close, and the warning about a subdirectory on another disk.
void load_file(FILE* fp) {
    LoadMessages m;
    int32_t bad_disk = -1;
    if (load_catalog_file(fp, db_name, &m, &bad_disk, true)) {
        plat::file_close(fp);
        for (int i = 0; i < m.count; ++i) scr_message(m.text[i], m.flags[i]);
        return;
    }

    if (plat::file_close(fp) != 0) scr_message("\nError closing file", 0);
    else scr_puts("\n\nReady");
    unsaved_changes = 0;
    if (bad_disk >= 0) {
        char label[DB_LABEL_FIELD];
        label_padded(disk_table[bad_disk], label);
        scr_puts_n(3, 1, "\nInconsistent subdirectory info found starting at disk ", label,
                   "\nContact ZELTRA for help with data recovery");
        return_prompt();
    }
}

}  // namespace

int catalog_setup(const uint16_t* opp) {
    const uint16_t op = *opp;
    const uint16_t one = 1, zero = 0;
    bool changed = false;

    if (op == SETUP_START || op == SETUP_START_NO_DB) {
        free_tables();
        raw_output = 0;
        reset_config_defaults();
        set_date_order();
        scr_clear();
        if (getconf(&one)) load_without_prompt = 0;
        changed = true;
    } else if (op == SETUP_CNF_AND_DB) {
        if (getconf(&one)) load_without_prompt = 0;
    }

    if (op != SETUP_NOTHING) {
        raise_zero_maxima();
        if (cfg_max_files != cap_files || cfg_max_disks != cap_disks ||
            cfg_max_subdirs != cap_subdirs)
            changed = true;
        if (changed && n_disks > 0 && op != SETUP_CNF_AND_DB) {
            scr_message(
                "Size limits cannot be changed with a database in memory.\n"
                "Do you want to erase data in memory? ",
                MSG_NO_ALARM | MSG_NO_WAIT);
            if (!ask_yes_no(0)) {
                cfg_max_files = cap_files;
                cfg_max_disks = cap_disks;
                cfg_max_subdirs = cap_subdirs;
                changed = false;
            }
        }
        if (changed) {
            free_tables();
            have_subset = 0;
            repack_spec_lists();
            if (allocate_tables()) {
                scr_message("Not enough memory.  Do you want to give up and return to DOS? ",
                            MSG_NO_WAIT);
                if (ask_yes_no(0)) {
                    display_restore();
                    exit(1);
                }
                load_without_prompt = 0;
                return 1;
            }
            make_empty_catalog();
        }
    }

    if (op == SETUP_REALLOC_STATS) show_statistics();
    if (op == SETUP_START) {
        getkrv(&zero);
    } else if (op == SETUP_CNF_AND_DB) {
        char* name = name_with_extension(cfg_name ? cfg_name : "", ".DIR");
        if (name) {
            free(db_name);
            db_name = name;
        }
        load_without_prompt = 1;
        unsaved_changes = 0;
        getkrv(&zero);
    }
    load_without_prompt = 0;
    return 0;
}

int getkrv(const uint16_t* which) {
    below_menu_used = 1;
    if (unsaved_changes && n_disks > 0) {
        scr_message(
            "\nDatabase has not been saved, reading will destroy the in-memory data.\n"
            "Do you want to do this? ",
            MSG_NO_WAIT);
        if (!ask_yes_no(0)) return 0;
    }
    if (*which != 0) {
        ask_cfg_name(0);
        if (!edit_aborted) {
            const uint16_t three = SETUP_CNF_AND_DB;
            catalog_setup(&three);
        }
        return 0;
    }
    if (!load_without_prompt) {
        scr_msg_line();
        ask_db_name(0);
        if (edit_aborted) return 0;
    }
    load_without_prompt = 0;
    if (!db_name && set_file_name(&db_name, "")) return 0;
    if (check_drive(db_name)) return 0;

    // Only a regular file is loaded: a directory, device or pipe counts as
    // a file that cannot be opened (reading a pipe or a terminal would wait
    // for ever), so the catalog in memory is kept.
    FILE* fp = nullptr;
    if (plat::file_kind(db_name) == plat::FileKind::regular) fp = plat::file_open(db_name, "rb");
    if (!fp) {
        snprintf(num_buf, NUM_BUF_SIZE,
                 "File %s not found, any in-memory\ndata preserved, default name updated", db_name);
        scr_message(num_buf, 0);
        return 0;
    }
    loaded_stamp = plat::stamp_of(fp, plat::host_path(db_name));
    load_file(fp);
    return 0;
}

}  // namespace krv
