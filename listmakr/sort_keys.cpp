// sort_setup: the key prompt with its checks, and the sort itself.
#include "sort_keys.h"

#include <cstdio>
#include <string>

#include "catalog/catalog.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "file_selection.h"

namespace listmakr {

namespace {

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

void key_message(const char* format, long value, uint16_t flags) {
    char text[80];
    std::snprintf(text, sizeof text, format, value);
    krv::scr_message(text, flags);
}

// Reads the user's keys behind the head entries of the table; 0 when they
// were accepted, 1 to ask again.
int read_keys(const char* text, uint16_t head, uint16_t mode) {
    int32_t typed[krv::SORT_KEYS_MAX];
    uint16_t count = head;
    const char* p = text;
    std::string token;
    while (next_option_token(p, token)) {
        if (count == krv::SORT_KEYS_MAX) {
            krv::scr_message("Too many sort keys", krv::MSG_NO_WAIT);
            return 1;
        }
        int32_t value = 0;
        if (!option_number(token, &value)) {
            std::string msg = "Error, bad sort option " + token;
            krv::scr_message(msg.c_str(), 0);
            return 1;
        }
        typed[count++] = value;
    }
    if (count == 0 && mode == SORT_INTERACTIVE) typed[count++] = 0;

    krv::sort_key keys[krv::SORT_KEYS_MAX];
    for (uint16_t i = 0; i < head; ++i) keys[i] = krv::sort_keys[i];
    for (uint16_t i = head; i < count; ++i) {
        const int32_t n = typed[i];
        const uint32_t key = n < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(n))
                                   : static_cast<uint32_t>(n);
        for (uint16_t j = 0; j < i; ++j) {
            if (keys[j].key == key) {
                key_message("Duplicate sort option %ld", static_cast<long>(key), krv::MSG_NO_WAIT);
                return 1;
            }
        }
        if (key > krv::SORT_KEY_LAST_OFFERED) {
            key_message("Illegal sort option %ld", static_cast<long>(n), krv::MSG_NO_WAIT);
            return 1;
        }
        keys[i] = {static_cast<uint16_t>(key), static_cast<int16_t>(n < 0 ? -1 : 1)};
    }
    set_sort_keys(keys, count);
    return 0;
}

}  // namespace

void set_sort_keys(const krv::sort_key* keys, uint16_t count) {
    if (count > krv::SORT_KEYS_MAX) count = krv::SORT_KEYS_MAX;
    for (uint16_t i = 0; i < count; ++i) krv::sort_keys[i] = keys[i];
    krv::sort_key_count = count;
}

uint16_t sort_setup(uint16_t mode) {
    if (mode != SORT_FIXED) {
        const uint16_t head = mode == SORT_FIXED_HEAD ? krv::sort_key_count : 0;
        char text[KEY_TEXT_MAX + 1];
        std::snprintf(text, sizeof text, "%s", krv::cfg_default_sort_keys);
        for (;;) {
            show_key_text();
            for (uint16_t i = 0; i < head; ++i) {
                char shown[16];
                std::snprintf(shown, sizeof shown, "%d,", krv::sort_keys[i].key);
                krv::scr_puts(shown);
            }
            krv::edit_line(KEY_TEXT_MAX, -1, 0, text, krv::EDIT_OPTIONS);
            if (krv::edit_aborted) return 1;
            if (read_keys(text, head, mode) == 0) break;
        }
    }
    if (krv::sort_key_count > 0 && krv::sort_keys[0].key != krv::SORT_NONE) {
        krv::scr_puts("Sorting...");
        krv::sort_file_index(krv::sel_index, sel_index_count);
        krv::scr_newline();
    }
    return 0;
}

}  // namespace listmakr
