// STUBFILL's start-up and dialogue: banner, names, the input and output
// prompts, the copy with its count message and header patch, and the end.
//
// Every way out after start-up ends with "** Done **"; the status tells a
// script whether the copy was made (0) or a read, write or open failure
// stopped it (1). A cancel at a prompt is a normal end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "config/config_file.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/macros.h"
#include "console/output_file.h"
#include "console/screen.h"
#include "console/startup.h"
#include "platform/files.h"
#include "platform/safe_write.h"
#include "platform/terminal.h"
#include "stubfill.h"

namespace stubfill {

using namespace krv;

namespace {

constexpr char RELEASE1_TEXT[] =
    "This is a release 1 database.  It must be loaded and resaved by\n"
    "any KORVINAL 2.xx or 3.xx version to convert it to a form which this\n"
    "routine can handle.";

// Hands the screen back and ends without the closing line (start-up).
[[noreturn]] void abort_startup(const char* text) {
    display_restore();
    scr_puts(text);
    plat::stdout_flush();
    exit(1);
}

// The end of every run: the screen back to the terminal, "** Done **",
// the status.
[[noreturn]] void finish(int status) {
    display_restore();
    scr_puts("** Done **\n");
    scr_set_cursor();
    plat::stdout_flush();
    exit(status);
}

// A refused name: the message (no wait), and the question again on the
// next line.
void refuse(const char* format, const char* name) {
    snprintf(num_buf, NUM_BUF_SIZE, format, name);
    scr_message(num_buf, MSG_NO_WAIT);
    scr_newline();
}

// Replaces *name by text completed part by part from it.
void complete_into(char** name, const char* text) {
    char* made = complete_name(text, *name, "", 0, 0);
    if (!made || set_file_name(name, made)) abort_startup("Out of memory!\n");
    free(made);
}

// The shared start-up names, then the command line: configuration file
// and database file; "*" keeps the name found.
void take_names(int argc, char** argv) {
    set_startup_names();
    if (!cfg_name && set_file_name(&cfg_name, DEFAULT_CFG_FILE)) abort_startup("Out of memory!\n");
    if (!db_name && set_file_name(&db_name, DEFAULT_DB_FILE)) abort_startup("Out of memory!\n");
    for (int i = 1; i < argc; ++i) {
        if (i > 2) {
            snprintf(num_buf, NUM_BUF_SIZE,
                     "Extra command line parameter(s) starting with %s ignored", argv[i]);
            scr_puts_nl(num_buf);
            break;
        }
        if (argv[i][0] == '*') continue;
        complete_into(i == 1 ? &cfg_name : &db_name, argv[i]);
    }
}

// Opens the input and reads its header. Ends the program
// on Esc, a wrong magic line, a release-1 file or a read error.
FILE* open_input(bool ask, DbReader** reader, DbHeader* h) {
    FILE* in = nullptr;
    for (;;) {
        if (ask) {
            ask_db_name(0);
            if (edit_aborted) finish(0);
        }
        ask = true;
        in = plat::file_open(db_name, "rb");
        if (in) break;
        refuse("Can't open file %s", db_name);
    }
    *reader = new DbReader(in);
    if (!(*reader)->ok()) abort_startup("Out of memory!\n");
    int r = (*reader)->read_header(h);
    // A release-1 version line is refused as such, even when the counts
    // behind it are missing.
    bool version_read = (*reader)->consumed() >= 10 + strlen(h->version);
    if (r == DB_BAD_MAGIC) {
        scr_message("Not a KORVINAL database!", 0);
        finish(1);
    }
    if (h->release1 && version_read) {
        scr_puts(RELEASE1_TEXT);
        scr_message("Bad version", 0);
        finish(1);
    }
    if (r != DB_OK) {
        scr_message("Error reading input file", 0);
        finish(1);
    }
    snprintf(num_buf, NUM_BUF_SIZE, "%u disks, %u subdirectories, %u files", h->n_disks,
             h->n_subdirs, h->n_files);
    scr_puts_nl(num_buf);
    return in;
}

// The output name (offered as ID-ADDED beside the input)
// and the open. The input itself is refused as output, whatever the name
// it is given by. Ends the program on Esc.
FILE* open_output(const char* input_name, std::optional<plat::SafeWrite>* safe) {
    char* dflt = complete_name("ID-ADDED", input_name, "", 0, 0);
    if (!dflt) abort_startup("Out of memory!\n");
    FILE* out = nullptr;
    while (!out) {
        if (set_file_name(&db_name, dflt)) abort_startup("Out of memory!\n");
        ask_db_name(1);
        if (edit_aborted) finish(0);
        strip_trailing_blanks(db_name);
        if (plat::same_file(db_name, input_name)) {
            refuse("The input database cannot be the output: %s", db_name);
            continue;
        }
        if (check_new_file(db_name)) continue;
        safe->emplace(plat::host_path(db_name));
        out = open_output_file(**safe, db_name, MSG_NO_WAIT);
        if (!out) refuse("Can't open output file %s", db_name);
    }
    free(dflt);
    plat::file_set_buffer(out, plat::OUTPUT_BUFFER_BYTES);
    return out;
}

}  // namespace

int run(int argc, char** argv) {
    handle_info_option(argc, argv, program_id::stubfill);
    plat::terminal_init();
    set_break(0);
    uint16_t not_set = METHOD_NOT_SET;
    display_setup(&not_set);
    show_banner(program_id::stubfill);
    startup_pause();
    take_names(argc, argv);
    edit_macros(0);
    const uint16_t no_prompt = 1;
    getconf(&no_prompt);

    DbReader* reader = nullptr;
    DbHeader h;
    FILE* in = open_input(argc < 3, &reader, &h);
    char* input_name = strdup(db_name);
    if (!input_name) abort_startup("Out of memory!\n");
    std::optional<plat::SafeWrite> safe;
    FILE* out = open_output(input_name, &safe);
    scr_puts_n(3, 1, "\nWriting to ", db_name, "...");

    uint16_t inserted = 0;
    int status = 0;
    switch (copy_with_id_entries(*reader, h, out, &inserted)) {
        case CopyResult::ok: break;
        case CopyResult::read_error:
            scr_message("Error reading input file", 0);
            status = 1;
            break;
        case CopyResult::write_error:
            scr_message("Error writing output file", 0);
            status = 1;
            break;
    }
    if (status == 0 && inserted > 0) {
        snprintf(num_buf, NUM_BUF_SIZE, "\n%u .ID entries made", inserted);
        scr_puts(num_buf);
        int r = patch_file_count(out, static_cast<uint16_t>(h.n_files + inserted));
        if (r == 1) scr_message("Error positioning to patch number of files", 6);
        if (r != 0) {
            scr_message("Error writing output file", 0);
            status = 1;
        }
    }
    delete reader;
    plat::file_close(in);
    // The output takes its name only when it is complete; after a failure
    // a file of that name stays as it was.
    if (status != 0) {
        safe->abandon();
    } else {
        switch (place_output_file(*safe, db_name, 0)) {
            case OutputEnd::placed:
            case OutputEnd::not_placed: break;
            case OutputEnd::write_error: scr_message("Error writing output file", 0); break;
            case OutputEnd::close_error: scr_message("Error closing output file", 0); break;
        }
        if (safe->failure() != plat::SafeWrite::Failure::none) status = 1;
    }
    free(input_name);
    finish(status);
}

}  // namespace stubfill
