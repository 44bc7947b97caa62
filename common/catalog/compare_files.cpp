// compare_files and its key table. The catalog tables are read directly:
// the loader guarantees that every disk, subdirectory and archive index in
// them is in range.
#include "catalog/compare_files.h"

#include <cstring>

#include "catalog/catalog.h"

namespace krv {

// Entries stand in key-number order, so a key's number is its index here. An entry left out would
// shift the names behind it and leave a null pointer at the end.
const char* const sort_key_names[SORT_KEY_COUNT] = {
    "none for unsorted",
    "filename",
    "extension",
    "disk name",
    "disk name as number",
    "subdirectory",
    "size",
    "date and time",
    "category",
    "comment",
    "archive file name",
    "archive file extension",
    "not offered",
};

constinit SortState sort_state;

// Assigning into the existing object keeps its address, so the references sort_keys,
// sort_key_count and backup_disk stay valid.
void reset_sort_state() { sort_state = SortState{}; }

namespace {

// strcmp promises only the sign of its result, not its size. Cutting it to -1, 0 or 1 lets
// compare_files multiply by the direction and narrow to int16_t without loss.
inline int sign_of(int v) { return (v > 0) - (v < 0); }

// Byte-wise comparison of two zero-terminated texts.
inline int compare_bytes(const char* a, const char* b) { return sign_of(std::strcmp(a, b)); }

// Folds only ASCII a to z; bytes above 127 pass unchanged, whatever the locale.
inline unsigned char upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// A missing text comes before a present one; two texts compare without
// regard to case.
int compare_notes(const char* a, const char* b) {
    // Null and an empty text are different values here: null sorts before "".
    if (a == nullptr) return b == nullptr ? 0 : -1;
    if (b == nullptr) return 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        unsigned char x = upper(*p);
        unsigned char y = upper(*q);
        if (x != y) return x < y ? -1 : 1;
        // Both bytes are equal at this point, so one zero means both texts have ended.
        if (x == 0) return 0;
    }
}

// One step is enough, because the loader accepts no archive that is itself a member. A member's
// dir is a file entry number, so code that wants a disk or subdirectory must come through here
// first.
inline const FileEntry& reference_of(const FileEntry& f) {
    return is_member(f) ? file_table[f.dir] : f;
}

}  // namespace

// Signs and other text before the first digit are skipped and the first non-digit ends the number:
// "A-012B7" gives 12. A value above 2147483647 comes out negative or wrapped, as "4294967297"
// gives 1.
int32_t name_number(const char* name) {
    if (name == nullptr) return 0;
    const char* p = name;
    while (*p != 0 && (*p < '0' || *p > '9')) ++p;
    uint32_t v = 0;  // read as "%ld" does, wrapping on overflow
    for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
    return static_cast<int32_t>(v);
}

int16_t compare_files(const uint16_t* pa, const uint16_t* pb) {
    const FileEntry& a = file_table[*pa];
    const FileEntry& b = file_table[*pb];
    // Counts the archive keys that tied: 2 lets the next name or extension key make the
    // archive-before-member test, and 3 keeps it from being repeated.
    int equal_archive = 0;
    for (uint16_t k = 0; k < sort_key_count; ++k) {
        const uint16_t key = sort_keys[k].key;
        const int direction = sort_keys[k].direction < 0 ? -1 : 1;
        if ((key == SORT_NAME || key == SORT_EXT) && equal_archive == 2) {
            // Keys 10 and 11 found the same archive: an archive file comes
            // directly before its own members.
            equal_archive = 3;
            // Entry numbers are compared, since two archives may share a name. If *pa is 5 and b
            // is a member with dir 5, a comes first, even under a descending key.
            if (is_member(b) && !is_member(a) && b.dir == *pa) return -1;
            if (is_member(a) && !is_member(b) && a.dir == *pb) return 1;
        }
        if (key == SORT_NAME || key == SORT_EXT || key == SORT_ARCHIVE_NAME ||
            key == SORT_ARCHIVE_EXT) {
            // The test looks at the files' own names, even for the archive keys, and returns
            // before the direction is applied.
            const bool a_empty = a.name[0] == 0;
            const bool b_empty = b.name[0] == 0;
            if (a_empty && !b_empty) return -1;
            if (b_empty && !a_empty) return 1;
            // Two nameless entries leave the decision to the next key and add nothing to
            // equal_archive.
            if (a_empty && b_empty) continue;
        }
        int r = 0;
        switch (key) {
            case SORT_NAME: r = compare_bytes(a.name, b.name); break;
            case SORT_EXT: r = compare_bytes(a.ext, b.ext); break;
            case SORT_DISK: {
                // Files of one disk share its label: equal without a look.
                const uint16_t x = file_disk(reference_of(a)), y = file_disk(reference_of(b));
                if (x != y) r = compare_bytes(disk_table[x].label, disk_table[y].label);
                break;
            }
            case SORT_DISK_NUMBER: {
                int32_t x = name_number(disk_table[file_disk(reference_of(a))].label);
                int32_t y = name_number(disk_table[file_disk(reference_of(b))].label);
                r = (x > y) - (x < y);
                break;
            }
            case SORT_SUBDIR: {
                const uint16_t x = reference_of(a).dir, y = reference_of(b).dir;
                // Different entries may hold the same path, for instance on two disks; they tie
                // here, and only another key separates them.
                if (x != y) r = compare_bytes(subdir_names[x], subdir_names[y]);
                break;
            }
            case SORT_SIZE:
                // Sizes are unsigned 32-bit: compared, not subtracted.
                r = (a.size > b.size) - (a.size < b.size);
                break;
            case SORT_DATE:
                if (a.date != b.date) r = a.date < b.date ? -1 : 1;
                else if (a.time != b.time) r = a.time < b.time ? -1 : 1;
                break;
            case SORT_CATEGORY: r = compare_notes(a.category, b.category); break;
            case SORT_COMMENT: r = compare_notes(a.comment, b.comment); break;
            case SORT_ARCHIVE_NAME:
                r = compare_bytes(reference_of(a).name, reference_of(b).name);
                if (r == 0) ++equal_archive;
                break;
            case SORT_ARCHIVE_EXT:
                r = compare_bytes(reference_of(a).ext, reference_of(b).ext);
                if (r == 0) ++equal_archive;
                break;
            case SORT_BACKUP_DISK: {
                const bool a_on = file_disk(reference_of(a)) == backup_disk;
                const bool b_on = file_disk(reference_of(b)) == backup_disk;
                // These returns bypass the direction. Two files on backup_disk tie at once, while
                // two files off it go on to the next key.
                if (a_on) return b_on ? 0 : -1;
                if (b_on) return 1;
                continue;
            }
            default: continue;  // key 0 compares nothing
        }
        if (r != 0) return static_cast<int16_t>(r * direction);
    }
    return 0;
}

uint16_t group_changed(uint16_t previous, uint16_t current) {
    // NO_FILE must be caught before compare_files, which would use 0xFFFF as an index into
    // file_table.
    if (previous == NO_FILE || sort_key_count == 0 || sort_keys[0].key == SORT_NONE) return 0;
    return compare_files(&previous, &current) != 0 ? 1 : 0;
}

}  // namespace krv
