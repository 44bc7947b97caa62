// Start-up pieces every program shares: the version table, the banner
// (one routine over a table of the five programs' layouts), the start-up
// pause and the --help / --version answer.
#include "console/startup.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/screen.h"
#include "platform/clock.h"
#include "platform/terminal.h"

namespace krv {

const version_entry version_table[4] = {
    {"5.05", "October 31, 1990"},
    {"5.03", "October 31, 1990"},
    {"5.03", "October 31, 1990"},
    {"5.04", "October 31, 1990"},
};

const char* const build_notice = "Standard version for most MS/PC-DOS machines";

namespace {

// Indexed by program_id.
const program_info programs[] = {
    {"listmakr", "LISTMAKR disk indexing program", 2, 0, 1, 1,
     "[configuration-file [database-file | =]]",
     "A parameter \"*\" keeps the default name; \"=\" as the database takes the\n"
     "configuration file's name with the extension .DIR.\n"},
    {"noteload", "NOTELOAD - KORVINAL comment import utility", 3, 2, 2, 0,
     "[configuration-file [database-file | = [comment-file]]]",
     "A parameter \"*\" keeps the default name; \"=\" as the database takes the\n"
     "configuration file's name with the extension .DIR.\n"},
    {"halver", "HALVER - KORVINAL database splitting utility", 1, 2, 2, 0,
     "[configuration-file [database-file | = [first-output [second-output]]]]",
     "A parameter \"*\" keeps the default name; \"=\" as the database takes the\n"
     "configuration file's name with the extension .DIR.\n"},
    {"joiner", "KORVINAL database merging utility", 1, 0, 1, 0,
     "[configuration-file [first-input [second-input [output [first-category "
     "[second-category]]]]]]",
     "A parameter \"*\" keeps the default name; a category \"-\" gives an empty\n"
     "common category, an empty parameter none.\n"},
    {"stubfill", "STUBFILL - KORVINAL database modification utility", 1, 2, 2, 0,
     "[configuration-file [database-file]]", "A parameter \"*\" keeps the default name.\n"},
};
static_assert(sizeof programs / sizeof programs[0] == 5, "one entry per program_id");

std::string title_line(const program_info& p) {
    const version_entry& v = version_table[p.version];
    return std::string(p.title) + " version " + v.version + " - " + v.date;
}

}  // namespace

const program_info& program_table(program_id program) {
    return programs[static_cast<uint16_t>(program)];
}

void show_banner(program_id program) {
    const program_info& p = program_table(program);
    if (p.clear_screen) scr_clear(1);
    for (uint16_t i = 0; i < p.lead_feeds; ++i) scr_newline(1);
    scr_puts(title_line(p).c_str(), 1);
    scr_newline(1);
    scr_newline(1);
    scr_puts(build_notice, 1);
    for (uint16_t i = 0; i < p.tail_feeds; ++i) scr_newline(1);
}

void startup_pause() {
    const int changes = std::getenv("KRVICNF") != nullptr ? 2 : 4;
    uint8_t last = plat::dos_get_time().second;
    for (int seen = 0; seen < changes;) {
        plat::sleep_ms(20);
        const uint8_t now = plat::dos_get_time().second;
        if (now != last) {
            last = now;
            ++seen;
        }
    }
}

uint16_t info_option(int argc, const char* const* argv, program_id program) {
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) return 0;
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    if (!help && std::strcmp(argv[1], "--version") != 0) return 0;
    const program_info& p = program_table(program);
    const std::string text = help ? std::string("Usage: ") + p.command + " " + p.arguments + "\n" +
                                        "       " + p.command + " --help | --version\n" + p.notes
                                  : title_line(p) + "\n";
    plat::stdout_write(text.data(), text.size());
    return plat::stdout_flush() ? 1 : 2;
}

void handle_info_option(int argc, const char* const* argv, program_id program) {
    if (uint16_t answered = info_option(argc, argv, program)) std::exit(answered == 1 ? 0 : 1);
}

}  // namespace krv
