// Memory service: the free far-heap size of DOS, the memory the host has
// available, at most 2^31 - 1 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

uint32_t free_memory();

// A zero-filled block of size bytes for a large table filled at once (a
// catalog read from its file): on pages of its own, on large pages where
// the system has them, so that filling fresh memory costs little more
// than the copy. Null when the memory cannot be had. Freed with
// large_block_free, given the same size.
void* large_block_alloc(size_t size);
void large_block_free(void* block, size_t size);

}  // namespace plat
