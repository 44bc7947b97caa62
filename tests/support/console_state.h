// Test helper: puts the test back end, the configuration
// (reset_config_state, the colour table with it) and the console layer's
// state (reset_console_state) back to a program's start, then
// starts the display in the given method (0 "DOS" ... 4 "VGA") on a
// cleared screen with the captured standard output emptied.
#pragma once
#include <cstdint>

namespace krv::test {

void reset_console(uint16_t method);

}  // namespace krv::test
