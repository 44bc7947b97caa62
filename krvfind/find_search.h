// The search itself: krvfind's options as LISTMAKR's selection options of
// the same kind (file_match.h), its --sort list as the sort-key table, and
// the matching entries of the loaded catalog in the order asked for.
//
//   PATTERN...   option 1    --volume    option 3   --category  option 5
//   --subdir     option 2    --comment   option 4   --date      option 6
//   --size       option 7    --exceptions option 8  --no-members option 9
//   --archives   option 10   --text      option 11
//
// Texts are given in UTF-8 and held in code page 437; patterns are upper
// case, as LISTMAKR's prompts make them.
#pragma once
#include <cstdint>
#include <string>

#include "find_options.h"

namespace krvfind {

// Sets the selection state from o (after the configuration was read: the
// exceptions and archive extensions are its own). False with *error when
// a pattern cannot be held (a character code page 437 lacks, a file
// specification longer than 8.3).
bool set_selection(const Options& o, std::string* error);
// Releases what set_selection allocated.
void clear_selection();

// The --sort list into the sort-key table (a list of key 0 keeps the
// catalog's order); false with the key prompt's message.
bool set_sort_keys(const std::string& list, std::string* error);

// Selects from the catalog in the tables and sorts the subset; the file
// entry numbers are in krv::sel_index, their count is returned.
uint16_t find_matches();

}  // namespace krvfind
