// Free far-heap size: the memory the host has available (memory.h).
#include "platform/memory.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace plat {

// Takes the kernel's estimate of available memory, falls back to counting free pages when that
// gives nothing, and caps the result to fit the return type.
uint32_t free_memory() {
    constexpr unsigned long long kCap = 0x7FFFFFFFull;  // 2^31 - 1
    unsigned long long bytes = 0;
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f)) {
            unsigned long long kb;
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                bytes = kb * 1024;
                break;
            }
        }
        std::fclose(f);
    }
    // Reached when the file cannot be opened, has no such line or reports 0. sysconf gives -1 for
    // an unknown value, hence the tests before multiplying.
    if (bytes == 0) {
        long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        if (pages > 0 && size > 0)
            bytes = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size);
    }
    return static_cast<uint32_t>(bytes > kCap ? kCap : bytes);
}

}  // namespace plat
