// Memory service: the free far-heap size of DOS, the memory the host has
// available, at most 2^31 - 1 bytes.
#pragma once
#include <cstdint>

namespace plat {

uint32_t free_memory();

}  // namespace plat
