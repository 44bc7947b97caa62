// The nine configuration menus: the "Primary Configuration Menu" and the
// eight menus below it, as static menu_item tables run by the menu engine.
// Apart from the routines some items call (the macro editor, the list
// editor, the configuration file reader and writer, the catalog sizing,
// the colour editor and the display set-up) they need no code: the engine
// edits each setting through the record's pointer.
//
// Every record 0 starts with `current` on the menu's return item, its
// last record; the engine keeps it, so a menu reopens where it was left.
// That place is the menus' only state: reset_config_menus puts every menu
// back on its return item, as a program starts.
#pragma once
#include "console/menu_engine.h"

namespace krv {

inline constexpr int PRIMARY_MENU_RECORDS = 13;
inline constexpr int PRINTER_MENU_RECORDS = 9;
inline constexpr int SIZE_MENU_RECORDS = 6;
inline constexpr int INDEXING_MENU_RECORDS = 21;
inline constexpr int SCREEN_MENU_RECORDS = 15;
inline constexpr int VIDEO_MENU_RECORDS = 11;
inline constexpr int DEFAULTS_MENU_RECORDS = 4;
inline constexpr int FIELDS_MENU_RECORDS = 13;
inline constexpr int FORMAT_MENU_RECORDS = 15;

extern menu_item primary_config_menu[PRIMARY_MENU_RECORDS];    // "Primary Configuration Menu"
extern menu_item printer_config_menu[PRINTER_MENU_RECORDS];    // "Printer configuration menu"
extern menu_item size_limits_menu[SIZE_MENU_RECORDS];          // "Database size limits"
extern menu_item indexing_config_menu[INDEXING_MENU_RECORDS];  // "Indexing configuration menu"
extern menu_item
    screen_config_menu[SCREEN_MENU_RECORDS];  // "Screen, keyboard and miscellaneous configuration"
extern menu_item video_config_menu[VIDEO_MENU_RECORDS];  // "Video board configuration"
extern menu_item
    defaults_config_menu[DEFAULTS_MENU_RECORDS];  // "Default Sorting and Selection Options"
extern menu_item fields_config_menu[FIELDS_MENU_RECORDS];  // "Output fields configuration menu"
extern menu_item format_config_menu[FORMAT_MENU_RECORDS];  // "Output format configuration menu"

void reset_config_menus();

// The shared choice tables, each ended by an empty text.
extern const char* const method_choices[6];          // DOS MDA CGA EGA VGA
extern const char* const archive_choices[4];         // NO YES "Only comments"
extern const char* const filename_style_choices[3];  // "FN  EXT" "FN.EXT"
extern const char* const date_style_choices[5];      // mm/dd/yy dd/mm/yy yy/mm/dd 01-Jan-87
extern const char* const delimiter_choices[5];       // none (...) <...> [...]

}  // namespace krv
