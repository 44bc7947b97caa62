// Mouse (see mouse.h).
#include "console/mouse.h"

namespace krv {

uint16_t use_mouse = 0;
uint16_t cfg_mouse_sensitivity = 50;
uint16_t pointer_ready = 0;
int16_t motion_x = 0;
int16_t motion_y = 0;

}  // namespace krv
