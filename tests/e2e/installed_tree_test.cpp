// The programs as `make install` leaves them, used by someone with a fresh
// home directory and nothing but the installed tree: LISTMAKR started on
// the sample configuration and catalog of PREFIX/share/korvinal/ takes the
// installed printer definition it offers and lists to the screen and to
// disk files. The sample files fit the layouts they are made for: the
// two-column listing of the sample configuration keeps every time whole,
// and the sample definition's labels stay inside their own columns. The
// tree is installed stripped, as packages are, and LISTMAKR still passes
// its integrity check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "listmakr_menu_fixture.h"
#include "pty.h"
#include "stream_fixtures.h"

namespace {

namespace fs = std::filesystem;
using stream_test::read_file;
using stream_test::TempDir;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

size_t count(const std::string& text, const std::regex& re) {
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        prefix_ = dir_ / "prefix";
        home_ = dir_ / "home";
        fs::create_directories(home_);
        const std::string install = std::string("'") + KRV_CMAKE_COMMAND + "' --install '" +
                                    KRV_BUILD_DIR + "' --strip --prefix '" + prefix_ + "' >'" +
                                    (dir_ / "install.log") + "' 2>&1";
        ASSERT_EQ(std::system(install.c_str()), 0) << read_file(dir_ / "install.log");
        share_ = prefix_ + "/share/korvinal";
        ASSERT_TRUE(fs::is_regular_file(share_ + "/KRVPRINT.DEF"));
    }

    // The session: a fresh home as the working directory, none of the
    // programs' variables set, the given configuration and the sample
    // catalog.
    bool start(const std::string& configuration) {
        return t_.start({prefix_ + "/bin/listmakr", configuration, share_ + "/KORVINAL.DIR"},
                        {"HOME=" + home_, "KRVICNF", "KRVIDIR", "KRVPRINT", "KRVPRN", "KRVDISP",
                         "KRVCHARSET"},
                        home_) &&
               t_.wait_for("Listmakr Main Menu");
    }

    // A menu item; the first time, the printer definition the prompt
    // offers (the installed one) is taken.
    bool item(const std::string& hot_key, const std::string& then) {
        t_.type(hot_key);
        if (!def_taken_) {
            if (!t_.wait_for("Enter/edit printer configuration file name:")) return false;
            if (!t_.wait_for(fs::canonical(share_ + "/KRVPRINT.DEF").string())) return false;
            t_.type("\r");
            def_taken_ = true;
        }
        return t_.wait_for(then);
    }

    // The destination prompt answered with a disk file in the home
    // directory, headers on.
    bool to_file(const std::string& name) {
        if (!t_.wait_for("Output to Printer, Screen or Disk (P/S/D)? ")) return false;
        t_.type("d");
        if (!t_.wait_for("Enter disk file name:")) return false;
        t_.type(name + "\r");
        if (!t_.wait_for("Do you want headers in disk file? (Y/N)")) return false;
        t_.type("y");
        return true;
    }

    bool written(const std::string& name) {
        if (!t_.wait_for("Listmakr Main Menu")) return false;
        return t_.wait_until([&] { return !read_file(home_ + "/" + name).empty(); }, name);
    }

    TempDir dir_;
    std::string prefix_, home_, share_;
    e2e::Pty t_;
    bool def_taken_ = false;
};

TEST_F(InstalledTree, ListingsToTheScreenAndToADiskFileFromTheSamples) {
    ASSERT_TRUE(start(share_ + "/KORVINAL.CNF"));
    // To the screen: the files of one disk by name; a page is as long as
    // the paper, so the screen keeps its last lines.
    ASSERT_TRUE(item("m", "How many columns for multi-column listing:"));
    t_.type("2\r");
    ASSERT_TRUE(t_.wait_for("Output to Printer, Screen or Disk (P/S/D)? "));
    t_.type("s");
    ASSERT_TRUE(t_.wait_for("Enter/edit list of desired options (none for all files) or ESC:"));
    t_.type("3\r");
    ASSERT_TRUE(t_.wait_for("Enter disk name:"));
    t_.type("BOOT_DISK\r");
    ASSERT_TRUE(t_.wait_for("Enter/edit options separated by commas (none for unsorted) or ESC:"));
    t_.type("1\r");
    ASSERT_TRUE(t_.wait_for("Hit any key to return to menu..."));
    EXPECT_TRUE(t_.wait_for("UTIL47   H    181537   3/12/90  18:18")) << t_.dump();
    t_.type(" ");
    ASSERT_TRUE(t_.wait_for("Listmakr Main Menu"));

    // To a disk file: every file, two columns.
    ASSERT_TRUE(item("m", "How many columns for multi-column listing:"));
    t_.type("2\r");
    ASSERT_TRUE(to_file("LIST.TXT"));
    ASSERT_TRUE(t_.wait_for("Enter/edit list of desired options (none for all files) or ESC:"));
    t_.type("\r");
    ASSERT_TRUE(t_.wait_for("Enter/edit options separated by commas (none for unsorted) or ESC:"));
    t_.type("\r");
    ASSERT_TRUE(written("LIST.TXT"));
    const std::string listing = read_file(home_ + "/LIST.TXT");
    EXPECT_NE(listing.find("KORVINAL.DIR File Listing"), std::string::npos)
        << listing.substr(0, 400);
    // Every date has its whole time beside it ("12:11", never "12:11:4").
    const size_t dates = count(listing, std::regex(R"(\d/[ \d]\d/\d\d  [ \d]\d:)"));
    const size_t times =
        count(listing, std::regex(R"(\d/[ \d]\d/\d\d  [ \d]\d:\d\d(?=[ \r\n]|$))"));
    EXPECT_GT(dates, 250u);
    EXPECT_EQ(times, dates) << listing.substr(0, 2000);
    for (const std::string& line : lines_of(listing)) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(InstalledTree, SampleLabelsStayInsideTheirColumns) {
    ASSERT_TRUE(start(share_ + "/KORVINAL.CNF"));
    ASSERT_TRUE(item("l", "Enter list of desired options, 0 or RETURN for all disks, or ESC:"));
    t_.type("\r");
    ASSERT_TRUE(to_file("LABELS.TXT"));
    ASSERT_TRUE(t_.wait_for("Do you want to print an alignment record?"));
    t_.type("n");
    ASSERT_TRUE(written("LABELS.TXT"));
    // The sample definition: 2 labels of 33 characters 3 apart, rows of 9
    // lines; the catalog's 8 disks are 4 rows.
    const std::string labels = read_file(home_ + "/LABELS.TXT");
    const std::vector<std::string> lines = lines_of(labels);
    ASSERT_EQ(lines.size(), 4u * 9u) << labels;
    size_t second = 0;  // lines with text in the second label
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 33u + 3u + 33u) << line;
        if (line.size() > 33) {
            EXPECT_EQ(line.substr(33, 3), "   ") << "a label ran into the next:\n" << line;
            ++second;
        }
    }
    EXPECT_GT(second, 12u) << labels;
    EXPECT_NE(labels.find("BOOT_DISK    362K, 20K free"), std::string::npos) << labels;
}

TEST_F(InstalledTree, StrippedProgramPassesItsIntegrityCheck) {
    EXPECT_LT(fs::file_size(prefix_ + "/bin/listmakr"),
              fs::file_size(std::string(KRV_BIN_DIR) + "/listmakr"))
        << "installed stripped";
    listmakr_test::write_config(home_ + "/CHECK.CNF", [] { krv::cfg_integrity_check = 1; });
    ASSERT_TRUE(start(home_ + "/CHECK.CNF"));
    EXPECT_TRUE(t_.wait_for("Checksum test passed")) << t_.dump();
    EXPECT_EQ(t_.screen().find("Checksum test failed"), std::string::npos);
}

}  // namespace
