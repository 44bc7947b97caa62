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

}  // namespace krv
