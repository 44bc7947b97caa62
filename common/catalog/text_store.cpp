// Blocks of the catalog's text store (text_store.h).
#include "catalog/text_store.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace krv {

namespace {

// A large block starts on a page: the file's bytes are copied into it from
// the system's page-aligned cache, and that copy is several times slower
// when the two are a few bytes apart within a page (as a large malloc
// block, 16 bytes into its page, would be). The block is taken from
// malloc a page longer and begins at the first page boundary in it.
constexpr uintptr_t PAGE = 4096;
constexpr size_t PAGE_ALIGNED_FROM = 64 * 1024;

char* page_start(char* raw, size_t size) {
    if (size < PAGE_ALIGNED_FROM) return raw;
    const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
    return raw + ((PAGE - at % PAGE) % PAGE);
}

size_t allocation_size(size_t size) {
    return size < PAGE_ALIGNED_FROM ? (size ? size : 1) : size + PAGE;
}

}  // namespace

unsigned char* TextStore::new_block(size_t size) {
    if (count_ == slots_) {
        size_t slots = slots_ ? slots_ * 2 : 16;
        auto* grown = static_cast<Block*>(realloc(blocks_, slots * sizeof(Block)));
        if (!grown) return nullptr;
        blocks_ = grown;
        slots_ = slots;
    }
    char* raw = static_cast<char*>(malloc(allocation_size(size)));
    if (!raw) return nullptr;
    char* start = page_start(raw, size);
    // Keep the blocks in address order for contains().
    size_t at = count_;
    std::less<const char*> before;
    while (at > 0 && before(start, blocks_[at - 1].start)) {
        blocks_[at] = blocks_[at - 1];
        --at;
    }
    blocks_[at] = {start, size, raw};
    ++count_;
    return reinterpret_cast<unsigned char*>(start);
}

bool TextStore::contains(const char* p) const {
    std::less<const char*> before;
    size_t lo = 0, hi = count_;  // the block holding p, if any, is in [lo, hi)
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        const Block& b = blocks_[mid];
        if (before(p, b.start))
            hi = mid;
        else if (before(p, b.start + b.size))
            return true;
        else
            lo = mid + 1;
    }
    return false;
}

void TextStore::release() {
    for (size_t i = 0; i < count_; ++i) free(blocks_[i].raw);
    free(blocks_);
    blocks_ = nullptr;
    count_ = slots_ = 0;
}

}  // namespace krv
