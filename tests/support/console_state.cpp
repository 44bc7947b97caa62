/*
 * Resets the back end first, then the layers above it, and starts the display last, discarding
 * what that start printed.
 */
#include "support/console_state.h"

#include "config/config_record.h"
#include "console/console_state.h"
#include "console/screen.h"
#include "platform/testing.h"

namespace krv::test {

void reset_console(uint16_t method) {
    plat::testing::reset();

    reset_config_state();
    reset_console_state();

    uint16_t m = method;
    display_setup(&m);
    scr_clear(1);
    plat::testing::clear_stdout();
}

}  // namespace krv::test
