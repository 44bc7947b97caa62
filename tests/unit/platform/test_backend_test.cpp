// The test back end's own controls: the write budget of files opened with
// file_open, the clock and sleep_ms, free memory, the shell, screen text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "platform/testing.h"

namespace {

namespace t = plat::testing;

class TestBackend : public ::testing::Test {
protected:
    void SetUp() override {
        t::reset();
        dir_ = (std::filesystem::temp_directory_path() /
                ("krv-backend-" + std::to_string(std::random_device{}())))
                   .string();
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(TestBackend, WriteBudgetFailsWritesLikeAFullDisk) {
    t::set_write_budget(10);
    std::string a = dir_ + "/a.txt", b = dir_ + "/b.txt";
    FILE* fa = plat::file_open(a.c_str(), "wb");
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(std::fwrite("123456", 1, 6, fa), 6u);
    EXPECT_EQ(plat::file_close(fa), 0);
    // The budget is shared: 4 bytes are left for the next file.
    FILE* fb = plat::file_open(b.c_str(), "wb");
    ASSERT_NE(fb, nullptr);
    std::fwrite("abcdefgh", 1, 8, fb);
    EXPECT_NE(plat::file_close(fb), 0);  // the failed flush is a failed close
    FILE* check = std::fopen(b.c_str(), "rb");
    char buf[16] = {};
    size_t n = std::fread(buf, 1, sizeof buf, check);
    std::fclose(check);
    EXPECT_EQ(std::string(buf, n), "abcd");
    // Reading is not limited, and no budget means no limit.
    FILE* fr = plat::file_open(a.c_str(), "rb");
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, fr), 6u);
    plat::file_close(fr);
    t::set_write_budget(-1);
    FILE* fc = plat::file_open(b.c_str(), "r+b");
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(std::fseek(fc, 2, SEEK_SET), 0);
    EXPECT_EQ(std::fwrite("XY", 1, 2, fc), 2u);
    EXPECT_EQ(plat::file_close(fc), 0);
    check = std::fopen(b.c_str(), "rb");
    n = std::fread(buf, 1, sizeof buf, check);
    std::fclose(check);
    EXPECT_EQ(std::string(buf, n), "abXY");
}

TEST_F(TestBackend, ClockMovesWhenToldAndWhenTheCodeSleeps) {
    plat::DosDate d = plat::dos_get_date();
    plat::DosTime tm = plat::dos_get_time();
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 30);
    EXPECT_EQ(d.weekday, 3);  // a Wednesday
    EXPECT_EQ(tm.hour, 12);
    plat::sleep_ms(1500);
    EXPECT_EQ(plat::dos_get_time().second, 1);
    t::set_clock(2026, 12, 31, 23, 59, 59);
    t::advance_seconds(2);
    d = plat::dos_get_date();
    EXPECT_EQ(d.year, 2027);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.weekday, 5);  // 1 January 2027 is a Friday
    EXPECT_EQ(plat::dos_get_time().second, 1);
}

TEST_F(TestBackend, FiguresAndShell) {
    EXPECT_EQ(plat::free_memory(), 8u << 20);
    t::set_free_memory(1234);
    EXPECT_EQ(plat::free_memory(), 1234u);
    t::set_shell_result(1);
    EXPECT_EQ(plat::run_shell("EXIT to return>", nullptr), 1);
    EXPECT_EQ(t::last_shell_prompt(), "EXIT to return>");
    EXPECT_EQ(t::shell_runs(), 1);
}

}  // namespace
