// DOS and BIOS key readers over the decoder, through the test back end's
// scripted input: extended keys as 0 + scan code, function 0Bh and Ctrl-C,
// the alarm for characters code page 437 lacks, painting before a wait,
// mouse reports routed to the mouse counters.
#include "platform/keyboard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/mouse.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

namespace t = plat::testing;

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { t::reset(); }
};

int g_breaks = 0;
int count_break() {
    ++g_breaks;
    return 1;
}

TEST_F(Keyboard, DosReadersGiveExtendedKeysAsZeroAndScan) {
    t::push_input("a\x1b[A\x1b[1;5D");
    EXPECT_EQ(plat::dos_read_char(), 'a');
    EXPECT_EQ(plat::dos_read_char(), 0);
    EXPECT_EQ(plat::dos_poll_char(), 0x48);
    EXPECT_EQ(plat::dos_key_status(), 1);
    EXPECT_EQ(plat::dos_poll_char(), 0);
    EXPECT_EQ(plat::dos_key_status(), 1);  // the scan code still waits
    EXPECT_EQ(plat::dos_read_char(), 0x73);
    EXPECT_EQ(plat::dos_poll_char(), -1);
    EXPECT_EQ(plat::dos_key_status(), 0);
}

TEST_F(Keyboard, BiosReadersGiveScanAndCharacterWords) {
    t::push_input(
        "\x1bOP"
        "x");
    uint16_t key = 0;
    EXPECT_TRUE(plat::bios_key_waiting(&key));
    EXPECT_EQ(key, 0x3B00);
    EXPECT_EQ(plat::bios_read_key(), 0x3B00);  // function 1 did not take it
    EXPECT_EQ(plat::bios_read_key(), 'x');
    EXPECT_FALSE(plat::bios_key_waiting(&key));
}

TEST_F(Keyboard, LoneEscapeAtTheEndOfTheScriptAndBeforeAPause) {
    t::push_input("\x1b");
    t::push_pause();
    t::push_input("[A\x1b");
    EXPECT_EQ(plat::dos_read_char(), 0x1B);
    EXPECT_EQ(plat::dos_read_char(), '[');
    EXPECT_EQ(plat::dos_read_char(), 'A');
    EXPECT_EQ(plat::bios_read_key(), 0x1B);  // held Esc times out on the back end's clock
    EXPECT_EQ(t::input_left(), 0u);
}

TEST_F(Keyboard, FunctionBTakesCtrlCAndRunsTheBreakHandler) {
    g_breaks = 0;
    plat::set_ctrl_break_handler(count_break);
    t::push_input("\x03z");
    EXPECT_EQ(plat::dos_key_status(), 1);  // z waits behind the Ctrl-C
    EXPECT_EQ(g_breaks, 1);
    EXPECT_EQ(plat::dos_read_char(), 'z');
    // The BIOS and DOS readers themselves hand Ctrl-C on as key 3.
    t::push_input("\x03");
    EXPECT_EQ(plat::dos_read_char(), 3);
    EXPECT_EQ(g_breaks, 1);
    // Without a handler the program would end (status 1).
    plat::set_ctrl_break_handler(nullptr);
    t::push_input("\x03");
    EXPECT_EQ(plat::dos_key_status(), 0);
    EXPECT_EQ(t::break_exits(), 1);
}

TEST_F(Keyboard, CharacterWithoutCodePage437ByteSoundsTheAlarm) {
    t::push_input(
        "\xe2\x82\xac"
        "\xc3\xa9");  // € é
    EXPECT_EQ(plat::dos_read_char(), 0x82);
    EXPECT_EQ(t::stdout_bytes(), "\a");
    plat::set_typing_alarm(false);
    t::push_input(
        "\xe2\x82\xac"
        "z");
    EXPECT_EQ(plat::dos_read_char(), 'z');
    EXPECT_EQ(t::stdout_bytes(), "\a");  // no second bell
}

TEST_F(Keyboard, ReadersPaintTheBufferBeforeWaiting) {
    plat::video_set_direct(true);
    plat::video_cells()[0] = 0x0748;  // 'H'
    t::push_input("k");
    EXPECT_EQ(plat::dos_read_char(), 'k');
    EXPECT_NE(t::painted_bytes().find('H'), std::string::npos);
}

TEST_F(Keyboard, MouseReportsFeedTheMouseCounters) {
    ASSERT_EQ(plat::mouse_reset(), 0xFFFF);
    t::push_input(
        "\x1b[<35;10;5M\x1b[<35;12;4M"
        "\x1b[<0;12;4M\x1b[<0;12;4m\x1b[<2;12;4M"
        "q");
    EXPECT_EQ(plat::dos_read_char(), 'q');  // the reports before it are counted on the way
    int16_t dx = 0, dy = 0;
    plat::mouse_motion(&dx, &dy);
    EXPECT_EQ(dx, 16);
    EXPECT_EQ(dy, -8);
    EXPECT_EQ(plat::mouse_presses(0), 1);
    EXPECT_EQ(plat::mouse_presses(0), 0);
    EXPECT_EQ(plat::mouse_presses(1), 1);
    t::set_mouse_present(false);
    EXPECT_EQ(plat::mouse_reset(), 0);
}

TEST_F(Keyboard, ExhaustedScriptFailsTheTestAndGivesEsc) {
    static uint8_t got;  // the failure check takes a statement without locals
    got = 0;
    EXPECT_NONFATAL_FAILURE(got = plat::dos_read_char(), "input script exhausted");
    EXPECT_EQ(got, 0x1B);
}

TEST_F(Keyboard, BreakState) {
    EXPECT_TRUE(plat::get_break_state());
    plat::set_break_state(false);
    EXPECT_FALSE(plat::get_break_state());
}

}  // namespace
