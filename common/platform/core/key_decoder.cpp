// Key decoder, see key_decoder.h. The sequences are data: kSequences lists
// what each terminal family sends, kKeys gives each key's PC codes with
// Shift, Ctrl and Alt.
#include "platform/core/key_decoder.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/core/cp437.h"

namespace plat {
namespace {

constexpr uint8_t kEsc = 0x1B;
// Longest sequence held before it is given up as garbage.
constexpr size_t kMaxSequence = 32;

// PC codes of a key without and with each modifier.
struct KeyCodes {
    uint16_t plain, shift, ctrl, alt;
    const char* name;
};

// clang-format off
constexpr KeyCodes kKeys[] = {
    {0x4800, 0x4800, 0x8D00, 0x9800, "Up"},
    {0x5000, 0x5000, 0x9100, 0xA000, "Down"},
    {0x4B00, 0x4B00, 0x7300, 0x9B00, "Left"},
    {0x4D00, 0x4D00, 0x7400, 0x9D00, "Right"},
    {0x4700, 0x4700, 0x7700, 0x9700, "Home"},
    {0x4F00, 0x4F00, 0x7500, 0x9F00, "End"},
    {0x4900, 0x4900, 0x8400, 0x9900, "PgUp"},
    {0x5100, 0x5100, 0x7600, 0xA100, "PgDn"},
    {0x5200, 0x5200, 0x9200, 0xA200, "Ins"},
    {0x5300, 0x5300, 0x9300, 0xA300, "Del"},
    {0x4C00, 0x4C00, 0x8F00, 0x4C00, "Keypad-5"},
    {0x3B00, 0x5400, 0x5E00, 0x6800, "F1"},
    {0x3C00, 0x5500, 0x5F00, 0x6900, "F2"},
    {0x3D00, 0x5600, 0x6000, 0x6A00, "F3"},
    {0x3E00, 0x5700, 0x6100, 0x6B00, "F4"},
    {0x3F00, 0x5800, 0x6200, 0x6C00, "F5"},
    {0x4000, 0x5900, 0x6300, 0x6D00, "F6"},
    {0x4100, 0x5A00, 0x6400, 0x6E00, "F7"},
    {0x4200, 0x5B00, 0x6500, 0x6F00, "F8"},
    {0x4300, 0x5C00, 0x6600, 0x7000, "F9"},
    {0x4400, 0x5D00, 0x6700, 0x7100, "F10"},
    {0x8500, 0x8700, 0x8900, 0x8B00, "F11"},
    {0x8600, 0x8800, 0x8A00, 0x8C00, "F12"},
};
// clang-format on

constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900, kPgDn = 0x5100;
constexpr uint16_t kIns = 0x5200, kDel = 0x5300, kCentre = 0x4C00;
constexpr uint16_t kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00;
constexpr uint16_t kF6 = 0x4000, kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400;
constexpr uint16_t kF11 = 0x8500, kF12 = 0x8600;
constexpr uint16_t kShiftTab = 0x0F00, kAltBackspace = 0x0E00;

// One row per sequence a terminal sends for a key. A '#' stands for the
// xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, and their sums + 1),
// which turns the row's key into its Shift, Ctrl or Alt form.
struct Sequence {
    const char* bytes;
    uint16_t code;
};

constexpr Sequence kSequences[] = {
    // xterm and everything that copies it (VTE, konsole, kitty, iTerm2,
    // tmux with TERM=tmux-256color or screen, PuTTY in xterm mode): cursor
    // keys as CSI in normal mode and SS3 in application mode, Home and End
    // as CSI/SS3 H and F, keypad 5 as E; with a modifier CSI 1;m X (older
    // xterm and konsole: SS3 m X).
    {"\x1b[A", kUp},
    {"\x1b[B", kDown},
    {"\x1b[C", kRight},
    {"\x1b[D", kLeft},
    {"\x1b[H", kHome},
    {"\x1b[F", kEnd},
    {"\x1b[E", kCentre},
    {"\x1bOA", kUp},
    {"\x1bOB", kDown},
    {"\x1bOC", kRight},
    {"\x1bOD", kLeft},
    {"\x1bOH", kHome},
    {"\x1bOF", kEnd},
    {"\x1bOE", kCentre},
    {"\x1b[1;#A", kUp},
    {"\x1b[1;#B", kDown},
    {"\x1b[1;#C", kRight},
    {"\x1b[1;#D", kLeft},
    {"\x1b[1;#H", kHome},
    {"\x1b[1;#F", kEnd},
    {"\x1b[1;#E", kCentre},
    {"\x1bO#A", kUp},
    {"\x1bO#B", kDown},
    {"\x1bO#C", kRight},
    {"\x1bO#D", kLeft},
    {"\x1bO#H", kHome},
    {"\x1bO#F", kEnd},
    // xterm F1-F4 are SS3 P-S (CSI 1;m P-S with a modifier), F5-F12 the
    // VT220 numbers below.
    {"\x1bOP", kF1},
    {"\x1bOQ", kF2},
    {"\x1bOR", kF3},
    {"\x1bOS", kF4},
    {"\x1b[1;#P", kF1},
    {"\x1b[1;#Q", kF2},
    {"\x1b[1;#R", kF3},
    {"\x1b[1;#S", kF4},
    {"\x1bO#P", kF1},
    {"\x1bO#Q", kF2},
    {"\x1bO#R", kF3},
    {"\x1bO#S", kF4},
    {"\x1b[Z", kShiftTab},
    {"\x1bOM", 0x000D},  // keypad Enter in application keypad mode

    // VT220 editing and function keys, sent by xterm, the Linux console,
    // screen, tmux and rxvt alike: CSI n ~, with a modifier CSI n;m ~.
    // Home and End are Find (1) and Select (4) on the Linux console, screen
    // and tmux, 7 and 8 on rxvt.
    {"\x1b[1~", kHome},
    {"\x1b[2~", kIns},
    {"\x1b[3~", kDel},
    {"\x1b[4~", kEnd},
    {"\x1b[5~", kPgUp},
    {"\x1b[6~", kPgDn},
    {"\x1b[7~", kHome},
    {"\x1b[8~", kEnd},
    {"\x1b[1;#~", kHome},
    {"\x1b[2;#~", kIns},
    {"\x1b[3;#~", kDel},
    {"\x1b[4;#~", kEnd},
    {"\x1b[5;#~", kPgUp},
    {"\x1b[6;#~", kPgDn},
    {"\x1b[7;#~", kHome},
    {"\x1b[8;#~", kEnd},
    {"\x1b[11~", kF1},
    {"\x1b[12~", kF2},
    {"\x1b[13~", kF3},
    {"\x1b[14~", kF4},
    {"\x1b[15~", kF5},
    {"\x1b[17~", kF6},
    {"\x1b[18~", kF7},
    {"\x1b[19~", kF8},
    {"\x1b[20~", kF9},
    {"\x1b[21~", kF10},
    {"\x1b[23~", kF11},
    {"\x1b[24~", kF12},
    {"\x1b[11;#~", kF1},
    {"\x1b[12;#~", kF2},
    {"\x1b[13;#~", kF3},
    {"\x1b[14;#~", kF4},
    {"\x1b[15;#~", kF5},
    {"\x1b[17;#~", kF6},
    {"\x1b[18;#~", kF7},
    {"\x1b[19;#~", kF8},
    {"\x1b[20;#~", kF9},
    {"\x1b[21;#~", kF10},
    {"\x1b[23;#~", kF11},
    {"\x1b[24;#~", kF12},
    // The Linux console and rxvt send Shift-F1..F10 as F11..F20; Shift-F1
    // and Shift-F2 cannot be told from F11 and F12, the rest can.
    {"\x1b[25~", 0x5600},
    {"\x1b[26~", 0x5700},
    {"\x1b[28~", 0x5800},
    {"\x1b[29~", 0x5900},
    {"\x1b[31~", 0x5A00},
    {"\x1b[32~", 0x5B00},
    {"\x1b[33~", 0x5C00},
    {"\x1b[34~", 0x5D00},

    // Linux console: F1-F5 as CSI [ A-E, keypad 5 as CSI G.
    {"\x1b[G", kCentre},
    {"\x1b[[A", kF1},
    {"\x1b[[B", kF2},
    {"\x1b[[C", kF3},
    {"\x1b[[D", kF4},
    {"\x1b[[E", kF5},

    // rxvt and urxvt: Shift forms end in '$' (arrows: CSI a-d), Ctrl forms
    // in '^' (arrows: SS3 a-d).
    {"\x1b[a", kUp},
    {"\x1b[b", kDown},
    {"\x1b[c", kRight},
    {"\x1b[d", kLeft},
    {"\x1bOa", 0x8D00},
    {"\x1bOb", 0x9100},
    {"\x1bOc", 0x7400},
    {"\x1bOd", 0x7300},
    {"\x1b[2$", kIns},
    {"\x1b[3$", kDel},
    {"\x1b[5$", kPgUp},
    {"\x1b[6$", kPgDn},
    {"\x1b[7$", kHome},
    {"\x1b[8$", kEnd},
    {"\x1b[2^", 0x9200},
    {"\x1b[3^", 0x9300},
    {"\x1b[5^", 0x8400},
    {"\x1b[6^", 0x7600},
    {"\x1b[7^", 0x7700},
    {"\x1b[8^", 0x7500},
    {"\x1b[11^", 0x5E00},
    {"\x1b[12^", 0x5F00},
    {"\x1b[13^", 0x6000},
    {"\x1b[14^", 0x6100},
    {"\x1b[15^", 0x6200},
    {"\x1b[17^", 0x6300},
    {"\x1b[18^", 0x6400},
    {"\x1b[19^", 0x6500},
    {"\x1b[20^", 0x6600},
    {"\x1b[21^", 0x6700},
    {"\x1b[23^", 0x8900},
    {"\x1b[24^", 0x8A00},

    // tmux and GNU screen pass on the outer terminal's sequences (the rows
    // above) and, for TERM=screen, send Home and End as CSI 1~ and 4~;
    // older releases sent Ctrl-arrows as CSI 5 A-D.
    {"\x1b[5A", 0x8D00},
    {"\x1b[5B", 0x9100},
    {"\x1b[5C", 0x7400},
    {"\x1b[5D", 0x7300},
};

// A mouse report of the terminal's button code b (0-2 a button, 3 none;
// +32 the pointer moved; +64 the wheel, 0 up and 1 down) at the 0-based
// cell col, row.
KeyEvent mouse_event(int b, int col, int row, bool release) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::mouse;
    e.mouse.col = col > 0 ? col : 0;
    e.mouse.row = row > 0 ? row : 0;
    e.mouse.button = static_cast<uint8_t>(b & 3);
    if (b & 64) {
        e.mouse.wheel = static_cast<int8_t>((b & 1) ? 1 : -1);
        e.mouse.button = 3;
        return e;
    }
    e.mouse.motion = (b & 32) != 0;
    e.mouse.release = release;
    e.mouse.press = !release && !e.mouse.motion && (b & 3) != 3;
    return e;
}

const KeyCodes* find_key(uint16_t plain) {
    for (const KeyCodes& k : kKeys)
        if (k.plain == plain) return &k;
    return nullptr;
}

// The key with the modifiers of xterm parameter m (bits of m - 1: 1 Shift,
// 2 Alt, 4 Ctrl, 8 Meta). Ctrl wins over Alt, Alt over Shift, as the PC
// keyboard BIOS gives one code per key.
uint16_t with_modifier(uint16_t plain, int m) {
    const KeyCodes* k = find_key(plain);
    if (!k || m < 2) return plain;
    int bits = m - 1;
    if (bits & 4) return k->ctrl;
    if (bits & (2 | 8)) return k->alt;
    if (bits & 1) return k->shift;
    return plain;
}

enum class Match { none, prefix, full };

// Match held bytes against a row; on a full match *len is the number of
// bytes it took and *code the key.
Match match_row(const Sequence& row, const std::string& held, size_t* len, uint16_t* code) {
    size_t i = 0;
    int modifier = 1;
    for (const char* p = row.bytes; *p; ++p) {
        if (*p == '#') {
            size_t start = i;
            int value = 0;
            while (i < held.size() && held[i] >= '0' && held[i] <= '9' && i - start < 3) {
                value = value * 10 + (held[i] - '0');
                ++i;
            }
            if (i == held.size()) return Match::prefix;
            if (i == start) return Match::none;
            modifier = value;
            continue;
        }
        if (i == held.size()) return Match::prefix;
        if (held[i] != *p) return Match::none;
        ++i;
    }
    *len = i;
    *code = with_modifier(row.code, modifier);
    return Match::full;
}

// PC scan codes of Alt+letter for 'a'..'z'.
constexpr uint8_t kAltLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// PC code of Alt + byte c, or 0 when the PC keyboard has none.
uint16_t alt_code(uint8_t c) {
    if (c >= 'a' && c <= 'z') return kAltLetterScan[c - 'a'] << 8;
    if (c >= 'A' && c <= 'Z') return kAltLetterScan[c - 'A'] << 8;
    if (c >= '1' && c <= '9') return (0x78 + (c - '1')) << 8;
    if (c == '0') return 0x8100;
    if (c == '-') return 0x8200;
    if (c == '=') return 0x8300;
    if (c == 0x7F || c == 0x08) return kAltBackspace;
    if (c == 0x09) return kShiftTab;  // the Linux console's Shift-Tab is ESC Tab
    return 0;
}

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

KeyDecoder::KeyDecoder(int escape_timeout_ms) { set_escape_timeout(escape_timeout_ms); }

void KeyDecoder::feed(uint8_t byte) {
    held_ += static_cast<char>(byte);
    waited_ms_ = 0;
    process(false);
}

void KeyDecoder::feed(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) feed(static_cast<uint8_t>(bytes[i]));
}

void KeyDecoder::elapse(int ms) {
    if (held_.empty() || ms <= 0) return;
    waited_ms_ += ms;
    if (waited_ms_ >= timeout_ms_) {
        process(true);
        waited_ms_ = 0;
    }
}

int KeyDecoder::ms_until_timeout() const {
    if (held_.empty()) return -1;
    int left = timeout_ms_ - waited_ms_;
    return left < 0 ? 0 : left;
}

KeyEvent KeyDecoder::next_event() {
    KeyEvent e = events_.front();
    events_.pop_front();
    return e;
}

void KeyDecoder::clear() {
    held_.clear();
    events_.clear();
    waited_ms_ = 0;
}

void KeyDecoder::emit_key(uint16_t code) {
    KeyEvent e;
    e.code = code;
    events_.push_back(e);
}

void KeyDecoder::emit_char(uint32_t code_point) {
    int b = code_point < 0x80 ? static_cast<int>(code_point) : cp437::from_unicode(code_point);
    if (b < 0) {
        KeyEvent e;
        e.kind = KeyEvent::Kind::alarm;
        events_.push_back(e);
        return;
    }
    emit_key(static_cast<uint16_t>(b));
}

void KeyDecoder::process(bool timed_out) {
    while (!held_.empty()) {
        uint8_t b = static_cast<uint8_t>(held_[0]);
        if (b == kEsc) {
            if (!decode_escape(timed_out)) return;
        } else if (b >= 0x80) {
            if (!decode_high_byte(timed_out)) return;
        } else {
            // Ctrl-@ (NUL) is scan code 3 on the PC; the terminal's
            // Backspace (DEL) is the PC's Backspace, 8.
            uint16_t code = b == 0 ? 0x0300 : b == 0x7F ? 0x0008 : b;
            emit_key(code);
            drop(1);
        }
        timed_out = false;  // the timeout settles only what was held when it struck
    }
}

bool KeyDecoder::decode_escape(bool timed_out) {
    if (held_.size() == 1) {
        if (!timed_out) return false;
        emit_key(kEsc);
        drop(1);
        return true;
    }
    uint8_t second = static_cast<uint8_t>(held_[1]);
    if (second != '[' && second != 'O') {
        if (second == kEsc) {  // Esc pressed twice, or Esc before a sequence
            emit_key(kEsc);
            drop(1);
            return true;
        }
        uint16_t alt = alt_code(second);
        if (alt) {
            emit_key(alt);
            drop(2);
        } else {
            emit_key(kEsc);  // the byte after it is a key of its own
            drop(1);
        }
        return true;
    }

    // A table row?
    bool prefix = false;
    for (const Sequence& row : kSequences) {
        size_t len = 0;
        uint16_t code = 0;
        Match m = match_row(row, held_, &len, &code);
        if (m == Match::full) {
            emit_key(code);
            drop(len);
            return true;
        }
        if (m == Match::prefix) prefix = true;
    }

    // Mouse reports.
    if (second == '[' && held_.size() >= 3 && held_[2] == '<') {
        // SGR: CSI < b ; x ; y M (press, motion) or m (release).
        int params[3] = {0, 0, 0};
        int n = 0;
        for (size_t i = 3; i < held_.size(); ++i) {
            char c = held_[i];
            if (c >= '0' && c <= '9') {
                if (params[n] < 100000) params[n] = params[n] * 10 + (c - '0');
            } else if (c == ';' && n < 2) {
                ++n;
            } else if ((c == 'M' || c == 'm') && n == 2) {
                events_.push_back(mouse_event(params[0], params[1] - 1, params[2] - 1, c == 'm'));
                drop(i + 1);
                return true;
            } else {
                drop(i);  // broken report: forget it up to the stray byte
                return true;
            }
        }
        if (timed_out || held_.size() > kMaxSequence) {
            drop(held_.size());
            return true;
        }
        return false;
    }
    if (second == '[' && held_.size() >= 3 && held_[2] == 'M') {
        // X10/normal: CSI M, then button + 32, column + 33, row + 33.
        if (held_.size() < 6) {
            if (timed_out) {
                drop(held_.size());
                return true;
            }
            return false;
        }
        // Button 3 is a release (which button is not told) or, with the
        // motion bit, a move without a button.
        int b = static_cast<uint8_t>(held_[3]) - 32;
        bool release = !(b & (32 | 64)) && (b & 3) == 3;
        events_.push_back(mouse_event(b, static_cast<uint8_t>(held_[4]) - 33,
                                      static_cast<uint8_t>(held_[5]) - 33, release));
        drop(6);
        return true;
    }

    // Not a known row: find where the sequence ends by its grammar
    // (parameters 0x30-0x3F, intermediates 0x20-0x2F, final 0x40-0x7E) and
    // drop it whole; a stray byte inside ends it early.
    if (!prefix) {
        for (size_t i = 2; i < held_.size(); ++i) {
            uint8_t c = static_cast<uint8_t>(held_[i]);
            if (c >= 0x40 && c <= 0x7E) {
                drop(i + 1);
                return true;
            }
            if (c < 0x20 || c > 0x3F) {
                drop(i);
                return true;
            }
        }
    }
    if (held_.size() > kMaxSequence) {
        drop(held_.size());
        return true;
    }
    if (!timed_out) return false;

    // Cut off: nothing more came within the timeout.
    if (held_.size() == 2) {
        uint16_t alt = alt_code(second);  // Alt+O arrives as ESC O
        if (alt) {
            emit_key(alt);
        } else {
            emit_key(kEsc);
            emit_key(second);
        }
    }
    drop(held_.size());
    return true;
}

bool KeyDecoder::decode_high_byte(bool timed_out) {
    uint8_t lead = static_cast<uint8_t>(held_[0]);
    auto as_meta = [&] {
        // A meta key: the key's byte with bit 7 set. Anything else that
        // fits no character is dropped.
        uint16_t alt = alt_code(lead & 0x7F);
        if (alt) emit_key(alt);
        drop(1);
        return true;
    };
    const size_t len = cp437::utf8_length(lead);
    if (len == 0) return as_meta();
    for (size_t i = 1; i < len; ++i) {
        if (i == held_.size()) {
            if (timed_out) return as_meta();
            return false;
        }
        if (!is_continuation(static_cast<uint8_t>(held_[i]))) return as_meta();
    }
    // Whole, but an overlong form, a surrogate or past U+10FFFF: dropped.
    uint32_t cp = 0;
    const bool valid = cp437::utf8_decode(held_.data(), len, &cp) == len;
    drop(len);
    if (valid) emit_char(cp);
    return true;
}

std::string KeyDecoder::key_name(uint16_t code) {
    char buf[32];
    if (code == 0x0300) return "Ctrl-@";
    if (code < 0x100) {
        if (code == 0x08) return "Backspace";
        if (code == 0x09) return "Tab";
        if (code == 0x0D) return "Enter";
        if (code == 0x1B) return "Esc";
        if (code == 0x20) return "Space";
        if (code < 0x20) {
            std::snprintf(buf, sizeof buf, "Ctrl-%c", static_cast<char>(code + 0x40));
            return buf;
        }
        if (code < 0x7F) {
            std::snprintf(buf, sizeof buf, "'%c'", static_cast<char>(code));
            return buf;
        }
        std::string s = "'";
        cp437::append_utf8(s, cp437::glyph(static_cast<uint8_t>(code)));
        std::snprintf(buf, sizeof buf, "' (CP437 0x%02X)", code);
        return s + buf;
    }
    for (const KeyCodes& k : kKeys) {
        if (code == k.plain) return k.name;
        if (code == k.shift) return std::string("Shift-") + k.name;
        if (code == k.ctrl) return std::string("Ctrl-") + k.name;
        if (code == k.alt) return std::string("Alt+") + k.name;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        if (alt_code(static_cast<uint8_t>(c)) == code) {
            std::snprintf(buf, sizeof buf, "Alt+%c", c);
            return buf;
        }
    }
    for (int c : {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '='}) {
        if (alt_code(static_cast<uint8_t>(c)) == code) {
            std::snprintf(buf, sizeof buf, "Alt+%c", c);
            return buf;
        }
    }
    if (code == kShiftTab) return "Shift-Tab";
    if (code == kAltBackspace) return "Alt+Backspace";
    std::snprintf(buf, sizeof buf, "scan 0x%02X", code >> 8);
    return buf;
}

}  // namespace plat
