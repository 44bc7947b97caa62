// Shell service: runs a command processor for the DOS shell. COMSPEC when
// set, else SHELL, else /bin/sh; the terminal is handed back in its normal
// mode while it runs.
#pragma once

namespace plat {

// prompt: null keeps the user's prompt; otherwise set in PROMPT and PS1 for
// the child. Returns 0 when the command processor ran, 1 when it could not
// be started. *name_out (if given) gets the program that was tried. The
// command processor runs with no arguments; SIGINT is the child's while it
// runs; afterwards every cell is painted again.
int run_shell(const char* prompt, const char** name_out);

}  // namespace plat
