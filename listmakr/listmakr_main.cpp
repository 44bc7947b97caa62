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
#include "integrity.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "reports.h"

namespace listmakr {

using namespace krv;

uint16_t system_version = 0;
uint16_t today_year = 0;
uint16_t today_month = 0;
uint16_t today_day = 0;
uint16_t integrity_done = 0;

// The expected checksum, written into the executable by the build step
// (listmakr/stamp). volatile: the value in the file is not the one the
// compiler saw, so it must be read from the program image.
[[gnu::used]] volatile IntegrityStamp integrity_stamp = {LISTMAKR_STAMP_MARKER, 0};

namespace {

constexpr uint32_t LOW_MEMORY_WARNING = 4096;

// Menu actions in the form menu records take: a pointer to the argument.
int do_list_files(const uint16_t* kind) {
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
    edit_macros(*mode);
    return 0;
}
int do_printer_def(const uint16_t* ask) {
    load_printer_def(const_cast<uint16_t*>(ask));
    return 0;
}

[[noreturn]] void finish(int status) {
    display_restore();
    plat::stdout_flush();
    std::exit(status);
}

// The program file as found before DOS 3: name in the current directory,
// else in each directory of PATH. Empty when not found.
std::string find_on_path(const char* name) {
    auto readable = [](const std::string& path) {
        FILE* fp = plat::file_open(path.c_str(), "rb");
        if (fp == nullptr) return false;
        plat::file_close(fp);
        return true;
    };
    if (readable(name)) return name;
    const char* path = std::getenv("PATH");
    while (path != nullptr && *path) {
        const char* end = std::strpbrk(path, ":;");
        std::string dir(path, end ? static_cast<size_t>(end - path) : std::strlen(path));
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (readable(candidate)) return candidate;
        }
        path = end ? end + 1 : nullptr;
    }
    return {};
}

void check_date() {
    const plat::DosDate d = plat::dos_get_date();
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
constinit menu_item main_menu[MAIN_MENU_RECORDS] = {
    menu_title("Listmakr Main Menu", -9, 1, 2, -36, 0, 36, 16),
    menu_label("Output options", -34, 3),
    menu_entry("Multi-column printing", 'M', 0, 1, kind_action, 0, menu_call(do_list_files), menu_word(0), -32, 0, 5, 2, 3, 2, 12),
    menu_entry("List files not Backed up", 'B', 15, 1, kind_action, 0, menu_call(do_list_files), menu_word(1), -32, 0, 6, 2, 4, 3, 13),
    menu_entry("Disk Covers", 'C', 5, 1, kind_action, 0, menu_call(do_list_files), menu_word(2), -32, 0, 7, 3, 5, 4, 14),
    menu_entry("Disk Labels", 'L', 5, 1, kind_action, 0, menu_call(do_print_labels), menu_word(0), -32, 0, 8, 4, 6, 5, 15),
    menu_entry("List Volumes", 'V', 5, 1, kind_action, 0, menu_call(do_vollist), menu_word(0), -32, 0, 9, 5, 7, 6, 16),
    menu_entry("^V quick volume list", KEY_CTRL_V, 0, 2, kind_action, 0, menu_call(do_quick_vollist), menu_word(0), -32, 0, 10, 6, 9, 7, 7),
    menu_label("Other options", -34, 12),
    menu_entry("Display statistics", 'D', 0, 1, kind_action, 0, menu_call(do_statistics), menu_word(0), -32, 0, 14, 7, 10, 9, 18),
    menu_entry("Push to DOS", 'S', 10, 1, kind_action, 0, menu_call(do_shell), menu_word(0), -32, 0, 15, 9, 10, 10, 19),
    menu_label("Configuration options", 2, 3),
    menu_entry("Get database", 'G', 0, 1, kind_action, 0, menu_call(getkrv), menu_word(0), 4, 0, 5, 12, 13, 2, 12),
    menu_entry("^G get database and CNF file", KEY_CTRL_G, 0, 2, kind_action, 0, menu_call(getkrv), menu_word(1), 4, 0, 6, 12, 14, 3, 13),
    menu_entry("Change cOnfiguration info", 'O', 8, 1, kind_submenu, 0, menu_sub(primary_config_menu), nullptr, 4, 0, 7, 13, 15, 4, 14),
    menu_entry("Change Keyboard macros", 'K', 7, 1, kind_action, 0, menu_call(do_edit_macros), menu_word(1), 4, 0, 8, 14, 16, 5, 15),
    menu_entry("Read printer configuration file", 'R', 0, 1, kind_action, 0, menu_call(do_printer_def), menu_word(1), 4, 0, 9, 15, 18, 6, 16),
    menu_label("Program exit options", 2, 12),
    menu_entry("Quit", 'Q', 0, 1, kind_action, 0, menu_call(quit_program), menu_word(0), 4, 0, 14, 16, 19, 9, 18),
    menu_last(menu_entry("^Q quick quit", KEY_CTRL_Q, 0, 2, kind_action, 0, menu_call(quit_program), menu_word(1), 4, 0, 15, 18, 19, 10, 19)),
};
// clang-format on
static_assert(sizeof main_menu / sizeof main_menu[0] == MAIN_MENU_RECORDS);

void apply_parameters(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* p = argv[i];
        if (i >= 3) {
            std::snprintf(num_buf, NUM_BUF_SIZE,
                          "Extra command line parameter(s) starting with %s ignored", p);
            // The catalog set-up clears the screen next: wait for a key so
            // the message is read.
            scr_message(num_buf, MSG_NO_ALARM);
            break;
        }
        if (i == 2) load_without_prompt = 1;
        if (p[0] == '*') continue;
        if (std::strcmp(p, "=") == 0) {
            if (i == 2) {
                char* made = name_with_extension(cfg_name ? cfg_name : "", ".DIR");
                if (made) set_file_name(&db_name, made);
                std::free(made);
            }
            continue;
        }
        char** target = i == 1 ? &cfg_name : &db_name;
        char* made = complete_name(p, *target, "", 0, 0);
        if (made) set_file_name(target, made);
        std::free(made);
    }
}

void main_menu_hook() {
    if (cfg_integrity_check && !integrity_done) integrity_check("LISTMAKR.EXE");
    const uint32_t left = plat::free_memory();
    if (left < LOW_MEMORY_WARNING) {
        std::snprintf(num_buf, NUM_BUF_SIZE, "Warning, only %ld bytes of memory left",
                      static_cast<long>(left));
        scr_message(num_buf, MSG_LAST_ROW | MSG_NO_ALARM | MSG_NO_WAIT);
    }
    break_request = 0;
}

int quit_program(const uint16_t* quick) {
    if (*quick == 0) {
        scr_message("\nReturn to DOS? ", MSG_NO_ALARM | MSG_NO_WAIT);
        if (ask_yes_no(1) != 1) return 0;
    }
    finish(0);
}

int integrity_check(const char* name) {
    integrity_done = 1;
    menu_clear_below();
    scr_message("Performing program integrity check", MSG_NO_ALARM | MSG_NO_WAIT);
    std::string path;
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
    for (size_t i = 0; i < STAMP_MARKER_LEN; ++i) marker[i] = integrity_stamp.marker[i];
    IntegrityScan scan(marker);
    uint8_t block[512];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, fp)) > 0) scan.feed(block, n);
    const bool read_failed = std::ferror(fp) != 0;
    plat::file_close(fp);
    if (!read_failed && scan.checksum() == integrity_stamp.expected) {
        scr_message("Checksum test passed", MSG_NO_ALARM | MSG_NO_WAIT);
        return 0;
    }
    scr_message("Checksum test failed, program file is corrupt\n"
                "A stripped or otherwise rebuilt executable fails it (man listmakr)",
                0);
    return 1;
}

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
    set_startup_names();
    apply_parameters(argc, argv);
    edit_macros(0);
    uint16_t start = SETUP_START;
    catalog_setup(&start);
    unsaved_changes = 0;
    menu_hook = main_menu_hook;
    for (;;) menu_run(main_menu, 1);
}

}  // namespace listmakr
