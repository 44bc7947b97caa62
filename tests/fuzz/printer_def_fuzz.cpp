// Fuzz target: the printer definition reader on any bytes. Checked: no
// counted string ever holds more than its 50 bytes, and a definition in
// force always has the geometry labels and covers need.
#include <cstdint>
#include <cstdio>
#include <string>

#include "config/config_record.h"
#include "console/screen.h"
#include "platform/testing.h"
#include "printer_def.h"
#include "scratch_file.h"

namespace {

// The name holds a random tag, so it is built once and kept; a second call must give the same path
// for the write and the read to meet.
const std::string& scratch() {
    static const std::string name = scratch_file_name("krv_printer_def_fuzz", ".def");
    return name;
}

// A non-empty label_id raises the least printable length from 3 to 5. The cover comparison is
// strict: with a margin of 4, a width of 8 fails and 9 passes.
bool geometry_usable() {
    using namespace listmakr;
    const int printable_min = label_id[0] != 0 ? 5 : 3;
    return label_columns >= 1 && label_width >= 1 && label_printable_length >= printable_min &&
           label_length >= label_printable_length && cover_length >= 8 &&
           cover_width > cover_margin + 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        ready = true;
        plat::testing::reset();
        uint16_t m = krv::METHOD_DOS;
        krv::display_setup(&m);
    }
    // The first byte picks the mode and is still written as part of the definition: '!' (0x21)
    // sets the flag, a space (0x20) clears it.
    krv::cfg_strip_high_bit = size > 0 && (data[0] & 1);
    FILE* fp = std::fopen(scratch().c_str(), "wb");
    if (!fp) return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    fp = std::fopen(scratch().c_str(), "r");
    if (!fp) return 0;
    listmakr::read_printer_def(fp);
    std::fclose(fp);
    plat::testing::clear_stdout();
    using namespace listmakr;
    const uint8_t* strings[] = {prn_list_init,      prn_label_init, prn_cover_init, prn_deinit,
                                cover_page_advance, box_side,       box_top,        box_upper_left,
                                box_upper_right,    box_lower_left, box_lower_right};
    // Byte 0 of each string is its count.
    for (const uint8_t* s : strings)
        if (s[0] > CTL_MAX) __builtin_trap();
    // This comes before geometry_usable(), which reads label_id[0].
    if (label_id == nullptr) __builtin_trap();
    if (printer_def_loaded && !geometry_usable()) __builtin_trap();
    return 0;
}
