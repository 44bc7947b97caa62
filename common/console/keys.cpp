// Keyboard input (see keys.h).
//
// Every key passes through read_raw_key, one byte at a time: a byte from
// the pending-key queue first, then the mouse (when in use, and only while
// no key is waiting), then the keyboard by the DOS or the BIOS functions.
// get_key joins the 0 byte of an extended key with its scan code and
// applies the page-key and function-key remapping.
#include "console/keys.h"

#include <cstring>

#include "console/mouse.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace krv {

constinit KeysState keys_state;

const char* const cancel_key_name = "ESC";

namespace {

// Letter number (1-26, 0 none) of the Alt scan codes 0x10-0x32: the rows
// Q-P, A-L and Z-M of the keyboard.
constexpr uint8_t alt_letters[35] = {17, 23, 5, 18, 20, 25, 21, 9,  15, 16, 0,  0,
                                     0,  0,  1, 19, 4,  6,  7,  8,  10, 11, 12, 0,
                                     0,  0,  0, 0,  26, 24, 3,  22, 2,  14, 13};

// F2-F9 in the IBM layout: entry (scan - 0x3C).
constexpr uint16_t ibm_fkeys[8] = {0x4000, 0x3C00, 0x4100, 0x3D00, 0x4200, 0x3E00, 0x4300, 0x3F00};

constexpr uint16_t DEV_INFO_RAW = 0x20;

// The device information word of the standard output handle (IOCTL
// function 44h sub-functions 0 and 1 on handle 1): a character device that
// is the console input and output. The terminal's own mode is set by the
// terminal service; this word is what the programs read and write.
constexpr uint16_t CONSOLE_DEV_INFO = 0x80D3;
constinit uint16_t stdout_dev_info = CONSOLE_DEV_INFO;

bool ioctl_get_info(uint16_t* info) {
    *info = stdout_dev_info;
    return true;
}

bool ioctl_set_info(uint16_t info) {
    stdout_dev_info = static_cast<uint16_t>((stdout_dev_info & 0xFF00) | (info & 0x00FF));
    return true;
}

// Idle time between polls while the mouse is watched or output is held,
// so that waiting does not spin.
constexpr int IDLE_POLL_MS = 10;

int16_t from_byte(uint8_t b) { return static_cast<int16_t>(static_cast<int8_t>(b)); }

// A key read with the BIOS functions: the character byte is returned, the
// scan code of an extended key (character 0) is queued for the next read.
int16_t bios_key_byte() {
    uint16_t key = plat::bios_read_key();
    uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    if (ch == 0) push_key(static_cast<uint8_t>(key >> 8));
    return from_byte(ch);
}

}  // namespace

void reset_keys_state() {
    keys_state = KeysState{};
    stdout_dev_info = CONSOLE_DEV_INFO;
}

void push_key(uint8_t c) {
    if (pending_count >= PENDING_MAX) return;
    pending_keys[pending_count++] = c;
}

int push_extended_key(uint8_t scan) {
    if (pending_count + 2 > PENDING_MAX) return 0;
    push_key(0);
    push_key(scan);
    return 1;
}

uint16_t poll_dos_key() {
    int c = plat::dos_poll_char();
    return c < 0 ? 0xFFFF : static_cast<uint16_t>(c & 0xFF);
}

int16_t read_raw_key() {
    scr_set_cursor(1);
    // A typed character the code page has no byte for sounds the alarm,
    // unless the alarm is switched off.
    plat::set_typing_alarm(alarm_off == 0);
    for (;;) {
        if (pending_count > 0) {
            uint8_t b = pending_keys[0];
            --pending_count;
            std::memmove(pending_keys, pending_keys + 1, pending_count);
            return from_byte(b);
        }
        if (!use_mouse && pointer_ready) {
            // "Use Mouse" was turned off: the terminal stops reporting it
            // now, and turning it on again looks for the mouse anew.
            plat::mouse_release();
            pointer_ready = 0;
        }
        if (use_mouse && mouse_ready()) {
            if (kbd_by_bios) {
                uint16_t waiting;
                if (plat::bios_key_waiting(&waiting)) return bios_key_byte();
            } else {
                uint16_t c = poll_dos_key();
                if (c != 0xFFFF) return from_byte(static_cast<uint8_t>(c));
            }
            int16_t m = mouse_poll();
            if (m >= 0) return m;
            if (pending_count == 0) {
                plat::video_paint();
                plat::sleep_ms(IDLE_POLL_MS);
            }
            continue;
        }
        if (kbd_by_bios) return bios_key_byte();
        return from_byte(plat::dos_read_char());
    }
}

uint16_t get_key() {
    scr_show_held_message();
    int16_t b = read_raw_key();
    scr_drop_held_message();
    if ((b & 0xFF) != 0) return static_cast<uint16_t>(b & 0xFF);
    uint16_t key = static_cast<uint16_t>((read_raw_key() & 0xFF) << 8);
    if (swap_pages) {
        if (key == KEY_PGUP) return KEY_PGDN;
        if (key == KEY_PGDN) return KEY_PGUP;
    }
    if (fkey_remap && key > KEY_F1 && key < KEY_F10) return ibm_fkeys[(key >> 8) - 0x3C];
    return key;
}

uint16_t alt_letter(uint16_t key) {
    if ((key & 0xFF) != 0) return 0xFFFF;
    unsigned scan = key >> 8;
    if (scan < 0x10 || scan > 0x32) return 0xFFFF;
    uint8_t letter = alt_letters[scan - 0x10];
    if (letter == 0) return 0xFFFF;
    return static_cast<uint16_t>(letter - 1);
}

uint16_t ask_key(uint16_t dflt) {
    if (dflt != ASK_NO_DEFAULT) {
        scr_putc(static_cast<char>(dflt));
        scr_spaces(-1);
    }
    uint16_t c = static_cast<uint16_t>(get_key() & 0xFF);
    if (c >= 'a' && c <= 'z') c = static_cast<uint16_t>(c - 0x20);
    if (c == KEY_ENTER) {
        if (dflt != ASK_NO_DEFAULT) c = dflt;
    } else if (c >= 0x20) {
        scr_putc(static_cast<char>(c));
    } else if (c != KEY_ESC) {
        scr_putc('^');
        scr_putc(static_cast<char>(c + 0x40));
    }
    scr_newline();
    return c;
}

uint16_t ask_yes_no(int16_t dflt) {
    uint16_t shown = dflt == 0 ? 'N' : dflt == 1 ? 'Y' : ' ';
    for (;;) {
        uint16_t c = ask_key(shown);
        if (c == 'Y') return 1;
        if (c == 'N') return 0;
        scr_puts("\nY or N answer required: ");
    }
}

void return_prompt() {
    scr_message("Hit any key to return to menu...", MSG_LAST_ROW | MSG_NO_ALARM | MSG_NO_WAIT);
    get_key();
}

void set_raw_mode(uint16_t mode) {
    if (mode == 2 ? !dev_info_valid : !raw_output) return;
    uint16_t info;
    if (!ioctl_get_info(&info)) {
        scr_message("Error getting raw/cooked mode", 0);
        return;
    }
    if (!dev_info_valid) {
        dev_info_saved = static_cast<uint16_t>(info & 0xFF);
        dev_info_valid = 1;
    }
    uint16_t out;
    if (mode == 0) out = static_cast<uint16_t>(info & 0xFF & ~DEV_INFO_RAW);
    else if (mode == 1) out = static_cast<uint16_t>((info & 0xFF) | DEV_INFO_RAW);
    else out = dev_info_saved;
    if (!ioctl_set_info(out)) scr_message("Error setting raw/cooked mode", 0);
    scr_set_cursor(1);
}

void set_break(uint16_t mode) {
    bool state = false;
    if (mode == 0) break_saved = plat::get_break_state() ? 1 : 0;
    if (mode == 2) state = break_saved != 0;
    plat::set_break_state(state);
}

int on_ctrl_break() {
    break_request = 1;
    return 1;
}

// Keys typed during output are queued for the prompts that follow; with
// the queue full they are dropped, but Ctrl-C and Ctrl-S still act.
void look_at_output_keys() {
    for (;;) {
        int c;
        while ((c = plat::dos_poll_char()) >= 0) {
            switch (c) {
                case 0: {
                    uint8_t scan = plat::dos_read_char();
                    if (output_paused) output_paused = 0;
                    else push_extended_key(scan);
                    break;
                }
                case KEY_CTRL_C:
                    break_request = 1;
                    pending_count = 0;
                    output_paused = 0;
                    break;
                case KEY_CTRL_S: output_paused = output_paused ? 0 : 1; break;
                default:
                    if (output_paused) output_paused = 0;
                    else push_key(static_cast<uint8_t>(c));
                    break;
            }
        }
        if (!output_paused) return;
        plat::video_paint();
        plat::sleep_ms(IDLE_POLL_MS);
    }
}

bool output_keys_due() { return output_paused || plat::output_poll_due(); }

bool poll_output_keys() {
    if (!output_keys_due()) return false;
    look_at_output_keys();
    return true;
}

}  // namespace krv
