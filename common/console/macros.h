// Keyboard macros: 26 texts of at most 22 characters, one per letter for
// Alt+A to Alt+Z, stored in the configuration file and inserted by the line
// editor; the macro screen edits them.
#pragma once
#include <cstdint>

namespace krv {

constexpr int MACRO_LEN = 22;  // characters; each slot holds MACRO_LEN + 1 bytes
// The macros' program-wide state, one object that reset_macros_state puts
// back to a program's start (26 empty macros); the table keeps its own
// name, a reference into the object.
struct MacrosState {
    char macro_table[26][MACRO_LEN + 1] = {};
};
extern MacrosState macros_state;
void reset_macros_state();
inline constexpr char (&macro_table)[26][MACRO_LEN + 1] = macros_state.macro_table;
extern const char* const macro_key_name;  // "Alt"

// Called by the macro screen when the user asks to save the configuration
// file after changing macros. The configuration code sets it (to a routine
// that runs its save_config); null means nothing is saved. It is the
// layers' wiring, set once before main, not state: no reset touches it.
extern int (*macro_save_hook)();

// 0: empty the 26 macros; 1: the full-screen macro editor; 2: list the
// macros from row 14.
void edit_macros(uint16_t mode);
// The macro listing at the cursor row: letters A-I, J-R, S-Z in three
// columns of nine rows.
void show_macros();

}  // namespace krv
