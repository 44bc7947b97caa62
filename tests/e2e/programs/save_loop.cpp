// A small program over the real database saver and configuration writer,
// driven by tests/e2e/kill_test.cpp:
//
//     save_loop catalog CAT.DIR    loads CAT.DIR, then saves it (.BAK on)
//                                  again and again
//     save_loop config TEST.CNF    writes TEST.CNF again and again (and
//                                  first its two versions as TEST.CNF.A and
//                                  TEST.CNF.B)
//
// Each save flips one value between two states, so the file on disk is
// always one of two complete versions, whichever save a kill interrupts.
// "ready" on standard error says the loop has begun; the screen text goes
// to standard output.
#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/db_saver.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/macros.h"
#include "console/screen.h"
#include "dialogue/catalog_setup.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    krv::edit_macros(0);
    uint16_t method = krv::METHOD_DOS;
    krv::display_setup(&method);
    if (std::strcmp(argv[1], "config") == 0) {
        // The two versions beside it, for the test to compare with; the
        // file itself starts as the first.
        const std::string name = argv[2];
        if (krv::write_config_file((name + ".A").c_str()) != 0) return 1;
        krv::cfg_top_margin = static_cast<uint16_t>(krv::cfg_top_margin ^ 1);
        if (krv::write_config_file((name + ".B").c_str()) != 0) return 1;
        krv::cfg_top_margin = static_cast<uint16_t>(krv::cfg_top_margin ^ 1);
        if (krv::write_config_file(argv[2]) != 0) return 1;
        std::fputs("ready\n", stderr);
        for (;;) {
            krv::cfg_top_margin = static_cast<uint16_t>(krv::cfg_top_margin ^ 1);
            if (krv::write_config_file(argv[2]) != 0) return 1;
        }
    }
    krv::cfg_max_files = 65535;
    krv::cfg_max_subdirs = 100;
    krv::cfg_max_disks = 100;
    const uint16_t realloc = krv::SETUP_REALLOC;
    krv::catalog_setup(&realloc);
    krv::set_file_name(&krv::db_name, argv[2]);
    krv::load_without_prompt = 1;
    const uint16_t zero = 0;
    krv::getkrv(&zero);
    if (krv::n_files == 0) return 1;
    krv::cfg_create_bak = 1;
    std::fputs("ready\n", stderr);
    for (;;) {
        krv::file_table[0].size ^= 1;
        if (krv::save_database_as_named() != krv::SAVE_DONE) return 1;
    }
}
