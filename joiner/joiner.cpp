// JOINER's start-up and dialogue: banner, names from the environment and
// the command line, the prompts for what the command line did not give,
// both inputs opened and checked before anything is written, the output,
// the common categories, the copy with the duplicate-label check, the end.
//
// Every message is a status message that beeps and waits for a key. The
// failures of an input, the read and write errors and a merge too large
// for the header end at once with status 1; the other ways out end with
// "** Done **", with status 1 when something failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config_file.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/macros.h"
#include "console/output_file.h"
#include "console/screen.h"
#include "console/startup.h"
#include "joiner.h"
#include "platform/files.h"
#include "platform/safe_write.h"
#include "platform/terminal.h"

namespace joiner {

using namespace krv;

namespace {

constexpr char RELEASE1_TEXT[] =
    " is a release 1 database.  It must be loaded and resaved by\n"
    "any KORVINAL 2.xx or 3.xx version to convert it to a form which this\n"
    "routine can handle.";
constexpr char CATEGORY_INTRO[] =
    "\nYou may specify common categories to be assigned to all files from\n"
    "each database, or just hit return if you do not want to do this.\n"
    "In any case, existing categories will not be overwritten";

char in_name[2][FILE_NAME_MAX + 1];
char out_name[FILE_NAME_MAX + 1];

// The screen back to the terminal and the status, without the closing line.
[[noreturn]] void leave(int status) {
    display_restore();
    plat::stdout_flush();
    exit(status);
}

// The end of every run: the screen back, "** Done **", the status.
[[noreturn]] void finish(int status) {
    display_restore();
    scr_puts("** Done **\n");
    scr_set_cursor();
    plat::stdout_flush();
    exit(status);
}

// No memory for a name, a category or the label table: the run ends as
// usual, with status 1.
[[noreturn]] void out_of_memory() {
    scr_message("Out of memory!", 0);
    finish(1);
}

void message(const char* format, const char* text) {
    snprintf(num_buf, NUM_BUF_SIZE, format, text);
    scr_message(num_buf, 0);
}

// A failure of an input, or a read or write error: status 1 at once.
[[noreturn]] void fail(const char* format, const char* text) {
    message(format, text);
    leave(1);
}

void set_name(char* dest, const char* text) { snprintf(dest, FILE_NAME_MAX + 1, "%s", text); }

void complete_into(char* dest, const char* text, const char* dflt, const char* fallback) {
    char* made = complete_name(text, dflt, fallback, 0, 0);
    if (!made) out_of_memory();
    set_name(dest, made);
    free(made);
}

// Defaults: each input KRVIDIR's value with the extension ".DIR", in the
// working directory where the value names none; the output MERGED.DIR in
// KRVIDIR's directory, else in the working directory.
void default_names() {
    set_startup_names();
    if (!cfg_name && set_file_name(&cfg_name, DEFAULT_CFG_FILE)) out_of_memory();
    const std::string cwd = plat::current_directory();
    const char* env = getenv("KRVIDIR");
    complete_into(in_name[0], env ? env : "", cwd.c_str(), "");
    name_parts p;
    split_name(in_name[0], &p);
    set_name(in_name[0], (std::string(p.drive) + p.dir + p.base + ".DIR").c_str());
    set_name(in_name[1], in_name[0]);
    complete_into(out_name, "MERGED.DIR", env, cwd.c_str());
}

// The command line: configuration file, the two inputs and the output
// ("*" keeps the default), then the two common categories ("-": an empty
// one; an empty parameter: none).
void take_arguments(int argc, char** argv, char* category[2]) {
    char* const names[] = {in_name[0], in_name[1], out_name};  // positions 2 to 4
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (i > 6) {
            snprintf(num_buf, NUM_BUF_SIZE,
                     "Extra command line parameter(s) starting with %s ignored", arg);
            scr_puts_nl(num_buf);
            break;
        }
        if (i >= 5) {
            if (arg[0] == 0) continue;  // an empty parameter: no common category
            const char* text = strcmp(arg, "-") == 0 ? "" : arg;
            category[i - 5] = strndup(text, CATEGORY_MAX);
            if (!category[i - 5]) out_of_memory();
            continue;
        }
        if (arg[0] == '*') continue;
        if (i == 1) {
            char* made = complete_name(arg, cfg_name, "", 0, 0);
            if (!made || set_file_name(&cfg_name, made)) out_of_memory();
            free(made);
        } else {
            complete_into(names[i - 2], arg, names[i - 2], "");
        }
    }
}

// Asks for a name until one is given; Esc ends the program.
void ask_name(const char* prompt, char* name, const char* empty_message) {
    for (;;) {
        scr_puts(prompt);
        scr_newline();
        edit_line(FILE_NAME_MAX, -1, -1, name, EDIT_FILE_NAME);
        if (edit_aborted) finish(0);
        if (strip_trailing_blanks(name) > 0) return;
        scr_message(empty_message, 0);
    }
}

// open_input: the stream, the magic and version lines, the three counts.
void open_input(const char* name, FILE** fp, Input* in) {
    *fp = plat::file_open(name, "rb");
    if (!*fp) fail("Can't open file %s", name);
    in->reader = new DbReader(*fp);
    if (!in->reader->ok()) out_of_memory();
    int r = in->reader->read_header(&in->h);
    bool version_read = in->reader->consumed() >= 10 + strlen(in->h.version);
    if (r == DB_BAD_MAGIC) fail("%s is not a KORVINAL database!", name);
    if (in->h.release1 && version_read) {
        scr_puts_n(2, 1, name, RELEASE1_TEXT);
        scr_message("Bad version", 0);
        leave(1);
    }
    if (r != DB_OK) fail("Error reading input file %s", name);
    snprintf(num_buf, NUM_BUF_SIZE, "%s: %u disks, %u subdirectories, %u files", name,
             in->h.n_disks, in->h.n_subdirs, in->h.n_files);
    scr_puts_nl(num_buf);
}

// One common category from the user; null for none (also after Esc).
char* ask_category(const char* prompt) {
    scr_puts(prompt);
    scr_newline();
    return getname(CATEGORY_MAX, 0, "");
}

void report_duplicate(const char* label) {
    DiskEntry d{};
    memcpy(d.label, label, DB_LABEL_FIELD);
    char shown[DB_LABEL_FIELD];
    label_padded(d, shown);
    message("Error: duplicate volume name %s", shown);
}

}  // namespace

int run(int argc, char** argv) {
    handle_info_option(argc, argv, program_id::joiner);
    plat::terminal_init();
    set_break(0);
    uint16_t not_set = METHOD_NOT_SET;
    display_setup(&not_set);
    show_banner(program_id::joiner);
    default_names();
    char* category[2] = {nullptr, nullptr};
    take_arguments(argc, argv, category);
    startup_pause();
    edit_macros(0);
    const uint16_t no_prompt = 1;
    getconf(&no_prompt);

    const int given = argc - 1;
    const char* prompts[2] = {"\nEnter/edit name of first input database:",
                              "\nEnter/edit name of second input database:"};
    FILE* fp[2];
    Input in[2];
    for (int i = 0; i < 2; ++i) {
        if (given < 2 + i) ask_name(prompts[i], in_name[i], "Need a file name!");
        open_input(in_name[i], &fp[i], &in[i]);
    }
    if (!sums_fit(in[0].h, in[1].h)) {
        snprintf(num_buf, NUM_BUF_SIZE,
                 "The merged database would have %lu disks, %lu subdirectories and %lu files, "
                 "more than a database can hold",
                 static_cast<unsigned long>(in[0].h.n_disks) + in[1].h.n_disks,
                 static_cast<unsigned long>(in[0].h.n_subdirs ? in[0].h.n_subdirs : 1) +
                     (in[1].h.n_subdirs ? in[1].h.n_subdirs : 1) - 1,
                 static_cast<unsigned long>(in[0].h.n_files) + in[1].h.n_files);
        scr_message(num_buf, 0);
        leave(1);
    }
    const uint16_t n_labels = static_cast<uint16_t>(in[0].h.n_disks + in[1].h.n_disks);
    auto* label_table = static_cast<Label*>(calloc(n_labels > 0 ? n_labels : 1, sizeof(Label)));
    if (!label_table) out_of_memory();

    if (given < 4)
        ask_name("\nEnter/edit name for merged database:", out_name, "Need an output file name");
    strip_trailing_blanks(out_name);
    for (int i = 0; i < 2; ++i)
        if (plat::same_file(out_name, in_name[i]))
            fail("An input database cannot be the output: %s", out_name);
    if (check_new_file(out_name)) finish(0);
    // The merged database takes its name only once it is complete.
    plat::SafeWrite safe(plat::host_path(out_name));
    FILE* out = open_output_file(safe, out_name, MSG_NO_WAIT);
    if (!out) {
        message("Can't open output file %s\n", out_name);
        finish(1);
    }
    plat::file_set_buffer(out, plat::OUTPUT_BUFFER_BYTES);

    if (given < 5) {
        scr_puts_nl(CATEGORY_INTRO);
        category[0] = ask_category("Enter common category for files from first database:");
    }
    if (given < 6)
        category[1] = ask_category("Enter common category for files from second database:");

    int failed = 0;
    MergeResult r = merge_volumes(in, out, label_table, &failed);
    if (r == MergeResult::ok) {
        find_duplicates(label_table, n_labels, report_duplicate);
        r = merge_tables(in, out, category, &failed);
    }
    if (r == MergeResult::read_error) fail("Error reading input file %s", in_name[failed]);
    if (r == MergeResult::write_error) {
        scr_message("Error writing output file", 0);
        safe.abandon();
        leave(1);
    }
    int status = 0;
    for (int i = 0; i < 2; ++i) {
        delete in[i].reader;
        plat::file_close(fp[i]);
    }
    switch (place_output_file(safe, out_name, 0)) {
        case OutputEnd::placed: break;
        case OutputEnd::write_error:
            scr_message("Error writing output file", 0);
            status = 1;
            break;
        case OutputEnd::close_error:
            scr_message("Error closing output file", 0);
            status = 1;
            break;
        case OutputEnd::not_placed: status = 1; break;
    }
    free(label_table);
    free(category[0]);
    free(category[1]);
    finish(status);
}

}  // namespace joiner
