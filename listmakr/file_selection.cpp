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

namespace {

// Longest option line that can be typed. select_files adds one byte for the closing zero, and
// show_option_error adds 64 for the words around a quoted token.
constexpr int OPTION_TEXT_MAX = 79;

// The options as typed, for the messages.
int32_t typed_options[SEL_OPTIONS_MAX];

// The slot takes ownership of text, which must come from malloc or be null, because the next
// replacement frees it. A null text simply leaves the slot empty.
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
        // A negative count moves the cursor left: the default 10000000 has 8 digits, so it goes
        // back 8 columns and typing starts on the first digit.
        krv::scr_spaces(static_cast<int16_t>(-digits));
        // Set afresh on each pass so a refused number does not linger. The 64-bit type lets the
        // range test see 4294967296, which would become 0 if it were narrowed first.
        int64_t value = dflt;
        if (!krv::read_number(&value, 10)) value = dflt;
        // Tested apart from read_number's result, since the line above has already turned an
        // unread answer into the default and Esc would otherwise pass for accepting it.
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
        // Esc leaves before the slot is touched, so the pattern it held stays in place.
        if (krv::edit_aborted) return false;
        if (text != nullptr || !required) {
            replace_pattern(slot, text);
            return true;
        }
    }
}

bool ask_disk_pattern(const char* prompt, char** slot) {
    // The answer is required here, so *slot is not null when it reaches pad_disk_pattern.
    if (!ask_pattern(prompt, false, krv::DB_LABEL_MAX, true, slot)) return false;
    pad_disk_pattern(*slot);
    return true;
}

bool ask_spec_list(const char* prompt, krv::spec_node** list) {
    for (;;) {
        krv::scr_puts(prompt);
        krv::scr_newline();
        uint16_t mode = 0;
        krv::GET_LIST(list, &mode);
        // Esc is tested before the list, so the user can leave even while it is empty; otherwise
        // an empty list brings the prompt back.
        if (krv::edit_aborted) return false;
        if (*list != nullptr) return true;
    }
}

// Asks for the values of one option; false when the user pressed Esc.
bool ask_option_values(int16_t option) {
    // Options that only show a message have no value to store: the flag select_files set just
    // before the call is all that records them. A false result ends the whole selection, not just
    // this option.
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
            // With required false, Return stores a null pattern instead of asking again; options
            // -4, 5 and -5 work the same way.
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
        // get_date_range returns nothing, so edit_aborted is the one sign that Esc was pressed at
        // either date.
        case 6: get_date_range(&date_earliest, &date_latest); return !krv::edit_aborted;
        case 7: {
            if (!ask_size("Enter minimum file size: ", 0, &size_minimum)) return false;
            // Return at both prompts gives the range 0 to 10000000.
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
                // get_zip also returns null when it runs out of memory, so that case, like an
                // empty first answer, asks for the strings again.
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
    // Offered under the same condition that select_files uses to accept option 12.
    if (krv::have_subset) krv::scr_puts("               12 - select from previous subset");
    krv::scr_puts("\nEnter/edit list of desired options (none for all files) or ");
    krv::scr_puts(krv::cancel_key_name);
    krv::scr_puts(":\n");
}

// The format must hold exactly one %s; the overload below needs one %ld. Overlong text is cut by
// snprintf.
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
        // Tested before storing, so a list of exactly SEL_OPTIONS_MAX entries is accepted and the
        // next token is refused without writing past typed_options.
        if (sel_option_count == SEL_OPTIONS_MAX) {
            krv::scr_message("Too many selection options\n", krv::MSG_NO_WAIT);
            return 1;
        }
        int32_t value = 0;
        if (!option_number(token, &value)) {
            show_option_error("Error, bad selection option %s\n", token.c_str());
            return 1;
        }
        // Kept before the limits below are applied, so the error message quotes the number the
        // user typed.
        typed_options[sel_option_count] = value;
        // A number outside the 16-bit range stays out of the options' range.
        if (value < SEL_OPTION_MIN - 1) value = SEL_OPTION_MIN - 1;
        if (value > SEL_OPTION_MAX + 1) value = SEL_OPTION_MAX + 1;
        // Without the limits above, this cast would turn 65539 into 3 and silently select by disk
        // name.
        sel_options[sel_option_count++] = static_cast<int16_t>(value);
    }
    return 0;
}

}  // namespace

uint16_t get_date_limit(const char* word, uint16_t no_limit_value) {
    // Must run before the answer is stored: the three numbers go in typed order through
    // date_field1 to date_field3, while pack_date reads them back as date_year, date_month and
    // date_day.
    krv::set_date_order();
    for (;;) {
        krv::scr_puts("Enter ");
        krv::scr_puts(word);
        krv::scr_puts(" date (");
        krv::scr_puts(krv::date_entry_name());
        krv::scr_puts("): (no limit)");
        // "(no limit)" is 10 characters long, so the cursor returns to its opening bracket and the
        // answer, also at most 10 characters, is typed over it.
        krv::scr_spaces(-10);
        char* answer = krv::getname(10, 1, "");
        if (answer == nullptr) return no_limit_value;
        int a = 0, b = 0, c = 0;
        const int n = std::sscanf(answer, "%d/%d/%d", &a, &b, &c);
        std::free(answer);
        // All three numbers are needed: "12/5" converts two and is asked again.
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
    // After Esc here *earliest already holds 0, but *latest keeps its old value, so callers must
    // check edit_aborted before using the range.
    if (krv::edit_aborted) return;
    *latest = get_date_limit("latest", 0xFFFF);
}

// Builds the list in typing order. tail points at the link to fill next, first head and then the
// last node's next, so the first string needs no special case. The caller owns the result and
// frees it with free_search_list.
search_node* get_zip() {
    search_node* head = nullptr;
    search_node** tail = &head;
    for (;;) {
        krv::scr_puts("Search string: ");
        char* answer = krv::getname(12, 1, "");
        if (answer == nullptr) {
            // A null answer means either the end of the list or Esc; after Esc the strings
            // gathered so far are freed.
            if (!krv::edit_aborted) return head;
            free_search_list(head);
            return nullptr;
        }
        search_node* node = search_node_new(answer);
        // The answer is released at once, so a node must not keep a pointer to it.
        std::free(answer);
        if (node == nullptr) {
            krv::scr_message("Out of memory in get_zip", krv::MSG_LAST_ROW);
            free_search_list(head);
            return nullptr;
        }
        *tail = node;
        tail = &node->next;
    }
}

// Runs in three stages: read and check the option list, ask for each option's values, then build
// the subset. A faulty list repeats the first two stages from the start, while Esc in either one
// abandons the step with 1.
uint16_t select_files() {
    // Static, so the two spec lists are registered once however often a selection is run.
    static bool registered = false;
    if (!registered) {
        krv::register_spec_list(&select_spec_list);
        krv::register_spec_list(&reject_spec_list);
        registered = true;
    }
    krv::scr_clear();
    char text[OPTION_TEXT_MAX + 1];
    // Filled once, outside the loop, so after a refusal the user edits the line just typed instead
    // of starting again from the configured default.
    std::snprintf(text, sizeof text, "%s", krv::cfg_default_selection_list);

    // Stays 1 on every path except a non-empty subset. It is declared ahead of the loop because
    // goto done may not jump over an initialisation.
    uint16_t result = 1;
    for (;;) {
        show_option_text();
        krv::edit_line(OPTION_TEXT_MAX, -1, 0, text, krv::EDIT_OPTIONS);
        if (krv::edit_aborted) goto done;
        if (read_option_list(text) != 0) continue;
        // An empty line is treated as option 0, all files.
        if (sel_option_count == 0) {
            sel_options[0] = 0;
            sel_option_count = 1;
        }
        // Cleared on each pass; flags left by a refused list would make the corrected one fail as
        // duplicates.
        std::memset(option_present, 0, sizeof option_present);
        release_patterns();
        bool again = false;
        for (uint16_t i = 0; i < sel_option_count && !again; ++i) {
            const int16_t option = sel_options[i];
            // The range is tested first because option_flag is only meant for options from
            // SEL_OPTION_MIN to SEL_OPTION_MAX. Option 12 also needs an earlier subset to start
            // from.
            if (option < SEL_OPTION_MIN || option > SEL_OPTION_MAX ||
                (option == 12 && !krv::have_subset)) {
                show_option_error("Illegal selection option %ld\n",
                                  static_cast<long>(typed_options[i]));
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
    // Must come before release_patterns, which drops the values just entered.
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
        // Set only for a non-empty result; it makes option 12 available to the next selection.
        krv::have_subset = 1;
        result = 0;
    }
// Success, no match and Esc all end here, so the entered patterns do not outlive the selection.
done:
    release_patterns();
    return result;
}

}  // namespace listmakr
