// Key decoder: the byte sequences real terminals send (from the terminfo
// entries xterm, linux, screen and tmux-256color, and what tmux 3.3 sends
// for TERM=screen) turn into the PC key codes of the keyboard table.
#include "platform/core/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using plat::KeyDecoder;
using plat::KeyEvent;

// Key codes of the bytes, with the timeout passed after them.
std::vector<uint16_t> keys_of(const std::string& bytes, int elapsed_ms = 60) {
    KeyDecoder d;
    d.feed(bytes);
    d.elapse(elapsed_ms);
    std::vector<uint16_t> out;
    while (d.has_event()) {
        KeyEvent e = d.next_event();
        out.push_back(e.kind == KeyEvent::Kind::key ? e.code : 0xFFFF);
    }
    return out;
}

struct Case {
    const char* terminal;
    const char* bytes;
    uint16_t code;
};

// Every key of the keyboard table, as each terminal family sends it.
const Case kTableKeys[] = {
    // Control keys are the same bytes everywhere.
    {"any", "\x01", 0x0001},
    {"any", "\x03", 0x0003},
    {"any", "\x05", 0x0005},
    {"any", "\x07", 0x0007},
    {"any", "\x7f", 0x0008},
    {"vt220", "\x08", 0x0008},
    {"any", "\x09", 0x0009},
    {"any", "\x0a", 0x000A},
    {"any", "\x0d", 0x000D},
    {"any", "\x11", 0x0011},
    {"any", "\x12", 0x0012},
    {"any", "\x16", 0x0016},
    {"any", " ", 0x0020},
    {"any", "\x00", 0x0300},
    // xterm, normal cursor mode (what we get, since we never send smkx).
    {"xterm", "\x1b[A", 0x4800},
    {"xterm", "\x1b[B", 0x5000},
    {"xterm", "\x1b[C", 0x4D00},
    {"xterm", "\x1b[D", 0x4B00},
    {"xterm", "\x1b[H", 0x4700},
    {"xterm", "\x1b[F", 0x4F00},
    {"xterm", "\x1b[5~", 0x4900},
    {"xterm", "\x1b[6~", 0x5100},
    {"xterm", "\x1b[2~", 0x5200},
    {"xterm", "\x1b[3~", 0x5300},
    // xterm application mode (terminfo kcuu1 etc.).
    {"xterm", "\x1bOA", 0x4800},
    {"xterm", "\x1bOB", 0x5000},
    {"xterm", "\x1bOC", 0x4D00},
    {"xterm", "\x1bOD", 0x4B00},
    {"xterm", "\x1bOH", 0x4700},
    {"xterm", "\x1bOF", 0x4F00},
    {"xterm", "\x1bOP", 0x3B00},
    {"xterm", "\x1bOQ", 0x3C00},
    {"xterm", "\x1bOR", 0x3D00},
    {"xterm", "\x1bOS", 0x3E00},
    {"xterm", "\x1b[15~", 0x3F00},
    {"xterm", "\x1b[17~", 0x4000},
    {"xterm", "\x1b[18~", 0x4100},
    {"xterm", "\x1b[19~", 0x4200},
    {"xterm", "\x1b[20~", 0x4300},
    {"xterm", "\x1b[21~", 0x4400},
    {"xterm", "\x1b[1;5D", 0x7300},
    {"xterm", "\x1b[1;5C", 0x7400},
    {"xterm", "\x1b[1;5F", 0x7500},
    // Linux console.
    {"linux", "\x1b[[A", 0x3B00},
    {"linux", "\x1b[[B", 0x3C00},
    {"linux", "\x1b[[C", 0x3D00},
    {"linux", "\x1b[[D", 0x3E00},
    {"linux", "\x1b[[E", 0x3F00},
    {"linux", "\x1b[17~", 0x4000},
    {"linux", "\x1b[21~", 0x4400},
    {"linux", "\x1b[1~", 0x4700},
    {"linux", "\x1b[4~", 0x4F00},
    {"linux", "\x1b[G", 0x4C00},  // keypad 5 (xterm: CSI E, below)
    {"xterm", "\x1b[E", 0x4C00},
    {"xterm", "\x1bOE", 0x4C00},
    {"linux", "\x1b[A", 0x4800},
    {"linux", "\x1b[B", 0x5000},
    {"linux", "\x1b[C", 0x4D00},
    {"linux", "\x1b[D", 0x4B00},
    {"linux", "\x1b[5~", 0x4900},
    {"linux", "\x1b[6~", 0x5100},
    {"linux", "\x1b[2~", 0x5200},
    {"linux", "\x1b[3~", 0x5300},
    {"linux", "\x1b\x09", 0x0F00},
    // tmux 3.3 with TERM=screen / tmux-256color.
    {"tmux", "\x1b[1~", 0x4700},
    {"tmux", "\x1b[4~", 0x4F00},
    {"tmux", "\x1bOP", 0x3B00},
    {"tmux", "\x1b[15~", 0x3F00},
    {"tmux", "\x1b[1;5D", 0x7300},
    {"tmux", "\x1b[1;5C", 0x7400},
    {"tmux", "\x1b[1;5F", 0x7500},
    {"tmux", "\x1b[Z", 0x0F00},
    // VT220 / PuTTY / rxvt numbered function keys, rxvt Ctrl forms.
    {"vt220", "\x1b[11~", 0x3B00},
    {"vt220", "\x1b[14~", 0x3E00},
    {"rxvt", "\x1b[7~", 0x4700},
    {"rxvt", "\x1b[8~", 0x4F00},
    {"rxvt", "\x1bOd", 0x7300},
    {"rxvt", "\x1bOc", 0x7400},
    {"rxvt", "\x1b[8^", 0x7500},
    {"rxvt", "\x1b[5^", 0x8400},
};

TEST(KeyDecoder, EveryKeyOfTheTableFromRealTerminals) {
    for (const Case& c : kTableKeys) {
        std::string bytes = c.bytes[0] ? c.bytes : std::string(1, '\0');
        EXPECT_EQ(keys_of(bytes), std::vector<uint16_t>{c.code})
            << c.terminal << " " << KeyDecoder::key_name(c.code);
    }
}

TEST(KeyDecoder, ModifierParameters) {
    const Case cases[] = {
        {"shift", "\x1b[1;2A", 0x4800},      {"alt", "\x1b[1;3A", 0x9800},
        {"ctrl", "\x1b[1;5A", 0x8D00},       {"ctrl", "\x1b[1;5B", 0x9100},
        {"ctrl+shift", "\x1b[1;6D", 0x7300}, {"ctrl+alt", "\x1b[1;7C", 0x7400},
        {"shift", "\x1b[1;2P", 0x5400},      {"ctrl", "\x1b[1;5P", 0x5E00},
        {"alt", "\x1b[1;3S", 0x6B00},        {"shift", "\x1b[15;2~", 0x5800},
        {"ctrl", "\x1b[21;5~", 0x6700},      {"alt", "\x1b[21;3~", 0x7100},
        {"ctrl", "\x1b[5;5~", 0x8400},       {"ctrl", "\x1b[6;5~", 0x7600},
        {"alt", "\x1b[3;3~", 0xA300},        {"ctrl", "\x1b[1;5H", 0x7700},
        {"old xterm", "\x1bO5D", 0x7300},    {"meta", "\x1b[1;9A", 0x9800},
        {"shift F11", "\x1b[23;2~", 0x8700}, {"ctrl F12", "\x1b[24;5~", 0x8A00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys_of(c.bytes), std::vector<uint16_t>{c.code})
            << c.terminal << " " << c.bytes + 1;
}

TEST(KeyDecoder, AltLetterFromEscapeAndFromMetaByte) {
    const char* letters = "qwertyuiopasdfghjklzxcvbnm";
    const uint16_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                              0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                              0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    for (int i = 0; i < 26; ++i) {
        char c = letters[i];
        uint16_t code = static_cast<uint16_t>(scans[i] << 8);
        EXPECT_EQ(keys_of(std::string("\x1b") + c), std::vector<uint16_t>{code}) << c;
        EXPECT_EQ(keys_of(std::string("\x1b") + static_cast<char>(c - 32)),
                  std::vector<uint16_t>{code})
            << c;
        EXPECT_EQ(keys_of(std::string(1, static_cast<char>(c | 0x80))), std::vector<uint16_t>{code})
            << "meta " << c;
    }
    EXPECT_EQ(keys_of("\x1b"
                      "1"),
              std::vector<uint16_t>{0x7800});
    EXPECT_EQ(keys_of("\x1b"
                      "0"),
              std::vector<uint16_t>{0x8100});
    EXPECT_EQ(keys_of("\x1b\x7f"), std::vector<uint16_t>{0x0E00});
    // ESC before a key with no Alt form: Esc, then the key.
    EXPECT_EQ(keys_of("\x1b."), (std::vector<uint16_t>{0x1B, '.'}));
    EXPECT_EQ(keys_of("\x1b\x1b"), (std::vector<uint16_t>{0x1B, 0x1B}));
}

TEST(KeyDecoder, LoneEscapeIsToldFromASequenceByTheTimeout) {
    KeyDecoder d;  // 50 ms
    d.feed("\x1b");
    d.elapse(49);
    EXPECT_FALSE(d.has_event());
    EXPECT_TRUE(d.holding());
    EXPECT_EQ(d.ms_until_timeout(), 1);
    d.feed("[A");
    ASSERT_TRUE(d.has_event());
    EXPECT_EQ(d.next_event().code, 0x4800);
    EXPECT_FALSE(d.has_event());

    d.feed("\x1b");
    d.elapse(51);
    ASSERT_TRUE(d.has_event());
    EXPECT_EQ(d.next_event().code, 0x1B);
    EXPECT_FALSE(d.holding());
    d.feed("[A");  // too late to be a sequence: two characters
    EXPECT_EQ(d.next_event().code, '[');
    EXPECT_EQ(d.next_event().code, 'A');

    // Time is counted from the last byte; a set timeout is used.
    d.set_escape_timeout(200);
    d.feed("\x1b");
    d.elapse(150);
    d.elapse(49);
    EXPECT_FALSE(d.has_event());
    d.elapse(1);
    ASSERT_TRUE(d.has_event());
    EXPECT_EQ(d.next_event().code, 0x1B);
}

TEST(KeyDecoder, CutOffAndUnknownSequencesNeverHang) {
    // Cut off: dropped, and the next key comes through.
    EXPECT_EQ(keys_of("\x1b[1;5"), std::vector<uint16_t>{});
    EXPECT_EQ(keys_of("\x1b[["), std::vector<uint16_t>{});
    EXPECT_EQ(keys_of("\x1b[<0;12"), std::vector<uint16_t>{});
    // ESC O alone is Alt+O; ESC [ alone is Esc and "[".
    EXPECT_EQ(keys_of("\x1bO"), std::vector<uint16_t>{0x1800});
    EXPECT_EQ(keys_of("\x1b["), (std::vector<uint16_t>{0x1B, '['}));
    // Unknown but complete: dropped whole, the keys around it kept.
    EXPECT_EQ(keys_of("a\x1b[99~b"), (std::vector<uint16_t>{'a', 'b'}));
    EXPECT_EQ(keys_of("\x1b[?1;2c"), std::vector<uint16_t>{});  // a device attributes answer
    EXPECT_EQ(keys_of("\x1b[200~hi\x1b[201~"), (std::vector<uint16_t>{'h', 'i'}));
    EXPECT_EQ(keys_of("\x1bOx\x1b[I"), std::vector<uint16_t>{});  // SS3 x, focus in
    // A stray control byte ends a broken sequence and is a key itself.
    EXPECT_EQ(keys_of("\x1b[12\x03"), std::vector<uint16_t>{0x0003});
    // Endless parameters are given up, not held for ever.
    KeyDecoder d;
    d.feed("\x1b[" + std::string(100, '1'));
    EXPECT_FALSE(d.holding() && d.ms_until_timeout() < 0);
    d.elapse(60);
    EXPECT_FALSE(d.holding());
    d.feed("z");
    std::vector<uint16_t> got;
    while (d.has_event()) got.push_back(d.next_event().code);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 'z');
}

TEST(KeyDecoder, Utf8CharactersBecomeCodePage437Bytes) {
    EXPECT_EQ(keys_of("\xc3\xa9"), std::vector<uint16_t>{0x82});                  // é
    EXPECT_EQ(keys_of("\xc3\x87\xc3\xbc"), (std::vector<uint16_t>{0x80, 0x81}));  // Çü
    EXPECT_EQ(keys_of("\xe2\x95\x94"), std::vector<uint16_t>{0xC9});              // ╔
    EXPECT_EQ(keys_of("\xc3\x9f"), std::vector<uint16_t>{0xE1});                  // ß
    EXPECT_EQ(keys_of("\xc2\xa0"), std::vector<uint16_t>{0xFF});                  // no-break space
    // Characters code page 437 lacks give the alarm event, nothing else.
    KeyDecoder d;
    d.feed(
        "\xe2\x82\xac"
        "x");  // € then x
    ASSERT_TRUE(d.has_event());
    EXPECT_EQ(d.next_event().kind, KeyEvent::Kind::alarm);
    EXPECT_EQ(d.next_event().code, 'x');
    // A UTF-8 character arriving byte by byte within the timeout.
    d.feed("\xc3");
    d.elapse(20);
    d.feed("\xa9");
    EXPECT_EQ(d.next_event().code, 0x82);
    // Overlong and surrogate forms are dropped.
    EXPECT_EQ(keys_of("\xc0\xaf"), std::vector<uint16_t>{});
    EXPECT_EQ(keys_of("\xed\xa0\x80"), std::vector<uint16_t>{});
}

TEST(KeyDecoder, MouseReportsAreEventsNotKeys) {
    KeyDecoder d;
    d.feed("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<35;12;6M\x1b[<2;1;1M\x1b[<64;3;3M\x1b[<65;3;3M");
    d.feed(std::string("\x1b[M") + static_cast<char>(32 + 0) + static_cast<char>(33 + 7) +
           static_cast<char>(33 + 2));
    d.feed(std::string("\x1b[M") + static_cast<char>(32 + 3) + static_cast<char>(33 + 7) +
           static_cast<char>(33 + 2));
    d.feed(std::string("\x1b[M") + static_cast<char>(32 + 35) + static_cast<char>(33 + 8) +
           static_cast<char>(33 + 2));
    d.feed(std::string("\x1b[M") + static_cast<char>(32 + 65) + static_cast<char>(33 + 8) +
           static_cast<char>(33 + 2));
    struct Want {
        int button, col, row;
        bool press, release, motion;
        int wheel;
    };
    const Want want[] = {
        {0, 9, 4, true, false, false, 0},
        {0, 9, 4, false, true, false, 0},
        {3, 11, 5, false, false, true, 0},  // motion without a button
        {2, 0, 0, true, false, false, 0},
        {3, 2, 2, false, false, false, -1},  // the wheel turned up, then down: no press
        {3, 2, 2, false, false, false, 1},
        {0, 7, 2, true, false, false, 0},
        {3, 7, 2, false, true, false, 0},
        {3, 8, 2, false, false, true, 0},
        {3, 8, 2, false, false, false, 1},
    };
    for (const Want& w : want) {
        ASSERT_TRUE(d.has_event());
        KeyEvent e = d.next_event();
        ASSERT_EQ(e.kind, KeyEvent::Kind::mouse);
        EXPECT_EQ(e.mouse.button, w.button) << e.mouse.col;
        EXPECT_EQ(e.mouse.col, w.col);
        EXPECT_EQ(e.mouse.row, w.row);
        EXPECT_EQ(e.mouse.press, w.press) << e.mouse.col;
        EXPECT_EQ(e.mouse.release, w.release) << e.mouse.col;
        EXPECT_EQ(e.mouse.motion, w.motion) << e.mouse.col;
        EXPECT_EQ(e.mouse.wheel, w.wheel) << e.mouse.col;
    }
    EXPECT_FALSE(d.has_event());
}

TEST(KeyDecoder, RandomBytesNeverCrashOrHang) {
    std::mt19937 rng(12345);
    // Bytes that make sequences likely, and any byte at all.
    const std::string alphabet = "\x1b\x1b\x1b[[O;<~0123456789ABCDHFPQRSMm$^\xc3\xa9\xe2\x95";
    KeyDecoder d;
    for (int i = 0; i < 200000; ++i) {
        unsigned char b = (rng() % 3)
                              ? static_cast<unsigned char>(alphabet[rng() % alphabet.size()])
                              : static_cast<unsigned char>(rng() & 0xFF);
        d.feed(b);
        if (rng() % 7 == 0) d.elapse(static_cast<int>(rng() % 80));
        while (d.has_event()) {
            KeyEvent e = d.next_event();
            if (e.kind == KeyEvent::Kind::key) {
                ASSERT_TRUE(e.code < 0x100 || (e.code & 0xFF) == 0) << e.code;
            }
        }
    }
    d.elapse(1000);
    EXPECT_FALSE(d.holding());
}

TEST(KeyDecoder, KeyNames) {
    EXPECT_EQ(KeyDecoder::key_name(0x4800), "Up");
    EXPECT_EQ(KeyDecoder::key_name(0x7300), "Ctrl-Left");
    EXPECT_EQ(KeyDecoder::key_name(0x1000), "Alt+Q");
    EXPECT_EQ(KeyDecoder::key_name(0x5400), "Shift-F1");
    EXPECT_EQ(KeyDecoder::key_name(0x0003), "Ctrl-C");
    EXPECT_EQ(KeyDecoder::key_name('a'), "'a'");
}

}  // namespace
