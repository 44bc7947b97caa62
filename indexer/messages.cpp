// Messages and the progress line on standard error (messages.h).
#include "messages.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace krvindex {

namespace {

using Clock = std::chrono::steady_clock;

bool g_enabled = false;
bool g_drawn = false;
int g_width = 0;       // characters of the line drawn
unsigned g_calls = 0;  // updates since the clock was last read
Clock::time_point g_next;

constexpr auto kInterval = std::chrono::milliseconds(100);

}  // namespace

void say(const char* format, ...) {
    progress_clear();
    std::fputs("krvindex: ", stderr);
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void progress_enable(bool on) {
    g_enabled = on;
    g_next = Clock::now();
}

void progress_update(uint32_t files, uint32_t dirs) {
    // The clock is read once every 64 entries: a walk sees hundreds of
    // thousands of them a second.
    if (!g_enabled || (++g_calls & 63) != 0) return;
    Clock::time_point now = Clock::now();
    if (now < g_next) return;
    g_next = now + kInterval;
    char line[96];
    int n = std::snprintf(line, sizeof line, "\rkrvindex: %lu files, %lu directories",
                          static_cast<unsigned long>(files), static_cast<unsigned long>(dirs));
    std::fputs(line, stderr);
    // A shorter line than the last one is padded over it.
    for (int i = n; i < g_width; ++i) std::fputc(' ', stderr);
    if (n > g_width) g_width = n;
    std::fflush(stderr);
    g_drawn = true;
}

void progress_clear() {
    if (!g_drawn) return;
    std::fputc('\r', stderr);
    for (int i = 1; i < g_width; ++i) std::fputc(' ', stderr);
    std::fputc('\r', stderr);
    std::fflush(stderr);
    g_drawn = false;
}

}  // namespace krvindex
