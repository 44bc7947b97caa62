// Disk selection for the labels and covers: the option list (all disks,
// disk name, date indexed), the values of each option, and the subset of
// every file entry of the chosen disks, in table order.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "disk_reports.h"
#include "file_selection.h"
#include "platform/keyboard.h"

namespace listmakr {

DiskReportsState disk_reports_state;

void reset_disk_reports_state() {
    std::free(label_buffer);
    std::free(vol_order);
    disk_reports_state = DiskReportsState{};
}

namespace {

constexpr int16_t DISK_OPTIONS_ANSWER_MAX = 19;
constexpr uint16_t DISK_OPTIONS_MAX = 3;
constexpr int16_t DISK_OPTION_LAST = 2;
constexpr const char* BLANKS_32 = "                                ";

// The options as typed, for the messages.
int32_t typed_options[DISK_OPTIONS_MAX];

void option_message(const char* format, const char* text) {
    std::snprintf(krv::num_buf, krv::NUM_BUF_SIZE, format, text);
    krv::scr_message(krv::num_buf, 0);
}

// What was typed ahead is dropped, as DOS flushes its keyboard buffer.
void flush_type_ahead() {
    krv::pending_count = 0;
    while (plat::dos_poll_char() >= 0) {
    }
}

// The disk name of option 1: upper case, padded with blanks to 11 unless
// it begins with "*". False for an empty answer or Esc.
bool ask_disk_name() {
    krv::scr_puts("Enter disk name: ");
    char* text = krv::getname(krv::DB_LABEL_MAX, 1, "");
    if (text == nullptr) return false;
    if (text[0] != '*') append_limited(2, krv::DB_LABEL_FIELD, text, BLANKS_32);
    std::free(disk_pattern);
    disk_pattern = text;
    return true;
}

// Reads the option list into sel_options; 1 after a refusal or Esc.
uint16_t read_disk_options() {
    char* answer = krv::getname(DISK_OPTIONS_ANSWER_MAX, 1, "");
    const bool aborted = krv::edit_aborted != 0;
    sel_option_count = 0;
    if (answer == nullptr) {
        typed_options[0] = 0;
        sel_options[sel_option_count++] = 0;
        return aborted ? 1 : 0;
    }
    const char* p = answer;
    std::string token;
    while (next_option_token(p, token)) {
        if (sel_option_count == DISK_OPTIONS_MAX) {
            std::free(answer);
            krv::scr_message("Too many selection options", 0);
            return 1;
        }
        int32_t value = 0;
        if (!option_number(token, &value)) {
            std::free(answer);
            option_message("Error, bad selection option %s", token.c_str());
            return 1;
        }
        typed_options[sel_option_count] = value;
        sel_options[sel_option_count++] =
            static_cast<int16_t>(value >= 0 && value <= DISK_OPTION_LAST ? value : -1);
    }
    std::free(answer);
    if (sel_option_count == 0) {
        flush_type_ahead();
        krv::scr_message("What?", 0);
        return 1;
    }
    return 0;
}

}  // namespace

uint16_t disk_rejected(uint16_t disk) {
    if (sel_option_count == 0) return 0;
    const krv::DiskEntry& d = krv::disk_table[disk];
    if (option_flag(1)) {
        char label[krv::DB_LABEL_FIELD];
        krv::label_padded(d, label);
        if (!name_matches(disk_pattern, label)) return 1;
    }
    if (option_flag(2) && (d.date_indexed < date_earliest || d.date_indexed > date_latest)) {
        return 1;
    }
    return 0;
}

uint16_t select_disks() {
    std::free(disk_pattern);
    disk_pattern = nullptr;
    krv::have_subset = 0;

    krv::scr_puts(
        "\nAvailable selection options (* and ? wildcards allowed in names):\n"
        "   1 - disk name\n"
        "   2 - date indexed\n"
        "Enter list of desired options, 0 or RETURN for all disks, or ");
    krv::scr_puts(krv::cancel_key_name);
    krv::scr_puts(":\n");
    if (read_disk_options() != 0) return 1;

    for (int16_t o = SEL_OPTION_MIN; o <= SEL_OPTION_MAX; ++o) option_flag(o) = 0;
    for (uint16_t i = 0; i < sel_option_count; ++i) {
        const int16_t option = sel_options[i];
        if (option < 0 || option > DISK_OPTION_LAST) {
            std::snprintf(krv::num_buf, krv::NUM_BUF_SIZE, "Illegal selection option %ld",
                          static_cast<long>(typed_options[i]));
            krv::scr_message(krv::num_buf, 0);
            return 1;
        }
        option_flag(option) = 1;
        if (option == 1 && !ask_disk_name()) return 1;
        if (option == 2) {
            get_date_range(&date_earliest, &date_latest);
            if (krv::edit_aborted) return 1;
        }
    }

    krv::scr_puts("Selecting...");
    krv::scr_set_cursor(1);
    uint16_t count = 0;
    for (uint16_t e = 0; e < krv::n_files; ++e) {
        if (disk_rejected(krv::file_disk(krv::file_table[e])) == 0) krv::sel_index[count++] = e;
    }
    sel_index_count = count;
    krv::scr_newline();
    if (count == 0) {
        krv::scr_message("No disks match selection criteria", krv::MSG_NO_ALARM);
        return 1;
    }
    return 0;
}

}  // namespace listmakr
