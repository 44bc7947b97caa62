// HALVER's start-up and dialogue: banner, names, the input prompt and
// header check, the two output prompts (both outputs are created, empty,
// before the marking starts), the marking screen, the writing and the end.
//
// Failures after start-up are status messages on the last row that wait
// for a key; the program then hands the screen back and ends with status 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "config/config_file.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/macros.h"
#include "console/output_file.h"
#include "console/screen.h"
#include "console/startup.h"
#include "halver.h"
#include "platform/files.h"
#include "platform/safe_write.h"
#include "platform/terminal.h"

namespace halver {

using namespace krv;

namespace {

constexpr uint16_t ERROR_FLAGS = MSG_LAST_ROW | MSG_NO_ALARM;

constexpr char RELEASE1_TEXT[] =
    "This is a release 1 database.  It must be loaded and resaved by\n"
    "any KORVINAL 2.xx or 3.xx version to convert it to a form which this\n"
    "routine can handle.\nBad version\n";

// The two output names, each a block of FILE_NAME_MAX + 1 bytes.
char out_name[2][FILE_NAME_MAX + 1];
// The two outputs: each takes its name only once it is complete.
std::optional<plat::SafeWrite> out_file[2];

[[noreturn]] void leave(int status) {
    display_restore();
    plat::stdout_flush();
    exit(status);
}

// A failure after start-up: the message, then status 1.
[[noreturn]] void fail(const char* text) {
    scr_message(text, ERROR_FLAGS);
    leave(1);
}

[[noreturn]] void out_of_memory() {
    display_restore();
    scr_puts("\nNot enough memory for I/O buffers\n");
    plat::stdout_flush();
    exit(1);
}

// A name made of the parts of from with the base name replaced, and the
// extension replaced (or, with keep_ext, only supplied when from has none).
std::string with_parts(const char* from, const char* base, const char* ext, bool keep_ext) {
    name_parts p;
    split_name(from, &p);
    std::string name = std::string(p.drive) + p.dir + (base ? base : p.base);
    name += (keep_ext && p.ext[0]) ? p.ext : ext;
    return name;
}

void set_name(char* dest, const char* text) { snprintf(dest, FILE_NAME_MAX + 1, "%s", text); }

void complete_into(char* dest, const char* text) {
    char* made = complete_name(text, dest, "", 0, 0);
    if (!made) out_of_memory();
    set_name(dest, made);
    free(made);
}

// Start-up names, the output defaults made from the default database
// name, then the command line: configuration, database (or "=" for the
// configuration's name with ".DIR"), first and second output.
void take_names(int argc, char** argv) {
    set_startup_names();
    if (!cfg_name && set_file_name(&cfg_name, DEFAULT_CFG_FILE)) out_of_memory();
    if (!db_name && set_file_name(&db_name, DEFAULT_DB_FILE)) out_of_memory();
    set_name(out_name[0], with_parts(db_name, "1ST_HALF", ".DIR", true).c_str());
    set_name(out_name[1], with_parts(db_name, "2ND_HALF", ".DIR", true).c_str());
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (i > 4) {
            snprintf(num_buf, NUM_BUF_SIZE,
                     "Extra command line parameter(s) starting with %s ignored", arg);
            scr_puts_nl(num_buf);
            break;
        }
        if (arg[0] == '*') continue;
        if (i == 2 && strcmp(arg, "=") == 0) {
            if (set_file_name(&db_name, with_parts(cfg_name, nullptr, ".DIR", false).c_str()))
                out_of_memory();
            continue;
        }
        if (i <= 2) {
            char** target = i == 1 ? &cfg_name : &db_name;
            char* made = complete_name(arg, *target, "", 0, 0);
            if (!made || set_file_name(target, made)) out_of_memory();
            free(made);
        } else {
            complete_into(out_name[i - 3], arg);
        }
    }
}

// The input name, the open and the header.
FILE* open_input(DbReader** reader, DbHeader* h) {
    ask_db_name(0);
    if (edit_aborted) leave(1);
    FILE* in = plat::file_open(db_name, "rb");
    if (!in) fail("Can't open file\n");
    *reader = new DbReader(in);
    if (!(*reader)->ok()) out_of_memory();
    int r = (*reader)->read_header(h);
    bool version_read = (*reader)->consumed() >= 10 + strlen(h->version);
    if (r == DB_BAD_MAGIC) fail("Not a KORVINAL database!\n");
    if (h->release1 && version_read) fail(RELEASE1_TEXT);
    if (r != DB_OK) fail("\nError reading input file\n");
    snprintf(num_buf, NUM_BUF_SIZE, "%u disks, %u subdirectories, %u files\n", h->n_disks,
             h->n_subdirs, h->n_files);
    scr_puts(num_buf);
    return in;
}

// Output number n + 1, its new file created beside the name. Neither
// output may be the input, nor the second the first.
FILE* open_output(int n, const char* input_name) {
    snprintf(num_buf, NUM_BUF_SIZE, "\nEnter/edit name for output database number %d:\n", n + 1);
    scr_puts(num_buf);
    edit_line(FILE_NAME_MAX, -1, -1, out_name[n], EDIT_FILE_NAME);
    if (edit_aborted) leave(1);
    strip_trailing_blanks(out_name[n]);
    if (plat::same_file_name(out_name[n], input_name)) {
        snprintf(num_buf, NUM_BUF_SIZE, "The input database cannot be an output: %s\n",
                 out_name[n]);
        fail(num_buf);
    }
    if (n == 1 && plat::same_file_name(out_name[1], out_name[0])) {
        snprintf(num_buf, NUM_BUF_SIZE, "The two outputs must be different files: %s\n",
                 out_name[1]);
        fail(num_buf);
    }
    if (check_new_file(out_name[n])) leave(1);
    out_file[n].emplace(plat::host_path(out_name[n]));
    FILE* out = open_output_file(*out_file[n], out_name[n], MSG_NO_ALARM | MSG_NO_WAIT);
    if (!out) fail("Can't open output file\n");
    plat::file_set_buffer(out, plat::OUTPUT_BUFFER_BYTES);
    return out;
}

}  // namespace

int run(int argc, char** argv) {
    handle_info_option(argc, argv, program_id::halver);
    plat::terminal_init();
    set_break(0);
    uint16_t not_set = METHOD_NOT_SET;
    display_setup(&not_set);
    show_banner(program_id::halver);
    take_names(argc, argv);
    startup_pause();
    edit_macros(0);
    const uint16_t no_prompt = 1;
    getconf(&no_prompt);

    DbReader* reader = nullptr;
    DbHeader h;
    FILE* in = open_input(&reader, &h);
    n_volumes = h.n_disks;
    const size_t n = n_volumes > 0 ? n_volumes : 1;
    vol_table = static_cast<DiskEntry*>(calloc(n, sizeof(DiskEntry)));
    display_order = static_cast<uint16_t*>(calloc(n, sizeof(uint16_t)));
    half_mark = static_cast<uint16_t*>(calloc(n, sizeof(uint16_t)));
    if (!vol_table || !display_order || !half_mark) fail("Not enough memory\n");
    if (!read_volumes(*reader, n_volumes, vol_table)) fail("\nError reading input file\n");

    char* input_name = strdup(db_name);
    if (!input_name) out_of_memory();
    FILE* out[2];
    out[0] = open_output(0, input_name);
    out[1] = open_output(1, input_name);

    if (mark_volumes() == MarkResult::abort) {
        // Both outputs were accepted before the marking: they are left
        // empty, each placed under its name as a finished output is.
        scr_clear();
        for (std::optional<plat::SafeWrite>& o : out_file)
            place_output_file(*o, out_name[&o - out_file], ERROR_FLAGS);
        scr_message("\nAborting, zero-byte output files have already been created\n", ERROR_FLAGS);
        leave(1);
    }

    scr_goto(0, static_cast<int16_t>(screen_rows - 1));
    scr_puts("\nWriting...");
    scr_set_cursor();
    switch (split_database(*reader, h, vol_table, half_mark, out)) {
        case SplitResult::ok: break;
        case SplitResult::read_error: fail("\nError reading input file\n");
        case SplitResult::write_error: fail("\nError writing output file\n");
        case SplitResult::seek_error:
            scr_message("\nError positioning to patch number of files\n", ERROR_FLAGS);
            fail("\nError writing output file\n");
        case SplitResult::no_memory: fail("Not enough memory\n");
    }
    int status = 0;
    for (std::optional<plat::SafeWrite>& o : out_file) {
        switch (place_output_file(*o, out_name[&o - out_file], ERROR_FLAGS)) {
            case OutputEnd::placed: break;
            case OutputEnd::write_error:
                scr_message("\nError writing output file\n", ERROR_FLAGS);
                status = 1;
                break;
            case OutputEnd::close_error:
                scr_message("\nError closing output file\n", ERROR_FLAGS);
                status = 1;
                break;
            case OutputEnd::not_placed: status = 1; break;
        }
    }
    delete reader;
    plat::file_close(in);
    free(input_name);
    reset_halver_state();
    // Handing the screen back clears it; the closing line is written after.
    display_restore();
    scr_puts("\n** Done **\n");
    scr_set_cursor();
    plat::stdout_flush();
    return status;
}

}  // namespace halver
