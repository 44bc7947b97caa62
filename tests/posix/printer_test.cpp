// The printer stream with the real back end: KRVPRN as a file or a
// command, CR LF for every LF, failures as open or write errors.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

class Printer : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() /
                ("krv-prn-" + std::to_string(std::random_device{}()))).string();
        std::filesystem::create_directories(dir_);
        const char* path = std::getenv("PATH");
        saved_path_ = path ? path : "";
    }
    void TearDown() override {
        unsetenv("KRVPRN");
        setenv("PATH", saved_path_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir_, saved_path_;
};

TEST_F(Printer, FileGetsCrLfLines) {
    std::string out = dir_ + "/prn.txt";
    setenv("KRVPRN", out.c_str(), 1);
    FILE* p = plat::printer_open();
    ASSERT_NE(p, nullptr);
    std::fputs("line one\nline two\n\x1b(s3B\f", p);
    EXPECT_EQ(plat::printer_close(p), 0);
    EXPECT_EQ(read(out), "line one\r\nline two\r\n\x1b(s3B\f");
}

TEST_F(Printer, PipeIntoACommand) {
    std::string out = dir_ + "/piped.txt";
    setenv("KRVPRN", ("|cat > " + out).c_str(), 1);
    FILE* p = plat::printer_open();
    ASSERT_NE(p, nullptr);
    std::fputs("a\nb\n", p);
    EXPECT_EQ(plat::printer_close(p), 0);
    EXPECT_EQ(read(out), "a\r\nb\r\n");
}

TEST_F(Printer, FailuresAreOpenAndWriteErrors) {
    setenv("KRVPRN", (dir_ + "/no/such/dir/prn").c_str(), 1);
    EXPECT_EQ(plat::printer_open(), nullptr);
    // A command that fails: the close reports it.
    setenv("KRVPRN", "|exit 3", 1);
    FILE* p = plat::printer_open();
    ASSERT_NE(p, nullptr);
    std::string big(1 << 16, 'x');
    std::fputs(big.c_str(), p);  // into a pipe nobody reads: an error, not SIGPIPE
    EXPECT_NE(plat::printer_close(p), 0);
    // No KRVPRN and no lp command: no printer.
    unsetenv("KRVPRN");
    setenv("PATH", dir_.c_str(), 1);
    EXPECT_EQ(plat::printer_open(), nullptr);
}

TEST_F(Printer, PrinterNames) {
    for (const char* n : {"PRN", "prn", "PRN:", "lpt1", "LPT1:"}) EXPECT_TRUE(plat::is_printer_name(n)) << n;
    for (const char* n : {"PRN.TXT", "LPT2", "", "C:PRN"}) EXPECT_FALSE(plat::is_printer_name(n)) << n;
    EXPECT_FALSE(plat::is_printer_name(nullptr));
}

}  // namespace
