// The DOS shell: hands the screen back, runs the command processor until
// the user types EXIT, and sets the screen up again.
#pragma once
#include <cstdint>

namespace krv {

// The shell's setting, one object that reset_dos_shell_state puts back to
// a program's start; the value keeps its own name, a reference into it.
struct DosShellState {
    // "Change Prompt in DOS shell", a console setting of the configuration
    // record: 1 (the default) gives the shell the prompt "EXIT to return>".
    uint16_t cfg_change_prompt = 1;
};
extern DosShellState dos_shell_state;
void reset_dos_shell_state();
inline constexpr uint16_t& cfg_change_prompt = dos_shell_state.cfg_change_prompt;

// Runs COMSPEC (else SHELL, else /bin/sh) with the program's environment;
// with "Change Prompt in DOS shell" on, its prompt says "EXIT to return>".
// Returns 0 when the command processor ran, 1 when it could not be started
// (the failure message has been shown).
uint16_t shell_to_dos();

}  // namespace krv
