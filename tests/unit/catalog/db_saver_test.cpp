// The database saver: the .BAK rules, the overwrite question, the version
// and markers written, a full disk, and names that are not regular files.
#include "catalog/db_saver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "catalog/catalog.h"
#include "catdesc.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "dialogue/catalog_setup.h"
#include "platform/testing.h"
#include "support/catalog_state.h"
#include "support/console_state.h"

namespace krv {
namespace {

namespace fs = std::filesystem;

// Two disks with comments, categories, a subdirectory and an archive member. The tests load this
// text as the catalog and also turn it into the expected bytes, so a change here moves both sides
// together.
const char* const kDesc =
    "disk DISK_ONE total=1000\n"
    "  id comment=\"volume\"\n"
    "  dir \\SUB\n"
    "    file A.TXT 1 1990-01-01 00:00:00 comment=\"c\" category=\"k\"\n"
    "    file B.ZIP 2 1990-01-02 00:00:00\n"
    "      member C.DOC 3 1990-01-03 00:00:00\n"
    "disk TWO lf\n"
    "  file D 4 1990-01-04 00:00:00 category=\"only\"\n";

// Reads in binary so that line ends compare exactly. A file that can't be opened gives an empty
// string, so a match with non-empty text also proves that the file exists.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a directory of its own and an empty catalog with backups on. The usual path is
// load, then save with the keys that answer the saver, then checks on the printed text and on the
// bytes left in dir_.
class Saver : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_console(METHOD_DOS);
        dir_ = fs::temp_directory_path() / ("krvs" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        test::reset_catalog();
        cfg_create_bak = 1;
        release_catalog_text();
        cfg_max_files = 50;
        cfg_max_subdirs = 20;
        cfg_max_disks = 10;
        const uint16_t op = SETUP_REALLOC;
        catalog_setup(&op);
        make_empty_catalog();
    }
    // A key still queued here means that the saver asked for less than the test answered, so this
    // check also covers prompts that should not have been skipped. The budget is lifted first, or
    // it would carry over into the next test.
    void TearDown() override {
        plat::testing::set_write_budget(-1);
        fs::remove_all(dir_);
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }

    fs::path path(const char* name) const { return dir_ / name; }
    // A name as the prompt shows it once typed: upper-cased.
    static std::string shown(const fs::path& p) {
        std::string s = p.string();
        for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    }

    // The catalog of desc, loaded from a file of that name.
    void load(const std::string& desc, const char* name = "src.dir") {
        // A failed ASSERT leaves this helper but not the test that called it, so the test body
        // would run on with no catalog loaded.
        std::string err;
        ASSERT_TRUE(krvcat::build_catalog_file(desc, path(name).string(), &err)) << err;
        set_file_name(&db_name, path(name).c_str());
        load_without_prompt = 1;
        const uint16_t zero = 0;
        getkrv(&zero);
        ASSERT_GT(n_files, 0);
        plat::testing::clear_stdout();
    }

    // save_database with the name typed over the current one.
    void save(const fs::path& name, const std::string& keys = "") {
        // Ctrl-End cuts the offered name; then the new one and Enter.
        plat::testing::push_input("\x1b[1;5F" + name.string() + "\r" + keys);
        // The whole dialogue has to be queued before this call, because the saver reads its
        // answers while it runs. In keys, a letter answers a question and a space dismisses a
        // message.
        save_database();
    }

    static std::string out() { return plat::testing::stdout_bytes(); }

    // Builds the expected file straight from the description, without passing through the loaded
    // catalog, so an error in loading or saving shows as a byte difference.
    static std::string bytes_of(const std::string& desc) {
        krvcat::Catalog cat;
        std::string err;
        EXPECT_TRUE(krvcat::parse_description(desc, &cat, &err)) << err;
        return krvcat::catalog_bytes(cat);
    }

    fs::path dir_;
};

TEST_F(Saver, OldBakIsErasedAndTheOldFileRenamed) {
    load(kDesc);
    std::ofstream(path("KORVINAL.DIR")) << "previous catalog";
    std::ofstream(path("KORVINAL.BAK")) << "older backup";
    unsaved_changes = 1;
    save(path("KORVINAL.DIR"));
    EXPECT_NE(out().find("Erasing old .BAK file"), std::string::npos);
    EXPECT_NE(out().find("Old file renamed " + shown(path("KORVINAL.BAK"))), std::string::npos);
    EXPECT_NE(out().find("Saving to file " + shown(path("KORVINAL.DIR")) + "..."),
              std::string::npos);
    EXPECT_NE(out().find("Ready"), std::string::npos);
    // The backup holds the former KORVINAL.DIR and not "older backup", which shows that the old
    // .BAK went first and the renamed file took its place.
    EXPECT_EQ(slurp(path("KORVINAL.BAK")), "previous catalog");
    EXPECT_EQ(slurp(path("KORVINAL.DIR")), bytes_of(kDesc));
    EXPECT_EQ(unsaved_changes, 0);
}

TEST_F(Saver, NewNameWritesNoBackupAndAsksNothing) {
    load(kDesc);
    save(path("FRESH.DIR"));
    EXPECT_EQ(slurp(path("FRESH.DIR")), bytes_of(kDesc));
    EXPECT_FALSE(fs::exists(path("FRESH.BAK")));
    EXPECT_EQ(out().find("Old file renamed"), std::string::npos);
}

TEST_F(Saver, BakExtensionRefusedOnlyWithBackupsOn) {
    load(kDesc);
    std::ofstream(path("cat.bak")) << "keep me";  // typed in upper case, the same file
    save(path("cat.bak"), " ");
    EXPECT_NE(out().find("You don't really want to use .BAK as the file extension do you?"),
              std::string::npos);
    EXPECT_EQ(slurp(path("cat.bak")), "keep me");

    // The same file under other spellings: a link named as the backup.
    std::ofstream(path("other.dir")) << "the catalog itself";
    // Here the typed extension is .dir, but the backup name other.bak leads back to the same file.
    // Making a backup would touch the database itself, so the refusal has to look at the files and
    // not just at the spelling.
    fs::create_symlink(path("other.dir"), path("other.bak"));
    plat::testing::clear_stdout();
    save(path("other.dir"), " ");
    EXPECT_NE(out().find("You don't really want to use .BAK"), std::string::npos);
    EXPECT_EQ(slurp(path("other.dir")), "the catalog itself");

    cfg_create_bak = 0;
    plat::testing::clear_stdout();
    save(path("cat.bak"), "\ry");  // Enter is no answer; then Y
    EXPECT_NE(out().find(shown(path("CAT.BAK")) + " already exists, OK to overwrite it (Y/N)? "),
              std::string::npos);
    EXPECT_NE(out().find("Y or N answer required: "), std::string::npos);
    // The lower-case file on disk holds the new catalog although the prompt shows the name in
    // upper case, so the name is matched to an existing file without regard to case.
    EXPECT_EQ(slurp(path("cat.bak")), bytes_of(kDesc));
}

TEST_F(Saver, OverwriteDeclined) {
    load(kDesc);
    cfg_create_bak = 0;
    std::ofstream(path("X.DIR")) << "old";
    unsaved_changes = 1;
    // The n refuses the overwrite and the space dismisses the message. The unsaved flag must stay
    // set, since the changes are still only in memory.
    save(path("X.DIR"), "n ");
    EXPECT_NE(out().find("Database not saved"), std::string::npos);
    EXPECT_EQ(slurp(path("X.DIR")), "old");
    EXPECT_EQ(unsaved_changes, 1);
}

TEST_F(Saver, ReleaseOneIsSavedAsCurrentWithEveryCategoryMarker) {
    const std::string body =
        "disk D1\n  file X.Y 1 1990-01-01 00:00:00 comment=c\n  file Z 2 1990-01-01 00:00:00\n";
    load("version 1.00\n" + body);
    save(path("NEW.DIR"));
    std::string saved = slurp(path("NEW.DIR"));
    // The version starts at offset 9 of the file. The comparison below covers the rest, with the
    // expected bytes built from the same body under version 5.05.
    EXPECT_EQ(saved.substr(9, 5), "5.05\n");
    EXPECT_EQ(saved, bytes_of("version 5.05\n" + body));
}

TEST_F(Saver, FullDiskKeepsTheFlagTheCatalogAndItsBak) {
    load(kDesc);
    for (int backup : {1, 0}) {
        SCOPED_TRACE(backup);
        cfg_create_bak = static_cast<uint16_t>(backup);
        std::ofstream(path("CAT.DIR")) << "previous";
        std::ofstream(path("CAT.BAK")) << "older";
        unsaved_changes = 1;
        plat::testing::clear_stdout();
        plat::testing::set_write_budget(40);
        // With backups on nothing asks about overwriting, so one space dismisses the error. With
        // backups off the y must first accept the overwrite.
        save(path("CAT.DIR"), backup ? " " : "y ");
        plat::testing::set_write_budget(-1);
        EXPECT_NE(out().find("Error writing file"), std::string::npos);
        EXPECT_NE(out().find(shown(path("CAT.DIR")) + " is unchanged"), std::string::npos);
        EXPECT_EQ(unsaved_changes, 1);
        EXPECT_EQ(slurp(path("CAT.DIR")), "previous");
        // This holds in the round with backups on too: the old .BAK may go only after the new file
        // has been written in full.
        EXPECT_EQ(slurp(path("CAT.BAK")), "older");
        EXPECT_EQ(out().find("Ready"), std::string::npos);
        // Nothing is left beside them: src.dir, CAT.DIR, CAT.BAK.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
    }
}

TEST_F(Saver, NamesThatAreNotRegularFilesAreRefusedBeforeAnythingMoves) {
    load(kDesc);
    fs::create_directories(path("ADIR.DIR"));
    std::ofstream(path("ADIR.BAK")) << "backup";
    // A directory can be renamed like a file, so the check on its kind has to come before the
    // backup step; otherwise ADIR.BAK would be lost.
    save(path("ADIR.DIR"), " ");
    EXPECT_NE(out().find(shown(path("ADIR.DIR")) + " is not a regular file, database not saved"),
              std::string::npos);
    EXPECT_TRUE(fs::is_directory(path("ADIR.DIR")));
    EXPECT_EQ(slurp(path("ADIR.BAK")), "backup");

    // A device as the database name.
    plat::testing::clear_stdout();
    save("/dev/null", " ");
    EXPECT_NE(out().find("/DEV/NULL is not a regular file, database not saved"), std::string::npos);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A pipe: opening it would wait for a reader; it is refused too.
    ASSERT_EQ(std::system(("mkfifo " + path("PIPE.DIR").string()).c_str()), 0);
    plat::testing::clear_stdout();
    save(path("PIPE.DIR"), " ");
    EXPECT_NE(out().find(shown(path("PIPE.DIR")) + " is not a regular file, database not saved"),
              std::string::npos);
    EXPECT_TRUE(fs::is_fifo(path("PIPE.DIR")));

    // A backup name that is a directory: the database is not renamed.
    std::ofstream(path("CAT.DIR")) << "current";
    // The database name is an ordinary file here and the backup name is the obstacle, which gives
    // its own wording: new file not saved, instead of database not saved.
    fs::create_directories(path("CAT.BAK"));
    plat::testing::clear_stdout();
    save(path("CAT.DIR"), " ");
    EXPECT_NE(out().find(shown(path("CAT.BAK")) + " is not a regular file, new file not saved"),
              std::string::npos);
    EXPECT_EQ(slurp(path("CAT.DIR")), "current");
}

// A save that finds its file changed by another program keeps the name it
// saved under instead until the next save, or a reset.
TEST_F(Saver, ResetForgetsTheNameSavedUnderInstead) {
    load("disk A\n  file X.Y 1 1990-01-01 00:00:00\n", "cat.dir");
    std::ofstream(path("cat.dir"), std::ios::binary | std::ios::app) << "another program";
    unsaved_changes = 1;
    save(path("cat.dir"), " ");
    ASSERT_NE(out().find("was changed by another program since it was read"), std::string::npos);
    // Without a name stored here the check after the reset would pass for the wrong reason, so the
    // test stops.
    ASSERT_FALSE(saved_instead.empty());
    reset_saver_state();
    EXPECT_TRUE(saved_instead.empty());
}

TEST_F(Saver, EmptyCatalogIsNotSaved) {
    release_catalog_text();
    make_empty_catalog();
    // Called directly and with no keys queued: the refusal comes before the name prompt.
    save_database();
    EXPECT_NE(out().find("No disks in database"), std::string::npos);
}

}  // namespace
}  // namespace krv
