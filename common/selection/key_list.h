// The sort-key list as typed ("3,-6,1"): tokens read as signed key
// numbers, a minus sign for decreasing order, with the checks of the key
// prompt. LISTMAKR's prompt (sort_keys.h) shows a fault and asks again;
// krvfind reports it and stops.
#pragma once
#include <cstdint>
#include <string>

#include "catalog/compare_files.h"

namespace listmakr {

enum class KeyListFault { none, too_many, bad_token, duplicate, illegal };

// Reads text's keys into keys behind the head entries already there (at
// most krv::SORT_KEYS_MAX in all); with one_when_empty a list without any
// key is the single key 0. *count gets the number of entries. On a fault
// *message holds its text ("Duplicate sort option 1") and keys and
// *count are not to be used.
KeyListFault read_key_list(const char* text, krv::sort_key* keys, uint16_t head,
                           bool one_when_empty, uint16_t* count, std::string* message);

}  // namespace listmakr
