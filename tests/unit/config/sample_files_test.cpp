// The sample files of examples/ stay what the project's own writers make:
// KORVINAL.CNF is the default configuration with the VGA method, colour
// and no seconds (so that a two-column listing's times fit its columns)
// as save_config writes it; KORVINAL.DIR is what krvcat builds from
// korvinal.txt, and korvinal.txt is krvcat's dump of it.
// KRV_UPDATE_EXAMPLES=1 rewrites KORVINAL.CNF (review the diff).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "catdesc.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "platform/testing.h"
#include "support/console_state.h"

namespace krv {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(KRV_SOURCE_DIR) / "examples";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SampleFiles, ConfigurationIsTheDefaultsWithVgaColourAndNoSeconds) {
    test::reset_console(METHOD_DOS);
    plat::testing::set_free_memory(8u << 20);
    reset_config_defaults();
    use_colour = 1;
    cfg_print_seconds = 0;
    uint16_t vga = METHOD_VGA;
    display_setup(&vga);

    fs::path out = fs::temp_directory_path() / ("krvx" + std::to_string(rand()));
    fs::create_directories(out);
    std::string target = std::getenv("KRV_UPDATE_EXAMPLES") ? (kExamples / "KORVINAL.CNF").string()
                                                            : (out / "KORVINAL.CNF").string();
    set_file_name(&cfg_name, "");
    plat::testing::push_input(target + "\r");
    // The prompt upper-cases what is typed; the folders are found as they are.
    ASSERT_EQ(save_config(), 0);
    std::string written = slurp(target);
    fs::remove_all(out);
    EXPECT_EQ(written, slurp(kExamples / "KORVINAL.CNF"));
    EXPECT_EQ(cur_method, METHOD_VGA);
}

TEST(SampleFiles, CatalogAndItsDescriptionAgree) {
    std::string desc = slurp(kExamples / "korvinal.txt");
    std::string bytes = slurp(kExamples / "KORVINAL.DIR");
    krvcat::Catalog cat;
    std::string err;
    ASSERT_TRUE(krvcat::parse_description(desc, &cat, &err)) << err;
    EXPECT_EQ(krvcat::catalog_bytes(cat), bytes);
    ASSERT_TRUE(krvcat::read_catalog_bytes(bytes, &cat, &err)) << err;
    EXPECT_EQ(krvcat::describe(cat), desc);
    EXPECT_EQ(cat.disks.size(), 8u);
    EXPECT_GT(cat.files.size(), 250u);
}

}  // namespace
}  // namespace krv
