// Keyboard input (see keys.h).
#include "console/keys.h"

namespace krv {

uint16_t fkey_remap = 1;
uint16_t kbd_by_bios = 0;
uint16_t swap_pages = 0;
uint16_t alarm_off = 0;
uint16_t break_request = 0;
uint16_t output_paused = 0;
uint16_t break_saved = 0;
uint16_t dev_info_saved = 0;
uint16_t dev_info_valid = 0;
uint8_t pending_keys[20];
uint16_t pending_count = 0;
const char* cancel_key_name = "ESC";

}  // namespace krv
