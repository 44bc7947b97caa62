// Mouse service: INT 33h functions 0, 5 and 0Bh over the terminal's SGR
// mouse reports. One cell of pointer motion counts 8 motion units in each
// direction.
#pragma once
#include <cstdint>

namespace plat {

// Function 0: reset and status. 0xFFFF when a mouse is there (SGR mouse
// reporting of every motion turned on, off again when the terminal is handed
// back), 0 when not (standard input not a terminal, or TERM=dumb). The
// counters are fed by the reports the key readers meet in the input;
// mouse_motion waits up to 10 ms for input when there is nothing to report,
// so that a polling loop does not spin.
uint16_t mouse_reset();
// The program stops using the mouse ("Use Mouse" turned off): the
// terminal's mouse reporting is switched off until the next mouse_reset.
void mouse_release();
// Function 5: number of presses of button (0 left, 1 right) since the last
// call for that button.
uint16_t mouse_presses(uint16_t button);
// Function 0Bh: motion counters since the last call (CX, DX).
void mouse_motion(int16_t* dx, int16_t* dy);

}  // namespace plat
