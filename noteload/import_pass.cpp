// Matching comment-file lines to catalog files and updating their texts.
#include "import_pass.h"

#include <cstdlib>
#include <cstring>

#include "catalog/compare_files.h"
#include "console/screen.h"
#include "console/sort.h"
#include "import_reader.h"

namespace noteload {

using namespace krv;

namespace {

// Replaces *text by a copy of value; the old text is released wherever the
// catalog keeps it.
void replace_text(char** text, const char* value) {
    if (set_catalog_text(text, value) != 0) out_of_memory();
    unsaved_changes = 1;
}

// Gives one matching entry the texts of a line.
void update_entry(FileEntry* f, const Layout& lay, const char* comment, const char* category,
                  Counts* counts) {
    if (comment[0] && (lay.replace || !f->comment)) {
        replace_text(&f->comment, comment);
        ++counts->comments;
        if (lay.common_category && (lay.replace || !f->category))
            replace_text(&f->category, lay.common_category);
    }
    if (category[0] && (lay.replace || !f->category)) {
        replace_text(&f->category, category);
        ++counts->categories;
    }
}

// Every catalog file named name.ext gets the line's texts.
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

// Every catalog file named name.ext gets the line's texts. The entries of
// the name's first letter are in name and extension order, so the first
// one that does not sort before the line is found by halving, and the
// matches follow it.
void update_matches(const LetterTable& letters, const char* name, const char* ext,
                    const Layout& lay, const char* comment, const char* category,
                    Counts* counts) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    uint32_t lo = letters.first[c], hi = letters.last[c];
    if (lo >= hi) return;
    const LetterTable::Key key = key_of(name, ext);
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (order_of(key, letters.keys[mid]) > 0) lo = mid + 1;
        else hi = mid;
    }
    for (uint32_t i = lo; i < letters.last[c] && order_of(key, letters.keys[i]) == 0; ++i)
        update_entry(&file_table[sel_index[i]], lay, comment, category, counts);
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
    krv::qsort(sel_index, n_files, compare_files);
    for (int c = 0; c < 256; ++c) {
        letters->first[c] = 1;
        letters->last[c] = 0;
    }
    for (uint16_t i = 0; i < n_files; ++i) {
        unsigned char c = static_cast<unsigned char>(file_table[sel_index[i]].name[0]);
        if (letters->last[c] < letters->first[c]) letters->first[c] = i;
        letters->last[c] = static_cast<uint16_t>(i + 1);
    }
    letters->keys.resize(n_files);
    for (uint16_t i = 0; i < n_files; ++i) {
        const FileEntry& f = file_table[sel_index[i]];
        letters->keys[i] = key_of(f.name, f.ext);
    }
}

// Reads the whole comment file and updates the catalog.
Counts process_file(ImportReader& in, const Layout& lay, const LetterTable& letters) {
    Counts counts;
    char line[IMPORT_LINE_MAX + 1];
    char comment[FIELD_MAX + 1], category[FIELD_MAX + 1];
    char name[DB_NAME_FIELD], ext[DB_EXT_FIELD];
    scr_puts("\nProcessing...");
    int len;
    while ((len = in.read_line(lay.strip_high, line)) >= 0) {
        ++counts.lines;
        if (len < lay.first_text_col) continue;
        extract_name(line, len, lay.dotted, lay.name_col, lay.ext_col, name, ext);
        comment[0] = category[0] = 0;
        if (lay.comment_col >= 0)
            extract_field(line, len, lay.comment_col, lay.comment_end, comment);
        if (lay.category_col >= 0)
            extract_field(line, len, lay.category_col, lay.category_end, category);
        if (!comment[0] && !category[0]) continue;
        ++counts.with_text;
        update_matches(letters, name, ext, lay, comment, category, &counts);
    }
    return counts;
}


}  // namespace noteload
