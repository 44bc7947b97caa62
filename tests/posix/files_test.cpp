// DOS names on the host file system, with the real back end: drive
// letters, case-insensitive resolution of existing components, new files
// in existing directories, same_file, file_kind, free space.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("krv-files-" + std::to_string(std::random_device{}())))
                   .string();
        fs::create_directories(dir_ + "/Sub");
        touch("/Sub/File.txt");
        unsetenv("KRVDRIVE_B");
        unsetenv("KRVDRIVE_C");
        unsetenv("KRVDRIVE_Q");
    }
    void TearDown() override {
        fs::current_path("/");
        fs::remove_all(dir_);
        unsetenv("KRVDRIVE_B");
        unsetenv("KRVDRIVE_C");
    }
    void touch(const std::string& rel) {
        FILE* f = std::fopen((dir_ + rel).c_str(), "w");
        ASSERT_NE(f, nullptr) << rel;
        std::fclose(f);
    }
    std::string dir_;
};

TEST_F(Files, DriveLettersMapThroughTheEnvironment) {
    setenv("KRVDRIVE_B", dir_.c_str(), 1);
    EXPECT_EQ(plat::host_path("B:\\SUB\\FILE.TXT"), dir_ + "/Sub/File.txt");
    EXPECT_EQ(plat::host_path("b:sub/file.txt"), dir_ + "/Sub/File.txt");
    EXPECT_EQ(plat::host_path("B:NEW.DIR"), dir_ + "/NEW.DIR");
    EXPECT_EQ(plat::host_path("Q:X.DIR"), "");                     // no mapping: no such drive
    EXPECT_EQ(plat::host_path("C:\\ETC\\PASSWD"), "/etc/passwd");  // C is "/" by default
    setenv("KRVDRIVE_C", dir_.c_str(), 1);
    EXPECT_EQ(plat::host_path("C:\\sub\\file.TXT"), dir_ + "/Sub/File.txt");
    // A name without a drive is a host path.
    EXPECT_EQ(plat::host_path((dir_ + "\\SUB\\FILE.TXT").c_str()), dir_ + "/Sub/File.txt");
    fs::current_path(dir_);
    EXPECT_EQ(plat::host_path("sub\\FILE.txt"), "Sub/File.txt");
    EXPECT_EQ(plat::current_directory(), dir_ + "/");
}

TEST_F(Files, CaseInsensitiveResolution) {
    // Several names differing only in case: the exact one, else the first
    // in sorted order.
    touch("/abc");
    touch("/ABC");
    touch("/Abc");
    EXPECT_EQ(plat::host_path((dir_ + "/Abc").c_str()), dir_ + "/Abc");
    EXPECT_EQ(plat::host_path((dir_ + "/aBC").c_str()), dir_ + "/ABC");
    // A new file in an existing directory spelled in another case is made
    // there, with the name as given.
    std::string upper = dir_ + "/SUB/NEW.TXT";
    FILE* f = plat::file_open(upper.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(plat::file_close(f), 0);
    EXPECT_TRUE(fs::exists(dir_ + "/Sub/NEW.TXT"));
    // A missing directory stops the matching; nothing is made.
    EXPECT_EQ(plat::file_open((dir_ + "/NONE/X").c_str(), "wb"), nullptr);
    // Long names and code page 437 letters (a typed é is byte 0x82).
    std::string long_name(255, 'n');
    touch("/" + long_name);
    EXPECT_EQ(plat::host_path((dir_ + "/" + std::string(255, 'N')).c_str()),
              dir_ + "/" + long_name);
    EXPECT_EQ(plat::host_path((dir_ + "/caf\x82.dir").c_str()), dir_ + "/caf\xc3\xa9.dir");
    EXPECT_EQ(plat::host_path((dir_ + "/caf\xc3\xa9.dir").c_str()), dir_ + "/caf\xc3\xa9.dir");
}

TEST_F(Files, SameFileThroughLinkRelativePathAndCase) {
    std::string file = dir_ + "/Sub/File.txt";
    fs::create_symlink(file, dir_ + "/link");
    fs::current_path(dir_ + "/Sub");
    EXPECT_TRUE(plat::same_file(file.c_str(), (dir_ + "/link").c_str()));
    EXPECT_TRUE(plat::same_file(file.c_str(), "file.txt"));
    EXPECT_TRUE(plat::same_file(file.c_str(), "../SUB/./FILE.TXT"));
    touch("/other");
    EXPECT_FALSE(plat::same_file(file.c_str(), (dir_ + "/other").c_str()));
    EXPECT_FALSE(plat::same_file(file.c_str(), (dir_ + "/missing").c_str()));
}

TEST_F(Files, KindsOfFiles) {
    ASSERT_EQ(std::system(("mkfifo " + dir_ + "/fifo").c_str()), 0);
    EXPECT_EQ(plat::file_kind("/dev/null"), plat::FileKind::device);
    EXPECT_EQ(plat::file_kind(dir_.c_str()), plat::FileKind::directory);
    EXPECT_EQ(plat::file_kind((dir_ + "/FIFO").c_str()), plat::FileKind::pipe);
    EXPECT_EQ(plat::file_kind((dir_ + "/sub/file.txt").c_str()), plat::FileKind::regular);
    EXPECT_EQ(plat::file_kind((dir_ + "/nothing").c_str()), plat::FileKind::missing);
    EXPECT_EQ(plat::file_kind("Q:X"), plat::FileKind::missing);
}

TEST_F(Files, RenameAndRemoveByDosNames) {
    setenv("KRVDRIVE_B", dir_.c_str(), 1);
    EXPECT_EQ(plat::file_rename("B:\\SUB\\FILE.TXT", "B:\\SUB\\FILE.BAK"), 0);
    EXPECT_TRUE(fs::exists(dir_ + "/Sub/FILE.BAK"));
    EXPECT_EQ(plat::file_remove("b:sub/file.bak"), 0);
    EXPECT_FALSE(fs::exists(dir_ + "/Sub/FILE.BAK"));
    EXPECT_NE(plat::file_remove("B:\\SUB\\FILE.BAK"), 0);
    EXPECT_NE(plat::file_remove("Q:X"), 0);
}

TEST_F(Files, FreeSpaceAndMissingDrives) {
    bool crit = true;
    plat::DiskFree f = plat::disk_free(17, &crit);  // Q: not mapped
    EXPECT_EQ(f.ax, 0xFFFF);
    EXPECT_FALSE(crit);
    setenv("KRVDRIVE_B", (dir_ + "/gone").c_str(), 1);
    f = plat::disk_free(2, &crit);  // mapped, but the folder is missing
    EXPECT_TRUE(crit);
    setenv("KRVDRIVE_B", dir_.c_str(), 1);
    f = plat::disk_free(2, &crit);
    EXPECT_FALSE(crit);
    EXPECT_NE(f.ax, 0xFFFF);
    EXPECT_GT(f.total_bytes, 0u);
    f = plat::disk_free(0, &crit);  // the current drive is C
    EXPECT_NE(f.ax, 0xFFFF);
    EXPECT_EQ(plat::current_drive(), 2);
}

TEST_F(Files, ProgramPath) {
    std::string p = plat::program_path();
    EXPECT_EQ(p.substr(p.rfind('/') + 1), "files_test");
}

}  // namespace
