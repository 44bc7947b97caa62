// File selection: the twelve selection options (1 to 5 with negative,
// rejecting forms), their prompts and values, and the subset the rules of
// file_match.h build from them in sel_index. Option 12 starts from the
// previous subset, so a selection can be narrowed in steps.
#pragma once
#include <cstdint>

#include "selection/file_match.h"

namespace listmakr {

// 0 when a subset of at least one file has been built; 1 when the user
// abandoned the step or no file matched.
uint16_t select_files();

// Prompts for both date limits; Esc at the first skips the second
// (edit_aborted tells).
void get_date_range(uint16_t* earliest, uint16_t* latest);
// One date limit, or no_limit_value for an empty answer or Esc.
uint16_t get_date_limit(const char* word, uint16_t no_limit_value);

// Reads search strings until an empty answer; null after Esc, out of
// memory, or when no string was given.
search_node* get_zip();

}  // namespace listmakr
