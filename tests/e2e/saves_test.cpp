// Saves of a catalog by NOTELOAD and krvindex as a user meets them: a
// catalog name that is the user's own symbolic link is saved through to
// the file it names, by both programs alike; the catalog's mode, owner and
// group survive (a foreign owner as root only); a write-protected catalog
// is refused and left as it was; and two programs that save one catalog
// one after the other keep both versions and say so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "krvindex_fixtures.h"
#include "reliability_fixtures.h"

namespace {

using e2e::Pty;
using reliability_test::TempDir;
namespace fs = std::filesystem;
namespace key = e2e::key;

const char* const kDesc =
    "disk ONE\n"
    "file F1.DAT 1 1990-01-01 00:00:00\n"
    "file F2.DAT 2 1990-01-01 00:00:00\n";

// A comment file line for the layout of import_steps (name 1, extension
// 10, comment 14).
std::string comment_line(const std::string& name, const std::string& comment) {
    return name + std::string(9 - name.size(), ' ') + "DAT " + comment + "\n";
}

// The files' comments in a catalog, one "name=comment" per file.
std::string comments_of(const std::string& path) {
    std::string out;
    for (const krvcat::File& f : krvindex_test::load(path).files)
        out += f.name + "." + f.ext + "=" + f.comment.value_or("") + ";";
    return out;
}

void write_noteload_config(const TempDir& dir, bool backup) {
    reliability_test::write_config(dir / "TEST.CNF", [backup] { krv::cfg_create_bak = backup; });
}

// NOTELOAD started on db with the comment file notes, one import pass done,
// waiting at the output name prompt of its save.
bool noteload_at_save(Pty& t, const TempDir& dir, const std::string& db, const std::string& notes) {
    return reliability_test::start_noteload(t, dir, dir / "TEST.CNF", db, notes) &&
           reliability_test::import_pass(t);
}

// The save accepted under the name shown; a message that waits for a key
// is answered. The program's exit status.
int finish_save(Pty& t) {
    t.type(key::Enter);
    if (!t.wait_until(
            [&] { return !t.running() || t.output().find("hit any key") != std::string::npos; },
            "the end of the save"))
        return -1;
    if (t.running()) t.type(" ");
    return t.wait_exit();
}

struct Owner {
    mode_t mode;
    uid_t uid;
    gid_t gid;
};

// Who may read the catalog in each run: this user's 0600 and 0640 files,
// and as root a file of another user and group.
std::vector<Owner> owners() {
    std::vector<Owner> o = {{0600, geteuid(), getegid()}, {0640, geteuid(), getegid()}};
    if (geteuid() == 0) o.push_back({0640, 1234, 1234});
    return o;
}

TEST(Saves, ALinkIsSavedThroughAndModeAndOwnerSurviveInBothPrograms) {
    for (const char* program : {"noteload", "krvindex"}) {
        for (const Owner& o : owners()) {
            SCOPED_TRACE(std::string(program) + " mode " + std::to_string(o.mode) + " owner " +
                         std::to_string(o.uid));
            TempDir dir;
            fs::create_directories(dir / "data");
            const std::string old_bytes = stream_test::make_catalog(dir / "data/real.dir", kDesc);
            ASSERT_EQ(::chown((dir / "data/real.dir").c_str(), o.uid, o.gid), 0);
            ASSERT_EQ(::chmod((dir / "data/real.dir").c_str(), o.mode), 0);
            fs::create_symlink("data/real.dir", dir / "KORVINAL.DIR");
            if (std::string(program) == "noteload") {
                write_noteload_config(dir, true);
                stream_test::write_file(dir / "NOTES.TXT", comment_line("F1", "through the link"));
                Pty t;
                ASSERT_TRUE(noteload_at_save(t, dir, dir / "KORVINAL.DIR", "NOTES.TXT"));
                EXPECT_EQ(finish_save(t), 0);
                EXPECT_EQ(comments_of(dir / "data/real.dir"), "F1.DAT=through the link;F2.DAT=;");
            } else {
                krvindex_test::make_file(dir / "vol/NEW.TXT", 10);
                krvindex_test::Outcome r =
                    krvindex_test::krvindex(dir, {"-q", "KORVINAL.DIR", "vol"});
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(krvindex_test::load(dir / "data/real.dir").disks.size(), 2u);
            }
            // The link is still the user's link, the file it names is new,
            // the backup is a file of its own beside the name given.
            ASSERT_TRUE(fs::is_symlink(dir / "KORVINAL.DIR"));
            EXPECT_EQ(fs::read_symlink(dir / "KORVINAL.DIR"), "data/real.dir");
            EXPECT_NE(stream_test::read_file(dir / "data/real.dir"), old_bytes);
            EXPECT_FALSE(fs::is_symlink(dir / "KORVINAL.BAK"));
            EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.BAK"), old_bytes);
            for (const std::string& name : {dir / "data/real.dir", dir / "KORVINAL.BAK"}) {
                struct stat st;
                ASSERT_EQ(::stat(name.c_str(), &st), 0) << name;
                EXPECT_EQ(st.st_mode & 07777, o.mode) << name;
                EXPECT_EQ(st.st_uid, o.uid) << name;
                EXPECT_EQ(st.st_gid, o.gid) << name;
            }
            EXPECT_EQ(stream_test::names_in(dir / "data"), std::vector<std::string>{"real.dir"});
        }
    }
}

TEST(Saves, AWriteProtectedCatalogIsRefusedAndKept) {
    // Root included: a file without any write permission is protected.
    for (const char* program : {"noteload", "krvindex"}) {
        SCOPED_TRACE(program);
        TempDir dir;
        const std::string old_bytes = stream_test::make_catalog(dir / "KORVINAL.DIR", kDesc);
        ASSERT_EQ(::chmod((dir / "KORVINAL.DIR").c_str(), 0444), 0);
        if (std::string(program) == "noteload") {
            write_noteload_config(dir, true);
            stream_test::write_file(dir / "NOTES.TXT", comment_line("F1", "refused"));
            Pty t;
            ASSERT_TRUE(noteload_at_save(t, dir, dir / "KORVINAL.DIR", "NOTES.TXT"));
            EXPECT_EQ(finish_save(t), 1);
            EXPECT_NE(t.output().find("is write-protected, database not saved"), std::string::npos);
            EXPECT_NE(t.output().find("Database not saved; the previous catalog is " +
                                      fs::canonical(dir / "KORVINAL.DIR").string()),
                      std::string::npos);
        } else {
            krvindex_test::make_file(dir / "vol/NEW.TXT", 10);
            krvindex_test::Outcome r = krvindex_test::krvindex(dir, {"-q", "KORVINAL.DIR", "vol"});
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("KORVINAL.DIR is write-protected (nothing changed)"),
                      std::string::npos)
                << r.err;
        }
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), old_bytes);
        EXPECT_EQ(fs::status(dir / "KORVINAL.DIR").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        for (const std::string& name : stream_test::names_in(dir.path()))
            EXPECT_TRUE(name == "KORVINAL.DIR" || name == "NOTES.TXT" || name == "TEST.CNF" ||
                        name == "vol")
                << name;
    }
}

TEST(Saves, TwoWritersOfOneCatalogKeepBothVersions) {
    // Two NOTELOAD sessions load the catalog; the first saves, then the
    // second. And krvindex adds a volume while a NOTELOAD session holds the
    // catalog, which saves after it. The later save never replaces the
    // other program's catalog: it is kept under a free name beside it, and
    // NOTELOAD says where, with status 1.
    for (const bool krvindex_first : {false, true}) {
        SCOPED_TRACE(krvindex_first ? "krvindex, then NOTELOAD" : "two NOTELOAD sessions");
        TempDir dir;
        const std::string old_bytes = stream_test::make_catalog(dir / "KORVINAL.DIR", kDesc);
        write_noteload_config(dir, true);
        stream_test::write_file(dir / "A.TXT", comment_line("F1", "from the first"));
        stream_test::write_file(dir / "B.TXT", comment_line("F2", "from the second"));
        Pty second;
        ASSERT_TRUE(noteload_at_save(second, dir, dir / "KORVINAL.DIR", "B.TXT"));
        std::string first_comments = "F1.DAT=;F2.DAT=;";
        if (krvindex_first) {
            krvindex_test::make_file(dir / "vol/NEW.TXT", 10);
            krvindex_test::Outcome r = krvindex_test::krvindex(dir, {"-q", "KORVINAL.DIR", "vol"});
            ASSERT_EQ(r.status, 0) << r.err;
            first_comments += ".ID=;NEW.TXT=;";  // the new volume's .ID entry and file
        } else {
            Pty first;
            ASSERT_TRUE(noteload_at_save(first, dir, dir / "KORVINAL.DIR", "A.TXT"));
            ASSERT_EQ(finish_save(first), 0);
            first_comments = "F1.DAT=from the first;F2.DAT=;";
        }
        const std::string first_bytes = stream_test::read_file(dir / "KORVINAL.DIR");
        EXPECT_EQ(comments_of(dir / "KORVINAL.DIR"), first_comments);

        EXPECT_EQ(finish_save(second), 1);
        const std::string kept = dir / "KORVINAL-1.DIR";
        const std::string& out = second.output();
        EXPECT_NE(out.find("was changed by another program since it was read"), std::string::npos);
        EXPECT_NE(out.find("The catalog was saved as " + kept + ";"), std::string::npos);
        EXPECT_NE(out.find("holds the other program's version"), std::string::npos);
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), first_bytes);
        EXPECT_EQ(comments_of(kept), "F1.DAT=;F2.DAT=from the second;");
        // The backup is the first save's: the catalog as both had loaded it.
        EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.BAK"), old_bytes);
        for (const std::string& name : stream_test::names_in(dir.path()))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

}  // namespace
