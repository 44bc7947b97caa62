// LISTMAKR from start to end in a pseudo-terminal: the banner and pause,
// the command-line cases, the date question, the database and statistics
// items, the quit paths with their exit status, and the integrity check on
// the program file and on a tampered copy of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "listmakr_menu_fixture.h"

namespace listmakr_test {
namespace {

namespace fs = std::filesystem;
using e2e::key::Enter;

// The leading blanks are part of the match: the count is right-aligned, and without them "3
// files" would also be found in "13  files". The 3 files and 2 disks belong to the default
// catalog, so the tests that load another one expect a different count.
const char* const kStatsFiles = "         3  files          (3000 max)";
const char* const kStatsDisks = "         2  disks          (300 max)";

// ASSERT_TRUE guards the steps that later keys depend on, since a key typed at the wrong screen
// would only make the later failures harder to read. EXPECT_TRUE is enough where the test can go
// on.
TEST_F(ListmakrTest, BannerPauseThenTheMenuAndQuickQuit) {
    ASSERT_TRUE(start({"*", "*"}));
    ASSERT_TRUE(t.wait_for("LISTMAKR disk indexing program version 5.03 - October 31, 1990"));
    EXPECT_TRUE(t.wait_for("Standard version for most MS/PC-DOS machines"));
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    // Ctrl-Q ends the program without the "Return to DOS?" question that a plain q brings up, so
    // the exit can be awaited straight away.
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.modes().normal());
}

TEST_F(ListmakrTest, NoParametersAsksForTheDatabaseName) {
    ASSERT_TRUE(start({}));
    ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
    EXPECT_TRUE(t.wait_for(dir / "CAT.DIR"));
    // This looks at the screen as it is now, without waiting, so it has to come after the offered
    // name has appeared.
    EXPECT_FALSE(t.screen().find("not found") != std::string::npos);
    t.type(Enter);
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type("d");
    EXPECT_TRUE(t.wait_for(kStatsFiles));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(ListmakrTest, TwoAsterisksLoadTheDefaultsWithoutPrompt) {
    ASSERT_TRUE(start_in_menu());
    t.type("D");
    ASSERT_TRUE(t.wait_for(kStatsFiles));
    EXPECT_TRUE(t.wait_for(kStatsDisks));
    EXPECT_TRUE(t.wait_for("Current database name: " + (dir / "CAT.DIR")));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// KRVDRIVE_B maps drive B: to a directory, and "=" takes the database name from the configuration:
// B:\MY.CNF gives B:\MY.DIR. The statistics show the name in its DOS form, not as the mapped path.
TEST_F(ListmakrTest, ConfigurationOnDriveBAndEqualsForTheDatabase) {
    fs::create_directories(dir / "b");
    // Both numbers differ from the defaults: 1234 instead of 3000 proves that this configuration
    // was read, and 1 file instead of 3 that its catalog was.
    write_config(dir / "b/MY.CNF", [] { krv::cfg_max_files = 1234; });
    stream_test::make_catalog(dir / "b/MY.DIR", "disk ONLY\nfile A.B 1 1990-01-01 00:00:00\n");
    ASSERT_TRUE(start({"B:\\MY.CNF", "="}, {"KRVDRIVE_B=" + (dir / "b")}));
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type("D");
    EXPECT_TRUE(t.wait_for("         1  files          (1234 max)"));
    EXPECT_TRUE(t.wait_for("Current database name: B:\\MY.DIR"));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// Only the first surplus parameter appears in the expected notice; "more" is covered by the words
// "starting with". The blank answers the notice before the menu is awaited.
TEST_F(ListmakrTest, ThirdParameterIsNamedAndIgnored) {
    ASSERT_TRUE(start({"*", "*", "extra.txt", "more"}));
    ASSERT_TRUE(t.wait_for("Extra command line parameter(s) starting with extra.txt ignored"));
    t.type(" ");
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type("D");
    EXPECT_TRUE(t.wait_for(kStatsFiles));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// The date question needs a clock before 1990: libfaketime moves it.
class DateQuestion : public ListmakrTest {
protected:
    // The base SetUp runs first. GTEST_SKIP here keeps the test body from running, so a machine
    // without the library reports a skip and not a failure.
    void SetUp() override {
        ListmakrTest::SetUp();
        if (!fs::exists(kLib))
            GTEST_SKIP() << "faketime (Debian package faketime) is not installed";
    }
    // The "@" makes the clock start at the given moment and run on from there, so timeouts still
    // elapse. AddressSanitizer normally insists on being the first library loaded, which a preload
    // breaks, so that check is turned off together with leak detection; other builds ignore the
    // variable.
    bool start_in_1989(const std::vector<std::string>& args) {
        return start(args, {std::string("LD_PRELOAD=") + kLib, "FAKETIME=@1989-06-01 12:00:00",
                            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
    }
    // The path is that of Debian on x86-64. Where the library lies elsewhere, these tests are
    // skipped.
    static constexpr const char* kLib = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
};

TEST_F(DateQuestion, EnterAnswersNoAndEndsTheProgram) {
    ASSERT_TRUE(start_in_1989({"*", "*"}));
    ASSERT_TRUE(t.wait_for("You have not initialized the date properly.  The incorrect"));
    EXPECT_TRUE(t.wait_for("date will be printed in the title if you print the database."));
    // The N after the question is the offered answer, which Enter accepts; a typed y needs no
    // Enter.
    ASSERT_TRUE(t.wait_for("Do you want to continue (Y/N)? N"));
    t.type(Enter);
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.modes().normal());
}

TEST_F(DateQuestion, YesGoesOnToTheMenu) {
    ASSERT_TRUE(start_in_1989({"*", "*"}));
    ASSERT_TRUE(t.wait_for("Do you want to continue (Y/N)? "));
    t.type("y");
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(ListmakrTest, QuitAsksAndNoStaysInTheMenu) {
    ASSERT_TRUE(start_in_menu());
    t.type("q");
    ASSERT_TRUE(t.wait_for("Return to DOS? Y"));
    t.type("n");
    // Without this wait the next check could pass merely because the program had not yet handled
    // the "n".
    t.settle();
    EXPECT_TRUE(t.running());
    // Getting the question a second time shows that the menu takes keys again after the "n". This
    // time Enter accepts the offered Y.
    t.type("Q");
    ASSERT_TRUE(t.wait_for("Return to DOS? Y"));
    t.type(Enter);
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.modes().normal());
}

TEST_F(ListmakrTest, GetDatabaseLoadsAnotherCatalog) {
    stream_test::make_catalog(dir / "OTHER.DIR", "disk ONE\nfile X.Y 5 1990-01-01 00:00:00\n");
    ASSERT_TRUE(start_in_menu());
    t.type("g");
    ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
    t.type(e2e::key::CtrlEnd);
    t.type("OTHER.DIR" + std::string(Enter));
    // The edit starts on the name's first character: Ctrl-End cut all of it.
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type("d");
    EXPECT_TRUE(t.wait_for("         1  files          (3000 max)"));
    EXPECT_TRUE(t.wait_for("Current database name: OTHER.DIR"));
    // A name that does not exist keeps the catalog.
    t.type("g");
    ASSERT_TRUE(t.wait_for("Enter/edit input database file name or ESC:"));
    t.type(e2e::key::CtrlEnd);
    t.type("NONE.DIR" + std::string(Enter));
    ASSERT_TRUE(t.wait_for("File NONE.DIR not found, any in-memory"));
    t.type(" ");
    t.type("d");
    EXPECT_TRUE(t.wait_for("         1  files          (3000 max)"));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// One name typed here loads two files: SECOND.CNF leads to SECOND.DIR. The limit of 77 comes from
// the first and the count of 1 from the second, so a single statistics line checks both.
TEST_F(ListmakrTest, CtrlGLoadsAConfigurationAndTheDatabaseNamedAfterIt) {
    write_config(dir / "SECOND.CNF", [] { krv::cfg_max_files = 77; });
    stream_test::make_catalog(dir / "SECOND.DIR", "disk TWO\nfile Z.Z 5 1990-01-01 00:00:00\n");
    ASSERT_TRUE(start_in_menu());
    t.type(e2e::key::Ctrl('g'));
    ASSERT_TRUE(t.wait_for("Enter/edit input configuration file name or ESC:"));
    t.type(e2e::key::CtrlEnd);
    t.type(dir / "SECOND.CNF" + std::string(Enter));
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type("D");
    EXPECT_TRUE(t.wait_for("         1  files          (77 max)"));
    // The name prompt upper-cases what is typed; the file is found all the same.
    EXPECT_TRUE(t.wait_for("SECOND.DIR"));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

class IntegrityCheck : public ListmakrTest {
protected:
    // Writing TEST.CNF after the base SetUp leaves the version with the check switched on in
    // place.
    void SetUp() override {
        ListmakrTest::SetUp();
        write_config(dir / "TEST.CNF", [] { krv::cfg_integrity_check = 1; });
    }
};

TEST_F(IntegrityCheck, PassesOnceBeforeTheFirstKey) {
    ASSERT_TRUE(start_in_menu());
    ASSERT_TRUE(t.wait_for("Performing program integrity check"));
    ASSERT_TRUE(t.wait_for("Checksum test passed"));
    t.type("D");  // the check does not run again
    ASSERT_TRUE(t.wait_for(kStatsFiles));
    // The search only means something once the statistics are on the screen, hence the wait before
    // it; the message of the first check would otherwise still count.
    EXPECT_EQ(t.screen().find("Performing program integrity check"), std::string::npos);
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(IntegrityCheck, TamperedCopyFails) {
    const std::string copy = dir / "listmakr";
    fs::copy_file(std::string(KRV_BIN_DIR) + "/listmakr", copy);
    // One zero byte after the end of the executable changes its checksum but not the code that is
    // loaded, so the copy still runs and can report the failure itself.
    stream_test::write_file(copy, stream_test::read_file(copy) + std::string(1, '\0'));
    // The copy must be executable however it was rewritten.
    fs::permissions(copy, fs::perms::owner_all);
    ASSERT_TRUE(start({"*", "*"}, {}, copy));
    ASSERT_TRUE(t.wait_for(
        "Checksum test failed, program file is corrupt\n"
        "A stripped or otherwise rebuilt executable fails it (man listmakr) - hit any key"));
    t.type(" ");
    t.type("d");  // the program goes on
    EXPECT_TRUE(t.wait_for(kStatsFiles));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// Stripping changes the file, so the check fails; listmakr_stamp stores
// the checksum of the stripped file, which then passes.
TEST_F(IntegrityCheck, StrippedCopyPassesOnceStampedAgain) {
    const std::string copy = dir / "listmakr";
    fs::copy_file(std::string(KRV_BIN_DIR) + "/listmakr", copy);
    ASSERT_EQ(std::system(("strip '" + copy + "'").c_str()), 0);
    // The order matters, because both rounds use the same copy: it must run stripped before the
    // stamp is renewed.
    for (bool stamped : {false, true}) {
        SCOPED_TRACE(stamped ? "stamped again" : "stripped");
        if (stamped) {
            const std::string stamp =
                std::string(KRV_BIN_DIR) + "/../listmakr/listmakr_stamp '" + copy + "'";
            ASSERT_EQ(std::system(stamp.c_str()), 0);
        }
        // Each round gets a terminal of its own, so text from the first run cannot satisfy a wait
        // in the second.
        e2e::Pty run;
        ASSERT_TRUE(run.start({copy, "*", "*"},
                              {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR=" + (dir / "CAT.DIR"),
                               "KRVDISP", "KRVPRINT"},
                              dir.path()));
        ASSERT_TRUE(run.wait_for(stamped ? "Checksum test passed" : "Checksum test failed"));
        // Only the failure message waits for a key; after a pass the menu comes up unaided.
        if (!stamped) run.type(" ");
        ASSERT_TRUE(run.wait_for(kMenuTitle));
        run.type(e2e::key::Ctrl('q'));
        EXPECT_EQ(run.wait_exit(), 0);
    }
}

TEST_F(ListmakrTest, HelpAndVersion) {
    ASSERT_TRUE(start({"--version"}));
    EXPECT_TRUE(t.wait_for("LISTMAKR disk indexing program version 5.03 - October 31, 1990"));
    // No key is typed: with --version the program prints its banner line and ends by itself.
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
}  // namespace listmakr_test
