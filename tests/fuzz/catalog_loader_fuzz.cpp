// Fuzz target: the catalog loader (getkrv) on any bytes. After every load
// the catalog is either the empty state or one whose indexes all stay
// inside its tables; the loader must never read past the data.
#include <cstdint>
#include <cstdio>
#include <string>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "console/screen.h"
#include "dialogue/catalog_setup.h"
#include "platform/testing.h"
#include "scratch_file.h"

namespace {

const std::string& scratch() {
    static const std::string name = scratch_file_name("krv_loader_fuzz", ".dir");
    return name;
}

void setup_once() {
    static bool done = false;
    if (done) return;
    done = true;
    plat::testing::reset();
    uint16_t m = krv::METHOD_DOS;
    krv::display_setup(&m);
    // Small tables, so that both "too large" and full loads are reached.
    krv::cfg_max_files = 64;
    krv::cfg_max_subdirs = 16;
    krv::cfg_max_disks = 16;
    const uint16_t op = krv::SETUP_REALLOC;
    krv::catalog_setup(&op);
    krv::set_file_name(&krv::db_name, scratch().c_str());
}

void check_catalog() {
    using namespace krv;
    if (n_disks > cap_disks || n_subdirs > cap_subdirs || n_files > cap_files) __builtin_trap();
    for (uint32_t i = 0; i < n_subdirs; ++i)
        if (!subdir_names[i] || (n_disks > 0 && subdir_disks[i] >= n_disks)) __builtin_trap();
    for (uint32_t i = 0; i < n_files; ++i) {
        const FileEntry& f = file_table[i];
        if (file_disk(f) >= n_disks) __builtin_trap();
        if (is_member(f) ? (f.dir >= i || is_member(file_table[f.dir])) : f.dir >= n_subdirs)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setup_once();
    FILE* fp = std::fopen(scratch().c_str(), "wb");
    if (!fp) return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    plat::testing::push_input("        ");  // answers to any message
    krv::load_without_prompt = 1;
    const uint16_t zero = 0;
    krv::getkrv(&zero);
    while (plat::testing::input_left() > 0) krv::get_key();
    plat::testing::clear_stdout();
    check_catalog();
    return 0;
}
