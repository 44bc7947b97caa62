// Set-up shared by the tests of the prompts, file checks, drive check and
// shell: the test back end in its start state and an 80 x 25 screen in a
// direct method, so that what the routines draw can be read back as text.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/testing.h"
#include "support/console_state.h"

namespace krv::test {

inline void direct_screen() {
    reset_console(METHOD_VGA);
    fkey_remap = 0;
    insert_mode = 0;
}

// Alarms sounded since the last clear_stdout.
inline int beeps() {
    const std::string& out = plat::testing::stdout_bytes();
    return static_cast<int>(std::count(out.begin(), out.end(), '\a'));
}

// A screen row without its trailing blanks.
inline std::string row_text(int row) {
    std::string s = plat::testing::screen_row(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Whether the screen shows text anywhere; the rows are read one after the
// other, so a text that wraps onto the next row is found too.
inline bool screen_shows(const std::string& text) {
    std::string cells;
    for (int row = 0; row < screen_rows; ++row) cells += plat::testing::screen_row(row);
    return cells.find(text) != std::string::npos;
}

}  // namespace krv::test
