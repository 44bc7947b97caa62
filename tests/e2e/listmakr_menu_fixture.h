// Fixture of the LISTMAKR start-up and main-menu tests: a directory per
// test with a small catalog (written by the catalog tool's own code) and a
// configuration file made from the defaults and the settings a test
// wants, and LISTMAKR started on them in the pty harness.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/config_record.h"
#include "console/screen.h"
#include "pty.h"
#include "stream_fixtures.h"

namespace listmakr_test {

using stream_test::TempDir;

// Two disks, three files.
inline const char* const kCatalog =
    "disk WORK total=1000000 free=5000\n"
    "file README.TXT 100 1990-01-01 12:00:00\n"
    "dir \\SRC\n"
    "file MAIN.C 2000 1990-05-05 10:00:00\n"
    "disk SPARE\n"
    "file NOTES.DOC 300 1991-02-03 08:00:00\n";

inline const char* const kMenuTitle = "Listmakr Main Menu";

// Writes a configuration file from the defaults changed by settings; the
// values of this process are put back afterwards.
inline void write_config(const std::string& path, const std::function<void()>& settings = {}) {
    krv::reset_config_defaults();
    krv::cur_method = krv::METHOD_DOS;
    krv::screen_rows = 25;
    krv::screen_cols = 80;
    krv::screen_height = 25;
    krv::screen_width = 80;
    krv::cfg_max_files = 3000;
    krv::cfg_max_subdirs = 600;
    krv::cfg_max_disks = 300;
    if (settings) settings();
    EXPECT_EQ(krv::write_config_file(path.c_str()), 0) << path;
    krv::reset_config_defaults();
    krv::cur_method = krv::METHOD_DOS;
}

class ListmakrTest : public ::testing::Test {
protected:
    void SetUp() override { stream_test::make_catalog(dir / "CAT.DIR", kCatalog); }

    // Starts LISTMAKR in the test's directory with KRVICNF naming
    // TEST.CNF (written when missing) and KRVIDIR naming CAT.DIR.
    bool start(const std::vector<std::string>& args, std::vector<std::string> env = {},
               const std::string& program = std::string(KRV_BIN_DIR) + "/listmakr") {
        if (!stream_test::exists(dir / "TEST.CNF")) write_config(dir / "TEST.CNF");
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        env.insert(env.begin(), {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR=" + (dir / "CAT.DIR"),
                                 "KRVDISP", "KRVPRINT"});
        return t.start(argv, env, dir.path());
    }
    // Starts with "*" "*" (no prompt) and waits for the main menu.
    bool start_in_menu(std::vector<std::string> env = {}) {
        return start({"*", "*"}, std::move(env)) && t.wait_for(kMenuTitle);
    }

    TempDir dir;
    e2e::Pty t;
};

}  // namespace listmakr_test
