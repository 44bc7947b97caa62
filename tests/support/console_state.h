// Test helper: puts the test back end and the screen, key, macro and mouse
// state of the console library back to a program's start, then starts the
// display in the given method (0 "DOS" ... 4 "VGA") on a cleared screen
// with the captured standard output emptied.
#pragma once
#include <cstdint>

namespace krv::test {

void reset_console(uint16_t method);

}  // namespace krv::test
