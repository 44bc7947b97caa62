// Names in parts (DOS-style and host names), merging and completion, the
// new-file check, and the text line reader and writer.
#include "console/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "editor_setup.h"
#include "platform/files.h"

namespace krv {
namespace {

namespace fs = std::filesystem;

// One row per name. In each row the four parts, joined in order, give the spec back, so split_name
// has to keep the colon with the drive, the closing separator with the directory and the full stop
// with the extension.
struct SplitCase {
    const char* spec;
    const char* drive;
    const char* dir;
    const char* base;
    const char* ext;
};

// The last full stop starts the extension, so cat.v2.dir gives cat.v2 and .dir. A stop that opens
// the name belongs to the base, ".." is a base as a whole, and the stop in dir.d/ lies in the
// directory and splits nothing. A colon with no letter before it is a base too.
TEST(SplitName, DosAndHostNames) {
    const SplitCase cases[] = {
        {"B:DATA", "B:", "", "DATA", ""},
        {"C:\\X\\KORVINAL.DIR", "C:", "\\X\\", "KORVINAL", ".DIR"},
        {"a:/mixed\\seps/f.txt", "a:", "/mixed\\seps/", "f", ".txt"},
        {"/home/alice/cat.v2.dir", "", "/home/alice/", "cat.v2", ".dir"},
        {".korvinal", "", "", ".korvinal", ""},
        {"/etc/.korvinal.cnf", "", "/etc/", ".korvinal", ".cnf"},
        {"..", "", "", "..", ""},
        {"../up", "", "../", "up", ""},
        {"dir.d/", "", "dir.d/", "", ""},
        {"name.", "", "", "name", "."},
        {"/media/alice/USB DISK/Long file name.korvinal", "", "/media/alice/USB DISK/",
         "Long file name", ".korvinal"},
        {"X", "", "", "X", ""},
        {"", "", "", "", ""},
        {":", "", "", ":", ""},
    };
    for (const SplitCase& c : cases) {
        // Declared inside the loop and left unset, so no part can be carried over from the row
        // before.
        name_parts p;
        split_name(c.spec, &p);
        EXPECT_STREQ(p.drive, c.drive) << c.spec;
        EXPECT_STREQ(p.dir, c.dir) << c.spec;
        EXPECT_STREQ(p.base, c.base) << c.spec;
        EXPECT_STREQ(p.ext, c.ext) << c.spec;
    }
}

TEST(SplitName, NullGivesEmptyPartsAndNothingIsCutToDosSizes) {
    name_parts p;
    // With every byte set to x, an empty part shows up only if split_name itself stores the
    // terminator, also for a null name.
    std::memset(&p, 'x', sizeof p);
    split_name(nullptr, &p);
    EXPECT_STREQ(p.drive, "");
    EXPECT_STREQ(p.dir, "");
    EXPECT_STREQ(p.base, "");
    EXPECT_STREQ(p.ext, "");

    // The directory has 102 characters, the base 120 and the extension 10. The 232 together stay
    // below NAME_MAX_LEN, so any shortening here would come from a limit on a single part.
    const std::string dir = "/" + std::string(100, 'd') + "/";
    const std::string base(120, 'b');
    const std::string spec = dir + base + ".extension";
    split_name(spec.c_str(), &p);
    EXPECT_EQ(p.dir, dir);
    EXPECT_EQ(p.base, base);
    EXPECT_STREQ(p.ext, ".extension");
}

// A part counts as given when it is not empty. B:DATA supplies drive and base, so directory and
// extension come from the default: B:\X\DATA.DIR. In "B." the lone full stop is already an
// extension and keeps .DIR out.
TEST(MergeName, EachPartFromTheNameElseTheDefault) {
    struct {
        const char* name;
        const char* dflt;
        const char* out;
    } cases[] = {
        {"B:DATA", "C:\\X\\KORVINAL.DIR", "B:\\X\\DATA.DIR"},
        {"NEW.CNF", "C:\\X\\KORVINAL.DIR", "C:\\X\\NEW.CNF"},
        {"\\Y\\", "C:\\X\\KORVINAL.DIR", "C:\\Y\\KORVINAL.DIR"},
        // A leading full stop belongs to the base name, so ".BAK" is a name.
        {".BAK", "C:\\X\\KORVINAL.DIR", "C:\\X\\.BAK.DIR"},
        {"B.", "C:\\X\\KORVINAL.DIR", "C:\\X\\B."},
        {"cat", "/home/alice/korvinal.dir", "/home/alice/cat.dir"},
        {"/tmp/", "/home/alice/korvinal.dir", "/tmp/korvinal.dir"},
        {"/srv/x.cat", "KORVINAL.DIR", "/srv/x.cat"},
        {nullptr, "A:B.C", "A:B.C"},
        {"A:B.C", nullptr, "A:B.C"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        char out[NAME_BUF_SIZE];
        merge_name(c.name, c.dflt, out);
        EXPECT_STREQ(out, c.out) << (c.name ? c.name : "(null)");
    }
}

TEST(MergeName, ResultIsCutAt255CharactersAndMayOverwriteItsInput) {
    std::string dir = "/" + std::string(200, 'd') + "/";
    char name[NAME_BUF_SIZE];
    std::strcpy(name, (std::string(100, 'n')).c_str());
    const std::string dflt = dir + "x.ext";
    // Input and output are the same buffer, so the parts of the name must be taken out before the
    // result is written over them. The directory fills 202 of the 255 characters, which leaves
    // room for 53 of the 100 n's and none for the extension.
    merge_name(name, dflt.c_str(), name);
    EXPECT_EQ(std::strlen(name), NAME_MAX_LEN);
    EXPECT_EQ(std::string(name), (dir + std::string(100, 'n')).substr(0, NAME_MAX_LEN));
}

TEST(CompleteName, PartByPart) {
    // The two zeros tell complete_name to leave a and b alone; they are literals here and must not
    // be freed. The result is a heap string that the caller frees.
    char* r = complete_name("B:DATA", nullptr, "C:\\X\\KORVINAL.DIR", 0, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, "B:\\X\\DATA.DIR");
    std::free(r);

    // A bare name keeps b's directory and extension; the fallback fills
    // only what neither has (here the drive).
    r = complete_name("cat", "/home/alice/korvinal.dir", "C:\\X\\Y.Z", 0, 0);
    EXPECT_STREQ(r, "C:/home/alice/cat.dir");
    std::free(r);

    // Without a, b is completed by the fallback.
    r = complete_name(nullptr, "D:NAME", "C:\\X\\Y.Z", 0, 0);
    EXPECT_STREQ(r, "D:\\X\\NAME.Z");
    std::free(r);

    // Even when the fallback supplies everything, the result is a separate heap string, since it
    // is freed below while the fallback is a literal.
    r = complete_name(nullptr, nullptr, "/x/y.z", 0, 0);
    EXPECT_STREQ(r, "/x/y.z");
    std::free(r);

    // An empty fallback leaves what a and b give.
    r = complete_name("my.cnf", "/data/korvinal.cnf", "", 0, 0);
    EXPECT_STREQ(r, "/data/my.cnf");
    std::free(r);
}

TEST(CompleteName, ReleasesItsArgumentsWhenAsked) {
    // The sanitizer build reports a leak or a double release.
    // complete_name releases a and b; the analyzer takes a const char*
    // argument as still the caller's.
    char* a = strdup("B:DATA");
    char* b = strdup("C:\\X\\K.DIR");
    char* r = complete_name(a, b, "", 1, 1);  // NOLINT(clang-analyzer-unix.Malloc)
    EXPECT_STREQ(r, "B:\\X\\DATA.DIR");
    std::free(r);
    // One pointer serves as both a and b, with release asked for both. The block may be freed only
    // once, and not before its parts have been read.
    char* same = strdup("E:ONE.TWO");
    r = complete_name(same, same, "", 1, 1);  // NOLINT(clang-analyzer-unix.Malloc)
    EXPECT_STREQ(r, "E:ONE.TWO");
    std::free(r);
}

TEST(FileNameText, StripBlanksAndFirstNumber) {
    char s[] = "a b   ";
    // The return value is the new length, and the text is shortened in place, which is why the
    // tests use arrays and not literals.
    EXPECT_EQ(strip_trailing_blanks(s), 3);
    EXPECT_STREQ(s, "a b");
    char blank[] = "   ";
    EXPECT_EQ(strip_trailing_blanks(blank), 0);

    // Blanks inside a host name are accepted.
    char name[] = "/media/alice/USB DISK/cat.dir  ";
    // The trailing blanks are removed from the caller's string as a side effect, while the blank
    // in USB DISK neither counts nor is touched.
    EXPECT_EQ(name_has_blank(name), 0);
    EXPECT_STREQ(name, "/media/alice/USB DISK/cat.dir");

    // The first run of digits is taken and ends at the first other character. A minus sign is
    // skipped like any text, so -5 gives 5, and leading zeros do not mean octal: 0042 is 42. No
    // digits at all gives 0, the same as a real zero.
    EXPECT_EQ(first_number("abc 123x 456"), 123);
    EXPECT_EQ(first_number("-5 left"), 5);
    EXPECT_EQ(first_number("none"), 0);
    EXPECT_EQ(first_number(""), 0);
    EXPECT_EQ(first_number("0042"), 42);
}

// Gives each test an empty directory of its own. The random number and the test name in its path
// keep test runs side by side from sharing files.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::direct_screen();
        dir_ = fs::temp_directory_path() /
               ("krv_file_names_" + std::to_string(std::random_device{}()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Runs after a failed ASSERT as well, so a test that stops half-way still leaves no directory
    // behind.
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* leaf) const { return (dir_ / leaf).string(); }
    void write(const char* leaf, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the test opens it. Binary mode keeps them unchanged.
        std::ofstream(path(leaf), std::ios::binary) << bytes;
    }

    fs::path dir_;
};

TEST_F(FileTest, ReadLineLinesCutsAndEndOfFile) {
    write("t.txt", std::string("one\ntwo long line\n\xC1\xE2z\nlast"));
    FILE* fp = plat::file_open(path("t.txt").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    char buf[8];
    EXPECT_EQ(read_line(buf, 8, fp, 0), buf);
    EXPECT_STREQ(buf, "one");
    // Eight characters read: the eighth becomes the terminator, the rest
    // of the line stays for the next read.
    EXPECT_EQ(read_line(buf, 8, fp, 0), buf);
    // The g of "long" is the eighth character read and is lost to the terminator: it appears
    // neither here nor in the next piece.
    EXPECT_STREQ(buf, "two lon");
    EXPECT_EQ(read_line(buf, 8, fp, 0), buf);
    EXPECT_STREQ(buf, " line");
    // The last argument 1 clears the top bit of each character: C1 becomes 41, an A, and E2
    // becomes 62, a b.
    EXPECT_EQ(read_line(buf, 8, fp, 1), buf);
    EXPECT_STREQ(buf, "Abz");
    // A last line without a line feed: terminated, but null returned.
    EXPECT_EQ(read_line(buf, 8, fp, 0), nullptr);
    EXPECT_STREQ(buf, "last");
    // Null alone does not mean that nothing was read. Only the empty buffer tells this call from
    // the one before, which delivered "last".
    EXPECT_EQ(read_line(buf, 8, fp, 0), nullptr);
    EXPECT_STREQ(buf, "");
    plat::file_close(fp);
}

TEST_F(FileTest, ReadLineOnGarbageNeverWritesPastItsBuffer) {
    std::string junk;
    // As 37 is odd, every 256 steps run through all byte values, so the data holds zero bytes,
    // line feeds and characters with the top bit set.
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 37) & 0xFF);
    write("junk.bin", junk);
    FILE* fp = plat::file_open(path("junk.bin").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    char buf[17];
    // The buffer is one byte longer than the size given to read_line; this guard byte changes if a
    // terminator lands one place too far.
    buf[16] = 'G';
    int lines = 0;
    while (read_line(buf, 16, fp, 0) != nullptr) {
        EXPECT_LT(std::strlen(buf), 16u);
        ++lines;
    }
    EXPECT_EQ(buf[16], 'G');
    EXPECT_GT(lines, 0);
    plat::file_close(fp);
}

TEST_F(FileTest, WriteLineReportsAFailedWrite) {
    FILE* fp = plat::file_open(path("w.txt").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(write_line("first", fp), 0);
    // Closing flushes the stream, so the file can be read back through a second one.
    EXPECT_EQ(plat::file_close(fp), 0);
    std::ifstream in(path("w.txt"), std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "first\n");

    plat::testing::set_write_budget(0);
    fp = plat::file_open(path("full.txt").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    // Without a buffer the failure reaches write_line itself; with one, the text could be accepted
    // and the error appear only at the close. The call must come before any other use of the
    // stream.
    std::setvbuf(fp, nullptr, _IONBF, 0);
    EXPECT_EQ(write_line("no room", fp), -1);
    plat::file_close(fp);
}

TEST_F(FileTest, CheckNewFile) {
    // A new name may be written without a question.
    std::string fresh = path("new.dir");
    // The name is passed as a writable buffer because check_new_file may shorten it. 0 means the
    // name may be used, 1 that it is refused.
    EXPECT_EQ(check_new_file(fresh.data()), 0);
    EXPECT_FALSE(test::screen_shows("already exists"));

    // An existing file asks; N refuses, Y allows. The name is found without
    // regard to case, and the question names the file it resolves to.
    write("old.dir", "x");
    std::string upper = path("OLD.DIR");
    plat::testing::push_input("n");
    EXPECT_EQ(check_new_file(upper.data()), 1);
    EXPECT_TRUE(test::screen_shows("File " + path("old.dir") +
                                   " already exists, OK to overwrite it (Y/N)? N"));
    plat::testing::push_input("y");
    std::string exact = path("old.dir");
    EXPECT_EQ(check_new_file(exact.data()), 0);
    EXPECT_EQ(plat::testing::input_left(), 0u);

    // Trailing blanks are dropped from the name.
    std::string padded = path("old.dir") + "   ";
    plat::testing::push_input("y");
    EXPECT_EQ(check_new_file(padded.data()), 0);
    // Compared through c_str() because the string object still has its old size; only the
    // terminator has moved forward.
    EXPECT_STREQ(padded.c_str(), path("old.dir").c_str());
}

TEST_F(FileTest, CheckNewFileRefusesADirectoryBeforeAnyQuestion) {
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
    std::string name = path("SUB");
    // One key for the wait after the notice. It must be used up, as the count of input left shows
    // below.
    plat::testing::push_input(" ");
    EXPECT_EQ(check_new_file(name.data()), 1);
    EXPECT_TRUE(test::screen_shows(path("sub") + " is not a regular file, choose another name"));
    EXPECT_FALSE(test::screen_shows("already exists"));
    EXPECT_EQ(plat::testing::input_left(), 0u);
    // A device can take a report: it is asked about like a file.
    std::string device = "/dev/null";
    plat::testing::push_input("y");
    EXPECT_EQ(check_new_file(device.data()), 0);
    EXPECT_TRUE(test::screen_shows("File /dev/null already exists, OK to overwrite it (Y/N)? Y"));
}

TEST_F(FileTest, CheckNewFileRefusesADriveThatDoesNotExist) {
    ::unsetenv("KRVDRIVE_Q");
    // The variable is removed first, so that a setting in the environment of the test run cannot
    // give Q: a meaning.
    std::string name = "Q:NEW.DIR";
    plat::testing::push_input(" ");
    EXPECT_EQ(check_new_file(name.data()), 1);
    EXPECT_TRUE(test::screen_shows("Invalid drive mode letter Q:"));
}

TEST(ScrPutsN, WritesEachStringInTurn) {
    test::direct_screen();
    scr_goto(0, 3);
    // The form feed switches to the highlight and the tab back to normal, and neither takes a
    // column. So "two" starts at column 4 highlighted and "three" at column 8 in the normal
    // attribute.
    scr_puts_n(3, 1, "one ", "\ftwo\t", " three");
    EXPECT_EQ(test::row_text(3), "one two three");
    EXPECT_EQ(plat::testing::cell_attr(4, 3), attr_highlight);
    EXPECT_EQ(plat::testing::cell_attr(8, 3), attr_normal);
}

}  // namespace
}  // namespace krv
