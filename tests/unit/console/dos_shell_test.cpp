// The DOS shell: the prompt it hands the command processor, the notice,
// the failure message, and the screen set up again afterwards.
#include "console/dos_shell.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_record.h"
#include "editor_setup.h"
#include "platform/video.h"

namespace krv {
namespace {

class DosShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::direct_screen();
        cfg_change_prompt = 1;
        plat::testing::set_shell_result(0);
    }
};

TEST_F(DosShellTest, ChangedPromptAndNotice) {
    EXPECT_EQ(shell_to_dos(), 0);
    EXPECT_EQ(plat::testing::last_shell_prompt(), "EXIT to return>");
    // The notice starts at the top of the cleared screen, after a new line.
    EXPECT_EQ(test::row_text(1),
              "Loading secondary command processor, type EXIT to return to KORVINAL");
    // The screen is set up again with the method in force.
    EXPECT_EQ(cur_method, METHOD_VGA);
    EXPECT_TRUE(plat::video_is_direct());
    EXPECT_EQ(plat::testing::input_left(), 0u);
}

TEST_F(DosShellTest, UserPromptKeptWhenTheSettingIsOff) {
    cfg_change_prompt = 0;
    EXPECT_EQ(shell_to_dos(), 0);
    EXPECT_EQ(plat::testing::last_shell_prompt(), "");
}

TEST_F(DosShellTest, FailureIsShownOnTheLastRowAndWaitsForAKey) {
    plat::testing::set_shell_result(1);
    plat::testing::push_input(" ");
    EXPECT_EQ(shell_to_dos(), 1);
    // Both parts on the last row; the key's new line then scrolls it up.
    EXPECT_EQ(test::row_text(23),
              "Error executing program or unable to load /bin/sh - hit any key");
    EXPECT_EQ(plat::testing::input_left(), 0u);
    EXPECT_EQ(test::beeps(), 0);
}

}  // namespace
}  // namespace krv
