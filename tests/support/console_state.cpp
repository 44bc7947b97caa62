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
    reset_screen_settings();
    screen_rows = 25;
    screen_cols = 80;
    list_stream = stdout;
    startup_method = METHOD_DOS;
    startup_seg = 0;

    reset_keys_state();
    reset_mouse_state();

    edit_macros(0);

    uint16_t m = method;
    display_setup(&m);
    scr_clear(1);
    plat::testing::clear_stdout();
}

}  // namespace krv::test
