// Standard output as DOS sees it (terminal.h dos_write_char,
// dos_write_string, stdout_write, console_control): in method 0 the bytes
// go to the back end's console stream, text and the layer's sequences
// apart; in a direct video method text is BIOS teletype output into the
// text buffer.
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/text_screen.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace plat {

void dos_write_char(uint8_t c) {
    char b = static_cast<char>(c);
    stdout_write(&b, 1);
}

void dos_write_string(const char* s) {
    // Function 9 stops at "$"; a string without one ends at its zero byte
    // here rather than running on through memory.
    const char* end = std::strchr(s, '$');
    size_t n = end ? static_cast<size_t>(end - s) : std::strlen(s);
    if (video_is_direct()) {
        stdout_write(s, n);
    } else {
        console_control(s, n);
    }
}

void console_glyph(uint8_t c) {
    char b = static_cast<char>(c);
    if (video_is_direct()) {
        stdout_write(&b, 1);
    } else {
        backend::console_glyphs(&b, 1);
    }
}

void console_control(const char* seq, size_t n) {
    if (n == 0 || video_is_direct()) return;
    backend::console_sequence(seq, n);
}

void stdout_write(const char* bytes, size_t n) {
    if (n == 0) return;
    if (video_is_direct()) {
        for (size_t i = 0; i < n; ++i) core::teletype(static_cast<uint8_t>(bytes[i]));
        return;
    }
    backend::stdout_bytes(bytes, n);
}

}  // namespace plat
