// Matching comment-file lines to catalog files and updating their texts.
#include "import_pass.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "catalog/compare_files.h"
#include "console/screen.h"
#include "console/sort.h"
#include "import_reader.h"

namespace noteload {

using namespace krv;

namespace {

// The texts of one line (or the common category of a pass), copied into
// the catalog's text store once, when the first entry that takes them is
// updated; every other entry it updates shares that copy.
struct SharedText {
    const char* value;
    char* kept = nullptr;
};

// Replaces *text by the shared copy of t; the old text is released
// wherever the catalog keeps it.
void replace_text(char** text, SharedText* t) {
    if (!t->kept && !(t->kept = keep_catalog_text(t->value))) out_of_memory();
    put_catalog_text(text, t->kept);
    unsaved_changes = 1;
}

// The texts one line gives its matching entries.
struct LineUpdate {
    SharedText comment;
    SharedText category;
    SharedText* common_category;  // the pass's, when the layout has one
};

// Gives one matching entry the texts of a line.
void update_entry(FileEntry* f, const Layout& lay, LineUpdate* u, Counts* counts) {
    if (u->comment.value[0] && (lay.replace || !f->comment)) {
        replace_text(&f->comment, &u->comment);
        ++counts->comments;
        if (u->common_category && (lay.replace || !f->category))
            replace_text(&f->category, u->common_category);
    }
    if (u->category.value[0] && (lay.replace || !f->category)) {
        replace_text(&f->category, &u->category);
        ++counts->categories;
    }
}

// A name of at most 8 characters (or an extension of at most 3) as a
// number whose order is the text's byte order: the bytes big-endian, the
// rest zero.
uint64_t pack_text(const char* s, int max) {
    uint64_t v = 0;
    int i = 0;
    for (; i < max && s[i] != 0; ++i) v = (v << 8) | static_cast<unsigned char>(s[i]);
    for (; i < max; ++i) v <<= 8;
    return v;
}

LetterTable::Key key_of(const char* name, const char* ext) {
    return {pack_text(name, 8), static_cast<uint32_t>(pack_text(ext, 3))};
}

// Negative, 0 or positive as a sorts before, with or after b.
int order_of(const LetterTable::Key& a, const LetterTable::Key& b) {
    if (a.name != b.name) return a.name < b.name ? -1 : 1;
    if (a.ext != b.ext) return a.ext < b.ext ? -1 : 1;
    return 0;
}

bool same_key(const LetterTable::Key& a, const LetterTable::Key& b) {
    return a.name == b.name && a.ext == b.ext;
}

bool holds_key(const LetterTable::Slot& s, const LetterTable::Key& k) {
    return s.name == k.name && s.ext == k.ext;
}

// The first slot to look at for a key; collisions go on to the next ones.
uint32_t slot_of(const LetterTable::Key& k, uint32_t mask) {
    uint64_t h = (k.name + k.ext * 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL;
    return static_cast<uint32_t>(h ^ (h >> 31)) & mask;
}

// Notes the run of count sel_index positions from pos that hold key.
void add_slot(LetterTable* letters, const LetterTable::Key& key, uint32_t pos, uint32_t count) {
    uint32_t i = slot_of(key, letters->slot_mask);
    while (letters->slots[i].count != 0) i = (i + 1) & letters->slot_mask;
    letters->slots[i] = {key.name, key.ext, static_cast<uint16_t>(pos),
                         static_cast<uint16_t>(count)};
}

// Fills the slots from the sorted index; without memory for them the
// lookups scan instead.
void build_slots(LetterTable* letters) {
    uint32_t size = 16;
    while (size < 2u * n_files) size *= 2;  // at most half of them used
    letters->slots.reset(new (std::nothrow) LetterTable::Slot[size]());
    letters->slot_mask = size - 1;
    if (!letters->slots) return;
    uint32_t run_start = 0;
    LetterTable::Key run_key{};
    for (uint32_t i = 0; i <= n_files; ++i) {
        LetterTable::Key key{};
        if (i < n_files) {
            const FileEntry& f = file_table[sel_index[i]];
            key = key_of(f.name, f.ext);
            if (i > run_start && same_key(key, run_key)) continue;
        }
        // An empty name is never looked up here: its entries are not in
        // extension order.
        if (i > run_start && run_key.name != 0)
            add_slot(letters, run_key, run_start, i - run_start);
        run_start = i;
        run_key = key;
    }
}

// The texts of one line that has a comment or a category, and where its
// matches are.
struct LineTexts {
    LetterTable::Key key;
    const LetterTable::Slot* slot;  // its run of matches; null: none
    bool scan;                      // matches found by scanning the letter's entries
    char comment[FIELD_MAX + 1];
    char category[FIELD_MAX + 1];
};

// Reads lines up to the next one with a comment or a category, counting
// them, into *t. False at the end of the file.
bool take_line(ImportReader& in, const Layout& lay, LineTexts* t, Counts* counts) {
    const char* line;
    int len;
    while ((len = in.next_line(lay.strip_high, &line)) >= 0) {
        ++counts->lines;
        if (len < lay.first_text_col) continue;
        t->comment[0] = t->category[0] = 0;
        if (lay.comment_col >= 0)
            extract_field(line, len, lay.comment_col, lay.comment_end, t->comment);
        if (lay.category_col >= 0)
            extract_field(line, len, lay.category_col, lay.category_end, t->category);
        if (!t->comment[0] && !t->category[0]) continue;
        ++counts->with_text;
        t->key = extract_name_key(line, len, lay.dotted, lay.name_col, lay.ext_col);
        return true;
    }
    return false;
}

// The slot where a lookup of key starts.
const LetterTable::Slot* first_slot(const LetterTable& letters, const LetterTable::Key& key) {
    return &letters.slots[slot_of(key, letters.slot_mask)];
}

// Equal names and extensions lie together in the sorted index, so they
// are one slot's run. The empty name (whose entries are not in extension
// order) and every name when there are no slots are looked up by scanning.
void find_matches(const LetterTable& letters, LineTexts* t) {
    t->slot = nullptr;
    t->scan = t->key.name == 0 || !letters.slots;
    if (t->scan) return;
    for (uint32_t i = slot_of(t->key, letters.slot_mask);; i = (i + 1) & letters.slot_mask) {
        const LetterTable::Slot& s = letters.slots[i];
        if (s.count == 0) return;
        if (holds_key(s, t->key)) {
            t->slot = &s;
            return;
        }
    }
}

// The first few matches of a line, to be asked of memory early.
constexpr uint32_t kEarlyMatches = 4;

uint32_t early_matches(const LineTexts& t) {
    return t.slot ? (t.slot->count < kEarlyMatches ? t.slot->count : kEarlyMatches) : 0;
}

// Where their entries are, then their text fields, which may lie on two
// cache lines. (Forced inline: as functions without effects, calls to
// these would be dropped.)
[[gnu::always_inline]] inline void prefetch_positions(const LineTexts& t) {
    if (t.slot) __builtin_prefetch(&sel_index[t.slot->pos]);
}

[[gnu::always_inline]] inline void prefetch_entries(const LineTexts& t) {
    for (uint32_t k = 0; k < early_matches(t); ++k) {
        const FileEntry& f = file_table[sel_index[t.slot->pos + k]];
        __builtin_prefetch(&f.comment);
        __builtin_prefetch(&f.category);
    }
}

// The texts an update will release.
[[gnu::always_inline]] inline void prefetch_old_texts(const LineTexts& t) {
    for (uint32_t k = 0; k < early_matches(t); ++k) {
        const FileEntry& f = file_table[sel_index[t.slot->pos + k]];
        if (f.comment) __builtin_prefetch(f.comment);
        if (f.category) __builtin_prefetch(f.category);
    }
}

// Every catalog file named as the line gets its texts: the scan walks the
// letter's entries in order up to the first that sorts after the line.
void update_matches(const LetterTable& letters, const LineTexts& t, const Layout& lay,
                    SharedText* common_category, Counts* counts) {
    LineUpdate u{{t.comment}, {t.category}, common_category};
    if (t.slot) {
        for (uint32_t p = t.slot->pos; p < static_cast<uint32_t>(t.slot->pos) + t.slot->count; ++p)
            update_entry(&file_table[sel_index[p]], lay, &u, counts);
        return;
    }
    if (!t.scan) return;
    unsigned c = static_cast<unsigned>(t.key.name >> 56);  // the first letter
    for (uint32_t i = letters.first[c]; i < letters.last[c]; ++i) {
        FileEntry* f = &file_table[sel_index[i]];
        int order = order_of(t.key, key_of(f->name, f->ext));
        if (order < 0) return;
        if (order == 0) update_entry(f, lay, &u, counts);
    }
}

}  // namespace

// Sorts every file entry number by name, then extension, into sel_index
// and notes where each first letter starts.
void build_index(LetterTable* letters) {
    sort_keys[0] = {SORT_NAME, 1};
    sort_keys[1] = {SORT_EXT, 1};
    sort_key_count = 2;
    for (uint16_t i = 0; i < n_files; ++i) sel_index[i] = i;
    scr_puts("Sorting...");
    sort_file_index(sel_index, n_files);
    for (int c = 0; c < 256; ++c) {
        letters->first[c] = 1;
        letters->last[c] = 0;
    }
    for (uint16_t i = 0; i < n_files; ++i) {
        unsigned char c = static_cast<unsigned char>(file_table[sel_index[i]].name[0]);
        if (letters->last[c] < letters->first[c]) letters->first[c] = i;
        letters->last[c] = static_cast<uint16_t>(i + 1);
    }
    build_slots(letters);
}

// Reads the whole comment file and updates the catalog, line by line in
// order. Most of the time would go to waiting for memory (the slot, the
// index, the entries, the texts to release lie anywhere), so each line
// goes through stages a few lines apart, each asking memory for what the
// next one needs: taken, and its slot fetched; its matches found, and
// their index positions fetched; their entries fetched; their old texts
// fetched; updated.
Counts process_file(ImportReader& in, const Layout& lay, const LetterTable& letters) {
    constexpr uint64_t kApart = 4;  // lines between two stages of a line
    constexpr uint64_t kStages = 5;
    constexpr uint64_t kRing = 32;  // room for the lines in the stages
    static_assert(kRing > (kStages - 1) * kApart);
    constexpr uint64_t kLast = (kStages - 1) * kApart;  // lines between taking and updating
    LineTexts ring[kRing];
    Counts counts;
    SharedText common_category{lay.common_category};
    SharedText* const common = lay.common_category ? &common_category : nullptr;
    scr_puts("\nProcessing...");
    bool at_end = false;
    uint64_t taken = 0;  // lines with texts read so far
    // Whether line t - back is one of the lines taken.
    auto stage = [&](uint64_t t, uint64_t back) -> LineTexts* {
        return t >= back && t - back < taken ? &ring[(t - back) % kRing] : nullptr;
    };
    for (uint64_t t = 0; !at_end || t < taken + kLast; ++t) {
        if (!at_end) {
            LineTexts& line = ring[t % kRing];
            if (take_line(in, lay, &line, &counts)) {
                taken = t + 1;
                if (letters.slots) __builtin_prefetch(first_slot(letters, line.key));
            } else {
                at_end = true;
            }
        }
        if (LineTexts* line = stage(t, kApart)) {
            find_matches(letters, line);
            prefetch_positions(*line);
        }
        if (LineTexts* line = stage(t, 2 * kApart)) prefetch_entries(*line);
        if (LineTexts* line = stage(t, 3 * kApart)) prefetch_old_texts(*line);
        if (LineTexts* line = stage(t, kLast)) update_matches(letters, *line, lay, common, &counts);
    }
    return counts;
}

}  // namespace noteload
