// File selection: the option list, the value prompts of every option, the
// per-file test and the subset it builds.
#include "file_selection.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/list_editor.h"
#include "console/screen.h"

namespace listmakr {

int16_t sel_options[SEL_OPTIONS_MAX];
uint16_t sel_option_count = 0;
uint16_t option_present[SEL_OPTION_MAX - SEL_OPTION_MIN + 1];
uint16_t sel_index_count = 0;
krv::spec_node* select_spec_list = nullptr;
krv::spec_node* reject_spec_list = nullptr;
char* subdir_pattern = nullptr;
char* subdir_reject_pattern = nullptr;
char* disk_pattern = nullptr;
char* disk_reject_pattern = nullptr;
char* comment_pattern = nullptr;
char* comment_reject_pattern = nullptr;
char* category_pattern = nullptr;
char* category_reject_pattern = nullptr;
uint16_t date_earliest = 0;
uint16_t date_latest = 0xFFFF;
uint32_t size_minimum = 0;
uint32_t size_maximum = 10000000;
search_node* search_list = nullptr;
uint16_t backup_mode = 0;

namespace {

constexpr int OPTION_TEXT_MAX = 79;
constexpr const char* BLANKS_32 = "                                ";

// The options as typed, for the messages.
int32_t typed_options[SEL_OPTIONS_MAX];

inline unsigned char upper_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

void replace_pattern(char** slot, char* text) {
    std::free(*slot);
    *slot = text;
}

// A file size limit: the prompt with the default after it, the cursor back
// on the default. Sizes are unsigned 32-bit numbers; one outside 0 to
// 4294967295 is refused and asked again. An empty or unreadable answer
// keeps the default; false after Esc.
bool ask_size(const char* prompt, uint32_t dflt, uint32_t* limit) {
    char shown[16];
    const int digits = std::snprintf(shown, sizeof shown, "%lu", static_cast<unsigned long>(dflt));
    for (;;) {
        krv::scr_puts(prompt);
        krv::scr_puts(shown);
        krv::scr_spaces(static_cast<int16_t>(-digits));
        int64_t value = dflt;
        if (!krv::read_number(&value, 10)) value = dflt;
        if (krv::edit_aborted) return false;
        if (value >= 0 && value <= UINT32_MAX) {
            *limit = static_cast<uint32_t>(value);
            return true;
        }
        krv::scr_message("File sizes are from 0 to 4294967295\n", krv::MSG_NO_WAIT);
    }
}

// A pattern answer: asked again while empty when required; null after Esc
// (edit_aborted set) or, when not required, for an empty answer.
bool ask_pattern(const char* prompt, bool own_line, int16_t len, bool required, char** slot) {
    for (;;) {
        krv::scr_puts(prompt);
        if (own_line) krv::scr_newline();
        char* text = krv::getname(len, 1, "");
        if (krv::edit_aborted) return false;
        if (text != nullptr || !required) {
            replace_pattern(slot, text);
            return true;
        }
    }
}

bool ask_disk_pattern(const char* prompt, char** slot) {
    if (!ask_pattern(prompt, false, krv::DB_LABEL_MAX, true, slot)) return false;
    if ((*slot)[0] != '*') append_limited(2, krv::DB_LABEL_FIELD, *slot, BLANKS_32);
    return true;
}

bool ask_spec_list(const char* prompt, krv::spec_node** list) {
    for (;;) {
        krv::scr_puts(prompt);
        krv::scr_newline();
        uint16_t mode = 0;
        krv::GET_LIST(list, &mode);
        if (krv::edit_aborted) return false;
        if (*list != nullptr) return true;
    }
}

bool spec_list_matches(const krv::spec_node* list, const krv::FileEntry& f) {
    for (const krv::spec_node* n = list; n != nullptr; n = n->next) {
        if (name_matches(n->name, f.name) && name_matches(n->ext, f.ext)) return true;
    }
    return false;
}

// Asks for the values of one option; false when the user pressed Esc.
bool ask_option_values(int16_t option) {
    switch (option) {
        case 1:
            return ask_spec_list("Enter file selection specs (one per line):", &select_spec_list);
        case -1:
            return ask_spec_list("Enter file rejection specs (one per line):", &reject_spec_list);
        case 2:
            if (backup_mode) {
                krv::scr_puts(
                    "Subdirectory selection will only be applied to disk being checked for "
                    "backups\n");
            }
            return ask_pattern("Enter subdirectory name (with leading \\): ", false, 64, true,
                               &subdir_pattern);
        case -2:
            return ask_pattern("Enter subdirectory rejection name (with leading \\):", true, 64,
                               true, &subdir_reject_pattern);
        case 3: return ask_disk_pattern("Enter disk name: ", &disk_pattern);
        case -3: return ask_disk_pattern("Enter disk rejection name: ", &disk_reject_pattern);
        case 4:
            return ask_pattern("Enter comment (* matches any, return matches none): ", false, 64,
                               false, &comment_pattern);
        case -4:
            return ask_pattern("Enter comment to reject (* matches any, return matches none):",
                               true, 64, false, &comment_reject_pattern);
        case 5:
            return ask_pattern("Enter category (* matches any, return matches none): ", false, 64,
                               false, &category_pattern);
        case -5:
            return ask_pattern("Enter category to reject (* matches any, return matches none):",
                               true, 64, false, &category_reject_pattern);
        case 6:
            get_date_range(&date_earliest, &date_latest);
            return !krv::edit_aborted;
        case 7: {
            if (!ask_size("Enter minimum file size: ", 0, &size_minimum)) return false;
            return ask_size("Enter maximum file size: ", 10000000, &size_maximum);
        }
        case 8: krv::scr_puts_nl("Configured exceptions will be excluded"); return true;
        case 9: krv::scr_puts_nl("Members of archive files will be excluded"); return true;
        case 10: krv::scr_puts_nl("Only archive files and members will be included"); return true;
        case 11:
            free_search_list(search_list);
            search_list = nullptr;
            for (;;) {
                krv::scr_puts("Enter universal search strings (one per line, no * needed): ");
                krv::scr_newline();
                search_list = get_zip();
                if (krv::edit_aborted) return false;
                if (search_list != nullptr) return true;
            }
        case 12: krv::scr_puts_nl("Selection starting from previous subset"); return true;
        default: return true;  // option 0: all files
    }
}

void show_option_text() {
    krv::scr_puts(
        "Available selection options (-1 through -5 are rejection options):\n"
        "   (-)1 - file names and extensions 7 - size range\n"
        "   (-)2 - subdirectory name         8 - exclude configured exceptions\n"
        "   (-)3 - disk name                 9 - exclude archive file members\n"
        "   (-)4 - comment                  10 - only archive files and members\n"
        "   (-)5 - category                 11 - name, comment or category\n"
        "      6 - date range");
    if (krv::have_subset) krv::scr_puts("               12 - select from previous subset");
    krv::scr_puts("\nEnter/edit list of desired options (none for all files) or ");
    krv::scr_puts(krv::cancel_key_name);
    krv::scr_puts(":\n");
}

void show_option_error(const char* format, const char* text) {
    char msg[OPTION_TEXT_MAX + 64];
    std::snprintf(msg, sizeof msg, format, text);
    krv::scr_message(msg, krv::MSG_NO_WAIT);
}

void show_option_error(const char* format, long value) {
    char msg[96];
    std::snprintf(msg, sizeof msg, format, value);
    krv::scr_message(msg, krv::MSG_NO_WAIT);
}

// Reads the option list into sel_options; 0 when read, 1 to ask again.
int read_option_list(const char* text) {
    sel_option_count = 0;
    const char* p = text;
    std::string token;
    while (next_option_token(p, token)) {
        if (sel_option_count == SEL_OPTIONS_MAX) {
            krv::scr_message("Too many selection options\n", krv::MSG_NO_WAIT);
            return 1;
        }
        int32_t value = 0;
        if (!option_number(token, &value)) {
            show_option_error("Error, bad selection option %s\n", token.c_str());
            return 1;
        }
        typed_options[sel_option_count] = value;
        // A number outside the 16-bit range stays out of the options' range.
        if (value < SEL_OPTION_MIN - 1) value = SEL_OPTION_MIN - 1;
        if (value > SEL_OPTION_MAX + 1) value = SEL_OPTION_MAX + 1;
        sel_options[sel_option_count++] = static_cast<int16_t>(value);
    }
    return 0;
}

}  // namespace

bool next_option_token(const char*& p, std::string& token) {
    while (*p == ',' || *p == ' ') ++p;
    if (*p == 0) return false;
    const char* start = p;
    while (*p != 0 && *p != ',' && *p != ' ') ++p;
    token.assign(start, static_cast<size_t>(p - start));
    return true;
}

bool option_number(const std::string& token, int32_t* value) {
    const char* s = token.c_str();
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    if (end == s) return false;
    *value = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    return true;
}

void append_limited(int count, int limit, char* dest, ...) {
    size_t len = std::strlen(dest);
    va_list args;
    va_start(args, dest);
    for (int i = 1; i < count; ++i) {
        const char* src = va_arg(args, const char*);
        for (; src != nullptr && *src != 0 && static_cast<int>(len) + 1 < limit; ++src) {
            dest[len++] = *src;
        }
    }
    va_end(args);
    dest[len] = 0;
}

uint16_t contains_text(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) return 0;
    for (const char* start = text; *start != 0; ++start) {
        const char* p = pattern;
        const char* t = start;
        while (*p != 0 && *t != 0 &&
               static_cast<unsigned char>(*p) == upper_byte(static_cast<unsigned char>(*t))) {
            ++p;
            ++t;
        }
        if (*p == 0) return 1;
        if (*t == 0) return 0;  // the text ended first
    }
    return 0;
}

uint16_t name_matches(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) return 0;
    if (pattern[0] == '*' && pattern[1] != 0) return contains_text(pattern + 1, text);
    const char* p = pattern;
    const char* t = text;
    for (;; ++p) {
        if (*p == '*') return 1;
        if (*p == '?') {
            if (*t != 0) ++t;
            continue;
        }
        if (*p == 0) return *t == 0 ? 1 : 0;
        if (static_cast<unsigned char>(*p) != upper_byte(static_cast<unsigned char>(*t))) return 0;
        ++t;
    }
}

uint16_t get_date_limit(const char* word, uint16_t no_limit_value) {
    krv::set_date_order();
    for (;;) {
        krv::scr_puts("Enter ");
        krv::scr_puts(word);
        krv::scr_puts(" date (");
        krv::scr_puts(krv::date_entry_name());
        krv::scr_puts("): (no limit)");
        krv::scr_spaces(-10);
        char* answer = krv::getname(10, 1, "");
        if (answer == nullptr) return no_limit_value;
        int a = 0, b = 0, c = 0;
        const int n = std::sscanf(answer, "%d/%d/%d", &a, &b, &c);
        std::free(answer);
        if (n < 3) {
            krv::scr_message("\nInvalid date\n", krv::MSG_NO_ALARM | krv::MSG_NO_WAIT);
            continue;
        }
        *krv::date_field1 = static_cast<uint16_t>(a);
        *krv::date_field2 = static_cast<uint16_t>(b);
        *krv::date_field3 = static_cast<uint16_t>(c);
        return krv::pack_date(krv::date_year, krv::date_month, krv::date_day);
    }
}

void get_date_range(uint16_t* earliest, uint16_t* latest) {
    *earliest = get_date_limit("earliest", 0);
    if (krv::edit_aborted) return;
    *latest = get_date_limit("latest", 0xFFFF);
}

void free_search_list(search_node* list) {
    while (list != nullptr) {
        search_node* next = list->next;
        std::free(list->text);
        std::free(list);
        list = next;
    }
}

search_node* get_zip() {
    search_node* head = nullptr;
    search_node** tail = &head;
    for (;;) {
        krv::scr_puts("Search string: ");
        char* answer = krv::getname(12, 1, "");
        if (answer == nullptr) {
            if (!krv::edit_aborted) return head;
            free_search_list(head);
            return nullptr;
        }
        search_node* node = static_cast<search_node*>(std::malloc(sizeof(search_node)));
        char* text = static_cast<char*>(std::malloc(std::strlen(answer) + 2));
        if (node == nullptr || text == nullptr) {
            std::free(node);
            std::free(text);
            std::free(answer);
            krv::scr_message("Out of memory in get_zip", krv::MSG_LAST_ROW);
            free_search_list(head);
            return nullptr;
        }
        text[0] = '*';
        std::strcpy(text + 1, answer);
        std::free(answer);
        node->text = text;
        node->next = nullptr;
        *tail = node;
        tail = &node->next;
    }
}

void release_patterns() {
    char** slots[] = {&subdir_pattern,  &subdir_reject_pattern,  &disk_pattern,
                      &disk_reject_pattern, &comment_pattern, &comment_reject_pattern,
                      &category_pattern, &category_reject_pattern};
    for (char** slot : slots) replace_pattern(slot, nullptr);
}

uint16_t file_rejected(uint16_t file) {
    if (sel_option_count == 0) return 0;
    const krv::FileEntry& f = krv::file_table[file];
    const krv::FileEntry& ref = krv::is_member(f) ? krv::file_table[f.dir] : f;
    if (option_flag(1) && !spec_list_matches(select_spec_list, f)) return 1;
    if (option_flag(-1) && spec_list_matches(reject_spec_list, f)) return 1;
    if (option_flag(2) && (!backup_mode || krv::file_disk(f) == krv::backup_disk) &&
        !name_matches(subdir_pattern, krv::subdir_names[ref.dir])) {
        return 1;
    }
    if (option_flag(-2) && name_matches(subdir_reject_pattern, krv::subdir_names[ref.dir])) return 1;
    if (option_flag(3) || option_flag(-3)) {
        char label[krv::DB_LABEL_FIELD];
        krv::label_padded(krv::disk_table[krv::file_disk(f)], label);
        if (option_flag(3) && !name_matches(disk_pattern, label)) return 1;
        if (option_flag(-3) && name_matches(disk_reject_pattern, label)) return 1;
    }
    if (option_flag(4) && !((comment_pattern == nullptr && f.comment == nullptr) ||
                            name_matches(comment_pattern, f.comment))) {
        return 1;
    }
    if (option_flag(-4) && name_matches(comment_reject_pattern, f.comment)) return 1;
    if (option_flag(5) && !((category_pattern == nullptr && f.category == nullptr) ||
                            name_matches(category_pattern, f.category))) {
        return 1;
    }
    if (option_flag(-5) && name_matches(category_reject_pattern, f.category)) return 1;
    if (option_flag(6) && (f.date < date_earliest || f.date > date_latest)) return 1;
    if (option_flag(7) && (f.size < size_minimum || f.size > size_maximum)) return 1;
    if (option_flag(8) && spec_list_matches(krv::cfg_exception_list, f)) return 1;
    if (option_flag(9) && krv::is_member(f)) return 1;
    if (option_flag(10) && !krv::is_member(f)) {
        bool archive = false;
        for (const krv::ArchiveExt& a : krv::cfg_archive_exts) {
            if (std::strcmp(a.ext, f.ext) == 0) archive = true;
        }
        if (!archive) return 1;
    }
    if (option_flag(11)) {
        bool found = false;
        for (const search_node* n = search_list; n != nullptr && !found; n = n->next) {
            found = name_matches(n->text, f.name) || name_matches(n->text, f.ext) ||
                    name_matches(n->text, f.comment) || name_matches(n->text, f.category);
        }
        if (!found) return 1;
    }
    return 0;
}

uint16_t build_subset() {
    uint16_t n = 0;
    if (option_flag(12)) {
        n = sel_index_count;
    } else {
        n = krv::n_files;
        for (uint16_t i = 0; i < n; ++i) krv::sel_index[i] = i;
    }
    uint16_t kept = 0;
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t file = krv::sel_index[i];
        if (!file_rejected(file)) krv::sel_index[kept++] = file;
    }
    sel_index_count = kept;
    return kept;
}

uint16_t select_files() {
    static bool registered = false;
    if (!registered) {
        krv::register_spec_list(&select_spec_list);
        krv::register_spec_list(&reject_spec_list);
        registered = true;
    }
    krv::scr_clear();
    char text[OPTION_TEXT_MAX + 1];
    std::snprintf(text, sizeof text, "%s", krv::cfg_default_selection_list);

    uint16_t result = 1;
    for (;;) {
        show_option_text();
        krv::edit_line(OPTION_TEXT_MAX, -1, 0, text, krv::EDIT_OPTIONS);
        if (krv::edit_aborted) goto done;
        if (read_option_list(text) != 0) continue;
        if (sel_option_count == 0) {
            sel_options[0] = 0;
            sel_option_count = 1;
        }
        std::memset(option_present, 0, sizeof option_present);
        release_patterns();
        bool again = false;
        for (uint16_t i = 0; i < sel_option_count && !again; ++i) {
            const int16_t option = sel_options[i];
            if (option < SEL_OPTION_MIN || option > SEL_OPTION_MAX ||
                (option == 12 && !krv::have_subset)) {
                show_option_error("Illegal selection option %ld\n", static_cast<long>(typed_options[i]));
                again = true;
            } else if (option_flag(option)) {
                show_option_error("Duplicate selection option %ld\n", static_cast<long>(option));
                again = true;
            } else {
                option_flag(option) = 1;
                if (!ask_option_values(option)) goto done;
            }
        }
        if (!again) break;
    }

    krv::scr_puts("Selecting...");
    build_subset();
    krv::scr_newline();
    if (sel_index_count == 0) {
        krv::scr_message("\nNo files match selection criteria", krv::MSG_NO_ALARM);
    } else {
        krv::scr_newline();
        char line[64];
        std::snprintf(line, sizeof line, "%u files match selection criteria\n",
                      static_cast<unsigned>(sel_index_count));
        krv::scr_puts(line);
        krv::have_subset = 1;
        result = 0;
    }
done:
    release_patterns();
    return result;
}

}  // namespace listmakr
