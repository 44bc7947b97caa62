// Definitions and defaults of the configuration record (config_record.h).
#include "config/config_record.h"

#include <cstring>

#include "console/list_editor.h"
#include "console/menu_engine.h"
#include "platform/memory.h"

namespace krv {

char cfg_index_drive1[4] = "A:\\";
char cfg_index_drive2[4] = "A:\\";
char cfg_index_drive3[4] = "A:\\";
char cfg_index_spec1[7] = "A:\\*.*";
char cfg_index_spec2[7] = "A:\\*.*";
char cfg_index_spec3[7] = "A:\\*.*";
char* const cfg_index_dirs[3] = {cfg_index_drive1, cfg_index_drive2, cfg_index_drive3};
char* const cfg_index_specs[3] = {cfg_index_spec1, cfg_index_spec2, cfg_index_spec3};

void set_index_drive(int i, char letter) {
    if (i < 0 || i > 2) return;
    cfg_index_dirs[i][0] = letter;
    cfg_index_specs[i][0] = letter;
}

// The settings of this layer's own rows, and the file order of all rows.
#define KRV_CONFIG_DEFINE_CONFIG(name, dflt) uint16_t name = dflt;
#define KRV_CONFIG_DEFINE_CONSOLE(name, dflt)
#define KRV_CONFIG_DEFINE_FLAG(owner, name, dflt, reset) KRV_CONFIG_DEFINE_##owner(name, dflt)
#define KRV_CONFIG_DEFINE_WORD(owner, name, dflt, reset, digits, choices) \
    KRV_CONFIG_DEFINE_##owner(name, dflt)
KRV_CONFIG_FLAGS(KRV_CONFIG_DEFINE_FLAG)
KRV_CONFIG_WORDS(KRV_CONFIG_DEFINE_WORD)

#define KRV_CONFIG_FLAG_POINTER(owner, name, dflt, reset) &name,
#define KRV_CONFIG_WORD_POINTER(owner, name, dflt, reset, digits, choices) &name,
uint16_t* const config_flags[CONFIG_FLAG_COUNT] = {KRV_CONFIG_FLAGS(KRV_CONFIG_FLAG_POINTER)};
uint16_t* const config_words[CONFIG_WORD_COUNT] = {KRV_CONFIG_WORDS(KRV_CONFIG_WORD_POINTER)};

ArchiveExt cfg_archive_exts[CONFIG_ARCHIVE_COUNT] = {
    {"ARC", 0, true}, {"ARK", 0, true}, {"LBR", 0, false}, {"LZH", 0, false}, {"LZS", 0, false},
    {"PAK", 0, true}, {"PKA", 0, true}, {"ZIP", 0, true},  {"ZOO", 0, true},
};

spec_node* cfg_exception_list = nullptr;

char cfg_auto_category_string[CFG_AUTO_CATEGORY_MAX + 1] = "";
char cfg_index_path[CFG_INDEX_PATH_MAX + 1] = "A:";
char cfg_default_selection_list[CFG_SELECTION_LIST_MAX + 1] = "";
char cfg_default_sort_keys[CFG_SORT_KEYS_MAX + 1] = "";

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
    const uint8_t digits = setting_digits(word);
    return digits ? digits_limit(digits) : UINT16_MAX;
}

void reset_config_defaults() {
    for (int i = 0; i < 3; ++i) set_index_drive(i, 'A');
    auto reset = [](const Setting& s) {
        if (s.reset == Reset::RESET) *s.value = s.dflt;
    };
    for (const Setting& s : config_flag_settings) reset(s);
    for (const Setting& s : config_word_settings) reset(s);
    for (auto& a : cfg_archive_exts) a.flag = 0;
    set_default_maxima(plat::free_memory());
    set_default_exception_list();
    strcpy(cfg_index_path, "A:");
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
    spec_node** tail = list;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    return 0;
}

void set_default_exception_list() {
    spec_list_free(&cfg_exception_list);
    spec_list_append(&cfg_exception_list, "COMMAND", "COM");
}

}  // namespace krv
