// Drive check and the critical-error handler around it: before a file is
// opened the programs make sure its drive answers, so that an empty drive
// or a missing drive folder gives the retry question of the program.
#pragma once
#include <cstdint>

namespace krv {

using CritHandler = uint16_t (*)();

// The drive check's program-wide state, one object that
// reset_drive_check_state puts back to a program's start; each value keeps
// its own name, a reference into the object.
struct DriveCheckState {
    // Set by the critical-error handler.
    uint16_t crit_error = 0;
    // The critical-error handler in force outside a drive check (none: the
    // layer's default), saved while on_crit_error is installed.
    CritHandler saved_int24 = nullptr;
    // The critical-error handler in force; null is the default one, which
    // leaves the error to the caller of the failing service.
    CritHandler crit_handler = nullptr;
};
extern DriveCheckState drive_check_state;
void reset_drive_check_state();
inline constexpr uint16_t& crit_error = drive_check_state.crit_error;
inline constexpr CritHandler& saved_int24 = drive_check_state.saved_int24;

// Clears crit_error, saves the handler in force and installs on_crit_error.
void hook_crit_error();
// Puts the saved handler back.
void unhook_crit_error();
// The handler: sets crit_error and answers "ignore" (0), so the failing
// call simply returns.
uint16_t on_crit_error();

// 0 when the drive of the file name answers (no drive letter: the current
// drive); 1 when the user gave up at the retry question or the drive does
// not exist ("Invalid drive mode letter X:").
uint16_t check_drive(const char* name);

}  // namespace krv
