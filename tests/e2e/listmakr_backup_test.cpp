// "List files not Backed up" of LISTMAKR: which files of the checked disk
// are listed, the disk prompt, the heading line, and option 2 limited to
// the checked disk.
#include <gtest/gtest.h>

#include "listmakr_fixtures.h"

namespace {

using reports_test::names_only;
using reports_test::Session;
using Names = std::vector<std::string>;

const char* const kCatalog = R"(
disk CHECK
id comment="The disk being checked"
file SAME.TXT 10 1990-01-01 10:00:00
file OLDER.TXT 10 1990-01-02 10:00:00
file NEWER.TXT 10 1990-01-01 10:00:00
file ALONE.TXT 10 1990-01-01 10:00:00
file INARC.BAS 10 1990-01-01 10:00:00
file EARLIER.TXT 10 1990-01-01 10:00:00
dir \SUB1
file TWICE.DAT 10 1990-01-05 10:00:00
file EQUAL.DAT 10 1990-01-05 10:00:00
dir \SUB2
file TWICE.DAT 10 1990-01-03 10:00:00
file EQUAL.DAT 10 1990-01-05 10:00:00
disk OTHER
file SAME.TXT 10 1990-01-01 10:00:00
file OLDER.TXT 10 1990-01-01 10:00:00
file NEWER.TXT 10 1990-01-03 10:00:00
file EARLIER.TXT 10 1990-01-01 09:59:58
file PK.ZIP 10 1990-01-01 10:00:00
member INARC.BAS 10 1990-01-01 10:00:00
dir \ELSEWHERE
file TWICE.DAT 10 1990-01-04 10:00:00
file EQUAL.DAT 10 1990-01-04 10:00:00
)";

class Backup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.start(kCatalog, names_only)); }

    // The report for disk, with the given selection; the listed names.
    Names listed(const std::string& disk, const std::string& options = "",
                 const std::vector<std::pair<std::string, std::string>>& answers = {},
                 bool headers = false) {
        Names none;
        if (!s.report("b", "files not backed up")) return none;
        if (!s.to_disk(1, "BACKUP.TXT", headers)) return none;
        if (!s.t.wait_for("Enter name (no wildcards) of disk to check for backups: ")) return none;
        s.t.type(disk + "\r");
        if (!s.select(options, answers)) return none;
        if (!s.back_at_menu()) return none;
        text = s.file("BACKUP.TXT");
        return reports_test::body_lines(text);
    }

    Session s;
    std::string text;
};

TEST_F(Backup, FilesWithoutACopyAtLeastAsNewAreListed) {
    // SAME has a copy of the same date and time, NEWER a newer copy and
    // INARC a copy inside an archive: they are backed up. OLDER's and
    // EARLIER's copies are older, ALONE has none. Each TWICE is judged by
    // its own date against the newest copy elsewhere (1990-01-04); both
    // EQUAL copies are newer than theirs.
    EXPECT_EQ(listed("check"), (Names{"ALONE    TXT", "EARLIER  TXT", "EQUAL    DAT",
                                      "EQUAL    DAT", "OLDER    TXT", "TWICE    DAT"}));
}

TEST_F(Backup, SubdirectoryOptionLimitsOnlyTheCheckedDisk) {
    // Only \SUB2 of CHECK takes part; the copies on OTHER are found in
    // \ELSEWHERE all the same.
    EXPECT_EQ(listed("CHECK", "2",
                     {{"Subdirectory selection will only be applied to disk being "
                       "checked for backups",
                       ""},
                      {"Enter subdirectory name (with leading \\): ", "\\sub2\r"}}),
              (Names{"EQUAL    DAT"}));
}

TEST_F(Backup, DiskOptionForTheCheckedDiskListsEveryFile) {
    const Names all = listed("CHECK", "3", {{"Enter disk name: ", "CHECK\r"}});
    EXPECT_EQ(all.size(), 10u);  // every entry of CHECK but its .ID entry
}

TEST_F(Backup, HeadingNamesTheCheckedDisk) {
    listed("CHECK", "", {}, true);
    const std::vector<std::string> lines = reports_test::lines_of(text);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "\x1b@");
    EXPECT_EQ(lines[3], reports_test::title_line(1, 80));
    EXPECT_EQ(lines[4], "Files on CHECK       without current backups");
    EXPECT_EQ(lines[5], "  File name ");
    EXPECT_EQ(lines[6], "ALONE    TXT");
}

TEST_F(Backup, DiskNameIsMatchedExactly) {
    ASSERT_TRUE(s.report("b", "files not backed up"));
    ASSERT_TRUE(s.to_disk(1, "BACKUP.TXT", false));
    ASSERT_TRUE(s.t.wait_for("Enter name (no wildcards) of disk to check for backups: "));
    s.t.type("CHE*\r");
    ASSERT_TRUE(s.t.wait_for("Disk not found in database - hit any key"));
    s.t.type(" ");
    ASSERT_TRUE(s.back_at_menu());
    // An empty answer abandons the report too.
    ASSERT_TRUE(s.report("b", "files not backed up"));
    ASSERT_TRUE(s.to_disk(1, "BACKUP.TXT", false));
    ASSERT_TRUE(s.t.wait_for("Enter name (no wildcards) of disk to check for backups: "));
    s.t.type("\r");
    ASSERT_TRUE(s.back_at_menu());
    EXPECT_EQ(s.file("BACKUP.TXT"), "");
}

}  // namespace
