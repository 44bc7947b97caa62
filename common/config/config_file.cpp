// Configuration file reader and writer, the two name prompts and the
// start-up names (config_file.h).
//
// The reader takes the sections in file order and stops at the first byte
// that is missing; the values read up to that point stay in force, as the
// indexing program that shares the file expects.
#include "config/config_file.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config_record.h"
#include "console/dates.h"
#include "console/drive_check.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/list_editor.h"
#include "console/macros.h"
#include "console/screen.h"
#include "platform/files.h"
#include "platform/safe_write.h"

namespace krv {

ConfigNames config_names;

void reset_config_names() {
    free(config_names.cfg_name);
    free(config_names.db_name);
    config_names = ConfigNames{};
}

namespace {

// The macro screen saves the configuration through this hook.
int save_after_macros() { return save_config(); }
const bool macro_hook_set = (macro_save_hook = &save_after_macros, true);

// Makes sure *name is a block of FILE_NAME_MAX + 1 bytes; 1 when memory ran
// out.
int ensure_name_block(char** name) {
    if (*name) return 0;
    *name = static_cast<char*>(calloc(FILE_NAME_MAX + 1, 1));
    return *name ? 0 : 1;
}

// ---- Reading ----

// One byte; false at end of file.
bool get_byte(FILE* fp, int* c) {
    *c = getc(fp);
    return *c != EOF;
}

bool get_word(FILE* fp, uint16_t* w) {
    int lo, hi;
    if (!get_byte(fp, &lo) || !get_byte(fp, &hi)) return false;
    *w = static_cast<uint16_t>(lo | (hi << 8));
    return true;
}

// Skips up to and including the next zero byte.
bool skip_section(FILE* fp) {
    int c;
    do {
        if (!get_byte(fp, &c)) return false;
    } while (c != 0);
    return true;
}

uint16_t flag_value(int c) { return c == 'Y' ? 1 : c == 'M' ? 2 : 0; }
char flag_byte(uint16_t v) { return v == 1 ? 'Y' : v == 2 ? 'M' : 'N'; }

// A flag section of n entries: set(i, value) for each byte read before a
// zero byte; entries the file lacks keep their values.
template <typename Set>
bool read_flag_section(FILE* fp, int n, Set set) {
    for (int i = 0; i < n; ++i) {
        int c;
        if (!get_byte(fp, &c)) return false;
        if (c == 0) return true;
        set(i, flag_value(c));
    }
    return skip_section(fp);
}

// Words are brought into range as they are read: a choice past its
// choices becomes the first, a number is kept to what its menu field
// shows (their rows of the settings table), a screen method the display
// cannot have becomes the one it started with.
void bring_word_into_range(uint16_t* w) {
    if (w == &cur_method) {
        if (*w > METHOD_VGA)
            *w = startup_method <= METHOD_VGA ? startup_method : uint16_t{METHOD_DOS};
        return;
    }
    const Setting* s = word_setting(w);
    if (s == nullptr) return;
    if (s->choices > 0 && *w >= s->choices) *w = 0;
    else if (s->digits > 0 && *w > setting_limit(w)) *w = setting_limit(w);
}

// The screen size words are screen_rows and screen_cols in the file; as
// read they become the configured screen_height and screen_width, while
// the size in force stays until the display set-up applies the new one
// (so a size it refuses leaves a usable screen).
bool read_words(FILE* fp, uint16_t* rows, uint16_t* cols) {
    for (int i = 0; i < CONFIG_WORD_COUNT; ++i) {
        int marker;
        if (!get_byte(fp, &marker)) return false;
        if (marker == 0) return true;
        uint16_t v;
        if (!get_word(fp, &v)) return false;
        uint16_t* w = config_words[i];
        if (w == &screen_rows) w = rows;
        else if (w == &screen_cols) w = cols;
        *w = v;
        bring_word_into_range(w);
    }
    return skip_section(fp);
}

bool read_colours(FILE* fp) {
    uint16_t v[15];
    for (auto& w : v)
        if (!get_word(fp, &w)) return false;
    for (int i = 0; i < 5; ++i) {
        colour_table.style[i] = v[i] & 3;
        colour_table.fg[i] = v[5 + i] & 7;
        colour_table.bg[i] = v[10 + i] & 7;
    }
    return true;
}

enum class ReadResult { ok, damaged, out_of_memory };

ReadResult read_exception_list(FILE* fp) {
    spec_list_free(&cfg_exception_list);
    for (;;) {
        char name[SPEC_NAME_MAX + 1];
        char ext[SPEC_EXT_MAX + 1];
        if (!read_line(name, sizeof name, fp, 0) || !read_line(ext, sizeof ext, fp, 0))
            return ReadResult::damaged;
        if (name[0] == 0 && ext[0] == 0) return ReadResult::ok;
        if (spec_list_append(&cfg_exception_list, name, ext)) return ReadResult::out_of_memory;
    }
}

// Items 1 to 9 of the file. apply: the raw-mode setting and the colours
// read take effect on the display at once (a program without a display
// only keeps the values).
ReadResult read_config_items(FILE* fp, bool apply) {
    char magic[10];
    if (!read_line(magic, sizeof magic, fp, 0)) return ReadResult::damaged;
    if (strncmp(magic, CFG_MAGIC, 8) != 0) return ReadResult::damaged;

    for (int i = 0; i < 3; ++i) {
        int c;
        if (!get_byte(fp, &c)) return ReadResult::damaged;
        set_index_drive(i, static_cast<char>(c));
    }
    for (auto& macro : macro_table)
        if (!read_line(macro, MACRO_LEN + 1, fp, 0)) return ReadResult::damaged;

    if (!read_flag_section(fp, CONFIG_FLAG_COUNT, [](int i, uint16_t v) { *config_flags[i] = v; }))
        return ReadResult::damaged;
    if (apply) set_raw_mode(1);
    if (!read_flag_section(fp, CONFIG_ARCHIVE_COUNT,
                           [](int i, uint16_t v) { cfg_archive_exts[i].flag = v; }))
        return ReadResult::damaged;

    uint16_t rows = screen_height, cols = screen_width;
    if (!read_words(fp, &rows, &cols)) return ReadResult::damaged;
    set_date_order();
    menu_method = cur_method;
    screen_height = rows;
    screen_width = cols;

    if (!read_colours(fp)) return ReadResult::damaged;
    if (apply) {
        scr_apply_colours(0);
        scr_set_role(ROLE_NORMAL);
    }

    ReadResult r = read_exception_list(fp);
    if (r != ReadResult::ok) return r;

    if (!read_line(cfg_auto_category_string, sizeof cfg_auto_category_string, fp, 0) ||
        !read_line(cfg_index_path, sizeof cfg_index_path, fp, 0) ||
        !read_line(cfg_default_selection_list, sizeof cfg_default_selection_list, fp, 0) ||
        !read_line(cfg_default_sort_keys, sizeof cfg_default_sort_keys, fp, 0))
        return ReadResult::damaged;
    return ReadResult::ok;
}

// ---- Writing ----

bool put_byte(FILE* fp, int c) { return putc(c, fp) != EOF; }

bool put_word(FILE* fp, uint16_t w) { return put_byte(fp, w & 0xFF) && put_byte(fp, w >> 8); }

bool write_config_items(FILE* fp) {
    if (write_line(CFG_MAGIC, fp)) return false;
    for (char* dir : cfg_index_dirs)
        if (!put_byte(fp, static_cast<unsigned char>(dir[0]))) return false;
    for (const auto& macro : macro_table)
        if (write_line(macro, fp)) return false;
    for (uint16_t* flag : config_flags)
        if (!put_byte(fp, flag_byte(*flag))) return false;
    if (!put_byte(fp, 0)) return false;
    for (const auto& a : cfg_archive_exts)
        if (!put_byte(fp, flag_byte(a.flag))) return false;
    if (!put_byte(fp, 0)) return false;
    for (uint16_t* word : config_words) {
        // The screen size words hold the configured size, not the size a
        // smaller terminal gave the screen for this run.
        uint16_t v = word == &screen_rows   ? screen_height
                     : word == &screen_cols ? screen_width
                                            : *word;
        if (!put_byte(fp, 'V') || !put_word(fp, v)) return false;
    }
    if (!put_byte(fp, 0)) return false;
    for (int i = 0; i < 5; ++i)
        if (!put_word(fp, colour_table.style[i])) return false;
    for (int i = 0; i < 5; ++i)
        if (!put_word(fp, colour_table.fg[i])) return false;
    for (int i = 0; i < 5; ++i)
        if (!put_word(fp, colour_table.bg[i])) return false;
    for (const spec_node* n = cfg_exception_list; n; n = n->next)
        if (write_line(n->name, fp) || write_line(n->ext, fp)) return false;
    if (!put_byte(fp, '\n') || !put_byte(fp, '\n')) return false;
    return write_line(cfg_auto_category_string, fp) == 0 && write_line(cfg_index_path, fp) == 0 &&
           write_line(cfg_default_selection_list, fp) == 0 &&
           write_line(cfg_default_sort_keys, fp) == 0;
}

uint16_t ask_name(char** name, uint16_t dir, const char* what) {
    if (ensure_name_block(name)) {
        scr_message("Out of memory in getname", 0);
        edit_aborted = 1;
        return KEY_ESC;
    }
    scr_puts_n(5, 1, "Enter/edit ", dir ? "output" : "input", what, cancel_key_name, ":\n");
    // The name is edited in a copy: Esc leaves it as it was shown.
    char edited[FILE_NAME_MAX + 1];
    memcpy(edited, *name, sizeof edited);
    const uint16_t key = edit_line(FILE_NAME_MAX, -1, -1, edited, EDIT_FILE_NAME);
    if (!edit_aborted) memcpy(*name, edited, sizeof edited);
    return key;
}

// A name that exists as something else than a regular file (a directory,
// device or pipe) is no configuration file to read.
bool is_special_file(const char* name) {
    const plat::FileKind kind = plat::file_kind(name);
    return kind != plat::FileKind::regular && kind != plat::FileKind::missing;
}

// A directory or a socket takes no configuration; a device or a pipe is
// written like a file.
bool cannot_take_file(const char* name) {
    const plat::FileKind kind = plat::file_kind(name);
    return kind == plat::FileKind::directory || kind == plat::FileKind::other;
}

}  // namespace

int set_file_name(char** name, const char* text) {
    char* block = static_cast<char*>(calloc(FILE_NAME_MAX + 1, 1));
    if (!block) return 1;
    strncpy(block, text ? text : "", FILE_NAME_MAX);
    free(*name);
    *name = block;
    return 0;
}

uint16_t ask_cfg_name(uint16_t dir) {
    return ask_name(&cfg_name, dir, " configuration file name or ");
}

uint16_t ask_db_name(uint16_t dir) { return ask_name(&db_name, dir, " database file name or "); }

int set_startup_names() {
    std::string cwd = plat::current_directory();
    if (cwd.empty()) {
        scr_message("Unable to determine current working directory", 0);
        return 1;
    }
    char* cfg = complete_name(getenv("KRVICNF"), cwd.c_str(), DEFAULT_CFG_FILE, 0, 0);
    char* db = complete_name(getenv("KRVIDIR"), cwd.c_str(), DEFAULT_DB_FILE, 0, 0);
    if (!cfg || !db) {
        free(cfg);
        free(db);
        return 1;
    }
    free(cfg_name);
    free(db_name);
    cfg_name = cfg;
    db_name = db;
    return 0;
}

int getconf(const uint16_t* ask) {
    below_menu_used = 1;
    if (ask && *ask == 0) {
        ask_cfg_name(0);
        if (edit_aborted) return 1;
    }
    if (ensure_name_block(&cfg_name)) return 1;
    if (check_drive(cfg_name)) return 1;

    if (is_special_file(cfg_name)) {
        snprintf(num_buf, NUM_BUF_SIZE,
                 "Configuration file %s is not a regular file.\nConfiguration unchanged", cfg_name);
        scr_message(num_buf, MSG_NO_ALARM);
        return 1;
    }
    // A damaged file leaves what it held before the damage in force, but
    // never the screen: its method and size stay as they are.
    uint16_t method = cur_method;
    const uint16_t height = screen_height;
    const uint16_t width = screen_width;
    FILE* fp = plat::file_open(cfg_name, "rb");
    if (!fp) {
        snprintf(num_buf, NUM_BUF_SIZE, "Configuration file %s not found.\nConfiguration unchanged",
                 cfg_name);
        scr_message(num_buf, MSG_NO_ALARM);
        return 1;
    }
    ReadResult r = read_config_items(fp, true);
    if (r == ReadResult::out_of_memory) {
        scr_message("Out of memory in getconf", 0);
        plat::file_close(fp);
        return 1;
    }
    if (r == ReadResult::damaged) {
        screen_height = height;
        screen_width = width;
        display_setup(&method);
        scr_clear();
        snprintf(num_buf, NUM_BUF_SIZE, "\nError reading configuration file %s", cfg_name);
        scr_message(num_buf, MSG_NO_WAIT);
        scr_message("possibly created by a previous version of KORVINAL?", MSG_NO_ALARM);
        plat::file_close(fp);
        return 1;
    }
    plat::file_close(fp);
    display_setup(&cur_method);
    scr_clear();
    scr_puts_n(3, 1, "Configuration initialized from file ", cfg_name, "\n");
    // Loaded from the menu, the menu's redraw follows at once.
    if (ask && *ask == 0)
        scr_hold_text((std::string("Configuration initialized from file ") + cfg_name).c_str());
    return 0;
}

int read_config_quietly(const char* name) {
    FILE* fp = plat::file_open(name, "rb");
    if (!fp) return 1;
    const ReadResult r = read_config_items(fp, false);
    plat::file_close(fp);
    return r == ReadResult::ok ? 0 : r == ReadResult::damaged ? 2 : 3;
}

int write_config_file(const char* name) {
    using Failure = plat::SafeWrite::Failure;
    plat::SafeWrite out(plat::host_path(name));
    out.write_devices_in_place();
    const char* refusal = nullptr;
    switch (out.check()) {
        case Failure::none: break;
        case Failure::not_regular:
            refusal = "%s is not a regular file, configuration info not saved";
            break;
        case Failure::write_protected:
            refusal = "%s is write-protected, configuration info not saved";
            break;
        case Failure::foreign_link:
            refusal =
                "%s is a link that another user made in a shared directory, configuration info not "
                "saved";
            break;
        default: refusal = "Unable to open %s, configuration info not saved"; break;
    }
    FILE* fp = refusal ? nullptr : out.open();
    if (!fp) {
        snprintf(num_buf, NUM_BUF_SIZE,
                 refusal ? refusal : "Unable to open %s, configuration info not saved", name);
        scr_message(num_buf, 0);
        return 1;
    }
    // The file takes the name only once it is complete on the disk: a full
    // disk or a kill leaves the previous configuration as it was.
    if (!write_config_items(fp)) {
        out.abandon();
        scr_message("Error writing configuration file", 0);
        return 1;
    }
    Failure f = out.commit();
    if (f == Failure::changed) {
        snprintf(num_buf, NUM_BUF_SIZE,
                 "%s was changed by another program meanwhile; configuration saved as %s", name,
                 out.kept_as().c_str());
        scr_message(num_buf, 0);
        return 1;
    }
    if (f != Failure::none) {
        scr_message("Error writing configuration file", 0);
        return 1;
    }
    scr_puts_n(3, 1, "\nConfiguration file ", name, " saved");
    scr_hold_text((std::string("Configuration file ") + name + " saved").c_str());
    return 0;
}

int save_config() {
    ask_cfg_name(1);
    if (edit_aborted) return 1;
    if (name_has_blank(cfg_name)) return 1;
    if (check_drive(cfg_name)) return 1;
    if (cannot_take_file(cfg_name)) {
        snprintf(num_buf, NUM_BUF_SIZE, "%s is not a regular file, configuration info not saved",
                 cfg_name);
        scr_message(num_buf, 0);
        return 1;
    }
    return write_config_file(cfg_name);
}

}  // namespace krv
