// One import pass over a comment file: the column layout, the index of
// the catalog's files sorted by name and extension with its first-letter
// table, and the matching and updating of every line.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "catalog/catalog.h"
#include "import_reader.h"

namespace noteload {

// The column layout of one comment file, counted from 0; -1: field absent.
struct Layout {
    bool strip_high = true;
    bool dotted = false;
    int name_col = 0;
    int ext_col = 9;
    int comment_col = -1;
    int category_col = -1;
    int comment_end = 9999;
    int category_end = 9999;
    int first_text_col = 999;
    char* common_category = nullptr;  // null: none
    bool replace = false;
};

// Counts of one pass.
struct Counts {
    uint16_t lines = 0;
    uint16_t with_text = 0;
    uint16_t comments = 0;
    uint16_t categories = 0;
};

// First and one-past-last position in sel_index of the names that begin
// with each byte value (first 1, last 0 when none does).
struct LetterTable {
    uint16_t first[256];
    uint16_t last[256];
    using Key = NameKey;
    // Every name and extension of sel_index (the empty name aside) with
    // the run of positions that holds it, open-addressed by a hash of the
    // key: a line's matches are found with one look. count 0: a free slot.
    struct Slot {
        uint64_t name;  // the key's fields, laid out to fill 16 bytes
        uint32_t ext;
        uint16_t pos;
        uint16_t count;
    };
    std::unique_ptr<Slot[]> slots;  // null: lookups scan the letter's entries
    uint32_t slot_mask = 0;         // number of slots - 1 (a power of two)
};

// Ends the program after "Out of memory" (nothing is saved).
[[noreturn]] void out_of_memory();

// Fills sel_index with every file entry number sorted by name, then
// extension, and notes where each first letter starts.
void build_index(LetterTable* letters);

// Reads the whole comment file, gives every matching catalog file the
// texts of each line, and returns the counts.
Counts process_file(ImportReader& in, const Layout& lay, const LetterTable& letters);

}  // namespace noteload
