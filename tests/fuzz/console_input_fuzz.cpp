// Fuzz target: random terminal input typed at the console's prompts. The
// bytes go through the test back end's terminal, the key decoder and the
// key reader into the line editor (with each flag set the programs use),
// the number prompt and the yes/no question, as at any prompt of the
// programs. A keyboard macro is defined, so Alt+letter appends text.
//
// Checked: the edited text never grows past the length it was given;
// every prompt ends once the input is used up.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/macros.h"
#include "console/screen.h"
#include "platform/testing.h"

namespace {

void setup_once() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    plat::testing::reset();
    krv::edit_macros(0);
    std::strcpy(krv::macro_table[0], "MACRO TEXT 1234567890");
    // Method 0: the editor's work is the same in every method, and painting
    // a direct-video frame after every key would take most of the time.
    uint16_t m = krv::METHOD_DOS;
    krv::display_setup(&m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    setup_once();
    plat::testing::push_input(std::string(reinterpret_cast<const char*>(data), size));
    // Whatever the input leaves open is ended: a pause settles a held
    // sequence, then Enter answers the prompt.
    plat::testing::push_pause();
    plat::testing::push_input("\r\ry");

    static const uint16_t kFlags[] = {
        krv::EDIT_FILE_NAME, krv::EDIT_OPTIONS, krv::EDIT_PROMPT,
        krv::EDIT_EDGES | krv::EDIT_RETURN_EXT | krv::EDIT_AT_END | krv::EDIT_BLANK_FIRST};
    static const int16_t kLens[] = {60, 32, 1, 11, 0};
    for (int round = 0; plat::testing::input_left() > 3 && round < 200; ++round) {
        const int16_t len = kLens[round % 5];
        char text[64];
        std::memset(text, 'x', sizeof text);
        std::strcpy(text, len > 1 ? "AB" : "");
        krv::edit_line(len, static_cast<int16_t>(round % 3 - 1), 24, text, kFlags[round % 4]);
        if (std::strlen(text) > static_cast<size_t>(len)) __builtin_trap();
        if (plat::testing::input_left() <= 3) break;
        switch (round % 3) {
            case 0: krv::get_number(7, 3); break;
            case 1: krv::ask_yes_no(static_cast<int16_t>(round % 2)); break;
            default: {
                char* s = krv::getname(20, 1, "DEFAULT");
                if (s && std::strlen(s) > 20) __builtin_trap();
                std::free(s);
            }
        }
    }
    while (plat::testing::input_left() > 0) krv::get_key();
    plat::testing::clear_stdout();
    plat::testing::clear_painted();
    return 0;
}
