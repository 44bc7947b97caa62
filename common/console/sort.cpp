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

}  // namespace

void sort_stack_failure(const char* failure) { scr_message(failure, 0); }

void qsort(uint16_t* base, uint16_t n, word_compare cmp) {
    sort_elements(Words{base, cmp}, n, "qsort failure");
}

uint16_t hugesort(void* base, uint16_t n, uint16_t size, element_compare cmp) {
    if (size == 0) return 0;
    sort_elements(Blocks{static_cast<unsigned char*>(base), size, cmp}, n, "hugesort failure");
    return 0;
}

}  // namespace krv
