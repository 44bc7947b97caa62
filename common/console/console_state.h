// The console layer's program-wide state as a whole. Each part of the
// layer keeps its state in one object beside the code that uses it, with a
// reset beside the object (screen.h, keys.h, mouse.h, line_editor.h,
// dates.h, dos_shell.h, drive_check.h, macros.h, menu_engine.h);
// reset_console_state runs every one of them.
#pragma once

namespace krv {

// Puts all of the console layer's state back to a program's start: what
// the screen, the keyboard, the mouse, the line editor, the dates, the
// shell, the drive check, the macros and the menu engine hold. The colour
// table and the hooks that the layers above set before main are not
// touched.
void reset_console_state();

}  // namespace krv
