// Blocks of the catalog's text store (text_store.h).
#include "catalog/text_store.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/memory.h"

namespace krv {

namespace {

// A large block comes from the platform's large blocks: on pages of its
// own (the file's bytes are copied into it from the system's page-aligned
// cache, and that copy is several times slower when the two are a few
// bytes apart within a page, as a large malloc block would be), on large
// pages where the system has them, so that a catalog read into fresh
// memory costs little more than the read.
constexpr size_t LARGE_FROM = 64 * 1024;
// The blocks copy() packs texts into.
constexpr size_t COPY_BLOCK = 64 * 1024;

}  // namespace

unsigned char* TextStore::new_block(size_t size) {
    if (count_ == slots_) {
        size_t slots = slots_ ? slots_ * 2 : 16;
        auto* grown = static_cast<Block*>(realloc(blocks_, slots * sizeof(Block)));
        if (!grown) return nullptr;
        blocks_ = grown;
        slots_ = slots;
    }
    const bool large = size >= LARGE_FROM;
    char* const start =
        static_cast<char*>(large ? plat::large_block_alloc(size) : malloc(size ? size : 1));
    if (!start) return nullptr;
    // Keep the blocks in address order for contains().
    size_t at = count_;
    std::less<const char*> before;
    while (at > 0 && before(start, blocks_[at - 1].start)) {
        blocks_[at] = blocks_[at - 1];
        --at;
    }
    blocks_[at] = {start, size, large};
    ++count_;
    return reinterpret_cast<unsigned char*>(start);
}

bool TextStore::reserve(size_t size) {
    if (size <= copy_left_) return true;
    unsigned char* block = new_block(size);
    if (!block) return false;
    copy_at_ = reinterpret_cast<char*>(block);
    copy_left_ = size;
    return true;
}

bool TextStore::reserve_for(size_t need) { return reserve(need > COPY_BLOCK ? need : COPY_BLOCK); }

char* TextStore::copy_in_new_block(const char* s, size_t n) {
    if (!reserve_for(n + 1)) return nullptr;
    return copy(s, n);
}

bool TextStore::contains(const char* p) const {
    std::less<const char*> before;
    size_t lo = 0, hi = count_;  // the block holding p, if any, is in [lo, hi)
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        const Block& b = blocks_[mid];
        if (before(p, b.start)) hi = mid;
        else if (before(p, b.start + b.size)) return true;
        else lo = mid + 1;
    }
    return false;
}

void TextStore::release() {
    for (size_t i = 0; i < count_; ++i) {
        if (blocks_[i].large) plat::large_block_free(blocks_[i].start, blocks_[i].size);
        else free(blocks_[i].start);
    }
    free(blocks_);
    blocks_ = nullptr;
    count_ = slots_ = 0;
    copy_at_ = nullptr;
    copy_left_ = 0;
}

}  // namespace krv
