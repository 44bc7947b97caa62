// Bytes LISTMAKR sends to the terminal for a screen listing of the sample
// catalog (examples/), in VGA against the plain DOS method (method 0),
// both measured in this run: every file in one column, unsorted, from the
// Enter at the sort-key prompt until "Hit any key to return to menu..." is
// on the screen. Method 0 writes each line once and lets the terminal
// scroll; VGA paints the cells that changed, and a scroll of the screen
// goes out as a terminal scroll. Goal: VGA sends at most 2 times the bytes
// of method 0.
//
// Two figures:
//   program      LISTMAKR in a pseudo-terminal of 80x25 with the sample
//                configuration, its method set to each in turn. It paints
//                when it looks at the keyboard, every few milliseconds of
//                output, so a fast machine paints few frames; each figure
//                is the largest of a few rounds.
//   every line   the same report (its prompts included) run in this
//                process on the test back end, which looks at the keyboard
//                and so paints after every line of output: the most a
//                listing can ask of the painter.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "best_time.h"
#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/screen.h"
#include "dialogue/catalog_setup.h"
#include "list_files.h"
#include "platform/testing.h"
#include "pty.h"

namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(KRV_SOURCE_DIR) + "/examples";

// The sample configuration with another screen method, written to path.
void write_sample_config(uint16_t method, const std::string& path) {
    plat::testing::reset();
    static char buffer[krv::NUM_BUF_SIZE];
    krv::num_buf = buffer;
    krv::reset_config_defaults();
    const uint16_t use_name = 1;
    if (krv::set_file_name(&krv::cfg_name, (kExamples + "/KORVINAL.CNF").c_str()) != 0 ||
        krv::getconf(&use_name) != 0)
        std::abort();
    krv::cur_method = method;
    if (krv::write_config_file(path.c_str()) != 0) std::abort();
}

// The bytes of one screen listing, or 0 when the dialogue went wrong.
size_t listing_bytes(const std::string& dir, const std::string& config) {
    e2e::Pty t;
    if (!t.start({std::string(KRV_BIN_DIR) + "/listmakr", "*", "*"},
                 {"KRVICNF=" + config, "KRVIDIR=" + kExamples + "/KORVINAL.DIR",
                  "KRVPRINT=" + kExamples + "/KRVPRINT.DEF"},
                 dir, 25, 80))
        return 0;
    const std::vector<std::pair<const char*, std::string>> dialogue = {
        {"Listmakr Main Menu", "m"},
        {"Enter/edit printer configuration file name:", "\r"},
        {"How many columns for multi-column listing:", "1\r"},
        {"Output to Printer, Screen or Disk (P/S/D)? ", "s"},
        {"Enter/edit list of desired options (none for all files) or ESC:", "\r"},
        {"Enter/edit options separated by commas (none for unsorted) or ESC:", ""},
    };
    for (const auto& [prompt, keys] : dialogue) {
        if (!t.wait_for(prompt)) return 0;
        if (!keys.empty()) t.type(keys);
    }
    t.settle();
    const size_t before = t.output().size();
    t.type("\r");
    if (!t.wait_for("Hit any key to return to menu...")) return 0;
    t.settle();
    const size_t bytes = t.output().size() - before;
    t.type(" ");
    if (!t.wait_for("Listmakr Main Menu")) return 0;
    t.type("\x11");  // Ctrl-Q: leave
    t.wait_exit();
    return bytes;
}

// The report in this process, in the given method: the bytes sent to the
// terminal, written through standard output and painted.
size_t every_line_bytes(uint16_t method) {
    plat::testing::reset();
    static char buffer[krv::NUM_BUF_SIZE];
    krv::num_buf = buffer;
    krv::list_stream = stdout;
    uint16_t not_set = krv::METHOD_NOT_SET;
    krv::display_setup(&not_set);
    if (krv::set_file_name(&krv::cfg_name, (kExamples + "/KORVINAL.CNF").c_str()) != 0 ||
        krv::set_file_name(&krv::db_name, (kExamples + "/KORVINAL.DIR").c_str()) != 0)
        std::abort();
    krv::load_without_prompt = 1;
    const uint16_t start = krv::SETUP_START;
    krv::catalog_setup(&start);
    if (krv::n_files == 0) std::abort();
    krv::display_setup(&method);
    setenv("KRVPRINT", (kExamples + "/KRVPRINT.DEF").c_str(), 1);
    // The printer definition offered, one column, the screen, every file,
    // unsorted, and the key at "Hit any key to return to menu...".
    plat::testing::push_input("\r1\rs\r\r ");
    plat::testing::clear_stdout();
    plat::testing::clear_painted();
    uint16_t kind = listmakr::KIND_LISTING;
    listmakr::list_files(&kind);
    if (plat::testing::input_left() != 0) std::abort();
    return plat::testing::stdout_bytes().size() + plat::testing::painted_bytes().size();
}

}  // namespace

int main() {
    const std::string dir = scratch_name("screen_listing");
    fs::create_directories(dir);
    const std::string dos = dir + "/DOS.CNF", vga = dir + "/VGA.CNF";
    write_sample_config(krv::METHOD_DOS, dos);
    write_sample_config(krv::METHOD_VGA, vga);

    constexpr int kRounds = 3;
    size_t dos_bytes = 0, vga_bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        const size_t d = listing_bytes(dir, dos), v = listing_bytes(dir, vga);
        if (d == 0 || v == 0) {
            std::printf("the screen listing dialogue failed\n");
            fs::remove_all(dir);
            return 1;
        }
        dos_bytes = std::max(dos_bytes, d);
        vga_bytes = std::max(vga_bytes, v);
    }
    fs::remove_all(dir);
    const size_t dos_every = every_line_bytes(krv::METHOD_DOS);
    const size_t vga_every = every_line_bytes(krv::METHOD_VGA);
    auto ratio = [](size_t a, size_t b) { return static_cast<double>(a) / static_cast<double>(b); };
    std::printf(
        "\nLISTMAKR screen listing of the sample catalog (one column, unsorted, 80x25),"
        " bytes sent to the terminal:\n"
        "  program (largest of %d rounds)  VGA %7zu  method 0 %7zu  ratio %.2f (goal <= 2)\n"
        "  painted after every line       VGA %7zu  method 0 %7zu  ratio %.2f (goal <= 2)\n",
        kRounds, vga_bytes, dos_bytes, ratio(vga_bytes, dos_bytes), vga_every, dos_every,
        ratio(vga_every, dos_every));
    return 0;
}
