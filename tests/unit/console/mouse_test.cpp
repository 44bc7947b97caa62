// The mouse as a second keyboard: motion thresholds, buttons, and keys
// before mouse events.
#include "console/mouse.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "console/screen.h"
#include "platform/testing.h"
#include "support/console_state.h"

namespace krv {
namespace {

using plat::testing::mouse_move;
using plat::testing::mouse_press;

// reset_console leaves a sensitivity of 50, which the distances in these tests rely on.
// mouse_ready must have returned 1 before mouse_poll is called directly.
class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_console(METHOD_VGA);
        plat::testing::set_mouse_present(true);
        use_mouse = 1;
        ASSERT_EQ(mouse_ready(), 1);
    }
};

TEST_F(Mouse, VerticalStepNeedsMoreThanTheSensitivity) {
    mouse_move(0, 50);
    // 50 only equals the limit, so nothing is queued, yet the motion is kept. One more unit makes
    // 51, which queues a down key and uses up the whole sum.
    EXPECT_EQ(mouse_poll(), -1);
    EXPECT_EQ(pending_count, 0);
    EXPECT_EQ(motion_y, 50);
    mouse_move(0, 1);
    EXPECT_EQ(mouse_poll(), -1);
    EXPECT_EQ(motion_y, 0);
    EXPECT_EQ(get_key(), KEY_DOWN);

    mouse_move(0, -51);
    EXPECT_EQ(get_key(), KEY_UP);
}

TEST_F(Mouse, HorizontalStepNeedsThreeTimesAsMuch) {
    // The horizontal limit is 3 * 50 = 150, so 150 gives nothing and 151 gives an arrow key.
    mouse_move(150, 0);
    EXPECT_EQ(mouse_poll(), -1);
    EXPECT_EQ(pending_count, 0);
    mouse_move(1, 0);
    EXPECT_EQ(get_key(), KEY_RIGHT);
    mouse_move(-151, 0);
    EXPECT_EQ(get_key(), KEY_LEFT);
}

TEST_F(Mouse, SensitivitySetsTheSteps) {
    cfg_mouse_sensitivity = 10;
    // At sensitivity 10 the limits are 30 across and 10 down, so 31 and 11 are the smallest moves
    // that count.
    mouse_move(31, 0);
    EXPECT_EQ(get_key(), KEY_RIGHT);
    mouse_move(0, 11);
    EXPECT_EQ(get_key(), KEY_DOWN);
}

TEST_F(Mouse, HorizontalFirstAndTheOtherAxisKeepsItsMotion) {
    mouse_move(200, 60);
    EXPECT_EQ(get_key(), KEY_RIGHT);
    // One read turns only one axis into a key. The 60 units of vertical motion wait for the next
    // read.
    EXPECT_EQ(motion_y, 60);
    EXPECT_EQ(get_key(), KEY_DOWN);
}

TEST_F(Mouse, BothButtonsGiveSpaceThenEnter) {
    mouse_press(0);
    mouse_press(1);
    EXPECT_EQ(get_key(), KEY_SPACE);
    EXPECT_EQ(get_key(), KEY_ENTER);
}

TEST_F(Mouse, AWaitingKeyComesBeforeTheMouse) {
    mouse_move(0, 200);
    mouse_press(0);
    // The key is pushed last but read first. Buttons then come before motion, so space precedes
    // the down key.
    plat::testing::push_input("k");
    EXPECT_EQ(get_key(), 'k');
    EXPECT_EQ(get_key(), KEY_SPACE);
    EXPECT_EQ(get_key(), KEY_DOWN);
}

TEST_F(Mouse, AWaitingKeyComesFirstWithTheBiosReader) {
    kbd_by_bios = 1;
    mouse_move(0, 200);
    plat::testing::push_input("\x1b[A");
    EXPECT_EQ(get_key(), KEY_UP);
    EXPECT_EQ(get_key(), KEY_DOWN);
}

TEST_F(Mouse, ManyMovesNeverOverfillTheQueue) {
    for (int i = 0; i < 20; ++i) {
        mouse_move(0, 51);
        mouse_poll();
        EXPECT_LE(pending_count, 19);
        EXPECT_EQ(pending_count % 2, 0);  // never half an arrow key
    }
    // An arrow key takes two queue entries. Nine moves fill 18, and a tenth pair would make 20,
    // above the limit of 19, so it is not queued even in part.
    EXPECT_EQ(pending_count, 18);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(get_key(), KEY_DOWN);
}

TEST(MouseDriver, MissingDriverSwitchesTheMouseOffAfterOneMessage) {
    test::reset_console(METHOD_VGA);
    plat::testing::set_mouse_present(false);
    use_mouse = 1;
    // The space answers the message, which leaves the a for get_key to return.
    plat::testing::push_input(" a");  // the first key ends the message
    EXPECT_EQ(get_key(), 'a');
    EXPECT_EQ(use_mouse, 0);
    EXPECT_EQ(pointer_ready, 0);
    EXPECT_NE(plat::testing::screen_text().find("Mouse driver not installed - hit any key"),
              std::string::npos);
}

// Turning "Use Mouse" off stops the terminal's reporting at the next key
// read; turning it on again starts it again.
TEST_F(Mouse, TurnedOffReportingStopsAtTheNextKey) {
    EXPECT_TRUE(plat::testing::mouse_reporting());
    // The flag alone changes nothing on the terminal. The get_key call below is what notices it
    // and stops the reporting.
    use_mouse = 0;
    plat::testing::push_input("a");
    EXPECT_EQ(get_key(), 'a');
    EXPECT_FALSE(plat::testing::mouse_reporting());
    use_mouse = 1;
    plat::testing::push_input("b");
    EXPECT_EQ(get_key(), 'b');
    EXPECT_TRUE(plat::testing::mouse_reporting());
    mouse_press(0);
    EXPECT_EQ(get_key(), KEY_SPACE);
}

}  // namespace
}  // namespace krv
