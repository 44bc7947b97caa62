// keyprobe: for each key pressed, the bytes the terminal sent and the PC
// key code they decode to - the first thing to run when a terminal
// misbehaves. "q" or Ctrl-C three times in a row ends it; -m also shows
// mouse reports.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/terminal.h"

namespace {

void out(const std::string& s) { plat::stdout_write(s.data(), s.size()); }

// The bytes as hex and as readable text ("1b 5b 41  \e[A").
std::string show_bytes(const std::string& bytes) {
    // Each byte takes three columns of hex, so the padding to 30 keeps the text column in line for
    // up to ten bytes; a longer sequence pushes it to the right.
    std::string hex, text;
    char buf[8];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", c);
        hex += buf;
        if (c == 0x1B) {
            text += "\\e";
        } else if (c < 0x20 || c == 0x7F) {
            // Caret notation: 0x03 plus 0x40 gives ^C, and 0x7F, which has no such partner, is
            // shown as ^?.
            std::snprintf(buf, sizeof buf, "^%c", c == 0x7F ? '?' : c + 0x40);
            text += buf;
        } else if (c >= 0x80) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            text += buf;
        } else {
            text += static_cast<char>(c);
        }
    }
    while (hex.size() < 30) hex += ' ';
    return hex + " " + text;
}

std::string describe_mouse(const plat::MouseReport& m) {
    // Where, as column,row from 0: short enough for one line of 80.
    char at[32];
    std::snprintf(at, sizeof at, " at %d,%d", m.col, m.row);
    char what[64];
    // The order of the tests matters: a wheel report is told first, then movement, then release,
    // and what is left is a press or release of a known button. Button 3 stands for no button.
    if (m.wheel) {
        std::snprintf(what, sizeof what, "mouse wheel %s", m.wheel < 0 ? "up" : "down");
    } else if (m.motion && m.button == 3) {
        std::snprintf(what, sizeof what, "mouse move, no button,");
    } else if (m.motion) {
        std::snprintf(what, sizeof what, "mouse move, button %u held,", m.button);
    } else if (m.release && m.button == 3) {
        std::snprintf(what, sizeof what, "mouse release");
    } else {
        std::snprintf(what, sizeof what, "mouse button %u %s", m.button,
                      m.press ? "press" : "release");
    }
    return std::string(what) + at;
}

std::string describe(const plat::KeyEvent& e) {
    char buf[96];
    switch (e.kind) {
        case plat::KeyEvent::Kind::key:
            if (e.code >= 0x80 && e.code <= 0xFF) {
                // Standard output shows a byte of 0x80 and above as its
                // code page 437 glyph: the character goes out as that byte.
                std::snprintf(buf, sizeof buf, "key 0x%04X  '%c' (CP437 0x%02X)", e.code,
                              static_cast<char>(e.code), e.code);
                return buf;
            }
            std::snprintf(buf, sizeof buf, "key 0x%04X  %s", e.code,
                          plat::KeyDecoder::key_name(e.code).c_str());
            return buf;
        case plat::KeyEvent::Kind::alarm:
            return "a character code page 437 does not have (the programs sound the alarm)";
        case plat::KeyEvent::Kind::mouse: return describe_mouse(e.mouse);
    }
    // A kind outside the three cases gives an empty text.
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    bool mouse = argc > 1 && std::strcmp(argv[1], "-m") == 0;
    // The first argument alone is looked at. Help and version go to standard output with status 0;
    // anything else but -m prints the usage on standard error with status 2.
    if (argc > 1 && !mouse) {
        const char* usage =
            "usage: keyprobe [-m]\n"
            "Shows the bytes each key sends and the PC key code they decode to.\n"
            "-m also reports the mouse. q or Ctrl-C three times ends.\n";
        bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        if (help || std::strcmp(argv[1], "--version") == 0) {
            std::fputs(help ? usage : "keyprobe 5.05\n", stdout);
            // Output may fail as late as the flush, for example on a full disk, so both checks are
            // needed before reporting success.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        std::fputs(usage, stderr);
        return 2;
    }
    // From here on the terminal must be given back by terminal_restore(); the loop is left by its
    // break and nowhere else, so that call is reached.
    plat::terminal_init();
    if (mouse && !plat::mouse_reset()) out("No mouse reporting on this terminal.\n");
    out("keyprobe: press keys. q or Ctrl-C three times ends.\n");
    out("bytes (hex)                    as text        decoded\n");
    plat::stdout_flush();

    plat::KeyDecoder decoder(plat::escape_timeout());
    std::string bytes;
    int64_t last = plat::monotonic_ms();
    int ctrl_c = 0;
    for (;;) {
        // While the decoder holds an unfinished sequence the wait is limited, since an Escape byte
        // may be a key of its own or the start of a longer sequence.
        int timeout = decoder.holding() ? decoder.ms_until_timeout() : -1;
        int b = plat::raw_input_byte(timeout);
        int64_t now = plat::monotonic_ms();
        if (b >= 0) {
            bytes += static_cast<char>(b);
            decoder.feed(static_cast<uint8_t>(b));
        } else {
            // No byte came in time: the decoder is told how long it was, and may now settle what
            // it holds. last moves on at each turn, so no time is counted twice.
            decoder.elapse(static_cast<int>(now - last));
        }
        last = now;
        // One run of bytes can yield several events. The bytes are shown beside the first, and the
        // others get an empty column.
        bool first = true;
        bool quit = false;
        while (decoder.has_event()) {
            plat::KeyEvent e = decoder.next_event();
            std::string shown = first ? show_bytes(bytes) : show_bytes("");
            out(shown + "  -> " + describe(e) + "\n");
            first = false;
            // Mouse and alarm events stop here and so leave the Ctrl-C count as it was.
            if (e.kind != plat::KeyEvent::Kind::key) continue;
            if (e.code == 'q') quit = true;
            // Any key other than Ctrl-C starts the count again, while a single q is enough to end.
            ctrl_c = e.code == 3 ? ctrl_c + 1 : 0;
            if (ctrl_c >= 3) quit = true;
        }
        // Three outcomes: bytes that gave an event are done with; bytes that gave none and are no
        // longer held were dropped; bytes still held stay, so that the whole sequence is shown
        // once it is decoded.
        if (!first) {
            bytes.clear();
        } else if (!decoder.holding() && !bytes.empty()) {
            out(show_bytes(bytes) + "  -> dropped (a sequence no table row knows)\n");
            bytes.clear();
        }
        plat::stdout_flush();
        if (quit) break;
    }
    plat::terminal_restore();
    return 0;
}
