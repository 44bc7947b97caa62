// LISTMAKR's entry point: start-up in its fixed order, the command-line
// parameters, the main menu with the action of each item, the hook that
// runs while the main menu waits for a key (with the program integrity
// check) and the two ways of quitting.
#pragma once
#include <cstdint>

#include "console/menu_engine.h"

namespace listmakr {

inline constexpr int MAIN_MENU_RECORDS = 20;

// What start-up finds out, with the values before it runs;
// reset_startup_state puts them back.
struct StartupState {
    // DOS major version * 100 + minor version. This platform reports 5.00,
    // so the integrity check reads the running executable.
    uint16_t system_version = 0;
    // The date at start-up: year - 1900, month 1-12, day 1-31.
    uint16_t today_year = 0;
    uint16_t today_month = 0;
    uint16_t today_day = 0;
    // The integrity check has run since the program started.
    uint16_t integrity_done = 0;
};
extern StartupState startup_state;
void reset_startup_state();
inline constexpr uint16_t& system_version = startup_state.system_version;
inline constexpr uint16_t& today_year = startup_state.today_year;
inline constexpr uint16_t& today_month = startup_state.today_month;
inline constexpr uint16_t& today_day = startup_state.today_day;
inline constexpr uint16_t& integrity_done = startup_state.integrity_done;

// The main menu; menu_run keeps the item last chosen in its record 0.
extern krv::menu_item main_menu[MAIN_MENU_RECORDS];

// The whole of LISTMAKR's own program-wide state back to what the program
// starts with: the start-up values, the printer definition, the output
// state, the listing engine, the disk reports and the main menu's
// selection.
void reset_listmakr_state();

// Start-up, then the main menu for ever; the program ends through
// quit_program, the start-up date question or the out-of-memory question
// of the catalog set-up.
int run(int argc, char** argv);

// Applies the command-line parameters to cfg_name and db_name, after the
// start-up names are set: argv[1] the configuration file, argv[2] the
// database file.
void apply_parameters(int argc, char** argv);

// Run by menu_run before every key of the main menu.
void main_menu_hook();

// *quick 0: ask "Return to DOS? " (default Yes); non-zero: leave at once.
// Leaving hands the screen back and ends the program with status 0.
int quit_program(const uint16_t* quick);

// The program integrity check on the program file (name is looked for in
// the current directory and along PATH before DOS 3). Shows its result
// and always returns; 0 when the checksum matched, 1 otherwise.
int integrity_check(const char* name);

}  // namespace listmakr
