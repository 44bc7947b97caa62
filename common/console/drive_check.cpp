// The drive check around the critical-error handler. On this system the
// files service reports a mapped drive whose folder is missing or
// unreadable as a critical error (the drive does not answer) and a drive
// letter without a mapping as AX = 0xFFFF (no such drive).
#include "console/drive_check.h"

#include <cstdio>

#include "console/keys.h"
#include "console/screen.h"
#include "platform/files.h"

namespace krv {

constinit DriveCheckState drive_check_state;

void reset_drive_check_state() { drive_check_state = DriveCheckState{}; }

namespace {
constexpr CritHandler& crit_handler = drive_check_state.crit_handler;
}  // namespace

void hook_crit_error() {
    crit_error = 0;
    saved_int24 = crit_handler;
    crit_handler = on_crit_error;
}

void unhook_crit_error() { crit_handler = saved_int24; }

uint16_t on_crit_error() {
    crit_error = 1;
    return 0;  // ignore: the failing call returns
}

uint16_t check_drive(const char* name) {
    plat::disk_reset();
    const int d = (name != nullptr && name[0] != 0 && name[1] == ':') ? (name[0] & 0x1F) - 1
                                                                      : plat::current_drive();
    const char letter = static_cast<char>(d + 'A');
    plat::DiskFree answer{};
    for (;;) {
        hook_crit_error();
        bool failed = false;
        answer = plat::disk_free(d + 1, &failed);
        if (failed && crit_handler != nullptr) crit_handler();
        unhook_crit_error();
        if (!crit_error) break;
        std::snprintf(num_buf, NUM_BUF_SIZE,
                      "Error reading drive %c:, is disk properly inserted?\n", letter);
        scr_message(num_buf, MSG_NO_WAIT);
        scr_puts("Hit Y to retry, N to cancel operation: ");
        if (ask_yes_no(-1) == 0) return 1;
    }
    if (answer.ax == 0xFFFF) {
        std::snprintf(num_buf, NUM_BUF_SIZE, "Invalid drive mode letter %c:", letter);
        scr_message(num_buf, 0);
        return 1;
    }
    plat::disk_reset();
    return 0;
}

}  // namespace krv
