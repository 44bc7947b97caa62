// The shared start-up: version table, the five banner layouts, the pause
// on the DOS clock, and the --help / --version answer.
#include "console/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor_setup.h"
#include "platform/clock.h"

namespace krv {
namespace {

// Pins the start-up output to the byte and its pause to the second. The banner tests run
// show_banner through standard output and through a directly written screen, the pause test reads
// how far a set clock has moved, and the option tests check info_option's result and the exit
// handle_info_option makes of it. Captured output and clock are shared state, so they are reset or
// cleared before they are read.
TEST(Startup, VersionTable) {
    const char* versions[] = {"5.05", "5.03", "5.03", "5.04"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(version_table[i].version, versions[i]);
        EXPECT_STREQ(version_table[i].date, "October 31, 1990");
    }
}

// The banner as method 0 writes it: line ends go out as "\n", the screen
// clear as its ANSI sequence.
std::string banner_bytes(program_id p) {
    // The callers compare whole outputs, five in a row, so the reset must come first to leave this
    // banner alone in the captured bytes.
    test::reset_console(METHOD_DOS);
    show_banner(p);
    return plat::testing::stdout_bytes();
}

// The layouts differ at their edges: listmakr clears the screen, joiner starts at once and leaves
// out its program name, and the other three open with two line ends and close with a blank line.
TEST(Startup, BannerLayoutsOfTheFivePrograms) {
    const std::string notice = "Standard version for most MS/PC-DOS machines";
    EXPECT_EQ(banner_bytes(program_id::listmakr),
              "\x1b[H\x1b[2J"
              "LISTMAKR disk indexing program version 5.03 - October 31, 1990\n\n" +
                  notice + "\n");
    EXPECT_EQ(banner_bytes(program_id::noteload),
              "\n\nNOTELOAD - KORVINAL comment import utility version 5.04 - October 31, 1990\n\n" +
                  notice + "\n\n");
    EXPECT_EQ(
        banner_bytes(program_id::halver),
        "\n\nHALVER - KORVINAL database splitting utility version 5.03 - October 31, 1990\n\n" +
            notice + "\n\n");
    EXPECT_EQ(
        banner_bytes(program_id::joiner),
        "KORVINAL database merging utility version 5.03 - October 31, 1990\n\n" + notice + "\n");
    EXPECT_EQ(banner_bytes(program_id::stubfill),
              "\n\nSTUBFILL - KORVINAL database modification utility version 5.03 - October 31, "
              "1990\n\n" +
                  notice + "\n\n");
}

TEST(Startup, BannerOnADirectScreen) {
    test::direct_screen();
    show_banner(program_id::listmakr);
    EXPECT_EQ(test::row_text(0), "LISTMAKR disk indexing program version 5.03 - October 31, 1990");
    EXPECT_EQ(test::row_text(1), "");
    EXPECT_EQ(test::row_text(2), "Standard version for most MS/PC-DOS machines");
    // The line end after the notice in row 2 leaves the cursor in row 3.
    EXPECT_EQ(scr_cursor_pos().row, 3);
}

// Seconds the clock moved during the pause, starting just after a change.
int pause_seconds(bool krvicnf) {
    plat::testing::reset();
    if (krvicnf) {
        ::setenv("KRVICNF", "MY.CNF", 1);
    } else {
        ::unsetenv("KRVICNF");
    }
    // Minute and second start at zero, so the sum returned below is the time gone by; the hour is
    // left out, which holds for pauses under an hour.
    plat::testing::set_clock(2026, 12, 30, 12, 0, 0);
    startup_pause();
    const plat::DosTime t = plat::dos_get_time();
    ::unsetenv("KRVICNF");
    return t.minute * 60 + t.second;
}

TEST(Startup, PauseCountsChangesOfTheSecondsValue) {
    EXPECT_EQ(pause_seconds(true), 2);
    EXPECT_EQ(pause_seconds(false), 4);
}

TEST(Startup, HelpAndVersionAnswerOnlyAsTheOnlyParameter) {
    plat::testing::reset();
    const char* help[] = {"halver", "--help"};
    EXPECT_EQ(info_option(2, help, program_id::halver), 1);
    EXPECT_EQ(plat::testing::stdout_bytes(),
              "Usage: halver [configuration-file [database-file | = [first-output "
              "[second-output]]]]\n"
              "       halver --help | --version\n"
              "A parameter \"*\" keeps the default name; \"=\" as the database takes the\n"
              "configuration file's name with the extension .DIR.\n");

    plat::testing::clear_stdout();
    const char* version[] = {"listmakr", "--version"};
    EXPECT_EQ(info_option(2, version, program_id::listmakr), 1);
    EXPECT_EQ(plat::testing::stdout_bytes(),
              "LISTMAKR disk indexing program version 5.03 - October 31, 1990\n");

    plat::testing::clear_stdout();
    const char* short_help[] = {"stubfill", "-h"};
    EXPECT_EQ(info_option(2, short_help, program_id::stubfill), 1);
    // Searching back from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(plat::testing::stdout_bytes().rfind("Usage: stubfill [configuration-file", 0), 0u);

    plat::testing::clear_stdout();
    // The next three calls must give 0 and write nothing; one check after the last covers them
    // all.
    const char* two[] = {"joiner", "--help", "x"};
    EXPECT_EQ(info_option(3, two, program_id::joiner), 0);
    const char* other[] = {"joiner", "-v"};
    EXPECT_EQ(info_option(2, other, program_id::joiner), 0);
    const char* none[] = {"joiner"};
    EXPECT_EQ(info_option(1, none, program_id::joiner), 0);
    EXPECT_EQ(plat::testing::stdout_bytes(), "");
}

TEST(StartupDeathTest, HelpEndsWithStatusZero) {
    const char* help[] = {"stubfill", "--help"};
    // The call runs in a child process, so its exit does not end the tests.
    EXPECT_EXIT(handle_info_option(2, help, program_id::stubfill), ::testing::ExitedWithCode(0),
                "");
    // This call runs in the test process itself, where an exit would end the whole run.
    const char* plain[] = {"stubfill", "x"};
    handle_info_option(2, plain, program_id::stubfill);  // returns
}

}  // namespace
}  // namespace krv
