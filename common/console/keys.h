// Keyboard input: the one key reader get_key and what sits around it: the
// pending-key queue, function-key and page-key remapping, the single-key
// and yes/no prompts, Ctrl-Break and Ctrl-C/Ctrl-S handling during output,
// and the raw/cooked mode of the standard output device.
//
// A key code is 16 bits: a character key is its character code (high byte
// 0); any other key is its scan code * 256 (low byte 0).
#pragma once
#include <cstdint>

namespace krv {

// ---- Key codes ----
enum : uint16_t {
    KEY_CTRL_A = 0x0001,
    KEY_CTRL_C = 0x0003,
    KEY_CTRL_E = 0x0005,
    KEY_CTRL_G = 0x0007,
    KEY_BACKSPACE = 0x0008,
    KEY_TAB = 0x0009,
    KEY_LINEFEED = 0x000A,
    KEY_ENTER = 0x000D,
    KEY_CTRL_Q = 0x0011,
    KEY_CTRL_R = 0x0012,
    KEY_CTRL_S = 0x0013,
    KEY_CTRL_V = 0x0016,
    KEY_ESC = 0x001B,
    KEY_SPACE = 0x0020,

    KEY_F1 = 0x3B00,
    KEY_F2 = 0x3C00,
    KEY_F3 = 0x3D00,
    KEY_F4 = 0x3E00,
    KEY_F5 = 0x3F00,
    KEY_F6 = 0x4000,
    KEY_F7 = 0x4100,
    KEY_F8 = 0x4200,
    KEY_F9 = 0x4300,
    KEY_F10 = 0x4400,

    KEY_HOME = 0x4700,
    KEY_UP = 0x4800,
    KEY_PGUP = 0x4900,
    KEY_LEFT = 0x4B00,
    KEY_RIGHT = 0x4D00,
    KEY_END = 0x4F00,
    KEY_DOWN = 0x5000,
    KEY_PGDN = 0x5100,
    KEY_INS = 0x5200,
    KEY_DEL = 0x5300,
    KEY_CTRL_LEFT = 0x7300,
    KEY_CTRL_RIGHT = 0x7400,
    KEY_CTRL_END = 0x7500,

    // Alt+letter: scan codes 0x10 (Alt+Q) to 0x32 (Alt+M), times 256.
    KEY_ALT_Q = 0x1000,
    KEY_ALT_W = 0x1100,
    KEY_ALT_E = 0x1200,
    KEY_ALT_R = 0x1300,
    KEY_ALT_T = 0x1400,
    KEY_ALT_Y = 0x1500,
    KEY_ALT_U = 0x1600,
    KEY_ALT_I = 0x1700,
    KEY_ALT_O = 0x1800,
    KEY_ALT_P = 0x1900,
    KEY_ALT_A = 0x1E00,
    KEY_ALT_S = 0x1F00,
    KEY_ALT_D = 0x2000,
    KEY_ALT_F = 0x2100,
    KEY_ALT_G = 0x2200,
    KEY_ALT_H = 0x2300,
    KEY_ALT_J = 0x2400,
    KEY_ALT_K = 0x2500,
    KEY_ALT_L = 0x2600,
    KEY_ALT_Z = 0x2C00,
    KEY_ALT_X = 0x2D00,
    KEY_ALT_C = 0x2E00,
    KEY_ALT_V = 0x2F00,
    KEY_ALT_B = 0x3000,
    KEY_ALT_N = 0x3100,
    KEY_ALT_M = 0x3200,
};

// ask_key without a default.
constexpr uint16_t ASK_NO_DEFAULT = 0xFF;

// ---- State ----
// The keyboard layer's program-wide state, one object: its settings (the
// configuration record's fields), the Ctrl-Break and pause state and the
// pending-key queue. reset_keys_state puts back what a program starts
// with, the standard output's device word included; each value keeps its
// own name, a reference into the object.
// Pending-key queue: at most PENDING_MAX bytes are held.
constexpr int PENDING_MAX = 19;
struct KeysState {
    uint16_t fkey_remap = 1;      // "Function key layout matching IBM"
    uint16_t kbd_by_bios = 0;     // "Use BIOS to read Keyboard"
    uint16_t swap_pages = 0;      // "Inverted meaning for PgUp/PgDn"
    uint16_t alarm_off = 0;       // "Enable Alarm sound", shown inverted
    uint16_t break_request = 0;   // Ctrl-Break / Ctrl-C seen; tested by printing loops
    uint16_t output_paused = 0;   // output held by Ctrl-S
    uint16_t break_saved = 0;     // DOS BREAK state found at start-up
    uint16_t dev_info_saved = 0;  // standard output device word before raw mode
    uint16_t dev_info_valid = 0;
    uint8_t pending_keys[PENDING_MAX + 1] = {};
    uint16_t pending_count = 0;
};
extern KeysState keys_state;
void reset_keys_state();
inline constexpr uint16_t& fkey_remap = keys_state.fkey_remap;
inline constexpr uint16_t& kbd_by_bios = keys_state.kbd_by_bios;
inline constexpr uint16_t& swap_pages = keys_state.swap_pages;
inline constexpr uint16_t& alarm_off = keys_state.alarm_off;
inline constexpr uint16_t& break_request = keys_state.break_request;
inline constexpr uint16_t& output_paused = keys_state.output_paused;
inline constexpr uint16_t& break_saved = keys_state.break_saved;
inline constexpr uint16_t& dev_info_saved = keys_state.dev_info_saved;
inline constexpr uint16_t& dev_info_valid = keys_state.dev_info_valid;
inline constexpr uint8_t (&pending_keys)[PENDING_MAX + 1] = keys_state.pending_keys;
inline constexpr uint16_t& pending_count = keys_state.pending_count;

extern const char* const cancel_key_name;  // "ESC"

// ---- Routines ----
uint16_t get_key();
// One byte of input (queued byte, key byte or mouse event), sign-extended.
int16_t read_raw_key();
// Append a byte to the pending-key queue unless it holds 19.
void push_key(uint8_t c);
// Queue an extended key (0 and its scan code) only when both bytes fit.
// Returns 1 when queued.
int push_extended_key(uint8_t scan);
// A waiting character, or 0xFFFF when none.
uint16_t poll_dos_key();
// Letter number - 1 (0-25) of an Alt+letter key code, else 0xFFFF.
uint16_t alt_letter(uint16_t key);
// Single-key answer at the cursor, upper-cased; dflt 0xFF: no default.
uint16_t ask_key(uint16_t dflt);
// 1 yes, 0 no; dflt 0 default No, 1 default Yes, other (-1): no default.
uint16_t ask_yes_no(int16_t dflt);
void return_prompt();
// 0 cooked, 1 raw, 2 put back what was found.
void set_raw_mode(uint16_t mode);
// 0 remember the BREAK state and switch it off, 1 off, 2 restore.
void set_break(uint16_t mode);
// The program's Ctrl-Break handler: sets break_request, returns 1.
int on_ctrl_break();
// Keyboard poll between output lines: Ctrl-S pauses, Ctrl-C breaks, other
// keys are queued. The keyboard is looked at every few milliseconds (while
// output is paused, at once); true when it was looked at this time, so
// that a caller can check the rest of what may stop its output then too.
bool poll_output_keys();
// poll_output_keys in two steps, for a caller that holds output back and
// writes it before the keyboard is looked at: output_keys_due says whether
// this is a time to look (it counts as the poll), look_at_output_keys looks.
bool output_keys_due();
void look_at_output_keys();

}  // namespace krv
