// krvfind's options as the selection state, the sort keys and the search.
#include "find_search.h"

#include <cstdlib>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "console/list_editor.h"
#include "platform/dirwalk.h"
#include "selection/file_match.h"
#include "selection/key_list.h"

namespace krvfind {

namespace {

using namespace listmakr;

// A text given on the command line as code page 437, upper-cased as the
// prompts upper-case typed letters; false when a character has no byte.
bool to_pattern(const std::string& utf8, const char* what, std::string* out, std::string* error) {
    // A character with no byte in code page 437 refuses the whole text, so the search does not run
    // with a different one.
    bool lossy = false;
    std::string t = plat::utf8_to_cp437(utf8, &lossy);
    if (lossy) {
        *error = std::string(what) + " " + utf8 + ": a character that catalogs cannot hold";
        return false;
    }
    // Only a to z change; accented letters keep the byte they were converted to.
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    *out = t;
    return true;
}

// A heap copy with room for at least min_size bytes (a disk pattern is
// padded in place).
char* heap_text(const std::string& s, size_t min_size = 0) {
    // The larger of the text with its closing zero and min_size, so a long text is not cut and a
    // short one leaves room to be padded.
    const size_t size = s.size() + 1 > min_size ? s.size() + 1 : min_size;
    char* p = static_cast<char*>(std::malloc(size));
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// The flag and the list of options must agree. set_selection() clears both first and adds each
// option at most once.
void add_option(int16_t option) {
    option_flag(option) = 1;
    sel_options[sel_option_count++] = option;
}

// An option that was not given changes nothing. One given with an empty text is still added, with
// *slot left as clear_selection() left it.
bool add_pattern(const std::optional<std::string>& given, const char* what, int16_t option,
                 char** slot, std::string* error) {
    if (!given) return true;
    std::string p;
    if (!to_pattern(*given, what, &p, error)) return false;
    if (option == 2)
        for (char& c : p)
            if (c == '/') c = '\\';  // a Linux user's path; catalog paths hold no "/"
    // An empty comment or category pattern is none: it selects the files
    // without one.
    if (!p.empty()) {
        *slot = heap_text(p, option == 3 ? krv::DB_LABEL_FIELD : 0);
        if (!*slot) {
            *error = "out of memory";
            return false;
        }
        if (option == 3) pad_disk_pattern(*slot);
    }
    add_option(option);
    return true;
}

bool add_specs(const std::vector<std::string>& patterns, std::string* error) {
    if (patterns.empty()) return true;
    // tail points at the link to fill next, which keeps the nodes in the order given. Each node is
    // linked as soon as it is made, so after a failure at a later pattern clear_selection() can
    // still reach the earlier ones.
    krv::spec_node** tail = &select_spec_list;
    for (const std::string& given : patterns) {
        std::string p;
        if (!to_pattern(given, "PATTERN", &p, error)) return false;
        const size_t dot = p.find('.');
        const size_t name_len = dot == std::string::npos ? p.size() : dot;
        if (p.empty() || name_len > krv::SPEC_NAME_MAX ||
            (dot != std::string::npos && p.size() - dot - 1 > krv::SPEC_EXT_MAX)) {
            *error = "PATTERN " + given +
                     ": a file specification is NAME.EXT, at most 8 and 3 characters";
            return false;
        }
        krv::spec_node* node = krv::spec_node_new(nullptr, nullptr);
        if (!node) {
            *error = "out of memory";
            return false;
        }
        // The length checks above must come first, as they bound what is written into the node's
        // name and extension.
        krv::split_spec(p.c_str(), node->name, node->ext);
        *tail = node;
        tail = &node->next;
    }
    add_option(1);
    return true;
}

// Builds its list as add_specs() does; option 11 is added only once all the texts are held.
bool add_texts(const std::vector<std::string>& texts, std::string* error) {
    if (texts.empty()) return true;
    search_node** tail = &search_list;
    for (const std::string& given : texts) {
        std::string t;
        if (!to_pattern(given, "--text", &t, error)) return false;
        search_node* node = search_node_new(t.c_str());
        if (!node) {
            *error = "out of memory";
            return false;
        }
        *tail = node;
        tail = &node->next;
    }
    add_option(11);
    return true;
}

}  // namespace

// Starts from a cleared state, so a second call does not add to the first. It stops at the first
// error and may leave part of the selection set, which clear_selection() releases.
bool set_selection(const Options& o, std::string* error) {
    clear_selection();
    if (!add_specs(o.patterns, error) ||
        !add_pattern(o.subdir, "--subdir", 2, &subdir_pattern, error) ||
        !add_pattern(o.volume, "--volume", 3, &disk_pattern, error) ||
        !add_pattern(o.comment, "--comment", 4, &comment_pattern, error) ||
        !add_pattern(o.category, "--category", 5, &category_pattern, error))
        return false;
    // An open end already holds 0 or 0xFFFF, so both limits are set without a special case; the
    // sizes below work the same way with 0 and UINT32_MAX.
    if (o.have_date) {
        date_earliest = o.date_from;
        date_latest = o.date_to;
        add_option(6);
    }
    if (o.have_size) {
        size_minimum = o.size_min;
        size_maximum = o.size_max;
        add_option(7);
    }
    if (o.exceptions) add_option(8);
    if (o.no_members) add_option(9);
    if (o.archives) add_option(10);
    return add_texts(o.texts, error);
}

// The list heads become null once their nodes are freed, so a second call does not free them
// again.
void clear_selection() {
    release_patterns();
    krv::list_free(select_spec_list);
    select_spec_list = nullptr;
    free_search_list(search_list);
    search_list = nullptr;
    std::memset(option_present, 0, sizeof option_present);
    sel_option_count = 0;
}

// The list is read into a local array first, so a faulty one leaves the sort-key table as it was.
bool set_sort_keys(const std::string& list, std::string* error) {
    krv::sort_key keys[krv::SORT_KEYS_MAX];
    uint16_t count = 0;
    if (read_key_list(list.c_str(), keys, 0, true, &count, error) != KeyListFault::none)
        return false;
    for (uint16_t i = 0; i < count; ++i) krv::sort_keys[i] = keys[i];
    krv::sort_key_count = count;
    return true;
}

// Needs a loaded catalog and the selection and sort keys already set. The entry numbers in
// sel_index refer to that catalog's tables and must be used before the next load.
uint16_t find_matches() {
    const uint16_t n = build_subset();
    krv::sort_file_index(krv::sel_index, n);
    return n;
}

}  // namespace krvfind
