// Definitions and defaults of the configuration record (config_record.h).
#include "config/config_record.h"

#include <cstring>

#include "console/list_editor.h"
#include "console/menu_engine.h"
#include "platform/memory.h"

namespace krv {

// Holds the one configuration record and reaches its settings through tables of pointers, so
// resets and lookups need not name each one. reset_config_state restores the whole record as at
// program start, while reset_config_defaults walks the rows and restores those marked for it, then
// the maxima and the exception list. The record owns the list's nodes, so the head goes through
// spec_list_free before it is replaced.
ConfigState config_state;

#define KRV_CONFIG_DRIVE_DIR(dir, spec, letter, reset) dir,
#define KRV_CONFIG_DRIVE_SPEC(dir, spec, letter, reset) spec,
char* const cfg_index_dirs[CONFIG_DRIVE_COUNT] = {KRV_CONFIG_DRIVES(KRV_CONFIG_DRIVE_DIR)};
char* const cfg_index_specs[CONFIG_DRIVE_COUNT] = {KRV_CONFIG_DRIVES(KRV_CONFIG_DRIVE_SPEC)};

void set_index_drive(int i, char letter) {
    if (i < 0 || i >= CONFIG_DRIVE_COUNT) return;
    cfg_index_dirs[i][0] = letter;
    cfg_index_specs[i][0] = letter;
}

#define KRV_CONFIG_FLAG_POINTER(owner, name, dflt, reset) &name,
#define KRV_CONFIG_WORD_POINTER(owner, name, dflt, reset, digits, choices) &name,
uint16_t* const config_flags[CONFIG_FLAG_COUNT] = {KRV_CONFIG_FLAGS(KRV_CONFIG_FLAG_POINTER)};
uint16_t* const config_words[CONFIG_WORD_COUNT] = {KRV_CONFIG_WORDS(KRV_CONFIG_WORD_POINTER)};

void reset_config_state() {
    // Freed first, because the assignment below sets the head to null and the nodes could no
    // longer be reached. Assigning in place keeps the addresses in the pointer tables valid.
    spec_list_free(&config_state.cfg_exception_list);
    config_state = ConfigState{};
    colour_table = colour_table_defaults;
}

void set_default_maxima(uint32_t free_bytes) {
    if (free_bytes > 119000) {
        cfg_max_files = 3000;
        cfg_max_subdirs = 600;
        cfg_max_disks = 300;
    } else {
        cfg_max_files = 1000;
        cfg_max_subdirs = 200;
        cfg_max_disks = 100;
    }
}

void raise_zero_maxima() {
    if (cfg_max_files == 0) cfg_max_files = 1;
    if (cfg_max_subdirs == 0) cfg_max_subdirs = 1;
    if (cfg_max_disks == 0) cfg_max_disks = 1;
}

const Setting* word_setting(const uint16_t* word) {
    for (const Setting& s : config_word_settings)
        if (s.value == word) return &s;
    return nullptr;
}

uint16_t setting_limit(const uint16_t* word) {
    // A three-digit word such as cfg_left_margin is limited to 999; zero digits leaves the full
    // 16-bit range.
    const uint8_t digits = setting_digits(word);
    return digits ? digits_limit(digits) : UINT16_MAX;
}

void reset_config_defaults() {
    for (const DriveSetting& d : config_drive_settings)
        if (d.reset == Reset::RESET) d.dir[0] = d.spec[0] = d.dflt;
    auto reset = [](const Setting& s) {
        if (s.reset == Reset::RESET) *s.value = s.dflt;
    };
    for (const Setting& s : config_flag_settings) reset(s);
    for (const Setting& s : config_archive_settings) reset(s);
    for (const Setting& s : config_word_settings) reset(s);
    // The maxima rows are marked MAXIMA, so the loop above passed them over; their values depend
    // on the memory free now.
    set_default_maxima(plat::free_memory());
    set_default_exception_list();
    for (const TextSetting& t : config_text_settings)
        if (t.reset == Reset::RESET) strcpy(t.value, t.dflt);
}

}  // namespace krv

namespace krv {

void spec_list_free(spec_node** list) {
    list_free(*list);
    *list = nullptr;
}

int spec_list_append(spec_node** list, const char* name, const char* ext) {
    spec_node* node = spec_node_new(name, ext);
    if (!node) return 1;
    // The walk holds the address of a link, not of a node, so an empty list needs no separate
    // case.
    spec_node** tail = list;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    return 0;
}

void set_default_exception_list() {
    spec_list_free(&cfg_exception_list);
    for (const ExceptionRecord& r : config_default_exceptions)
        spec_list_append(&cfg_exception_list, r.name, r.ext);
}

}  // namespace krv
