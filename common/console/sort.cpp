// The system's quicksort in its two members. Both follow the same steps:
// ranges of fewer than seven elements are left to one insertion pass over
// the whole array at the end; the larger part of a partition is pushed
// first, so the smaller is taken next and the 20-range stack is enough for
// any 16-bit count.
#include "console/sort.h"

#include <algorithm>
#include <cstddef>

#include "console/screen.h"

namespace krv {

namespace {

// Element access for the word and the byte-block member, so that one
// template holds the algorithm.
struct Words {
    uint16_t* base;
    word_compare cmp;
    int16_t compare(uint16_t i, uint16_t j) const { return cmp(base + i, base + j); }
    void swap(uint16_t i, uint16_t j) const { std::swap(base[i], base[j]); }
};

struct Blocks {
    unsigned char* base;
    uint16_t size;
    element_compare cmp;
    unsigned char* at(uint16_t i) const { return base + static_cast<size_t>(size) * i; }
    int16_t compare(uint16_t i, uint16_t j) const { return cmp(at(i), at(j)); }
    void swap(uint16_t i, uint16_t j) const {
        if (i != j) std::swap_ranges(at(i), at(i) + size, at(j));
    }
};

template <class A>
void sort_ranges(const A& a, uint16_t n, const char* failure) {
    if (n < 2) return;
    uint16_t low[SORT_STACK_DEPTH];
    uint16_t high[SORT_STACK_DEPTH];
    uint16_t depth = 0;
    auto push = [&](uint16_t l, uint16_t r) {
        if (depth >= SORT_STACK_DEPTH) {
            // The range is left to the insertion pass, which still sorts it.
            scr_message(failure, 0);
            return;
        }
        low[depth] = l;
        high[depth] = r;
        ++depth;
    };
    push(0, static_cast<uint16_t>(n - 1));
    while (depth > 0) {
        --depth;
        const uint16_t L = low[depth];
        const uint16_t R = high[depth];
        if (R - L < 6) continue;
        a.swap(L, static_cast<uint16_t>(L + (R - L) / 2));
        uint16_t i = static_cast<uint16_t>(L + 1);
        uint16_t j = R;
        while (i <= j) {
            while (i < j && a.compare(i, L) < 0) ++i;
            while (i <= j && a.compare(L, j) < 0) --j;
            if (i >= j) break;
            a.swap(i, j);
            ++i;
            --j;
        }
        a.swap(L, j);
        const bool left = L + 1 < j;
        const bool right = j + 1 < R;
        if (j - L > R - j) {
            if (left) push(L, static_cast<uint16_t>(j - 1));
            if (right) push(static_cast<uint16_t>(j + 1), R);
        } else {
            if (right) push(static_cast<uint16_t>(j + 1), R);
            if (left) push(L, static_cast<uint16_t>(j - 1));
        }
    }
    for (uint16_t i = 1; i < n; ++i) {
        for (uint16_t j = i; j >= 1 && a.compare(static_cast<uint16_t>(j - 1), j) > 0; --j) {
            a.swap(static_cast<uint16_t>(j - 1), j);
        }
    }
}

}  // namespace

void qsort(uint16_t* base, uint16_t n, word_compare cmp) {
    sort_ranges(Words{base, cmp}, n, "qsort failure");
}

uint16_t hugesort(void* base, uint16_t n, uint16_t size, element_compare cmp) {
    if (size == 0) return 0;
    sort_ranges(Blocks{static_cast<unsigned char*>(base), size, cmp}, n, "hugesort failure");
    return 0;
}

}  // namespace krv
