// Configuration file reader and writer, the two name prompts and the
// start-up names (config_file.h).
//
// The reader takes the sections in file order and stops at the first byte
// that is missing; the values read up to that point stay in force, as the
// indexing program that shares the file expects.
#include "config/config_file.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "config/colours.h"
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

// ---- Bytes and words ----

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

bool put_byte(FILE* fp, int c) { return putc(c, fp) != EOF; }

bool put_word(FILE* fp, uint16_t w) { return put_byte(fp, w & 0xFF) && put_byte(fp, w >> 8); }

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

// ---- The sections ----
// Each section of the file (KRV_CONFIG_SECTIONS) has a reader,
// read_<section>(fp, apply), and a writer, write_<section>(fp), that take
// its values from the rows of its table. apply: the raw-mode setting and
// the colours read take effect on the display at once (a program without
// a display only keeps the values).

enum class ReadResult { ok, damaged, out_of_memory };

ReadResult damaged_unless(bool ok) { return ok ? ReadResult::ok : ReadResult::damaged; }

ReadResult read_magic(FILE* fp, bool) {
    char magic[10];
    return damaged_unless(read_line(magic, sizeof magic, fp, 0) &&
                          strncmp(magic, CFG_MAGIC, 8) == 0);
}

bool write_magic(FILE* fp) { return write_line(CFG_MAGIC, fp) == 0; }

ReadResult read_drives(FILE* fp, bool) {
    for (const DriveSetting& d : config_drive_settings) {
        int c;
        if (!get_byte(fp, &c)) return ReadResult::damaged;
        d.dir[0] = d.spec[0] = static_cast<char>(c);
    }
    return ReadResult::ok;
}

bool write_drives(FILE* fp) {
    for (const DriveSetting& d : config_drive_settings)
        if (!put_byte(fp, static_cast<unsigned char>(d.dir[0]))) return false;
    return true;
}

ReadResult read_macros(FILE* fp, bool) {
    for (auto& macro : macro_table)
        if (!read_line(macro, MACRO_LEN + 1, fp, 0)) return ReadResult::damaged;
    return ReadResult::ok;
}

bool write_macros(FILE* fp) {
    for (const auto& macro : macro_table)
        if (write_line(macro, fp)) return false;
    return true;
}

// A flag section: a byte for each row read before a zero byte (rows the
// file lacks keep their values), bytes beyond the rows skipped up to and
// including the zero byte.
template <size_t N>
bool read_flag_section(FILE* fp, const Setting (&rows)[N]) {
    for (const Setting& s : rows) {
        int c;
        if (!get_byte(fp, &c)) return false;
        if (c == 0) return true;
        *s.value = flag_value(c);
    }
    return skip_section(fp);
}

template <size_t N>
bool write_flag_section(FILE* fp, const Setting (&rows)[N]) {
    for (const Setting& s : rows)
        if (!put_byte(fp, flag_byte(*s.value))) return false;
    return put_byte(fp, 0);
}

ReadResult read_flags(FILE* fp, bool apply) {
    if (!read_flag_section(fp, config_flag_settings)) return ReadResult::damaged;
    if (apply) set_raw_mode(1);
    return ReadResult::ok;
}

bool write_flags(FILE* fp) { return write_flag_section(fp, config_flag_settings); }

ReadResult read_archives(FILE* fp, bool) {
    return damaged_unless(read_flag_section(fp, config_archive_settings));
}

bool write_archives(FILE* fp) { return write_flag_section(fp, config_archive_settings); }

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
// (so a size it refuses leaves a usable screen). The section is
// open-ended like a flag section: each word is the byte "V" and the word.
bool read_word_section(FILE* fp, uint16_t* rows, uint16_t* cols) {
    for (const Setting& s : config_word_settings) {
        int marker;
        if (!get_byte(fp, &marker)) return false;
        if (marker == 0) return true;
        uint16_t v;
        if (!get_word(fp, &v)) return false;
        uint16_t* w = s.value;
        if (w == &screen_rows) w = rows;
        else if (w == &screen_cols) w = cols;
        *w = v;
        bring_word_into_range(w);
    }
    return skip_section(fp);
}

ReadResult read_words(FILE* fp, bool) {
    uint16_t rows = screen_height, cols = screen_width;
    if (!read_word_section(fp, &rows, &cols)) return ReadResult::damaged;
    set_date_order();
    menu_method = cur_method;
    screen_height = rows;
    screen_width = cols;
    return ReadResult::ok;
}

bool write_words(FILE* fp) {
    for (const Setting& s : config_word_settings) {
        // The screen size words hold the configured size, not the size a
        // smaller terminal gave the screen for this run.
        const uint16_t v = s.value == &screen_rows   ? screen_height
                           : s.value == &screen_cols ? screen_width
                                                     : *s.value;
        if (!put_byte(fp, 'V') || !put_word(fp, v)) return false;
    }
    return put_byte(fp, 0);
}

// The colours are read whole before any takes effect.
ReadResult read_colours(FILE* fp, bool apply) {
    uint16_t v[std::size(config_colour_rows)][COLOUR_ENTRIES];
    for (auto& row : v)
        for (uint16_t& w : row)
            if (!get_word(fp, &w)) return ReadResult::damaged;
    for (size_t r = 0; r < std::size(config_colour_rows); ++r)
        for (int i = 0; i < COLOUR_ENTRIES; ++i)
            (colour_table.*config_colour_rows[r].row)[i] = v[r][i] & config_colour_rows[r].mask;
    if (apply) {
        scr_apply_colours(0);
        scr_set_role(ROLE_NORMAL);
    }
    return ReadResult::ok;
}

bool write_colours(FILE* fp) {
    for (const ColourRow& r : config_colour_rows)
        for (uint16_t w : colour_table.*r.row)
            if (!put_word(fp, w)) return false;
    return true;
}

// A name line and an extension line per record, two empty lines at the
// end.
ReadResult read_exceptions(FILE* fp, bool) {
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

bool write_exceptions(FILE* fp) {
    for (const spec_node* n = cfg_exception_list; n; n = n->next)
        if (write_line(n->name, fp) || write_line(n->ext, fp)) return false;
    return put_byte(fp, '\n') && put_byte(fp, '\n');
}

ReadResult read_texts(FILE* fp, bool) {
    for (const TextSetting& t : config_text_settings)
        if (!read_line(t.value, static_cast<int16_t>(t.size), fp, 0)) return ReadResult::damaged;
    return ReadResult::ok;
}

bool write_texts(FILE* fp) {
    for (const TextSetting& t : config_text_settings)
        if (write_line(t.value, fp)) return false;
    return true;
}

struct Section {
    ReadResult (*read)(FILE* fp, bool apply);
    bool (*write)(FILE* fp);
};
#define KRV_CONFIG_SECTION(name) {read_##name, write_##name},
constexpr Section sections[] = {KRV_CONFIG_SECTIONS(KRV_CONFIG_SECTION)};

// The sections in file order, up to the first that fails.
ReadResult read_config_items(FILE* fp, bool apply) {
    for (const Section& s : sections) {
        const ReadResult r = s.read(fp, apply);
        if (r != ReadResult::ok) return r;
    }
    return ReadResult::ok;
}

bool write_config_items(FILE* fp) {
    for (const Section& s : sections)
        if (!s.write(fp)) return false;
    return true;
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
