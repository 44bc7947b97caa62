// Fuzz target: random terminal input. The bytes go first to the key
// decoder alone, fed in pieces with pauses between them that the input
// itself chooses; then, as typed keys, through the console's key reader
// into the line editor and the number prompt, as at any prompt of the
// programs.
//
// Input layout: byte 0 is the escape timeout in milliseconds; the rest is
// what the terminal sends. While it is fed to the decoder, every byte
// below 0x08 other than NUL and Ctrl-C also stands for a pause of
// 10 x its value milliseconds after the byte.
//
// Checked: the decoder settles everything it holds once the timeout has
// passed, mouse cells are never negative, every key has a name; the line
// editor never grows its text past the length it was given.
#include <cstdint>
#include <cstring>
#include <string>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/macros.h"
#include "console/screen.h"
#include "platform/core/key_decoder.h"
#include "platform/testing.h"

namespace {

void check_events(plat::KeyDecoder& d) {
    while (d.has_event()) {
        plat::KeyEvent e = d.next_event();
        if (e.kind == plat::KeyEvent::Kind::mouse) {
            if (e.mouse.col < 0 || e.mouse.row < 0 || e.mouse.button > 3) __builtin_trap();
        } else if (e.kind == plat::KeyEvent::Kind::key) {
            if (plat::KeyDecoder::key_name(e.code).empty()) __builtin_trap();
        }
    }
}

void decode(const uint8_t* data, size_t size, int timeout) {
    plat::KeyDecoder d(timeout);
    for (size_t i = 0; i < size; ++i) {
        d.feed(data[i]);
        if (data[i] > 0 && data[i] < 8 && data[i] != 3) d.elapse(10 * data[i]);
        int left = d.ms_until_timeout();
        if (left > d.escape_timeout()) __builtin_trap();
        check_events(d);
    }
    d.elapse(d.escape_timeout());
    // Everything held has now waited for the whole timeout: it must be
    // settled, whatever it was.
    if (d.holding() || d.ms_until_timeout() != -1) __builtin_trap();
    check_events(d);

    // All at once, then settled: the same rule.
    plat::KeyDecoder all(timeout);
    all.feed(reinterpret_cast<const char*>(data), size);
    all.elapse(all.escape_timeout());
    if (all.holding()) __builtin_trap();
    check_events(all);
}

void console_once() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    plat::testing::reset();
    krv::edit_macros(0);
    // A macro on Alt+A, so that Alt+letter appends text in the editor.
    std::strcpy(krv::macro_table[0], "MACRO TEXT 1234567890");
    uint16_t m = krv::METHOD_VGA;
    krv::display_setup(&m);
}

void edit(const uint8_t* data, size_t size) {
    console_once();
    // Ends every prompt that the input leaves open.
    std::string keys(reinterpret_cast<const char*>(data), size);
    plat::testing::push_input(keys);
    plat::testing::push_pause();
    plat::testing::push_input("\r\r\r");
    static const uint16_t kFlags[] = {krv::EDIT_FILE_NAME, krv::EDIT_OPTIONS, krv::EDIT_PROMPT,
                                      krv::EDIT_EDGES | krv::EDIT_RETURN_EXT | krv::EDIT_AT_END};
    static const int16_t kLens[] = {60, 32, 1, 11};
    for (int round = 0; plat::testing::input_left() > 3 && round < 64; ++round) {
        const int16_t len = kLens[round % 4];
        char text[64];
        std::memset(text, 'x', sizeof text);
        std::strcpy(text, "AB");
        krv::edit_line(len, 0, 24, text, kFlags[(round / 4) % 4]);
        if (std::strlen(text) > static_cast<size_t>(len)) __builtin_trap();
        if (plat::testing::input_left() > 3) krv::get_number(7, 3);
    }
    while (plat::testing::input_left() > 0) krv::get_key();
    plat::testing::clear_stdout();
    plat::testing::clear_painted();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    decode(data + 1, size - 1, 1 + data[0]);
    edit(data + 1, size - 1);
    return 0;
}
