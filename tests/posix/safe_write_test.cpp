// The safe write on the real file system: links planted at every name a
// save uses, mode and owner kept, write-protected targets refused, links
// saved through, the backup rule, and a second writer noticed.
//
// Owner changes need root; those cases skip otherwise.
#include "platform/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/safe_write_names.h"

namespace {

namespace fs = std::filesystem;
using Failure = plat::SafeWrite::Failure;

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The stamp a program takes of a catalog as it loads it.
plat::FileStamp stamp_as_loaded(const std::string& p) {
    FILE* read = std::fopen(p.c_str(), "rb");
    EXPECT_NE(read, nullptr) << p;
    if (!read) return {};
    const plat::FileStamp stamp = plat::stamp_of(read, p);
    std::fclose(read);
    return stamp;
}

// Predictable new names for the planted-link case: <final>.0, .1, ...
int g_next_name = 0;
std::string numbered_name(const std::string& final) {
    return final + "." + std::to_string(g_next_name++);
}

class SafeWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("krv-sw-" + std::to_string(std::random_device{}())))
                   .string();
        fs::create_directories(dir_);
    }
    void TearDown() override {
        plat::core::set_temp_name_source(nullptr);
        fs::remove_all(dir_);
    }
    std::string at(const std::string& name) const { return dir_ + "/" + name; }

    // A whole save of bytes through the service; the failure it ended with.
    static Failure save(plat::SafeWrite& out, const std::string& bytes) {
        if (out.check() != Failure::none) return out.failure();
        FILE* fp = out.open();
        if (!fp) return out.failure();
        if (std::fwrite(bytes.data(), 1, bytes.size(), fp) != bytes.size()) out.abandon();
        return out.commit();
    }
    static Failure save(const std::string& target, const std::string& bytes,
                        const std::string& backup = "") {
        plat::SafeWrite out(target, backup);
        return save(out, bytes);
    }
    // Names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename());
        std::sort(n.begin(), n.end());
        return n;
    }

    std::string dir_;
};

TEST_F(SafeWriteTest, PlantedLinksAtEveryNameAreNeverFollowed) {
    // The victim: another file that the links point at.
    const std::string victim = at("victim");
    put(victim, "victim's bytes");
    ::chmod(victim.c_str(), 0600);
    put(at("CAT.DIR"), "old catalog");
    put(at("CAT.BAK"), "old backup");
    // Links at the first new names of the catalog and of its backup, and a
    // link in place of the backup itself.
    g_next_name = 0;
    plat::core::set_temp_name_source(numbered_name);
    for (const char* link : {"CAT.DIR.0", "CAT.DIR.1", "CAT.BAK.3"})
        fs::create_symlink(victim, at(link));
    // The names are tried in order: the catalog's new file gets CAT.DIR.2
    // after .0 and .1, the backup's second name CAT.BAK.4 after .3.
    ASSERT_EQ(save(at("CAT.DIR"), "new catalog", at("CAT.BAK")), Failure::none);
    EXPECT_EQ(slurp(victim), "victim's bytes");
    EXPECT_EQ(slurp(at("CAT.DIR")), "new catalog");
    EXPECT_EQ(slurp(at("CAT.BAK")), "old catalog");
    for (const char* link : {"CAT.DIR.0", "CAT.DIR.1", "CAT.BAK.3"})
        EXPECT_TRUE(fs::is_symlink(at(link))) << link;
    EXPECT_FALSE(fs::is_symlink(at("CAT.DIR")));

    // A link planted at the backup name is replaced, not written through.
    plat::core::set_temp_name_source(nullptr);
    fs::remove(at("CAT.BAK"));
    fs::create_symlink(victim, at("CAT.BAK"));
    ASSERT_EQ(save(at("CAT.DIR"), "newer catalog", at("CAT.BAK")), Failure::none);
    EXPECT_EQ(slurp(victim), "victim's bytes");
    EXPECT_FALSE(fs::is_symlink(at("CAT.BAK")));
    EXPECT_EQ(slurp(at("CAT.BAK")), "new catalog");

    // The old fixed names of earlier savers hold links too: never touched.
    fs::create_symlink(victim, at("CAT.DIR$"));
    fs::create_symlink(victim, at("CAT.DIR.new"));
    ASSERT_EQ(save(at("CAT.DIR"), "newest", ""), Failure::none);
    EXPECT_EQ(slurp(victim), "victim's bytes");
    EXPECT_EQ(fs::status(victim).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SafeWriteTest, ModeAndOwnerSurviveAndHoldWhileWriting) {
    const bool root = geteuid() == 0;
    struct Case {
        mode_t mode;
        uid_t uid;
        gid_t gid;
    };
    std::vector<Case> cases = {{0600, geteuid(), getegid()}, {0640, geteuid(), getegid()}};
    if (root) cases.push_back({0640, 1234, 1234});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.uid));
        const std::string target = at("CAT.DIR");
        put(target, "old");
        ASSERT_EQ(::chown(target.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        plat::SafeWrite out(target, at("CAT.BAK"));
        ASSERT_EQ(out.check(), Failure::none);
        FILE* fp = out.open();
        ASSERT_NE(fp, nullptr);
        // The new file has them before its first byte.
        for (const std::string& name : names()) {
            if (name.find(".tmp") == std::string::npos) continue;
            struct stat st;
            ASSERT_EQ(::stat(at(name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode) << name;
            EXPECT_EQ(st.st_size, 0) << name;
            if (root) EXPECT_EQ(st.st_uid, c.uid) << name;
        }
        std::fputs("new", fp);
        ASSERT_EQ(out.commit(), Failure::none);
        for (const std::string& name : {target, at("CAT.BAK")}) {
            struct stat st;
            ASSERT_EQ(::stat(name.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode) << name;
            EXPECT_EQ(st.st_uid, c.uid) << name;
            EXPECT_EQ(st.st_gid, c.gid) << name;
        }
        EXPECT_EQ(slurp(target), "new");
        EXPECT_EQ(slurp(at("CAT.BAK")), "old");
    }
    if (!root) GTEST_SKIP() << "a foreign owner needs root";
}

TEST_F(SafeWriteTest, RefusalsLeaveEverythingAsItWas) {
    put(at("RO.DIR"), "write-protected");
    ::chmod(at("RO.DIR").c_str(), 0444);
    fs::create_directories(at("FOLDER"));
    put(at("CAT.DIR"), "catalog");
    fs::create_directories(at("CAT.BAK"));
    put(at("SELF.DIR"), "itself");
    fs::create_symlink(at("SELF.DIR"), at("SELF.BAK"));
    const struct {
        std::string target, backup;
        Failure expected;
    } cases[] = {
        {at("RO.DIR"), "", Failure::write_protected},  // root too
        {at("FOLDER"), "", Failure::not_regular},
        {"/dev/null", "", Failure::not_regular},
        {at("CAT.DIR"), at("CAT.BAK"), Failure::backup_not_regular},
        {at("SELF.DIR"), at("SELF.BAK"), Failure::backup_is_target},
        {at("cat.dir"), at("CAT.DIR"), Failure::backup_is_target},  // same name, other case
        {at("NONE/X.DIR"), "", Failure::create},
    };
    const std::vector<std::string> before = names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(save(c.target, "new", c.backup), c.expected);
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(slurp(at("RO.DIR")), "write-protected");
    EXPECT_EQ(slurp(at("CAT.DIR")), "catalog");
    EXPECT_EQ(slurp(at("SELF.DIR")), "itself");
}

TEST_F(SafeWriteTest, WithoutHardLinksTheBackupIsACopyMadeAsCarefully) {
    // As on a file system that refuses link(): the backup is copied, with
    // the old file's mode (and owner, as root), under a new name that
    // passes over planted links, and takes the backup name only when whole.
    plat::core::set_hard_links(false);
    g_next_name = 0;
    plat::core::set_temp_name_source(numbered_name);
    put(at("victim"), "victim's bytes");
    put(at("CAT.DIR"), std::string(200000, 'o'));
    ::chmod(at("CAT.DIR").c_str(), 0640);
    if (geteuid() == 0) ASSERT_EQ(::chown(at("CAT.DIR").c_str(), 1234, 1234), 0);
    put(at("CAT.BAK"), "older");
    // CAT.DIR.0 is the new file, CAT.BAK.1 is passed over, CAT.BAK.2 the copy.
    fs::create_symlink(at("victim"), at("CAT.BAK.1"));
    struct stat old_file;
    ASSERT_EQ(::stat(at("CAT.DIR").c_str(), &old_file), 0);
    const Failure f = save(at("CAT.DIR"), "new", at("CAT.BAK"));
    plat::core::set_hard_links(true);
    ASSERT_EQ(f, Failure::none);
    EXPECT_EQ(slurp(at("CAT.BAK")), std::string(200000, 'o'));
    EXPECT_EQ(slurp(at("CAT.DIR")), "new");
    EXPECT_EQ(slurp(at("victim")), "victim's bytes");
    struct stat st;
    ASSERT_EQ(::stat(at("CAT.BAK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(st.st_ino, old_file.st_ino);  // a copy, not a second name
    if (geteuid() == 0) EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(names(), (std::vector<std::string>{"CAT.BAK", "CAT.BAK.1", "CAT.DIR", "victim"}));
}

TEST_F(SafeWriteTest, DevicesWrittenInPlaceWhenAsked) {
    // Only a writer that asks for it writes to a device; the device stays.
    plat::SafeWrite null_out("/dev/null");
    null_out.write_devices_in_place();
    EXPECT_EQ(save(null_out, "bytes"), Failure::none);
    plat::SafeWrite full_out("/dev/full");
    full_out.write_devices_in_place();
    EXPECT_EQ(save(full_out, "bytes"), Failure::write);
    EXPECT_EQ(full_out.reason(), std::strerror(ENOSPC));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    plat::SafeWrite refused("/dev/null");
    EXPECT_EQ(save(refused, "bytes"), Failure::not_regular);
}

TEST_F(SafeWriteTest, LinksAreSavedThroughToTheirTarget) {
    fs::create_directories(at("data"));
    put(at("data/real.dir"), "old");
    fs::create_symlink("data/real.dir", at("CAT.DIR"));   // relative
    fs::create_symlink(at("CAT.DIR"), at("SECOND.DIR"));  // a link to a link
    ASSERT_EQ(save(at("SECOND.DIR"), "new", at("SECOND.BAK")), Failure::none);
    EXPECT_TRUE(fs::is_symlink(at("CAT.DIR")));
    EXPECT_TRUE(fs::is_symlink(at("SECOND.DIR")));
    EXPECT_EQ(slurp(at("data/real.dir")), "new");
    // The backup is beside the name given, a file of its own.
    EXPECT_EQ(slurp(at("SECOND.BAK")), "old");
    EXPECT_FALSE(fs::is_symlink(at("SECOND.BAK")));

    // A dangling link: the file it names is created.
    fs::create_symlink("data/later.dir", at("LATER.DIR"));
    ASSERT_EQ(save(at("LATER.DIR"), "made"), Failure::none);
    EXPECT_TRUE(fs::is_symlink(at("LATER.DIR")));
    EXPECT_EQ(slurp(at("data/later.dir")), "made");
}

TEST_F(SafeWriteTest, ALinkAnotherUserMadeInASharedFolderIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "a link of another user needs root";
    fs::create_directories(at("shared"));
    ::chmod(at("shared").c_str(), 01777);
    put(at("victim"), "victim's bytes");
    fs::create_symlink(at("victim"), at("shared/CAT.DIR"));
    ASSERT_EQ(::lchown(at("shared/CAT.DIR").c_str(), 1234, 1234), 0);
    EXPECT_EQ(save(at("shared/CAT.DIR"), "new"), Failure::foreign_link);
    EXPECT_EQ(slurp(at("victim")), "victim's bytes");
    // This user's own link there is followed.
    ASSERT_EQ(::lchown(at("shared/CAT.DIR").c_str(), 0, 0), 0);
    EXPECT_EQ(save(at("shared/CAT.DIR"), "new"), Failure::none);
    EXPECT_EQ(slurp(at("victim")), "new");
}

TEST_F(SafeWriteTest, ASecondWriterKeepsBothVersions) {
    const std::string target = at("CAT.DIR");
    put(target, "as loaded");
    const plat::FileStamp loaded = stamp_as_loaded(target);

    // Another program saves first, then the first one. The first name it
    // could be kept under holds a planted link, which is passed over.
    put(at("victim"), "victim's bytes");
    fs::create_symlink(at("victim"), at("CAT-1.DIR"));
    ASSERT_EQ(save(target, "the other program's"), Failure::none);
    plat::SafeWrite out(target, at("CAT.BAK"));
    out.expect(loaded);
    EXPECT_EQ(save(out, "this program's"), Failure::changed);
    EXPECT_EQ(out.kept_as(), at("CAT-2.DIR"));
    EXPECT_EQ(slurp(target), "the other program's");
    EXPECT_EQ(slurp(at("CAT-2.DIR")), "this program's");
    EXPECT_EQ(slurp(at("victim")), "victim's bytes");
    EXPECT_TRUE(fs::is_symlink(at("CAT-1.DIR")));
    EXPECT_FALSE(fs::exists(at("CAT.BAK")));

    // A change while the new file is written is noticed as well, and the
    // next free name is taken.
    plat::SafeWrite during(target);
    ASSERT_EQ(during.check(), Failure::none);
    FILE* fp = during.open();
    ASSERT_NE(fp, nullptr);
    std::fputs("late", fp);
    put(target, "written in place meanwhile");
    EXPECT_EQ(during.commit(), Failure::changed);
    EXPECT_EQ(during.kept_as(), at("CAT-3.DIR"));
    EXPECT_EQ(slurp(target), "written in place meanwhile");
    EXPECT_EQ(slurp(at("CAT-3.DIR")), "late");

    // A new file that another program creates meanwhile is not replaced.
    plat::SafeWrite fresh(at("NEW.DIR"));
    ASSERT_EQ(fresh.check(), Failure::none);
    ASSERT_NE(fresh.open(), nullptr);
    put(at("NEW.DIR"), "first");
    EXPECT_EQ(fresh.commit(), Failure::changed);
    EXPECT_EQ(slurp(at("NEW.DIR")), "first");
}

TEST_F(SafeWriteTest, WritersCommittingAtOnceLoseNothing) {
    // Eight processes loaded the same version and commit at the same
    // moment: one replaces it, every other one is kept beside it.
    const std::string target = at("CAT.DIR");
    put(target, "as loaded");
    const plat::FileStamp loaded = stamp_as_loaded(target);
    constexpr int kWriters = 8;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < kWriters; ++i) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            plat::SafeWrite out(target, at("CAT.BAK"));
            out.expect(loaded);
            if (out.check() != Failure::none) _exit(10);
            FILE* fp = out.open();
            if (!fp) _exit(11);
            std::fprintf(fp, "writer %d", i);
            char c;
            if (::read(go[0], &c, 1) != 0) _exit(12);  // the pipe closes for all at once
            const Failure f = out.commit();
            _exit(f == Failure::none ? 0 : f == Failure::changed ? 3 : 13);
        }
        pids.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    int placed = 0, kept = 0;
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) ++placed;
        else if (WEXITSTATUS(status) == 3) ++kept;
        else ADD_FAILURE() << "exit status " << WEXITSTATUS(status);
    }
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(kept, kWriters - 1);
    std::vector<std::string> versions;
    for (const std::string& name : names()) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        if (name != "CAT.BAK") versions.push_back(slurp(at(name)));
    }
    std::sort(versions.begin(), versions.end());
    std::vector<std::string> all;
    for (int i = 0; i < kWriters; ++i) all.push_back("writer " + std::to_string(i));
    EXPECT_EQ(versions, all);
    EXPECT_EQ(slurp(at("CAT.BAK")), "as loaded");
}

TEST_F(SafeWriteTest, AbandonedAndFailedWritesLeaveNothing) {
    put(at("CAT.DIR"), "old");
    put(at("CAT.BAK"), "older");
    {
        plat::SafeWrite out(at("CAT.DIR"), at("CAT.BAK"));
        ASSERT_EQ(out.check(), Failure::none);
        ASSERT_NE(out.open(), nullptr);
        // Destroyed without a commit.
    }
    {
        plat::SafeWrite out(at("CAT.DIR"), at("CAT.BAK"));
        ASSERT_EQ(out.check(), Failure::none);
        ASSERT_NE(out.open(), nullptr);
        out.abandon();
        EXPECT_EQ(out.failure(), Failure::write);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"CAT.BAK", "CAT.DIR"}));
    EXPECT_EQ(slurp(at("CAT.DIR")), "old");
    EXPECT_EQ(slurp(at("CAT.BAK")), "older");
}

}  // namespace
