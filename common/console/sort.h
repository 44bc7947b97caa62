// The sort routine of the system: an iterative quicksort with an explicit
// stack of 20 ranges, a middle-element pivot, ranges of fewer than seven
// elements left alone and one insertion pass over the whole array at the
// end. qsort sorts arrays of 16-bit words (record numbers); hugesort sorts
// arrays of elements of any size. Neither allocates; ties keep no
// particular order.
#pragma once
#include <cstdint>

namespace krv {

// Comparison of two elements x, y: negative when x sorts before y, 0 when
// equal, positive when after.
using word_compare = int16_t (*)(const uint16_t* x, const uint16_t* y);
using element_compare = int16_t (*)(const void* x, const void* y);

// Sorts n words at base in place.
void qsort(uint16_t* base, uint16_t n, word_compare cmp);

// Sorts n elements of size bytes each at base in place. The result has no
// meaning to callers (0).
uint16_t hugesort(void* base, uint16_t n, uint16_t size, element_compare cmp);

// Depth of the range stack.
inline constexpr int SORT_STACK_DEPTH = 20;

// The algorithm itself, over any elements: a.compare(i, j) compares the
// elements at positions i and j as the cmp of qsort does, a.swap(i, j)
// exchanges them. qsort and hugesort are this over their arrays; a caller
// with elements of its own (a word and the key it sorts by) gets the very
// same order of ties as qsort on the words. failure is the message shown
// when the range stack runs out (the insertion pass still sorts the range).
template <class Access>
void sort_elements(const Access& a, uint16_t n, const char* failure);

// Shows failure (sort_elements).
void sort_stack_failure(const char* failure);

template <class Access>
void sort_elements(const Access& a, uint16_t n, const char* failure) {
    if (n < 2) return;
    uint16_t low[SORT_STACK_DEPTH];
    uint16_t high[SORT_STACK_DEPTH];
    uint16_t depth = 0;
    auto push = [&](uint16_t l, uint16_t r) {
        if (depth >= SORT_STACK_DEPTH) {
            sort_stack_failure(failure);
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

}  // namespace krv
