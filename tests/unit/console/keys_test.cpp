// Key reading: remapping, the pending-key queue, the output poll, the
// one-key and yes/no prompts, BREAK state and raw mode.
#include "console/keys.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "support/console_state.h"

namespace krv {
namespace {

using plat::testing::push_input;
using plat::testing::screen_row;

// xterm's sequences for the keys the remapping touches.
const char* const kPgUp = "\x1b[5~";
const char* const kPgDn = "\x1b[6~";
// F1 to F4 have the short ESC O form. From F5 on a number names the key, and the numbers skip 16:
// F5 is 15, F6 is 17.
const char* const kFkeys[10] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~",
                                "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"};

// The result is the key in bytes only while the pending queue is empty, since get_key takes queued
// bytes before terminal input.
uint16_t key_from(const std::string& bytes) {
    push_input(bytes);
    return get_key();
}

TEST(GetKey, PlainKeysWithoutRemapping) {
    test::reset_console(METHOD_VGA);
    fkey_remap = 0;
    EXPECT_EQ(key_from("a"), 'a');
    EXPECT_EQ(key_from("\x1b[A"), KEY_UP);
    EXPECT_EQ(key_from(kPgUp), KEY_PGUP);
    EXPECT_EQ(key_from(kPgDn), KEY_PGDN);
    // The scan code is in the high byte and the ten keys are consecutive, so F5 is KEY_F1 + 0x400.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(key_from(kFkeys[i]), KEY_F1 + 0x100 * i) << "F" << i + 1;
}

TEST(GetKey, SwapPagesAndTheIbmFunctionKeys) {
    test::reset_console(METHOD_VGA);
    swap_pages = 1;
    fkey_remap = 1;
    EXPECT_EQ(key_from(kPgUp), 0x5100);
    EXPECT_EQ(key_from(kPgDn), 0x4900);
    // Odd keys become F1 to F5 and even keys F6 to F10, so F3 gives F2 and F4 gives F7. This
    // numbers the two columns of the old IBM keyboard downwards, one after the other.
    const uint16_t ibm[10] = {KEY_F1, KEY_F6, KEY_F2, KEY_F7, KEY_F3,
                              KEY_F8, KEY_F4, KEY_F9, KEY_F5, KEY_F10};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(key_from(kFkeys[i]), ibm[i]) << "F" << i + 1;
    EXPECT_EQ(key_from("\x1b[B"), KEY_DOWN);
}

TEST(GetKey, BiosReaderQueuesTheScanCode) {
    test::reset_console(METHOD_VGA);
    kbd_by_bios = 1;
    fkey_remap = 0;
    EXPECT_EQ(key_from("\x1b[D"), KEY_LEFT);
    // Both halves of the key must be used up by one get_key call; a scan code left in the queue
    // would be taken for the next key.
    EXPECT_EQ(pending_count, 0);
    EXPECT_EQ(key_from("z"), 'z');
    EXPECT_EQ(key_from(kFkeys[4]), KEY_F5);
}

TEST(GetKey, QueuedBytesComeFirst) {
    test::reset_console(METHOD_VGA);
    push_input("b");
    push_key('a');
    // Takes two places in the queue, which get_key joins into one code. The b was typed first but
    // is read last.
    push_extended_key(0x48);
    EXPECT_EQ(get_key(), 'a');
    EXPECT_EQ(get_key(), KEY_UP);
    EXPECT_EQ(get_key(), 'b');
}

TEST(KeyQueue, HoldsAtMostNineteenBytesAndWholeExtendedKeys) {
    test::reset_console(METHOD_VGA);
    for (int i = 0; i < 25; ++i) push_key(static_cast<uint8_t>('a' + i));
    EXPECT_EQ(pending_count, 19);
    // The first 19 keys stay and later ones are dropped: index 18 holds 'a' + 18, an s.
    EXPECT_EQ(pending_keys[18], 's');

    // Setting the count directly gives the fill level to be tested. From 17 the two bytes just
    // fit; from 18 they would need a twentieth place, and storing one alone would leave half a
    // key.
    pending_count = 17;
    EXPECT_EQ(push_extended_key(0x50), 1);
    EXPECT_EQ(pending_count, 19);
    pending_count = 18;
    EXPECT_EQ(push_extended_key(0x50), 0);  // no room for the scan code
    EXPECT_EQ(pending_count, 18);
}

TEST(OutputPoll, KeysTypedDuringOutputAreQueued) {
    test::reset_console(METHOD_VGA);
    push_input("x\x1b[A");
    poll_output_keys();
    ASSERT_EQ(pending_count, 3);
    EXPECT_EQ(get_key(), 'x');
    EXPECT_EQ(get_key(), KEY_UP);
    EXPECT_EQ(break_request, 0);
}

TEST(OutputPoll, CtrlSHoldsUntilTheNextKeyWhichIsDropped) {
    test::reset_console(METHOD_VGA);
    // Both keys must be waiting before the poll, as a single call takes the pause and then the key
    // that ends it.
    push_input("\x13q");
    poll_output_keys();
    EXPECT_EQ(output_paused, 0);
    EXPECT_EQ(pending_count, 0);
    EXPECT_EQ(plat::testing::input_left(), 0u);

    push_input("\x13\x1b[B");  // an extended key resumes too
    poll_output_keys();
    EXPECT_EQ(output_paused, 0);
    EXPECT_EQ(pending_count, 0);
}

TEST(OutputPoll, CtrlCBreaksEvenWithAFullQueue) {
    test::reset_console(METHOD_VGA);
    for (int i = 0; i < 19; ++i) push_key('k');
    // Neither z nor Up fits into the full queue, yet the poll has to read past them to reach
    // Ctrl+C. The break then empties the queue.
    push_input("z\x1b[A\x03");
    poll_output_keys();
    EXPECT_EQ(break_request, 1);
    EXPECT_EQ(pending_count, 0);

    for (int i = 0; i < 18; ++i) push_key('k');
    push_input("\x1b[A");  // no room for both bytes: dropped whole
    poll_output_keys();
    EXPECT_EQ(pending_count, 18);
    EXPECT_EQ(pending_keys[17], 'k');
}

TEST(AltLetter, ScanCodesOfTheThreeLetterRows) {
    // Indexed by scan code less 0x10, with blanks for codes that are not letters. Code 0x1E is
    // index 14, the A, so alt_letter must return 0.
    const char rows[] = "QWERTYUIOP    ASDFGHJKL     ZXCVBNM";
    for (unsigned scan = 0x10; scan <= 0x32; ++scan) {
        char letter = rows[scan - 0x10];
        uint16_t want = letter == ' ' ? 0xFFFF : static_cast<uint16_t>(letter - 'A');
        EXPECT_EQ(alt_letter(static_cast<uint16_t>(scan << 8)), want) << std::hex << scan;
    }
    // The codes just outside the table on either side, 0x0F and 0x33, are no letters either.
    EXPECT_EQ(alt_letter(0x0F00), 0xFFFF);
    EXPECT_EQ(alt_letter(0x3300), 0xFFFF);
    EXPECT_EQ(alt_letter(0x1E61), 0xFFFF);  // a character key
    EXPECT_EQ(alt_letter('a'), 0xFFFF);
}

TEST(AltLetter, FromTheTerminal) {
    test::reset_console(METHOD_VGA);
    // The terminal sends Alt as ESC before the letter. A small i gives the same index, 8, as a
    // capital.
    EXPECT_EQ(alt_letter(key_from("\x1bi")), 'I' - 'A');
    EXPECT_EQ(alt_letter(key_from("\x1bz")), 'Z' - 'A');
}

TEST(AskKey, EchoesControlCodesWithACaret) {
    test::reset_console(METHOD_VGA);
    push_input("\x01");
    // The code is returned unchanged; only the echo turns 1 into a caret and an A, which is 1 +
    // 0x40.
    EXPECT_EQ(ask_key(ASK_NO_DEFAULT), 1);
    EXPECT_EQ(screen_row(0).substr(0, 3), "^A ");
    EXPECT_EQ(scr_cursor_pos().row, 1);
    EXPECT_EQ(scr_cursor_pos().col, 0);
}

// Letters come back as capitals, and Enter gives the default or, without one, its own code 13. Esc
// returns 27 while the default Y stays on the screen, so a caller has to go by the result and not
// by what is shown.
TEST(AskKey, DefaultShowsUnderTheCursorAndAnswersEnter) {
    struct Case {
        uint16_t dflt;
        const char* typed;
        uint16_t result;
        const char* shown;
    };
    const Case cases[] = {
        {'N', "\r", 'N', "N "},           {'N', "y", 'Y', "Y "},
        {ASK_NO_DEFAULT, "\r", 13, "  "}, {'Y', "\x1b", 27, "Y "},
        {ASK_NO_DEFAULT, "p", 'P', "P "},
    };
    for (const Case& c : cases) {
        test::reset_console(METHOD_VGA);
        push_input(c.typed);
        EXPECT_EQ(ask_key(c.dflt), c.result);
        EXPECT_EQ(screen_row(0).substr(0, 2), c.shown);
    }
}

TEST(AskYesNo, DefaultsAndRepeatedQuestion) {
    struct Case {
        int16_t dflt;
        const char* typed;
        uint16_t result;
        bool asked_again;
    };
    // Only 0 and 1 are defaults; -1 and 5 both mean that Enter is no answer. In "\ry" the Enter
    // brings the question again and the y answers it.
    const Case cases[] = {
        {1, "\r", 1, false},  {0, "\r", 0, false}, {0, "y", 1, false},  {1, "n", 0, false},
        {-1, "\ry", 1, true}, {-1, "xN", 0, true}, {5, "\rY", 1, true},
    };
    for (const Case& c : cases) {
        test::reset_console(METHOD_VGA);
        push_input(c.typed);
        EXPECT_EQ(ask_yes_no(c.dflt), c.result) << c.dflt << " " << c.typed;
        bool again =
            plat::testing::screen_text().find("Y or N answer required: ") != std::string::npos;
        EXPECT_EQ(again, c.asked_again) << c.dflt << " " << c.typed;
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }
}

TEST(AskYesNo, RepeatedQuestionStartsOnAFreshLine) {
    // This method writes to standard output, where the line feeds before the repeated question can
    // be counted; a screen shows only their effect.
    test::reset_console(METHOD_DOS);
    push_input("\ry");
    EXPECT_EQ(ask_yes_no(-1), 1);
    EXPECT_NE(plat::testing::stdout_bytes().find("\n\nY or N answer required: "),
              std::string::npos);
}

TEST(ReturnPrompt, LastRowThenOneKey) {
    test::reset_console(METHOD_VGA);
    push_input("ab");
    return_prompt();
    EXPECT_EQ(screen_row(24).substr(0, 33), "Hit any key to return to menu... ");
    // Two keys were waiting and one remains: the prompt takes a single key and leaves the rest for
    // the menu.
    EXPECT_EQ(plat::testing::input_left(), 1u);
}

TEST(Break, StateIsSavedSwitchedOffAndRestored) {
    test::reset_console(METHOD_VGA);  // the back end starts with BREAK on
    set_break(0);
    EXPECT_EQ(break_saved, 1);
    EXPECT_FALSE(plat::get_break_state());
    // BREAK is switched on again so that set_break(1) has something to change. Mode 2 then brings
    // back the state saved by mode 0, which was on.
    plat::set_break_state(true);
    set_break(1);
    EXPECT_FALSE(plat::get_break_state());
    set_break(2);
    EXPECT_TRUE(plat::get_break_state());

    EXPECT_EQ(on_ctrl_break(), 1);
    EXPECT_EQ(break_request, 1);
}

TEST(RawMode, OnlyWithTheSettingAndRestoredOnlyWhenSaved) {
    test::reset_console(METHOD_VGA);
    // While raw_output is off, neither mode 1 nor mode 2 may mark a device word as saved.
    set_raw_mode(2);
    set_raw_mode(1);
    EXPECT_EQ(dev_info_valid, 0);
    raw_output = 1;
    set_raw_mode(1);
    EXPECT_EQ(dev_info_valid, 1);
    // Bit 0x20 of the DOS device word means raw, so it must be clear in a word saved before the
    // switch.
    EXPECT_EQ(dev_info_saved & 0x20, 0);  // the word as found: cooked
    uint16_t saved = dev_info_saved;
    set_raw_mode(0);
    set_raw_mode(2);
    EXPECT_EQ(dev_info_saved, saved);  // saved once, the first time
}

}  // namespace
}  // namespace krv
