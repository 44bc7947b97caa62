// The catalog's text store: the large block (or the few blocks) that a
// catalog's texts are kept in. The loader reads the file through a small
// buffer of its own and copies every subdirectory name, comment and
// category into the store, zero-terminated, one behind the other, into a
// block reserved for as many text bytes as the file can hold (reserve),
// so that loading a catalog of 65535 files costs one allocation and the
// store holds about the size of the file's texts, not of the file. (A
// reader over the store may also read the file's bytes into blocks of the
// store and leave the texts where they were read: DbReader.)
//
// A text of the store is never freed on its own: dropping it just forgets
// it, and its bytes go when the whole store is released.
//
// copy() adds a text of its own to the store (the loader's, and texts
// given to the catalog in bulk, such as an import's, that any number of
// entries may share): the texts are packed into the block reserve()
// made, then into blocks of 64 KB, with no allocation each.
//
// contains() tells a text of the store from any other pointer (a heap
// block of its own) by its address; the blocks are kept in address order
// and searched by halves.
#pragma once
#include <cstddef>
#include <cstring>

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
    char* copy(const char* s, size_t n) {
        if (n + 1 > copy_left_) return copy_in_new_block(s, n);
        char* const text = copy_at_;
        memcpy(text, s, n);
        text[n] = 0;
        copy_at_ += n + 1;
        copy_left_ -= n + 1;
        return text;
    }

    // Room for a text of n bytes and its zero, taken from the store, for
    // a caller that copies the text itself and may write up to over bytes
    // more behind its zero (the next text's room, or the block's unused
    // end); null when memory ran out.
    char* take(size_t n, size_t over) {
        if (n + 1 + over > copy_left_ && !reserve_for(n + 1 + over)) return nullptr;
        char* const text = copy_at_;
        copy_at_ += n + 1;
        copy_left_ -= n + 1;
        return text;
    }

    // Makes the copies that follow go into a new block of size bytes
    // (when more than the room left): false when memory ran out (the
    // copies then open blocks of their own as usual).
    bool reserve(size_t size);

    // True when p points into one of the store's blocks.
    bool contains(const char* p) const;

    // Frees every block; every text of the store is gone.
    void release();

    size_t block_count() const { return count_; }

private:
    char* copy_in_new_block(const char* s, size_t n);
    // A new block for copies, of at least need bytes.
    bool reserve_for(size_t need);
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
