// Key decoder: terminal input bytes to PC key codes.
//
// A pure object: it is fed the bytes the terminal sent and told how much
// time passed, and hands out events; it never reads input or a clock, so a
// lone Esc at 49 ms against a 50 ms timeout is a test without sleeping.
//
// A character key is its code page 437 byte (UTF-8 typed characters are
// turned into the CP437 byte with the same glyph; a character CP437 lacks
// gives an alarm event). Bytes above 0x7F are read as UTF-8 whatever the
// locale, since terminals send UTF-8 even under the C locale; a byte that
// starts no valid UTF-8 character is a meta key (key | 0x80). Any other key is its PC scan code *
// 256: the cursor and editing keys, F1-F12 with their Shift, Ctrl and Alt forms, Alt+letter and
// Alt+digit from ESC + key or from a meta byte (key | 0x80). The sequences come from one table
// grouped by terminal family (xterm CSI and SS3 with modifier parameters, VT220, Linux console,
// rxvt, tmux and screen). SGR mouse reports ("\e[<b;x;yM" and "m") and X10 reports
// ("\e[M" + three bytes) become mouse events, the wheel's among them. A sequence that no row knows
// is dropped when it is complete; one cut off (nothing more within the
// timeout) is dropped too, except ESC alone (Esc) and ESC + one byte (that
// key with Alt, or Esc and the byte).
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace plat {

struct MouseReport {
    uint8_t button;  // 0 left, 1 middle, 2 right, 3 none (motion without a button)
    int col, row;    // 0-based cell of the pointer
    bool press;      // the button went down
    bool release;    // a button went up
    bool motion;     // the pointer moved (with or without a button held)
    int8_t wheel;    // -1 wheel turned up, 1 down, 0 not the wheel (no press then)
};

struct KeyEvent {
    enum class Kind : uint8_t { key, mouse, alarm };
    Kind kind = Kind::key;
    uint16_t code = 0;    // PC key code of Kind::key
    MouseReport mouse{};  // Kind::mouse
};

class KeyDecoder {
public:
    static constexpr int kDefaultEscapeTimeoutMs = 50;

    explicit KeyDecoder(int escape_timeout_ms = kDefaultEscapeTimeoutMs);

    void set_escape_timeout(int ms) { timeout_ms_ = ms < 1 ? 1 : ms; }
    int escape_timeout() const { return timeout_ms_; }

    // Bytes just read from the terminal; the time since the last byte starts
    // again at 0.
    void feed(uint8_t byte);
    void feed(const char* bytes, size_t n);
    void feed(const std::string& bytes) { feed(bytes.data(), bytes.size()); }

    // ms more milliseconds passed without input. When the held bytes have
    // waited for the timeout they are decoded as they stand.
    void elapse(int ms);

    // Bytes are held that may be the start of a longer sequence.
    bool holding() const { return !held_.empty(); }
    // Milliseconds until the held bytes time out; -1 when nothing is held.
    int ms_until_timeout() const;

    bool has_event() const { return !events_.empty(); }
    KeyEvent next_event();  // requires has_event()
    const KeyEvent& peek_event() const { return events_.front(); }
    void clear();  // drop held bytes and events

    // Readable name of a PC key code ("Up", "Ctrl-Left", "Alt+Q", "F1",
    // "'a'", "Ctrl-C"), for the key-probe tool and test messages.
    static std::string key_name(uint16_t code);

private:
    void process(bool timed_out);
    // Decode the held bytes from an ESC; false when more bytes are needed.
    bool decode_escape(bool timed_out);
    bool decode_high_byte(bool timed_out);
    void emit_key(uint16_t code);
    void emit_char(uint32_t code_point);
    void drop(size_t n) { held_.erase(0, n); }

    int timeout_ms_ = kDefaultEscapeTimeoutMs;
    int waited_ms_ = 0;
    std::string held_;
    std::deque<KeyEvent> events_;
};

}  // namespace plat
