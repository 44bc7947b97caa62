// Clock service: DOS date (function 2Ah) and time (function 2Ch), the
// host's local time.
#pragma once
#include <cstdint>

namespace plat {

struct DosDate {
    uint16_t year;    // e.g. 2026
    uint8_t month;    // 1-12
    uint8_t day;      // 1-31
    uint8_t weekday;  // 0 Sunday
};
struct DosTime {
    uint8_t hour, minute, second, hundredths;
};

DosDate dos_get_date();
DosTime dos_get_time();
// Sleep a short while (used by loops that wait for the clock to change).
// Paints the video buffer first, so a program that waits shows its screen.
// The test back end sleeps by moving its clock.
void sleep_ms(int ms);

}  // namespace plat
