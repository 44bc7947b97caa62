// Shared state behind video.h: the text buffer, the copy of what the
// terminal shows, the port register file and the BIOS teletype writer.
// Used by both back ends; nothing above the platform includes it.
#pragma once
#include <cstdint>
#include <string>

namespace plat::core {

// BIOS teletype output of one byte at the CRT cursor: CR, LF (as CR LF,
// standard output being a text stream), BS and BEL act, every other byte is stored with the cell's
// attribute and the cursor advances; the buffer scrolls up at the bottom.
void teletype(uint8_t c);

// Back to the start state: 80 x 25 blank cells, method 0, registers 0.
void video_reset();

// A notice shown over the terminal's last row until the next key is read
// (used when the terminal is smaller than the screen in a direct method).
void video_set_overlay(const char* text);
void video_clear_overlay();

// The screen was handed back (video_hand_back) since the last
// video_set_direct.
bool video_handed_back();
// The buffer's rows up to the last one that holds more than blanks, each
// without its trailing blanks and followed by CR LF, as terminal text.
std::string video_text_lines(bool utf8);

}  // namespace plat::core
