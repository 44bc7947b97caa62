// LISTMAKR start-up, main menu and quitting. Everything the menu items do
// lives in the routines they call; this file fixes the start-up order, the
// menu's content and wiring, the main-menu hook and the integrity check.
#include "listmakr_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/dos_shell.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/macros.h"
#include "console/screen.h"
#include "console/startup.h"
#include "dialogue/catalog_setup.h"
#include "dialogue/config_menus.h"
#include "disk_reports.h"
#include "integrity.h"
#include "output.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "printer_def.h"
#include "reports.h"

namespace listmakr {

using namespace krv;

StartupState startup_state;

// Assigning a freshly built value puts every member back to its default initialiser, so a member
// added to StartupState later is covered here without another line.
void reset_startup_state() { startup_state = StartupState{}; }

// The expected checksum, written into the executable by the build step
// (listmakr/stamp). volatile: the value in the file is not the one the
// compiler saw, so it must be read from the program image.
[[gnu::used]] volatile IntegrityStamp integrity_stamp = {LISTMAKR_STAMP_MARKER, 0};

namespace {

// In bytes, compared with plat::free_memory() in main_menu_hook: 4095 bytes left gives the
// warning, 4096 does not.
constexpr uint32_t LOW_MEMORY_WARNING = 4096;

// Menu actions in the form menu records take: a pointer to the argument.
int do_list_files(const uint16_t* kind) {
    // Menu records hand out a pointer to const, while list_files takes a plain pointer, hence the
    // cast. The word pointed to is the record's own argument: 0, 1 or 2, the KIND_ values.
    list_files(const_cast<uint16_t*>(kind));
    return 0;
}
int do_print_labels(const uint16_t*) {
    print_labels();
    return 0;
}
int do_vollist(const uint16_t* quick) {
    vollist(const_cast<uint16_t*>(quick));
    return 0;
}
int do_quick_vollist(const uint16_t*) {
    quick_vollist();
    return 0;
}
int do_statistics(const uint16_t*) {
    show_statistics();
    return 0;
}
int do_shell(const uint16_t*) {
    shell_to_dos();
    return 0;
}
int do_edit_macros(const uint16_t* mode) {
    // Passes the value, not the pointer. The menu record supplies 1, while run calls edit_macros
    // directly with 0 during start-up.
    edit_macros(*mode);
    return 0;
}
int do_printer_def(const uint16_t* ask) {
    load_printer_def(const_cast<uint16_t*>(ask));
    return 0;
}

// Common way out for quitting, a refused date and a failed start. The display is restored before
// the flush and the exit, and since the function never returns, callers need no return statement
// after it.
[[noreturn]] void finish(int status) {
    display_restore();
    plat::stdout_flush();
    std::exit(status);
}

// The program file as found before DOS 3: name in the current directory,
// else in each directory of PATH. Empty when not found.
std::string find_on_path(const char* name) {
    // Readable means that the file can be opened for reading; it is closed again at once, and the
    // caller opens it anew.
    auto readable = [](const std::string& path) {
        FILE* fp = plat::file_open(path.c_str(), "rb");
        if (fp == nullptr) return false;
        plat::file_close(fp);
        return true;
    };
    if (readable(name)) return name;
    const char* path = std::getenv("PATH");
    while (path != nullptr && *path) {
        // Both ':' and ';' separate directories. "/a;/b" is tried as "/a" and then "/b"; the last
        // element has no separator, so its length comes from strlen and path becomes null, which
        // ends the loop.
        const char* end = std::strpbrk(path, ":;");
        std::string dir(path, end ? static_cast<size_t>(end - path) : std::strlen(path));
        // An empty element, as between the colons of "/a::/b", is skipped; joining it would give
        // "/" + name and look in the root directory.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (readable(candidate)) return candidate;
        }
        path = end ? end + 1 : nullptr;
    }
    return {};
}

// Sets the today_ words from the system clock and asks whether to go on when the year looks unset.
// It needs the screen ready, since it may prompt, and it can end the program.
void check_date() {
    const plat::DosDate d = plat::dos_get_date();
    // Years count from 1900 and are not reduced modulo 100: 1980 gives 80 and brings up the
    // warning, 1990 gives 90 and passes, 2024 gives 124 and passes.
    today_year = static_cast<uint16_t>(d.year - 1900);
    today_month = d.month;
    today_day = d.day;
    if (today_year >= 90) return;
    scr_puts(
        "You have not initialized the date properly.  The incorrect\n"
        "date will be printed in the title if you print the database.\n\n\n"
        "Do you want to continue (Y/N)? ");
    scr_beep();
    if (ask_yes_no(0) == 0) finish(0);
}

}  // namespace

// One line per menu record, as the record is laid out.
// clang-format off
// The records of main_menu, by name.
enum : uint8_t {
    // These values are indexes into main_menu and are used as its up, down, left and right links,
    // so the order here must match the order of the records. A record added or moved there has to
    // be added or moved here too.
    MAIN_TITLE,
    MAIN_HEADING,
    MAIN_MULTI_COLUMN_PRINTING,
    MAIN_LIST_FILES_NOT,
    MAIN_DISK_COVERS,
    MAIN_DISK_LABELS,
    MAIN_LIST_VOLUMES,
    MAIN_V_QUICK_VOLUME,
    MAIN_HEADING_2,
    MAIN_DISPLAY_STATISTICS,
    MAIN_PUSH_DOS,
    MAIN_HEADING_3,
    MAIN_GET_DATABASE,
    MAIN_G_GET_DATABASE,
    MAIN_CHANGE_CONFIGURATION_INFO,
    MAIN_CHANGE_KEYBOARD_MACROS,
    MAIN_READ_PRINTER_CONFIGURATION,
    MAIN_HEADING_4,
    MAIN_QUIT,
    MAIN_Q_QUICK_QUIT,
};
// Catches a differing count only; two records swapped in one of the lists would still compile and
// send the cursor keys to the wrong items.
static_assert(MAIN_Q_QUICK_QUIT + 1 == MAIN_MENU_RECORDS);
// The item the main menu opens on.
constexpr uint8_t MAIN_OPENING_RECORD = MAIN_MULTI_COLUMN_PRINTING;
// Items stand in two columns, at col -32 and col 4, and left and right link items of the same row:
// "List Volumes" and "Read printer configuration file" share row 9. An item with no partner, such
// as "^V quick volume list" on row 10, links to itself. The up and down links step over the label
// records. hl_start is the offset of the highlighted letter in the label, 15 for the B of "List
// files not Backed up". The table is not const because reset_listmakr_state writes to its title
// record.
constinit menu_item main_menu[MAIN_MENU_RECORDS] = {
    menu_title("Listmakr Main Menu", -9, 1, MAIN_OPENING_RECORD, -36, 0, 36, 16),
    menu_label("Output options", -34, 3),
    menu_row({.label = "Multi-column printing", .hot_key = 'M', .kind = kind_action, .target = menu_call(do_list_files), .arg = menu_word(0), .col = -32, .row = 5, .up = MAIN_MULTI_COLUMN_PRINTING, .down = MAIN_LIST_FILES_NOT, .left = MAIN_MULTI_COLUMN_PRINTING, .right = MAIN_GET_DATABASE}),
    menu_row({.label = "List files not Backed up", .hot_key = 'B', .hl_start = 15, .kind = kind_action, .target = menu_call(do_list_files), .arg = menu_word(1), .col = -32, .row = 6, .up = MAIN_MULTI_COLUMN_PRINTING, .down = MAIN_DISK_COVERS, .left = MAIN_LIST_FILES_NOT, .right = MAIN_G_GET_DATABASE}),
    menu_row({.label = "Disk Covers", .hot_key = 'C', .hl_start = 5, .kind = kind_action, .target = menu_call(do_list_files), .arg = menu_word(2), .col = -32, .row = 7, .up = MAIN_LIST_FILES_NOT, .down = MAIN_DISK_LABELS, .left = MAIN_DISK_COVERS, .right = MAIN_CHANGE_CONFIGURATION_INFO}),
    menu_row({.label = "Disk Labels", .hot_key = 'L', .hl_start = 5, .kind = kind_action, .target = menu_call(do_print_labels), .arg = menu_word(0), .col = -32, .row = 8, .up = MAIN_DISK_COVERS, .down = MAIN_LIST_VOLUMES, .left = MAIN_DISK_LABELS, .right = MAIN_CHANGE_KEYBOARD_MACROS}),
    menu_row({.label = "List Volumes", .hot_key = 'V', .hl_start = 5, .kind = kind_action, .target = menu_call(do_vollist), .arg = menu_word(0), .col = -32, .row = 9, .up = MAIN_DISK_LABELS, .down = MAIN_V_QUICK_VOLUME, .left = MAIN_LIST_VOLUMES, .right = MAIN_READ_PRINTER_CONFIGURATION}),
    menu_row({.label = "^V quick volume list", .hot_key = KEY_CTRL_V, .hl_len = 2, .kind = kind_action, .target = menu_call(do_quick_vollist), .arg = menu_word(0), .col = -32, .row = 10, .up = MAIN_LIST_VOLUMES, .down = MAIN_DISPLAY_STATISTICS, .left = MAIN_V_QUICK_VOLUME, .right = MAIN_V_QUICK_VOLUME}),
    menu_label("Other options", -34, 12),
    menu_row({.label = "Display statistics", .hot_key = 'D', .kind = kind_action, .target = menu_call(do_statistics), .arg = menu_word(0), .col = -32, .row = 14, .up = MAIN_V_QUICK_VOLUME, .down = MAIN_PUSH_DOS, .left = MAIN_DISPLAY_STATISTICS, .right = MAIN_QUIT}),
    menu_row({.label = "Push to DOS", .hot_key = 'S', .hl_start = 10, .kind = kind_action, .target = menu_call(do_shell), .arg = menu_word(0), .col = -32, .row = 15, .up = MAIN_DISPLAY_STATISTICS, .down = MAIN_PUSH_DOS, .left = MAIN_PUSH_DOS, .right = MAIN_Q_QUICK_QUIT}),
    menu_label("Configuration options", 2, 3),
    menu_row({.label = "Get database", .hot_key = 'G', .kind = kind_action, .target = menu_call(getkrv), .arg = menu_word(0), .col = 4, .row = 5, .up = MAIN_GET_DATABASE, .down = MAIN_G_GET_DATABASE, .left = MAIN_MULTI_COLUMN_PRINTING, .right = MAIN_GET_DATABASE}),
    menu_row({.label = "^G get database and CNF file", .hot_key = KEY_CTRL_G, .hl_len = 2, .kind = kind_action, .target = menu_call(getkrv), .arg = menu_word(1), .col = 4, .row = 6, .up = MAIN_GET_DATABASE, .down = MAIN_CHANGE_CONFIGURATION_INFO, .left = MAIN_LIST_FILES_NOT, .right = MAIN_G_GET_DATABASE}),
    menu_row({.label = "Change cOnfiguration info", .hot_key = 'O', .hl_start = 8, .kind = kind_submenu, .target = menu_sub(primary_config_menu), .col = 4, .row = 7, .up = MAIN_G_GET_DATABASE, .down = MAIN_CHANGE_KEYBOARD_MACROS, .left = MAIN_DISK_COVERS, .right = MAIN_CHANGE_CONFIGURATION_INFO}),
    menu_row({.label = "Change Keyboard macros", .hot_key = 'K', .hl_start = 7, .kind = kind_action, .target = menu_call(do_edit_macros), .arg = menu_word(1), .col = 4, .row = 8, .up = MAIN_CHANGE_CONFIGURATION_INFO, .down = MAIN_READ_PRINTER_CONFIGURATION, .left = MAIN_DISK_LABELS, .right = MAIN_CHANGE_KEYBOARD_MACROS}),
    menu_row({.label = "Read printer configuration file", .hot_key = 'R', .kind = kind_action, .target = menu_call(do_printer_def), .arg = menu_word(1), .col = 4, .row = 9, .up = MAIN_CHANGE_KEYBOARD_MACROS, .down = MAIN_QUIT, .left = MAIN_LIST_VOLUMES, .right = MAIN_READ_PRINTER_CONFIGURATION}),
    menu_label("Program exit options", 2, 12),
    menu_row({.label = "Quit", .hot_key = 'Q', .kind = kind_action, .target = menu_call(quit_program), .arg = menu_word(0), .col = 4, .row = 14, .up = MAIN_READ_PRINTER_CONFIGURATION, .down = MAIN_Q_QUICK_QUIT, .left = MAIN_DISPLAY_STATISTICS, .right = MAIN_QUIT}),
    menu_last(menu_row({.label = "^Q quick quit", .hot_key = KEY_CTRL_Q, .hl_len = 2, .kind = kind_action, .target = menu_call(quit_program), .arg = menu_word(1), .col = 4, .row = 15, .up = MAIN_QUIT, .down = MAIN_Q_QUICK_QUIT, .left = MAIN_PUSH_DOS, .right = MAIN_Q_QUICK_QUIT})),
};
// clang-format on
static_assert(sizeof main_menu / sizeof main_menu[0] == MAIN_MENU_RECORDS);

// Restores the modules' states and puts the title record's current item back to the one the menu
// was built with, so the menu opens there again.
void reset_listmakr_state() {
    reset_startup_state();
    reset_printer_definition();
    reset_output_state();
    reset_listing_engine_state();
    reset_disk_reports_state();
    main_menu[0].current = MAIN_OPENING_RECORD;
}

// The first parameter names the configuration file, the second the database. One beginning with
// '*' leaves the name in force, so the second can be given without the first. The default names
// must already be set when this runs.
void apply_parameters(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* p = argv[i];
        if (i >= 3) {
            // Only the first surplus parameter is named; the break drops the rest unseen.
            std::snprintf(num_buf, NUM_BUF_SIZE,
                          "Extra command line parameter(s) starting with %s ignored", p);
            // The catalog set-up clears the screen next: wait for a key so
            // the message is read.
            scr_message(num_buf, MSG_NO_ALARM);
            break;
        }
        // Set before the '*' and '=' tests, so the mere presence of a second parameter is enough,
        // even when it leaves the database name alone.
        if (i == 2) load_without_prompt = 1;
        if (p[0] == '*') continue;
        if (std::strcmp(p, "=") == 0) {
            // '=' derives the database name from the configuration name. The first parameter has
            // been handled by then, so a name given there is the one used. As the first parameter
            // '=' changes nothing.
            if (i == 2) {
                char* made = name_with_extension(cfg_name ? cfg_name : "", ".DIR");
                if (made) set_file_name(&db_name, made);
                std::free(made);
            }
            continue;
        }
        char** target = i == 1 ? &cfg_name : &db_name;
        char* made = complete_name(p, *target, "", 0, 0);
        // A null result leaves the earlier name standing, and freeing null does nothing.
        if (made) set_file_name(target, made);
        std::free(made);
    }
}

// Installed by run as menu_hook.
void main_menu_hook() {
    // integrity_check sets integrity_done itself, so the check runs once here whatever its
    // outcome. Its result is ignored: a failed check is reported but does not stop the program.
    if (cfg_integrity_check && !integrity_done) integrity_check("LISTMAKR.EXE");
    const uint32_t left = plat::free_memory();
    if (left < LOW_MEMORY_WARNING) {
        std::snprintf(num_buf, NUM_BUF_SIZE, "Warning, only %ld bytes of memory left",
                      static_cast<long>(left));
        scr_message(num_buf, MSG_LAST_ROW | MSG_NO_ALARM | MSG_NO_WAIT);
    }
    // Drops a break request still pending, so that it does not carry over into the next menu
    // action.
    break_request = 0;
}

// Menu action for both exits: the word is 0 for "Quit", which asks first, and 1 for "^Q quick
// quit", which does not. It returns, with 0, only when the user declines.
int quit_program(const uint16_t* quick) {
    if (*quick == 0) {
        scr_message("\nReturn to DOS? ", MSG_NO_ALARM | MSG_NO_WAIT);
        if (ask_yes_no(1) != 1) return 0;
    }
    finish(0);
}

// Returns 0 when the checksum matches and 1 otherwise, including when the program file can't be
// found, opened or read to its end.
int integrity_check(const char* name) {
    // Set before any work, so that an early return also counts as done and the message does not
    // come back each time the hook runs.
    integrity_done = 1;
    menu_clear_below();
    scr_message("Performing program integrity check", MSG_NO_ALARM | MSG_NO_WAIT);
    std::string path;
    // The version is held as major times 100, so 300 is DOS 3.00. From there on the system
    // supplies the program's own path; name serves only the search below that.
    if (system_version >= 300) {
        path = plat::program_path();
    } else {
        path = find_on_path(name);
        if (path.empty()) {
            std::snprintf(num_buf, NUM_BUF_SIZE, "Can't find %s to perform checksum", name);
            scr_message(num_buf, 0);
            return 1;
        }
    }
    FILE* fp = plat::file_open(path.c_str(), "rb");
    if (fp == nullptr) {
        scr_message("Unable to open EXE file to perform checksum", 0);
        return 1;
    }
    char marker[STAMP_MARKER_LEN];
    // Copied byte by byte because the stamp is volatile: memcpy takes no volatile source, and each
    // byte has to be read from the program image.
    for (size_t i = 0; i < STAMP_MARKER_LEN; ++i) marker[i] = integrity_stamp.marker[i];
    IntegrityScan scan(marker);
    uint8_t block[512];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, fp)) > 0) scan.feed(block, n);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart; it
    // must be asked before the file is closed. A read error fails the test even if the partial sum
    // happened to match.
    const bool read_failed = std::ferror(fp) != 0;
    plat::file_close(fp);
    if (!read_failed && scan.checksum() == integrity_stamp.expected) {
        scr_message("Checksum test passed", MSG_NO_ALARM | MSG_NO_WAIT);
        return 0;
    }
    scr_message(
        "Checksum test failed, program file is corrupt\n"
        "A stripped or otherwise rebuilt executable fails it (man listmakr)",
        0);
    return 1;
}

// Starts everything in a fixed order and then stays in the main menu; the program is left through
// finish.
int run(int argc, char** argv) {
    handle_info_option(argc, argv, program_id::listmakr);
    plat::terminal_init();
    system_version = 500;
    n_files = 0;
    n_disks = 0;
    unsaved_changes = 0;
    set_break(0);
    uint16_t not_set = METHOD_NOT_SET;
    display_setup(&not_set);
    num_buf = static_cast<char*>(std::malloc(NUM_BUF_SIZE));
    if (num_buf == nullptr) {
        // Static storage keeps num_buf pointing at a usable buffer while the message is shown and
        // finish runs.
        static char fallback[NUM_BUF_SIZE];
        num_buf = fallback;
        scr_message("Not enough memory to run program", 0);
        finish(1);
    }
    list_stream = stdout;
    show_banner(program_id::listmakr);
    startup_pause();
    check_date();
    plat::set_ctrl_break_handler(on_ctrl_break);
    // The defaults go in first: apply_parameters overrides them and hands the current name to
    // complete_name.
    set_startup_names();
    apply_parameters(argc, argv);
    edit_macros(0);
    uint16_t start = SETUP_START;
    catalog_setup(&start);
    // Cleared again so that nothing done while setting up the catalog counts as a change by the
    // user.
    unsaved_changes = 0;
    // Installed only after the set-up, so the integrity check and the memory warning wait for the
    // menu.
    menu_hook = main_menu_hook;
    for (;;) menu_run(main_menu, 1);
}

}  // namespace listmakr
