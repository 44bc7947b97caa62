// Large blocks (memory.h): mapped on their own, aligned to 2 MB, and the
// whole 2 MB parts of them offered to the kernel for transparent huge
// pages. A fresh 4 KB page costs a fault and the zeroing of the page when
// first written, which for a catalog read into fresh memory takes longer
// than the read itself; a huge page costs one fault for 512 of them. The
// tail beyond the last whole 2 MB is on a huge page too when that holds at
// most 256 KB more than the block needs, else on small pages, so that a
// block never holds much more memory than its size.
#include <sys/mman.h>

#include <cstdint>

#include "platform/memory.h"

namespace plat {

namespace {

constexpr size_t HUGE_PAGE = 2 * 1024 * 1024;
constexpr size_t PAGE = 4096;
constexpr size_t MOST_UNUSED = 256 * 1024;

size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void* large_block_alloc(size_t size) {
    if (size == 0) return nullptr;
    size_t length = round_up(size, PAGE);
    const bool huge = length >= HUGE_PAGE;
    if (huge && round_up(length, HUGE_PAGE) - length <= MOST_UNUSED)
        length = round_up(length, HUGE_PAGE);
    // Mapped with room to spare, so that the block can begin on a 2 MB
    // boundary; the spare pages are given back at once.
    const size_t mapped = huge ? length + HUGE_PAGE : length;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* const base = static_cast<unsigned char*>(p);
    if (!huge) return base;
    const uintptr_t at = reinterpret_cast<uintptr_t>(base);
    unsigned char* const start = base + (round_up(at, HUGE_PAGE) - at);
    if (start > base) munmap(base, static_cast<size_t>(start - base));
    unsigned char* const end = start + length;
    if (base + mapped > end) munmap(end, static_cast<size_t>(base + mapped - end));
    madvise(start, length / HUGE_PAGE * HUGE_PAGE, MADV_HUGEPAGE);
    return start;
}

void large_block_free(void* block, size_t size) {
    // As large_block_alloc made it: the length it mapped.
    size_t length = round_up(size, PAGE);
    if (length >= HUGE_PAGE && round_up(length, HUGE_PAGE) - length <= MOST_UNUSED)
        length = round_up(length, HUGE_PAGE);
    if (block) munmap(block, length);
}

}  // namespace plat
