// sort_file_index (compare_files.h): the sort of a subset by the keys in
// force.
//
// compare_files looks up two entries, their disks and subdirectories and
// compares texts, key by key, at each of the million comparisons a large
// subset takes. Instead each file gets its keys once, packed into a few
// 64-bit words in key order, so that two files compare as their words do:
// texts that only ever compare whole (labels, paths, notes) become their
// rank among all such texts, names and extensions their bytes, numbers
// themselves; a descending key is stored inverted. The words compare
// exactly as compare_files compares the files. When no two files are equal
// under the keys there is one order only, which std::sort finds; otherwise
// the system's quicksort runs on them unchanged, so that files equal under
// every key end in the very order compare_files gives them.
//
// Keys 10 and 11 put an archive directly before its own members when both
// are equal, a rule about two particular files that no packed value can
// hold: with either of them, and when the keys need more words than packed
// here or the memory cannot be had, the files are sorted with
// compare_files itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "console/sort.h"

namespace krv {

namespace {

constexpr int MAX_WORDS = 4;

// Fields are written from the most significant bit of the first word on.
struct Packer {
    uint64_t w[MAX_WORDS] = {};
    int used = 0;  // bits written
    void put(uint64_t v, int bits) {
        if (bits < 64) v &= (uint64_t{1} << bits) - 1;
        const int i = used / 64;
        const int room = 64 - used % 64;
        if (bits <= room) {
            w[i] |= v << (room - bits);
        } else {
            w[i] |= v >> (bits - room);
            w[i + 1] |= v << (64 - (bits - room));
        }
        used += bits;
    }
};

// The bytes of a zero-terminated field of at most n characters, first
// byte highest, zeros after its end: compared as numbers, two fields order
// as strcmp orders them.
uint64_t field_bytes(const char* s, int n) {
    uint64_t v = 0;
    int i = 0;
    for (; i < n && s[i] != 0; ++i) v = v << 8 | static_cast<unsigned char>(s[i]);
    for (; i < n; ++i) v <<= 8;
    return v;
}

// Ranks of n texts: equal texts the same rank, a text that sorts later a
// higher one (from first on).
template <class Less>
std::vector<uint32_t> ranks_of(const std::vector<const char*>& texts, Less less, uint32_t first) {
    std::vector<uint32_t> order(texts.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return less(texts[a], texts[b]); });
    std::vector<uint32_t> rank(texts.size());
    uint32_t r = first;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && less(texts[order[k - 1]], texts[order[k]])) ++r;
        rank[order[k]] = r;
    }
    return rank;
}

bool bytes_less(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

inline unsigned char upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
// Two present notes as compare_notes orders them: without regard to case.
bool note_less(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        const unsigned char x = upper(*p), y = upper(*q);
        if (x != y) return x < y;
        if (x == 0) return false;
    }
}

inline const FileEntry& reference_of(const FileEntry& f) {
    return is_member(f) ? file_table[f.dir] : f;
}

// Bits each key takes; 0 for a key that compares nothing, -1 for one that
// cannot be packed.
int key_bits(uint16_t key) {
    switch (key) {
        case SORT_NAME: return 1 + 64;  // named or not, the name's 8 bytes
        case SORT_EXT: return 1 + 24;
        case SORT_DISK: return 16;
        case SORT_DISK_NUMBER: return 32;
        case SORT_SUBDIR: return 16;
        case SORT_SIZE: return 32;
        case SORT_DATE: return 32;
        case SORT_CATEGORY: return 17;  // absent 0, else the rank from 1
        case SORT_COMMENT: return 17;
        case SORT_BACKUP_DISK: return 1;
        case SORT_ARCHIVE_NAME:
        case SORT_ARCHIVE_EXT: return -1;
        default: return 0;
    }
}

// The words a file's keys take, or 0 when they cannot be packed.
int words_needed() {
    int bits = 0;
    for (uint16_t k = 0; k < sort_key_count; ++k) {
        const int b = key_bits(sort_keys[k].key);
        if (b < 0) return 0;
        bits += b;
    }
    const int words = (bits + 63) / 64;
    return words <= MAX_WORDS ? (words ? words : 1) : 0;
}

// What the ranked keys of the subset need: the ranks of the disks' labels,
// of the subdirectories' paths, of the subset's notes.
struct Ranks {
    std::vector<uint32_t> disk, subdir, category, comment;  // category, comment by subset position
};

std::vector<uint32_t> note_ranks(const uint16_t* index, uint16_t count, bool comment) {
    std::vector<const char*> present;
    std::vector<int32_t> slot(count, -1);
    for (uint16_t i = 0; i < count; ++i) {
        const FileEntry& f = file_table[index[i]];
        const char* t = comment ? f.comment : f.category;
        if (t == nullptr) continue;
        slot[i] = static_cast<int32_t>(present.size());
        present.push_back(t);
    }
    const std::vector<uint32_t> r = ranks_of(present, note_less, 1);
    std::vector<uint32_t> out(count, 0);
    for (uint16_t i = 0; i < count; ++i)
        if (slot[i] >= 0) out[i] = r[static_cast<size_t>(slot[i])];
    return out;
}

// Ranks of the labels (or paths) that the subset's files refer to, by
// disk (or subdirectory) index; the others are not looked at.
template <class IndexOf, class TextOf>
std::vector<uint32_t> ranks_by_index(const uint16_t* index, uint16_t count, IndexOf index_of,
                                     TextOf text_of) {
    std::vector<char> used;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t at = index_of(reference_of(file_table[index[i]]));
        if (at >= used.size()) used.resize(at + 1u, 0);
        used[at] = 1;
    }
    std::vector<const char*> texts;
    std::vector<uint16_t> which;
    for (size_t at = 0; at < used.size(); ++at) {
        if (!used[at]) continue;
        texts.push_back(text_of(static_cast<uint16_t>(at)));
        which.push_back(static_cast<uint16_t>(at));
    }
    const std::vector<uint32_t> r = ranks_of(texts, bytes_less, 0);
    std::vector<uint32_t> out(used.size(), 0);
    for (size_t k = 0; k < which.size(); ++k) out[which[k]] = r[k];
    return out;
}

Ranks make_ranks(const uint16_t* index, uint16_t count) {
    Ranks r;
    for (uint16_t k = 0; k < sort_key_count; ++k) {
        switch (sort_keys[k].key) {
            case SORT_DISK:
                if (r.disk.empty()) {
                    r.disk = ranks_by_index(
                        index, count, [](const FileEntry& f) { return file_disk(f); },
                        [](uint16_t d) -> const char* { return disk_table[d].label; });
                }
                break;
            case SORT_SUBDIR:
                if (r.subdir.empty()) {
                    r.subdir = ranks_by_index(
                        index, count, [](const FileEntry& f) { return f.dir; },
                        [](uint16_t s) -> const char* { return subdir_names[s]; });
                }
                break;
            case SORT_CATEGORY:
                if (r.category.empty()) r.category = note_ranks(index, count, false);
                break;
            case SORT_COMMENT:
                if (r.comment.empty()) r.comment = note_ranks(index, count, true);
                break;
            default: break;
        }
    }
    return r;
}

// The keys of the file at subset position pos, packed.
void pack_keys(const Ranks& r, uint16_t pos, uint16_t file, Packer* p) {
    const FileEntry& f = file_table[file];
    const FileEntry& ref = reference_of(f);
    for (uint16_t k = 0; k < sort_key_count; ++k) {
        const uint16_t key = sort_keys[k].key;
        const bool down = sort_keys[k].direction < 0;
        const int bits = key_bits(key);
        auto value = [&](uint64_t v) {  // a plain field, inverted for a descending key
            const uint64_t top = bits < 64 ? (uint64_t{1} << bits) - 1 : ~uint64_t{0};
            p->put(down ? top - v : v, bits);
        };
        // An entry without a name comes first for keys 1 and 2 whatever
        // the direction, and two of them are equal there.
        auto named = [&](uint64_t v, int value_bits) {
            const bool has_name = f.name[0] != 0;
            p->put(has_name ? 1 : 0, 1);
            if (!has_name) v = 0;
            else if (down) v = ~v;
            p->put(v, value_bits);
        };
        switch (key) {
            case SORT_NAME: named(field_bytes(f.name, DB_NAME_FIELD - 1), 64); break;
            case SORT_EXT: named(field_bytes(f.ext, DB_EXT_FIELD - 1), 24); break;
            case SORT_DISK: value(r.disk[file_disk(ref)]); break;
            case SORT_DISK_NUMBER:
                value(static_cast<uint32_t>(name_number(disk_table[file_disk(ref)].label)) ^
                      0x80000000u);
                break;
            case SORT_SUBDIR: value(r.subdir[ref.dir]); break;
            case SORT_SIZE: value(f.size); break;
            case SORT_DATE: value(static_cast<uint32_t>(f.date) << 16 | f.time); break;
            case SORT_CATEGORY: value(r.category[pos]); break;
            case SORT_COMMENT: value(r.comment[pos]); break;
            case SORT_BACKUP_DISK:
                // Files on the backup disk come first and are then equal
                // under every further key: the rest of their fields stay 0.
                if (file_disk(ref) == backup_disk) {
                    p->put(0, 1);
                    return;
                }
                p->put(1, 1);
                break;
            default: break;
        }
    }
}

template <int W>
struct Keyed {
    uint64_t w[W];
    uint16_t file;
};

template <int W>
struct KeyedAccess {
    Keyed<W>* e;
    int16_t compare(uint16_t i, uint16_t j) const {
        for (int k = 0; k < W; ++k) {
            if (e[i].w[k] != e[j].w[k]) return e[i].w[k] < e[j].w[k] ? -1 : 1;
        }
        return 0;
    }
    void swap(uint16_t i, uint16_t j) const { std::swap(e[i], e[j]); }
};

template <int W>
bool words_less(const Keyed<W>& a, const Keyed<W>& b) {
    for (int k = 0; k < W; ++k) {
        if (a.w[k] != b.w[k]) return a.w[k] < b.w[k];
    }
    return false;
}

// keyed[i]: the packed keys of index[i].
template <int W>
void pack_all(const uint16_t* index, uint16_t count, std::vector<Keyed<W>>* keyed) {
    const Ranks ranks = make_ranks(index, count);
    for (uint16_t i = 0; i < count; ++i) {
        Packer p;
        pack_keys(ranks, i, index[i], &p);
        std::memcpy((*keyed)[i].w, p.w, sizeof(*keyed)[i].w);
        (*keyed)[i].file = index[i];
    }
}

// Sorts keyed with std::sort; true when no two keys are equal. Then there
// is only one order, and it is the one the system's quicksort gives too
// (its last pass is an insertion sort over all elements, and its range
// stack, the larger part pushed first, never holds more than 17 ranges of
// a 16-bit count, so it never fails).
template <int W>
bool sort_distinct(std::vector<Keyed<W>>* keyed) {
    std::sort(keyed->begin(), keyed->end(), words_less<W>);
    for (size_t i = 1; i < keyed->size(); ++i) {
        if (!words_less((*keyed)[i - 1], (*keyed)[i])) return false;
    }
    return true;
}

template <int W>
bool sort_packed(uint16_t* index, uint16_t count) {
    try {
        std::vector<Keyed<W>> keyed(count);
        pack_all(index, count, &keyed);
        // Equal keys keep the order of the system's quicksort: it is run
        // on the keys packed again in the order of the index.
        if (!sort_distinct(&keyed)) {
            pack_all(index, count, &keyed);
            sort_elements(KeyedAccess<W>{keyed.data()}, count, "qsort failure");
        }
        for (uint16_t i = 0; i < count; ++i) index[i] = keyed[i].file;
        return true;
    } catch (const std::bad_alloc&) {
        return false;  // the index is as it was
    }
}

bool sort_by_packed_keys(uint16_t* index, uint16_t count) {
    switch (words_needed()) {
        case 1: return sort_packed<1>(index, count);
        case 2: return sort_packed<2>(index, count);
        case 3: return sort_packed<3>(index, count);
        case 4: return sort_packed<4>(index, count);
        default: return false;
    }
}

}  // namespace

void sort_file_index(uint16_t* index, uint16_t count) {
    if (sort_key_count == 0 || sort_keys[0].key == SORT_NONE) return;
    if (sort_by_packed_keys(index, count)) return;
    krv::qsort(index, count, compare_files);
}

}  // namespace krv
