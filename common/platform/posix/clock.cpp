// DOS date and time from the host's local time (clock.h).
#include "platform/clock.h"

#include <time.h>

#include "platform/video.h"

namespace plat {
namespace {

struct timespec now_local(struct tm* tm) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t t = ts.tv_sec;
    localtime_r(&t, tm);
    return ts;
}

}  // namespace

DosDate dos_get_date() {
    struct tm tm;
    now_local(&tm);
    return DosDate{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
                   static_cast<uint8_t>(tm.tm_mday), static_cast<uint8_t>(tm.tm_wday)};
}

DosTime dos_get_time() {
    struct tm tm;
    struct timespec ts = now_local(&tm);
    return DosTime{static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                   static_cast<uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec),
                   static_cast<uint8_t>(ts.tv_nsec / 10000000)};
}

void sleep_ms(int ms) {
    video_paint();  // a program that waits shows what it drew
    if (ms <= 0) return;
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace plat
