// sort_setup: the key prompt with its checks, and the sort itself.
#include "sort_keys.h"

#include <cstdio>
#include <string>

#include "catalog/catalog.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "selection/file_match.h"
#include "selection/key_list.h"

namespace listmakr {

namespace {

// The longest key list the prompt accepts; the text buffer has one byte more for the terminator.
constexpr int KEY_TEXT_MAX = 79;

void show_key_text() {
    krv::scr_puts(
        "\nAvailable sorting options (change sign for decreasing order):\n"
        "   1 - filename             7 - date and time\n"
        "   2 - extension            8 - category\n"
        "   3 - disk name            9 - comment\n"
        "   4 - disk name as number  10 - archive file name\n"
        "   5 - subdirectory         11 - archive file extension\n"
        "   6 - size\n"
        "Enter/edit options separated by commas (none for unsorted) or ");
    krv::scr_puts(krv::cancel_key_name);
    krv::scr_puts(":\n");
}

// Reads the user's keys behind the head entries of the table; 0 when they
// were accepted, 1 to ask again.
int read_keys(const char* text, uint16_t head, uint16_t mode) {
    // The keys are built in a local copy, so a rejected list leaves the shared table and its head
    // entries as they were for the next attempt.
    krv::sort_key keys[krv::SORT_KEYS_MAX];
    for (uint16_t i = 0; i < head; ++i) keys[i] = krv::sort_keys[i];
    uint16_t count = 0;
    std::string message;
    switch (read_key_list(text, keys, head, mode == SORT_INTERACTIVE, &count, &message)) {
        // set_sort_keys copies from the start of the array, so count has to cover the head entries
        // as well as the user's.
        case KeyListFault::none: set_sort_keys(keys, count); return 0;
        case KeyListFault::bad_token: krv::scr_message(message.c_str(), 0); return 1;
        default: krv::scr_message(message.c_str(), krv::MSG_NO_WAIT); return 1;
    }
}

}  // namespace

void set_sort_keys(const krv::sort_key* keys, uint16_t count) {
    // Entries beyond the table's capacity are dropped, the last ones first to go.
    if (count > krv::SORT_KEYS_MAX) count = krv::SORT_KEYS_MAX;
    for (uint16_t i = 0; i < count; ++i) krv::sort_keys[i] = keys[i];
    krv::sort_key_count = count;
}

uint16_t sort_setup(uint16_t mode) {
    if (mode != SORT_FIXED) {
        // Taken once before the loop. A rejected list does not change sort_key_count, so the value
        // holds for each new attempt.
        const uint16_t head = mode == SORT_FIXED_HEAD ? krv::sort_key_count : 0;
        char text[KEY_TEXT_MAX + 1];
        // Filled outside the loop, so after an error the user corrects the rejected text instead
        // of starting again from the default.
        std::snprintf(text, sizeof text, "%s", krv::cfg_default_sort_keys);
        for (;;) {
            show_key_text();
            // Prints the fixed keys in front of the edit field: head keys 3 and 1 appear as
            // "3,1,". They are not part of the editable text.
            for (uint16_t i = 0; i < head; ++i) {
                char shown[16];
                std::snprintf(shown, sizeof shown, "%d,", krv::sort_keys[i].key);
                krv::scr_puts(shown);
            }
            krv::edit_line(KEY_TEXT_MAX, -1, 0, text, krv::EDIT_OPTIONS);
            // Leaves before read_keys, so the key table is unchanged after Esc.
            if (krv::edit_aborted) return 1;
            if (read_keys(text, head, mode) == 0) break;
        }
    }
    // An empty table, or SORT_NONE as first key, leaves sel_index in its present order and still
    // counts as success.
    if (krv::sort_key_count > 0 && krv::sort_keys[0].key != krv::SORT_NONE) {
        krv::scr_puts("Sorting...");
        krv::sort_file_index(krv::sel_index, sel_index_count);
        krv::scr_newline();
    }
    return 0;
}

}  // namespace listmakr
