// krvindex's own messages: every one goes to standard error, prefixed with
// the program's name, and the progress line that a walk keeps up to date
// there while standard error is a terminal. A message first wipes the
// progress line, which the next update draws again below it.
#pragma once
#include <cstdint>

namespace krvindex {

// printf-style; the text gets "krvindex: " in front and a line end.
[[gnu::format(printf, 1, 2)]] void say(const char* format, ...);

// The progress line is drawn only after progress_enable(true).
void progress_enable(bool on);
// Files and directories so far; redrawn at most a few times a second.
void progress_update(uint32_t files, uint32_t dirs);
// Wipes the line, if one is drawn.
void progress_clear();

}  // namespace krvindex
