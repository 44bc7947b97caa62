// The console layer's state as a whole (see console_state.h).
#include "console/console_state.h"

#include "console/dates.h"
#include "console/dos_shell.h"
#include "console/drive_check.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/macros.h"
#include "console/menu_engine.h"
#include "console/mouse.h"
#include "console/screen.h"

namespace krv {

// Returns the console layer to its starting state by calling the reset of each part in turn; it
// knows nothing of their contents, so new state in a part belongs in that part's own reset.
void reset_console_state() {
    reset_screen_state();
    reset_listing_state();
    reset_screen_settings();
    reset_keys_state();
    reset_mouse_state();
    reset_line_editor_state();
    reset_dates_state();
    reset_dos_shell_state();
    reset_drive_check_state();
    reset_macros_state();
    reset_menu_engine_state();
}

}  // namespace krv
