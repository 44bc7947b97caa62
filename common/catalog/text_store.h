// The catalog's text store: the large block (or the few blocks) that a
// load reads the database file into. The loader leaves every
// subdirectory name, comment and category where it was read, with its
// line feed turned into the terminating zero, so that loading a catalog
// of 65535 files costs one allocation and no copy of any text.
//
// A text of the store is never freed on its own: dropping it just forgets
// it, and its bytes go when the whole store is released. The store holds
// the file's bytes as read (about the size of the file), the binary
// fields between the texts included.
//
// copy() adds a text of its own to the store (texts given to the catalog
// in bulk, such as an import's, that any number of entries may share):
// the texts are packed into blocks of 64 KB, with no allocation each.
//
// contains() tells a text of the store from any other pointer (a heap
// block of its own) by its address; the blocks are kept in address order
// and searched by halves.
#pragma once
#include <cstddef>

namespace krv {

class TextStore {
public:
    TextStore() = default;
    ~TextStore() { release(); }
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    // A new block of size bytes that belongs to the store from now on, or
    // null when memory ran out.
    unsigned char* new_block(size_t size);

    // A zero-terminated copy of the n bytes at s in the store, or null
    // when memory ran out.
    char* copy(const char* s, size_t n);

    // True when p points into one of the store's blocks.
    bool contains(const char* p) const;

    // Frees every block; every text of the store is gone.
    void release();

    size_t block_count() const { return count_; }

private:
    struct Block {
        char* start;
        size_t size;
        bool large;  // from plat::large_block_alloc, else from malloc
    };
    Block* blocks_ = nullptr;  // in address order
    size_t count_ = 0;
    size_t slots_ = 0;
    char* copy_at_ = nullptr;  // the free part of the block copy() fills
    size_t copy_left_ = 0;
};

}  // namespace krv
