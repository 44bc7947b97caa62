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

uint16_t cfg_print_archive_name = 1;
uint16_t cfg_auto_category = 0;
uint16_t cfg_auto_comment = 0;
uint16_t cfg_print_category = 1;
uint16_t cfg_comments_before_categories = 0;
uint16_t cfg_print_comment = 1;
uint16_t cfg_integrity_check = 0;
uint16_t cfg_print_date = 1;
uint16_t cfg_indexer_flag1 = 0;
uint16_t cfg_dup_flag = 0;
uint16_t cfg_extract_comments = 0;
uint16_t cfg_make_id_entries = 1;
uint16_t cfg_create_bak = 1;
uint16_t cfg_newline_comment = 1;
uint16_t cfg_pause_page_breaks = 0;
uint16_t cfg_ask_extract = 0;
uint16_t cfg_ask_before_replacing = 0;
uint16_t cfg_print_seconds = 1;
uint16_t cfg_print_size = 1;
uint16_t cfg_strip_high_bit = 0;
uint16_t cfg_print_subdir = 1;
uint16_t cfg_print_time = 1;
uint16_t cfg_truncate_one_line = 0;
uint16_t cfg_use_formfeeds = 1;
uint16_t cfg_print_volume = 1;
uint16_t cfg_indexer_flag2 = 0;

uint16_t* const config_flags[CONFIG_FLAG_COUNT] = {
    &cfg_print_archive_name,  &cfg_auto_category,
    &cfg_auto_comment,        &cfg_print_category,
    &cfg_change_prompt,       &cfg_comments_before_categories,
    &cfg_print_comment,       &cfg_integrity_check,
    &cfg_print_date,          &cfg_indexer_flag1,
    &cfg_dup_flag,            &cfg_extract_comments,
    &fkey_remap,              &swap_pages,
    &cfg_make_id_entries,     &cfg_create_bak,
    &cfg_newline_comment,     &cfg_pause_page_breaks,
    &cfg_ask_extract,         &cfg_ask_before_replacing,
    &cfg_print_seconds,       &alarm_off,
    &cfg_print_size,          &snow_suppress,
    &cfg_strip_high_bit,      &cfg_print_subdir,
    &cfg_print_time,          &cfg_truncate_one_line,
    &cfg_use_formfeeds,       &use_mouse,
    &raw_output,              &use_colour,
    &cfg_print_volume,        &cfg_indexer_flag2,
    &kbd_by_bios,             &size_call_on,
};

ArchiveExt cfg_archive_exts[CONFIG_ARCHIVE_COUNT] = {
    {"ARC", 0, true}, {"ARK", 0, true}, {"LBR", 0, false}, {"LZH", 0, false}, {"LZS", 0, false},
    {"PAK", 0, true}, {"PKA", 0, true}, {"ZIP", 0, true},  {"ZOO", 0, true},
};

uint16_t cfg_width_archive = 0;
uint16_t cfg_archive_delim = 0;
uint16_t cfg_bottom_margin = 8;
uint16_t cfg_category_delim = 0;
uint16_t cfg_width_comment = 0;
uint16_t cfg_filename_style = 0;
uint16_t cfg_blank_after_headers = 0;
uint16_t cfg_blank_between_headers = 0;
uint16_t cfg_left_margin = 0;
uint16_t cfg_paper_length = 66;
uint16_t cfg_max_disks = 300;
uint16_t cfg_max_files = 3000;
uint16_t cfg_max_subdirs = 600;
uint16_t cfg_paper_width = 80;
uint16_t cfg_width_subdir = 0;
uint16_t cfg_top_margin = 3;

uint16_t* const config_words[CONFIG_WORD_COUNT] = {
    &cfg_width_archive,  &cfg_archive_delim,       &cfg_bottom_margin,
    &cfg_category_delim, &cfg_width_comment,       &cur_method,
    &cfg_filename_style, &cfg_blank_after_headers, &cfg_blank_between_headers,
    &cfg_left_margin,    &cfg_paper_length,        &cfg_max_disks,
    &cfg_max_files,      &cfg_max_subdirs,         &cfg_mouse_sensitivity,
    &cfg_paper_width,    &text_seg,                &screen_rows,
    &screen_cols,        &cfg_width_subdir,        &cfg_top_margin,
    &cfg_date_style,     &size_call_ax,            &exit_call_ax,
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

uint16_t setting_limit(const uint16_t* word) {
    const uint8_t digits = setting_digits(word);
    return digits ? digits_limit(digits) : UINT16_MAX;
}

void reset_config_defaults() {
    for (int i = 0; i < 3; ++i) set_index_drive(i, 'A');
    cfg_print_archive_name = 1;
    cfg_print_category = 1;
    cfg_change_prompt = 1;
    cfg_print_comment = 1;
    cfg_print_date = 1;
    cfg_dup_flag = 0;
    cfg_extract_comments = 0;
    fkey_remap = 1;
    cfg_create_bak = 1;
    cfg_newline_comment = 1;
    cfg_pause_page_breaks = 0;
    cfg_print_seconds = 1;
    cfg_print_size = 1;
    snow_suppress = 0;
    cfg_print_subdir = 1;
    cfg_print_time = 1;
    cfg_truncate_one_line = 0;
    raw_output = 0;
    use_colour = 0;
    cfg_print_volume = 1;
    for (auto& a : cfg_archive_exts) a.flag = 0;
    cfg_left_margin = 0;
    cfg_paper_length = 66;
    cfg_paper_width = 80;
    cfg_date_style = 0;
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
