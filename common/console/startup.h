// Start-up pieces shared by the five programs: the version table, the
// banner, the start-up pause and the --help / --version answer.
#pragma once
#include <cstdint>

namespace krv {

// The system's version texts and dates. Entry 0 is the database version
// every database writer writes; LISTMAKR shows entry 2, NOTELOAD entry 3,
// the stream utilities "5.03".
struct version_entry {
    const char* version;
    const char* date;
};
extern const version_entry version_table[4];

enum class program_id : uint16_t { listmakr, noteload, halver, joiner, stubfill };

// What each program shows at start: its banner title (followed by
// " version " + version + " - " + date), which version_table entry it
// shows, the line feeds before the title and after the build notice,
// whether the screen is cleared first, and its command line for --help.
struct program_info {
    const char* command;  // the name the user types
    const char* title;
    uint16_t version;       // index into version_table
    uint16_t lead_feeds;    // line feeds before the title
    uint16_t tail_feeds;    // line feeds after the build notice
    uint16_t clear_screen;  // 1: clear the screen before the banner
    const char* arguments;  // the parameters of the usage line
    const char* notes;      // lines shown under the usage line
};
const program_info& program_table(program_id program);

// The build notice under every banner.
extern const char* const build_notice;

// Writes the program's banner on the screen: its title with version and
// date, an empty line and the build notice, as the program lays it out.
void show_banner(program_id program);

// Waits until the DOS clock's seconds value has changed 2 times after the
// first reading when KRVICNF is set, 4 times when it is not.
void startup_pause();

// When argv holds exactly one parameter and it is "--help" (or "-h") or
// "--version", writes the usage or the version line to standard output
// and returns 1, or 2 when that output could not be written; otherwise 0.
uint16_t info_option(int argc, const char* const* argv, program_id program);
// info_option, then ends the program when it answered: status 0, or 1 when
// the answer could not be written.
// Called first thing in main, before the terminal is touched.
void handle_info_option(int argc, const char* const* argv, program_id program);

}  // namespace krv
