// Sort keys of the listings: sort_setup reads a list of signed key
// numbers (or takes the table a report filled) and sorts the subset in
// sel_index with qsort and compare_files. The key table, compare_files and
// group_changed are shared with NOTELOAD (catalog/compare_files.h).
#pragma once
#include <cstdint>

#include "catalog/compare_files.h"

namespace listmakr {

enum : uint16_t {
    SORT_INTERACTIVE = 0,  // the user's list replaces the whole table
    SORT_FIXED = 1,        // the table as the caller filled it, no prompt
    SORT_FIXED_HEAD = 2,   // the caller's entries stay in front, the user's list follows
};

// 0 when the keys were accepted (and the subset sorted unless the first
// key is 0); 1 when the user abandoned the step with Esc.
uint16_t sort_setup(uint16_t mode);

// Puts count keys (key, direction pairs) into sort_keys.
void set_sort_keys(const krv::sort_key* keys, uint16_t count);

}  // namespace listmakr
