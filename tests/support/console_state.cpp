#include "support/console_state.h"

#include <cstdio>

#include "console/keys.h"
#include "console/macros.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "platform/testing.h"

namespace krv::test {

void reset_console(uint16_t method) {
    plat::testing::reset();

    colour_table = colour_table_defaults;
    use_colour = 0;
    snow_suppress = 0;
    raw_output = 0;
    size_call_on = 0;
    size_call_ax = 0;
    exit_call_ax = 0;
    screen_width = 80;
    screen_height = 25;
    screen_rows = 25;
    screen_cols = 80;
    list_stream = stdout;
    startup_method = METHOD_DOS;
    startup_seg = 0;

    fkey_remap = 1;
    kbd_by_bios = 0;
    swap_pages = 0;
    alarm_off = 0;
    break_request = 0;
    output_paused = 0;
    dev_info_valid = 0;
    dev_info_saved = 0;
    pending_count = 0;

    use_mouse = 0;
    cfg_mouse_sensitivity = 50;
    pointer_ready = 0;
    motion_x = 0;
    motion_y = 0;

    edit_macros(0);

    uint16_t m = method;
    display_setup(&m);
    scr_clear(1);
    plat::testing::clear_stdout();
}

}  // namespace krv::test
