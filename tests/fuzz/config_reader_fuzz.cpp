// Fuzz target: the configuration reader (getconf) on any bytes. It must
// end every read with a result and leave every word that indexes a table
// inside its range.
#include <cstdint>
#include <cstdio>
#include <string>

#include "config/config_file.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/testing.h"
#include "scratch_file.h"

namespace {

const std::string& scratch() {
    static const std::string name = scratch_file_name("krv_config_fuzz", ".cnf");
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        ready = true;
        plat::testing::reset();
        krv::set_file_name(&krv::cfg_name, scratch().c_str());
    }
    uint16_t m = krv::METHOD_DOS;
    krv::display_setup(&m);
    FILE* fp = std::fopen(scratch().c_str(), "wb");
    if (!fp) return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    plat::testing::push_input("    ");
    const uint16_t use_name = 1;
    krv::getconf(&use_name);
    while (plat::testing::input_left() > 0) krv::get_key();
    plat::testing::clear_stdout();
    using namespace krv;
    if (cur_method > METHOD_VGA || cfg_archive_delim > 3 || cfg_category_delim > 3 ||
        cfg_filename_style > 1 || cfg_date_style > 3)
        __builtin_trap();
    for (int i = 0; i < 5; ++i)
        if (colour_table.style[i] > 3 || colour_table.fg[i] > 7 || colour_table.bg[i] > 7)
            __builtin_trap();
    return 0;
}
