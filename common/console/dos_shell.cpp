// The DOS shell of the main menu's "Push to DOS".
#include "console/dos_shell.h"

#include <cstdio>
#include <cstring>

#include "console/keys.h"
#include "console/screen.h"
#include "platform/shell.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace krv {

constinit DosShellState dos_shell_state;

void reset_dos_shell_state() { dos_shell_state = DosShellState{}; }

uint16_t shell_to_dos() {
    display_restore();
    scr_set_cursor(1);  // the notice starts where the cleared screen's cursor is
    const char* prompt = cfg_change_prompt ? "EXIT to return>" : nullptr;
    static const char notice[] =
        "\nLoading secondary command processor, type EXIT to return to KORVINAL\n";
    plat::stdout_write(notice, sizeof notice - 1);
    plat::stdout_flush();
    std::fflush(nullptr);  // every output stream, before the child writes
    const char* tried = nullptr;
    const int failed = plat::run_shell(prompt, &tried);
    display_setup(&cur_method);
    plat::video_invalidate();  // the shell wrote over the screen
    if (failed) {
        scr_message("Error executing program or unable to load ",
                    MSG_LAST_ROW | MSG_NO_ALARM | MSG_NO_WAIT);
        scr_message(tried != nullptr ? tried : "", MSG_NO_ALARM | MSG_NO_NEWLINE);
    }
    set_raw_mode(1);
    set_break(1);
    return failed ? 1 : 0;
}

}  // namespace krv
