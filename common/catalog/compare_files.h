// File comparison by sort keys: the sort key table that the reports of
// LISTMAKR and NOTELOAD fill, compare_files (the comparison qsort is given
// for an array of file entry numbers), group_changed (where the value of
// the leading keys changes) and name_number (the number inside a disk
// label).
//
// Keys 3, 4, 5, 10, 11 and 12 compare the reference entries of the two
// files: for an archive member, the entry of the archive file that holds
// it; for any other file, the file itself. Keys 1, 2, 6, 7, 8 and 9 compare
// the files' own entries. Entries without a name (.ID entries) come before
// every named entry for keys 1, 2, 10 and 11, whatever the direction.
#pragma once
#include <cstdint>

#include "console/sort.h"

namespace krv {

// Key numbers.
enum : uint16_t {
    SORT_NONE = 0,  // compares nothing; as the first key: no sorting
    SORT_NAME = 1,
    SORT_EXT = 2,
    SORT_DISK = 3,         // the disk's label, as held
    SORT_DISK_NUMBER = 4,  // name_number of the disk's label
    SORT_SUBDIR = 5,
    SORT_SIZE = 6,
    SORT_DATE = 7,  // date, then time
    SORT_CATEGORY = 8,
    SORT_COMMENT = 9,
    SORT_ARCHIVE_NAME = 10,
    SORT_ARCHIVE_EXT = 11,
    SORT_BACKUP_DISK = 12,  // files on backup_disk first; never offered to the user
};
// The highest key a user may type.
inline constexpr uint16_t SORT_KEY_LAST_OFFERED = SORT_ARCHIVE_EXT;
inline constexpr int SORT_KEY_COUNT = 13;
inline constexpr int SORT_KEYS_MAX = 12;

// How each key is named in the key prompt (entry 0: what an empty list
// means; entry 12 is not offered).
extern const char* const sort_key_names[SORT_KEY_COUNT];

struct sort_key {
    uint16_t key;       // 0-12
    int16_t direction;  // +1 ascending, -1 descending
};

// ---- State ----
// The keys compare_files sorts by, one object; reset_sort_state puts back
// what a program starts with (no keys). Each value keeps its own name, a
// reference into the object.
struct SortState {
    // The table in force and its count. Kept from one report to the next;
    // a report may fill it directly, and the listings lower the count to
    // the keys that form groups.
    sort_key sort_keys[SORT_KEYS_MAX] = {};
    uint16_t sort_key_count = 0;
    // The disk the files-not-backed-up report checks (key 12).
    uint16_t backup_disk = 0;
};
extern SortState sort_state;
void reset_sort_state();
inline constexpr sort_key (&sort_keys)[SORT_KEYS_MAX] = sort_state.sort_keys;
inline constexpr uint16_t& sort_key_count = sort_state.sort_key_count;
inline constexpr uint16_t& backup_disk = sort_state.backup_disk;

// The no-file value of group_changed's previous entry.
inline constexpr uint16_t NO_FILE = 0xFFFF;

// Compares the file entries whose numbers a and b point to under the keys
// in force: negative when a comes first, positive when b does, 0 when they
// are equal under every key. The form qsort expects.
int16_t compare_files(const uint16_t* a, const uint16_t* b);

// 1 when previous is a file entry number, the first key is not 0 and
// compare_files finds previous and current different under the keys in
// force; 0 otherwise (previous NO_FILE included).
uint16_t group_changed(uint16_t previous, uint16_t current);

// The decimal number that starts at the first digit of name; 0 when name
// has no digit.
int32_t name_number(const char* name);

// Sorts the count file entry numbers at index as qsort with compare_files
// sorts them (the same order, ties included) unless the first key is 0
// (then the order is kept): on keys computed once per file where they can
// be (packed_sort_keys.cpp). Writes nothing.
void sort_file_index(uint16_t* index, uint16_t count);

}  // namespace krv
