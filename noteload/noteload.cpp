// NOTELOAD's start-up, its import passes and the final save.
//
// A pass asks for a comment file and its column layout (shown under a
// ruler), then matches every line to all catalog files of that name and
// extension through an index sorted by name and extension with a table of
// where each first letter starts, and fills in or replaces their comments
// and categories. Nothing is saved when the user cancels the comment-file
// prompt or memory runs out; otherwise the catalog is saved once, after
// the last pass.
#include "noteload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "catalog/db_saver.h"
#include "config/config_file.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/macros.h"
#include "console/screen.h"
#include "console/sort.h"
#include "console/startup.h"
#include "dialogue/catalog_setup.h"
#include "import_pass.h"
#include "import_reader.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace noteload {

using namespace krv;

// Ends NOTELOAD: the screen back to the terminal, then the status.
[[noreturn]] void finish(int status) {
    display_restore();
    plat::stdout_flush();
    exit(status);
}

[[noreturn]] void out_of_memory() {
    scr_message("Out of memory", 2);
    finish(1);
}

namespace {

// Writes a default number at the cursor and steps back onto it, so that
// get_number edits over it.
void show_default(int32_t value) {
    int16_t n = scr_print_long(value, 0);
    scr_spaces(static_cast<int16_t>(-n));
}

// Asks for a column (typed counting from 1). Returns 1 when cancelled.
int ask_column(const char* prompt, int32_t dflt, bool show, int32_t* col) {
    scr_puts(prompt);
    if (show) show_default(dflt);
    *col = get_number(dflt, 3);
    return edit_aborted ? 1 : 0;
}

// Shows up to 15 lines of the file and the column ruler, then rewinds it.
void show_beginning(ImportReader& in, bool strip_high) {
    char line[IMPORT_LINE_MAX + 1];
    scr_puts("Beginning lines of comment file (and ruler):");
    scr_newline();
    for (int i = 0; i < 15; ++i) {
        int len = in.read_line(strip_high, line);
        if (len < 0) break;
        for (int p = 0; p < len; ++p) {
            unsigned char c = static_cast<unsigned char>(line[p]);
            if (c == '\r' || c == '\n') break;
            // A control byte shows its glyph (the screen layer never lets a
            // text command the terminal); 0xFF shows as a blank.
            scr_putc(c == 0xFF ? ' ' : static_cast<char>(c));
        }
        scr_newline();
    }
    scr_puts("....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8\n");
    in.rewind();
}

// Asks for the layout of the comment file. Returns 1 when a prompt was
// cancelled.
int ask_layout(ImportReader& in, Layout* lay) {
    scr_puts("Strip high-bits from file? (Y/N): ");
    lay->strip_high = ask_yes_no(1) == 1;
    show_beginning(in, lay->strip_high);
    scr_puts("Is input format fn.ext (Y/N): ");
    lay->dotted = ask_yes_no(-1) == 1;

    int32_t name_col, ext_col, comment_col, category_col;
    if (ask_column("Enter starting column for filename: ", 1, true, &name_col)) return 1;
    ext_col = name_col + 9;
    if (!lay->dotted &&
        ask_column("Enter starting column for extension: ", ext_col, true, &ext_col))
        return 1;
    if (ask_column("Enter starting column for comments (0 if none): ", ext_col + 4, true,
                   &comment_col))
        return 1;
    if (ask_column("Enter starting column for categories (or 0 if none): ", 0, false,
                   &category_col))
        return 1;

    // Columns count from 0 from here on. A name or extension column below
    // 1 is taken as 1; a comment or category column of 0 (or below) means
    // the field is absent.
    auto from_zero = [](int32_t c) {
        return c < 1 ? 0 : (c > 9999 ? 9999 : static_cast<int>(c - 1));
    };
    lay->name_col = from_zero(name_col);
    lay->ext_col = from_zero(ext_col);
    lay->comment_col = comment_col < 1 ? -1 : from_zero(comment_col);
    lay->category_col = category_col < 1 ? -1 : from_zero(category_col);

    free(lay->common_category);
    lay->common_category = nullptr;
    if (lay->category_col < 0) {
        scr_puts("Enter common category for all files or return: ");
        lay->common_category = getname(65, 0, "");
        if (edit_aborted) return 1;
    }
    scr_puts("Do you want to replace previously existing comments in database? (Y/N): ");
    lay->replace = ask_yes_no(-1) == 1;

    lay->first_text_col = 999;
    if (lay->comment_col >= 0) lay->first_text_col = lay->comment_col;
    if (lay->category_col >= 0 && lay->category_col < lay->first_text_col)
        lay->first_text_col = lay->category_col;
    lay->comment_end = 9999;
    lay->category_end = 9999;
    if (lay->comment_col >= 0 && lay->category_col > lay->comment_col)
        lay->comment_end = lay->category_col - 1;
    if (lay->category_col >= 0 && lay->comment_col > lay->category_col)
        lay->category_end = lay->comment_col - 1;
    return 0;
}

void show_counts(const Counts& c) {
    scr_newline();
    scr_newline();
    const struct {
        uint16_t n;
        const char* text;
    } rows[] = {{c.lines, " input lines"},
                {c.with_text, " appeared to have a filename and comment"},
                {c.comments, " comments added to database"},
                {c.categories, " categories added to database"}};
    for (const auto& r : rows) {
        snprintf(num_buf, NUM_BUF_SIZE, "%u%s", static_cast<unsigned>(r.n), r.text);
        scr_puts_nl(num_buf);
    }
}

// Applies the command-line names: one beginning with "*" keeps the name
// found (for the comment file: none, so the first pass asks for it), a
// second "=" takes the configuration's name with ".DIR", others are
// completed part by part from the current name.
void apply_parameters(int argc, char** argv, char** comment_file) {
    for (int i = 1; i < argc; ++i) {
        const char* p = argv[i];
        if (i >= 4) {
            snprintf(num_buf, NUM_BUF_SIZE,
                     "Extra command line parameter(s) starting with %s ignored", p);
            // The catalog set-up clears the screen next: wait for a key so
            // the message is read.
            scr_message(num_buf, 2);
            break;
        }
        if (i == 2) load_without_prompt = 1;
        if (p[0] == '*') continue;
        if (i == 3) {
            *comment_file = strdup(p);
            if (!*comment_file) out_of_memory();
            continue;
        }
        if (strcmp(p, "=") == 0) {
            if (i == 2) {
                char* made = name_with_extension(cfg_name ? cfg_name : "", ".DIR");
                if (!made) out_of_memory();
                set_file_name(&db_name, made);
                free(made);
            }
            continue;
        }
        char** target = i == 1 ? &cfg_name : &db_name;
        char* made = complete_name(p, *target, "", 0, 0);
        if (!made) out_of_memory();
        set_file_name(target, made);
        free(made);
    }
}

// Asks for the comment file's name. Returns 1 when cancelled.
int ask_comment_file(char* name) {
    scr_puts("\nEnter/edit name of file containing comments:");
    name[0] = 0;
    edit_line(FILE_NAME_MAX, -1, -1, name, EDIT_FILE_NAME);
    return edit_aborted ? 1 : 0;
}

}  // namespace

int run(int argc, char** argv) {
    handle_info_option(argc, argv, program_id::noteload);
    plat::terminal_init();
    set_break(0);
    uint16_t not_set = 0xFFFF;
    display_setup(&not_set);
    num_buf = static_cast<char*>(malloc(NUM_BUF_SIZE));
    if (!num_buf) {
        static char fallback[NUM_BUF_SIZE];
        num_buf = fallback;
        scr_message("Not enough memory to run program", 0);
        finish(1);
    }
    show_banner(program_id::noteload);
    startup_pause();
    plat::set_ctrl_break_handler(on_ctrl_break);
    n_files = n_disks = 0;
    unsaved_changes = 0;
    set_startup_names();

    char* first_file = nullptr;
    apply_parameters(argc, argv, &first_file);
    edit_macros(0);
    uint16_t start = SETUP_START;
    catalog_setup(&start);
    scr_clear();
    while (n_files == 0) {
        if (edit_aborted) finish(0);
        uint16_t ask = 0;
        getkrv(&ask);
    }

    char* comment_file = static_cast<char*>(calloc(FILE_NAME_MAX + 1, 1));
    if (!comment_file) out_of_memory();
    if (first_file) {
        snprintf(comment_file, FILE_NAME_MAX + 1, "%s", first_file);
        free(first_file);
    }

    Layout lay;
    static LetterTable letters;
    bool first_pass = true;
    bool from_command_line = comment_file[0] != 0;
    for (;;) {
        FILE* fp = nullptr;
        while (!fp) {
            if (!from_command_line && ask_comment_file(comment_file)) finish(0);
            from_command_line = false;
            // The file is read twice (the first lines, then the pass): a
            // device or pipe could not be, and /dev/zero would never end.
            const plat::FileKind kind = plat::file_kind(comment_file);
            if (kind != plat::FileKind::regular && kind != plat::FileKind::missing) {
                snprintf(num_buf, NUM_BUF_SIZE, "%s is not a regular file", comment_file);
                scr_message(num_buf, 2);
                continue;
            }
            fp = plat::file_open(comment_file, "rb");
            if (!fp) {
                snprintf(num_buf, NUM_BUF_SIZE, "Can't open %s", comment_file);
                scr_message(num_buf, 2);
            }
        }
        static ImportReader* in;  // its buffers are large: not on the stack
        delete in;
        in = new ImportReader(fp);
        if (ask_layout(*in, &lay)) {
            plat::file_close(fp);
            break;
        }
        if (first_pass) build_index(&letters);
        Counts counts = process_file(*in, lay, letters);
        plat::file_close(fp);
        first_pass = false;
        show_counts(counts);
        scr_puts("\nDo you want to make another pass? (Y/N): ");
        if (ask_yes_no(0) != 1) break;
    }
    if (!first_pass && save_database() == SAVE_FAILED) {
        // The screen is handed back first, so the line stays on the terminal.
        display_restore();
        if (!saved_instead.empty()) {
            scr_puts_n(3, 1, "\nThe catalog was saved as ", saved_instead.c_str(), "; ");
            scr_puts_n(2, 1, db_name, " holds the other program's version\n");
        } else {
            std::string where =
                loaded_stamp.path.empty() ? std::string(db_name) : loaded_stamp.path;
            scr_puts_n(3, 1, "\nDatabase not saved; the previous catalog is ", where.c_str(), "\n");
        }
        plat::stdout_flush();
        exit(1);
    }
    finish(0);
}

}  // namespace noteload
