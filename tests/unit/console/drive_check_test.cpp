// check_drive on a drive letter without a mapping, on a mapped drive whose
// folder is missing (the retry question) and on a name without a drive;
// the handler is installed only around the check.
#include "console/drive_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "editor_setup.h"

namespace krv {
namespace {

namespace fs = std::filesystem;

class DriveCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::direct_screen();
        folder_ =
            fs::temp_directory_path() / ("krv_drive_" + std::to_string(std::random_device{}()));
        fs::remove_all(folder_);
        ::setenv("KRVDRIVE_B", folder_.string().c_str(), 1);
        ::unsetenv("KRVDRIVE_Q");
    }
    void TearDown() override {
        ::unsetenv("KRVDRIVE_B");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(DriveCheckTest, UnmappedLetterIsAnInvalidDrive) {
    plat::testing::push_input(" ");  // the message waits for a key
    EXPECT_EQ(check_drive("q:\\data\\x.dir"), 1);
    EXPECT_TRUE(test::screen_shows("Invalid drive mode letter Q:"));
    EXPECT_GE(test::beeps(), 1);
    EXPECT_EQ(plat::testing::input_left(), 0u);
}

TEST_F(DriveCheckTest, MissingFolderAsksToRetryAndNoGivesUp) {
    plat::testing::push_input("n");
    EXPECT_EQ(check_drive("B:CAT.DIR"), 1);
    EXPECT_TRUE(test::screen_shows("Error reading drive B:, is disk properly inserted?"));
    EXPECT_TRUE(test::screen_shows("Hit Y to retry, N to cancel operation: N"));
    EXPECT_FALSE(test::screen_shows("Invalid drive"));
}

TEST_F(DriveCheckTest, YesRetriesAndAsksAgainWhileTheDriveDoesNotAnswer) {
    plat::testing::push_input("yn");
    EXPECT_EQ(check_drive("b:x"), 1);
    std::string cells;
    for (int row = 0; row < screen_rows; ++row) cells += plat::testing::screen_row(row);
    size_t asked = 0;
    for (size_t at = cells.find("Hit Y to retry"); at != std::string::npos;
         at = cells.find("Hit Y to retry", at + 1)) {
        ++asked;
    }
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(plat::testing::input_left(), 0u);
}

TEST_F(DriveCheckTest, MappedFolderAndNamesWithoutADrivePass) {
    fs::create_directories(folder_);
    EXPECT_EQ(check_drive("B:CAT.DIR"), 0);
    EXPECT_EQ(check_drive("relative/name.dir"), 0);  // the current drive
    EXPECT_EQ(check_drive("/absolute/name.dir"), 0);
    EXPECT_EQ(check_drive(""), 0);
    EXPECT_FALSE(test::screen_shows("drive"));
    EXPECT_EQ(crit_error, 0);
}

TEST(CritErrorHandler, InstalledOnlyWhileHooked) {
    crit_error = 1;
    hook_crit_error();
    EXPECT_EQ(crit_error, 0);
    EXPECT_EQ(saved_int24, nullptr);
    EXPECT_EQ(on_crit_error(), 0);
    EXPECT_EQ(crit_error, 1);
    unhook_crit_error();
    // A second hook saves the default handler again, not on_crit_error.
    hook_crit_error();
    EXPECT_EQ(saved_int24, nullptr);
    unhook_crit_error();
}

}  // namespace
}  // namespace krv
