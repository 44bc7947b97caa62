// The printer stream with the real back end: KRVPRN as a file or a
// command, CR LF for every LF, failures as open or write errors.
#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
                ("krv-prn-" + std::to_string(std::random_device{}())))
                   .string();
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

// The command's own output never reaches the program's standard output;
// a failure status is reported with the command and its first error line.
TEST_F(Printer, CommandOutputIsKeptFromTheTerminalAndItsFailureExplained) {
    const std::string seen = dir_ + "/stdout.txt";
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int to_file = open(seen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(to_file, 0);
    dup2(to_file, STDOUT_FILENO);
    close(to_file);

    const std::string got = dir_ + "/got.txt";
    const std::string command = "echo request id is office-7; cat > " + got +
                                "; echo 'lp: Error - no such queue' >&2; "
                                "echo 'second line' >&2; exit 3";
    setenv("KRVPRN", ("|" + command).c_str(), 1);
    FILE* p = plat::printer_open();
    ASSERT_NE(p, nullptr);
    std::fputs("page\n", p);
    const int closed = plat::printer_close(p);
    const std::string failure = plat::printer_failure();
    // A command that succeeds leaves no failure behind.
    setenv("KRVPRN", "|cat >/dev/null; echo done", 1);
    FILE* q = plat::printer_open();
    ASSERT_NE(q, nullptr);
    std::fputs("x\n", q);
    const int closed_ok = plat::printer_close(q);

    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_NE(closed, 0);
    EXPECT_EQ(failure,
              "Printer command failed with status 3: " + command + "\nlp: Error - no such queue");
    EXPECT_EQ(read(got), "page\r\n");
    EXPECT_EQ(closed_ok, 0);
    EXPECT_EQ(plat::printer_failure(), "");
    EXPECT_EQ(read(seen), "") << "the commands' output reached standard output";
}

TEST_F(Printer, MessagesNameThePrinter) {
    setenv("KRVPRN", "/dev/usb/lp9", 1);
    EXPECT_EQ(plat::printer_name(), "PRN (/dev/usb/lp9)");
    setenv("KRVPRN", "|lp -d office", 1);
    EXPECT_EQ(plat::printer_name(), "PRN (|lp -d office)");
    // Without KRVPRN: the filtered lp when there is one.
    unsetenv("KRVPRN");
    std::ofstream(dir_ + "/lp") << "#!/bin/sh\ncat >/dev/null\n";
    std::filesystem::permissions(dir_ + "/lp", std::filesystem::perms::owner_all);
    setenv("PATH", dir_.c_str(), 1);
    EXPECT_EQ(plat::printer_name(), "PRN (|lp)");
    setenv("PATH", (dir_ + "/none").c_str(), 1);
    EXPECT_EQ(plat::printer_name(), "PRN (no KRVPRN and no lp command)");
}

TEST_F(Printer, PrinterNames) {
    for (const char* n : {"PRN", "prn", "PRN:", "lpt1", "LPT1:"})
        EXPECT_TRUE(plat::is_printer_name(n)) << n;
    for (const char* n : {"PRN.TXT", "LPT2", "", "C:PRN"})
        EXPECT_FALSE(plat::is_printer_name(n)) << n;
    EXPECT_FALSE(plat::is_printer_name(nullptr));
}

}  // namespace
