// The selection rules: the state of the options in force, the per-file
// test, the subset, the matching and the option-list tokens.
#include "selection/file_match.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "config/config_record.h"
#include "console/list_editor.h"

namespace listmakr {

// Narrows the catalog's files to those that pass the selection in force. Option lists are cut up
// by next_option_token and option_number, and the flags, sel_option_count and values in
// selection_state must be filled in before build_subset runs. That function puts each candidate
// through file_rejected and leaves the indexes of the survivors in krv::sel_index. A file has to
// pass the test of every option present, and text patterns are compared by name_matches. The
// patterns and search texts are heap blocks owned by the state until release_patterns or
// reset_selection_state frees them.
constinit SelectionState selection_state;

namespace {

constexpr const char* BLANKS_32 = "                                ";

inline unsigned char upper_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Name and extension must both match in the same node. An empty list matches nothing, so with it
// option 1 rejects every file and option -1 none.
bool spec_list_matches(const krv::spec_node* list, const krv::FileEntry& f) {
    for (const krv::spec_node* n = list; n != nullptr; n = n->next) {
        if (name_matches(n->name, f.name) && name_matches(n->ext, f.ext)) return true;
    }
    return false;
}

}  // namespace

// A run of separators counts as one: "3,,-6" gives "3", then "-6". p stops just behind the token,
// ready for the next call; when false is returned, token keeps its old text.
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
    // Read in 64 bits and then clamped, so "3000000000" gives 2147483647 instead of wrapping to a
    // negative number.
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
        // The + 1 keeps a byte for the terminator: with limit 12 the text stops growing at 11
        // characters. Text already that long is left as it is.
        for (; src != nullptr && *src != 0 && static_cast<int>(len) + 1 < limit; ++src) {
            dest[len++] = *src;
        }
    }
    va_end(args);
    dest[len] = 0;
}

uint16_t contains_text(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) return 0;
    const unsigned char first = static_cast<unsigned char>(pattern[0]);
    if (first == 0) return text[0] != 0 ? 1 : 0;
    // Upper-cased text has no lower-case letter to match.
    if (first >= 'a' && first <= 'z') return 0;
    // The text bytes that upper-case to the pattern's first byte: that
    // byte, and for a letter its lower case. Only where one stands is the
    // rest compared.
    const unsigned char lower =
        first >= 'A' && first <= 'Z' ? static_cast<unsigned char>(first + ('a' - 'A')) : first;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s != 0; ++s) {
        if (*s != first && *s != lower) continue;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern) + 1;
        const unsigned char* t = s + 1;
        while (*p != 0 && *p == upper_byte(*t)) {
            ++p;
            ++t;
        }
        if (*p == 0) return 1;
        // Later starting points have even less text left, so none of them can match either.
        if (*t == 0) return 0;  // the text ended first
    }
    return 0;
}

uint16_t name_matches(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) return 0;
    // A lone "*" goes on to the loop instead, where it matches any text, even an empty one.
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
        // At the end of the text this compares with 0, which no pattern byte reaching here equals,
        // so t cannot run past the terminator.
        if (static_cast<unsigned char>(*p) != upper_byte(static_cast<unsigned char>(*t))) return 0;
        ++t;
    }
}

void pad_disk_pattern(char* pattern) {
    // "ABC" becomes "ABC" and eight blanks, and so does not match a label "ABCD". "ABC*" is padded
    // too, without effect, because matching stops at the "*".
    if (pattern[0] != '*') append_limited(2, krv::DB_LABEL_FIELD, pattern, BLANKS_32);
}

// The leading "*" makes name_matches look for typed anywhere in a text. Only the text is
// upper-cased there, so a lower-case letter in typed never matches.
search_node* search_node_new(const char* typed) {
    search_node* node = static_cast<search_node*>(std::malloc(sizeof(search_node)));
    char* text = static_cast<char*>(std::malloc(std::strlen(typed) + 2));
    if (node == nullptr || text == nullptr) {
        std::free(node);
        std::free(text);
        return nullptr;
    }
    text[0] = '*';
    std::strcpy(text + 1, typed);
    node->text = text;
    node->next = nullptr;
    return node;
}

void free_search_list(search_node* list) {
    while (list != nullptr) {
        search_node* next = list->next;
        std::free(list->text);
        std::free(list);
        list = next;
    }
}

void release_patterns() {
    char** slots[] = {&subdir_pattern,      &subdir_reject_pattern,  &disk_pattern,
                      &disk_reject_pattern, &comment_pattern,        &comment_reject_pattern,
                      &category_pattern,    &category_reject_pattern};
    for (char** slot : slots) {
        std::free(*slot);
        *slot = nullptr;
    }
}

// The releases come before the assignment, which overwrites the only pointers held here.
// Afterwards they are null, so a second reset is harmless.
void reset_selection_state() {
    release_patterns();
    free_search_list(search_list);
    krv::list_free(select_spec_list);
    krv::list_free(reject_spec_list);
    selection_state = SelectionState{};
}

uint16_t file_rejected(uint16_t file) {
    // With a count of 0 the flags are not looked at, so both must be kept in step.
    if (sel_option_count == 0) return 0;
    const krv::FileEntry& f = krv::file_table[file];
    // For an archive member, dir is the index of its archive in file_table, not of a subdirectory;
    // the subdirectory is taken from the archive's entry.
    const krv::FileEntry& ref = krv::is_member(f) ? krv::file_table[f.dir] : f;
    if (option_flag(1) && !spec_list_matches(select_spec_list, f)) return 1;
    if (option_flag(-1) && spec_list_matches(reject_spec_list, f)) return 1;
    if (option_flag(2) && (!backup_mode || krv::file_disk(f) == krv::backup_disk) &&
        !name_matches(subdir_pattern, krv::subdir_names[ref.dir])) {
        return 1;
    }
    if (option_flag(-2) && name_matches(subdir_reject_pattern, krv::subdir_names[ref.dir]))
        return 1;
    if (option_flag(3) || option_flag(-3)) {
        char label[krv::DB_LABEL_FIELD];
        krv::label_padded(krv::disk_table[krv::file_disk(f)], label);
        if (option_flag(3) && !name_matches(disk_pattern, label)) return 1;
        if (option_flag(-3) && name_matches(disk_reject_pattern, label)) return 1;
    }
    // name_matches fails on null, so the null pair is tested separately: a null pattern selects
    // just the files without a comment. Option 5 treats categories the same way.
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
    // Members pass option 10 untested; other files need an extension exactly equal to a configured
    // one.
    if (option_flag(10) && !krv::is_member(f)) {
        bool archive = false;
        for (const krv::ArchiveExt& a : krv::cfg_archive_exts) {
            if (std::strcmp(a.ext, f.ext) == 0) archive = true;
        }
        if (!archive) return 1;
    }
    // One text found in one of the four fields is enough; an empty list rejects every file.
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
    // Filtering in place works because kept never exceeds i: with 4, 7, 9 and 7 rejected, 9 moves
    // to slot 1. The order is preserved.
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t file = krv::sel_index[i];
        if (!file_rejected(file)) krv::sel_index[kept++] = file;
    }
    sel_index_count = kept;
    return kept;
}

}  // namespace listmakr
