// The configuration file: a written file reads back the same, the
// open-ended sections, the magic rule, words brought into range, damaged
// files of every length, the write failures and the start-up names.
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "config/config_record.h"
#include "console/keys.h"
#include "console/list_editor.h"
#include "console/macros.h"
#include "console/screen.h"
#include "platform/files.h"
#include "platform/testing.h"
#include "support/console_state.h"

namespace krv {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Offsets of the sections in a file written with empty macros.
constexpr size_t kFlags = 10 + 3 + 26;
// The flag section is 36 bytes and a closing zero, so with kFlags at 39 the extensions start at
// 76.
constexpr size_t kExts = kFlags + 37;
constexpr size_t kWords = kExts + 10;
// The word section has 24 words of three bytes, a marker and then the value with its low byte
// first, and a zero marker at the end: 24 * 3 + 1 = 73.
constexpr size_t kColours = kWords + 73;
// Five entries of three values at two bytes come to 30. This section has no marker or closing
// zero, so it ends by its size.
constexpr size_t kExceptions = kColours + 30;

// The tests write a file with the current settings, change bytes at the offsets above or the
// settings in memory, read it back and compare. Settings are globals, so a test has to spoil a
// value before reading if it wants to see that the file supplied it.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_console(METHOD_DOS);
        dir_ = fs::temp_directory_path() / ("krvc" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        reset_config_defaults();
        cur_method = METHOD_DOS;
        set_file_name(&cfg_name, file().c_str());
    }
    void TearDown() override {
        plat::testing::set_write_budget(-1);
        fs::remove_all(dir_);
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }

    std::string file(const char* name = "KORVINAL.CNF") const { return (dir_ / name).string(); }

    // Despite the name, it writes whatever the settings hold at the time; they are the defaults
    // only if the test has not changed them.
    std::string write_default() {
        EXPECT_EQ(write_config_file(file().c_str()), 0);
        return slurp(file());
    }

    // Reads the file cfg_name names; keys answer the messages.
    int read(const std::string& keys = "") {
        // The keys go in first because getconf waits for them while it runs. It returns 0 when the
        // file was taken and 1 when it was refused or missing.
        plat::testing::push_input(keys);
        const uint16_t use_name = 1;
        return getconf(&use_name);
    }

    static std::string out() { return plat::testing::stdout_bytes(); }

    fs::path dir_;
};

TEST_F(ConfigFile, WrittenAndReadBackGivesTheSameValues) {
    set_index_drive(0, 'B');
    set_index_drive(1, 'C');
    set_index_drive(2, 'D');
    strcpy(macro_table[0], "dir /w");
    strcpy(macro_table[25], std::string(22, 'z').c_str());
    for (int i = 0; i < CONFIG_FLAG_COUNT; ++i) *config_flags[i] = static_cast<uint16_t>(i % 2);
    for (int i = 0; i < CONFIG_ARCHIVE_COUNT; ++i)
        cfg_archive_exts[i].flag = static_cast<uint16_t>(i % 3);
    // Word n gets the value n, so a word read into the wrong setting shows. The assignments that
    // follow must come after this loop: they replace values that the reader would bring into
    // range, such as 7 for cfg_filename_style, where 2 is already too high.
    for (int i = 0; i < CONFIG_WORD_COUNT; ++i) *config_words[i] = static_cast<uint16_t>(i + 1);
    cfg_archive_delim = 3;
    cfg_category_delim = 2;
    cfg_filename_style = 1;
    cfg_date_style = 3;
    cur_method = METHOD_DOS;
    screen_rows = screen_height = 25;
    screen_cols = screen_width = 80;
    cfg_max_files = 65535;
    text_seg = 0;  // what the display set-up computes for method 0
    for (int i = 0; i < 5; ++i) {
        colour_table.style[i] = static_cast<uint16_t>(i % 4);
        colour_table.fg[i] = static_cast<uint16_t>(i + 1);
        colour_table.bg[i] = static_cast<uint16_t>(7 - i);
    }
    spec_list_free(&cfg_exception_list);
    spec_list_append(&cfg_exception_list, "COMMAND", "COM");
    spec_list_append(&cfg_exception_list, "*", "BAK");
    spec_list_append(&cfg_exception_list, "READ?E", "");
    strcpy(cfg_auto_category_string, std::string(25, 'a').c_str());
    strcpy(cfg_index_path, "B:\\INDEX");
    strcpy(cfg_default_selection_list, "1,2,-1");
    strcpy(cfg_default_sort_keys, "VNE");

    std::string bytes = write_default();
    EXPECT_NE(out().find("Configuration file " + file() + " saved"), std::string::npos);
    // Section sizes: 36 flags, 9 extensions and 24 words with their zero bytes.
    const size_t flags = 10 + 3 + 26 + strlen("dir /w") + 22;
    // The magic takes ten bytes and the drives one letter apiece. The two macros add 6 and 22
    // bytes to the empty layout, which puts the flags at 67 instead of 39.
    EXPECT_EQ(bytes.substr(0, 13), "KRVCONfig\nBCD");
    EXPECT_EQ(bytes[flags + 36], '\0');
    EXPECT_EQ(bytes.substr(flags, 2), "NY");
    EXPECT_EQ(bytes[flags + 37 + 9], '\0');
    EXPECT_EQ(bytes.substr(flags + 37, 3), "NYM");
    EXPECT_EQ(bytes[flags + 47], 'V');
    // The zero stands where a 25th marker would be, at 67 + 47 + 72 = 186.
    EXPECT_EQ(bytes[flags + 47 + 72], '\0');

    // Everything changed, then read back.
    set_index_drive(0, 'A');
    macro_table[0][0] = 0;
    // 7 is none of the values 0, 1 and 2 that a flag byte can give, so a flag the reader passes
    // over would be found.
    for (int i = 0; i < CONFIG_FLAG_COUNT; ++i) *config_flags[i] = 7;
    for (auto& a : cfg_archive_exts) a.flag = 7;
    for (int i = 0; i < CONFIG_WORD_COUNT; ++i) *config_words[i] = 0;
    colour_table = colour_table_defaults;
    spec_list_free(&cfg_exception_list);
    cfg_auto_category_string[0] = cfg_index_path[0] = 0;
    cfg_default_selection_list[0] = cfg_default_sort_keys[0] = 0;

    ASSERT_EQ(read(), 0);
    EXPECT_NE(out().find("Configuration initialized from file " + file()), std::string::npos);
    // The file holds just the letter B; the root path and the search pattern are built from it on
    // reading.
    EXPECT_STREQ(cfg_index_drive1, "B:\\");
    EXPECT_STREQ(cfg_index_spec1, "B:\\*.*");
    EXPECT_STREQ(cfg_index_drive3, "D:\\");
    EXPECT_STREQ(macro_table[0], "dir /w");
    EXPECT_EQ(std::string(macro_table[25]), std::string(22, 'z'));
    for (int i = 0; i < CONFIG_FLAG_COUNT; ++i) EXPECT_EQ(*config_flags[i], i % 2) << i;
    for (int i = 0; i < CONFIG_ARCHIVE_COUNT; ++i) EXPECT_EQ(cfg_archive_exts[i].flag, i % 3);
    // Word 1 still has its own number from the loop above, as do words 21 and 24 below, which
    // shows that the order is kept from first to last.
    EXPECT_EQ(cfg_width_archive, 1);
    EXPECT_EQ(cfg_archive_delim, 3);
    EXPECT_EQ(cfg_date_style, 3);
    EXPECT_EQ(cfg_max_files, 65535);
    EXPECT_EQ(cfg_top_margin, 21);
    EXPECT_EQ(exit_call_ax, 24);
    EXPECT_EQ(screen_height, 25);
    EXPECT_EQ(screen_width, 80);
    EXPECT_EQ(menu_method, METHOD_DOS);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(colour_table.style[i], i % 4);
        EXPECT_EQ(colour_table.fg[i], i + 1);
        EXPECT_EQ(colour_table.bg[i], 7 - i);
    }
    ASSERT_EQ(list_length(cfg_exception_list), 3);
    EXPECT_STREQ(find_list(1, cfg_exception_list)->name, "*");
    EXPECT_STREQ(find_list(1, cfg_exception_list)->ext, "BAK");
    EXPECT_STREQ(find_list(2, cfg_exception_list)->ext, "");
    EXPECT_EQ(std::string(cfg_auto_category_string), std::string(25, 'a'));
    EXPECT_STREQ(cfg_index_path, "B:\\INDEX");
    EXPECT_STREQ(cfg_default_selection_list, "1,2,-1");
    EXPECT_STREQ(cfg_default_sort_keys, "VNE");
    // And written again, the same bytes.
    EXPECT_EQ(write_default(), bytes);
}

TEST_F(ConfigFile, EmptyExceptionListIsTwoLineFeeds) {
    spec_list_free(&cfg_exception_list);
    // The default path is A:, which would add two characters to the tail compared below.
    cfg_index_path[0] = 0;
    std::string bytes = write_default();
    EXPECT_EQ(bytes.substr(kExceptions), "\n\n\n\n\n\n");  // the list, then four empty texts
    // Fills the list in memory again, so the empty section in the file has to clear it.
    set_default_exception_list();
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(cfg_exception_list, nullptr);
}

TEST_F(ConfigFile, OpenEndedSections) {
    std::string bytes = write_default();
    // Set after the file was written, so that a value which survives the read is known to come
    // from memory and not from the file.
    cfg_print_volume = 1;  // flag 33
    cfg_indexer_flag2 = 1;
    cfg_top_margin = 3;

    // 30 flags and the zero byte: flags 31 to 36 keep their values.
    std::string shorter = bytes.substr(0, kFlags + 30) + bytes.substr(kFlags + 36);
    for (int i = 0; i < 30; ++i) shorter[kFlags + i] = 'N';
    cfg_print_archive_name = 1;
    // With six flags gone the later sections move down by six: 86 - 6 + 20 * 3 + 1 = 141.
    shorter[kWords - 6 + 20 * 3 + 1] = 9;  // cfg_top_margin's low byte (word 21)
    spit(file(), shorter);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(cfg_print_archive_name, 0);
    EXPECT_EQ(cfg_print_volume, 1);
    EXPECT_EQ(cfg_indexer_flag2, 1);
    EXPECT_EQ(cfg_top_margin, 9);

    // 40 bytes before the zero: the four extra are skipped.
    std::string longer = bytes.substr(0, kFlags + 36) + "YYYY" + bytes.substr(kFlags + 36);
    longer[kFlags] = 'Y';
    spit(file(), longer);
    cfg_print_archive_name = 0;
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(cfg_print_archive_name, 1);
    // The path lies near the end of the file, so reading it correctly shows that the four extra
    // bytes did not shift the sections after them.
    EXPECT_STREQ(cfg_index_path, "A:");

    // Flag bytes other than Y and M read as 0; a word marker other than V
    // is accepted; a zero marker ends the words early.
    std::string odd = bytes;
    // Case matters: a small y is not Y and gives 0. The M two bytes on gives 2.
    odd[kFlags] = 'y';
    odd[kFlags + 1] = ' ';
    odd[kFlags + 2] = 'M';
    odd[kWords] = 'Q';
    odd[kWords + 1] = 5;  // cfg_width_archive = 5
    odd[kWords + 3] = 0;  // the section ends before word 2
    // Keeps the four bytes up to and including the zero marker and joins the colours directly,
    // since the reader goes on with them right after that marker.
    odd = odd.substr(0, kWords + 4) + odd.substr(kColours);
    cfg_archive_delim = 2;
    spit(file(), odd);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(cfg_print_archive_name, 0);
    EXPECT_EQ(cfg_auto_category, 0);
    EXPECT_EQ(cfg_auto_comment, 2);
    EXPECT_EQ(cfg_width_archive, 5);
    EXPECT_EQ(cfg_archive_delim, 2);
}

TEST_F(ConfigFile, MagicComparesEightCharacters) {
    std::string bytes = write_default();
    // In KRVCONfig the character at index 8 is the g, which is not compared; index 7, the i, is
    // the last that counts.
    bytes[8] = 'X';  // the ninth character
    spit(file(), bytes);
    EXPECT_EQ(read(), 0);
    bytes[7] = 'X';
    spit(file(), bytes);
    EXPECT_EQ(read(" "), 1);
    EXPECT_NE(out().find("Error reading configuration file " + file()), std::string::npos);
    EXPECT_NE(out().find("possibly created by a previous version of KORVINAL?"), std::string::npos);
}

TEST_F(ConfigFile, WordsThatIndexTablesAreBroughtIntoRange) {
    std::string bytes = write_default();
    auto put_word = [&](int n, uint16_t v) {  // word n, 1-based
        bytes[kWords + (n - 1) * 3 + 1] = static_cast<char>(v & 0xFF);
        bytes[kWords + (n - 1) * 3 + 2] = static_cast<char>(v >> 8);
    };
    put_word(6, 9);       // cur_method
    put_word(2, 4);       // cfg_archive_delim
    put_word(4, 0xFFFF);  // cfg_category_delim
    put_word(7, 2);       // cfg_filename_style
    put_word(22, 77);     // cfg_date_style
    for (size_t i = 0; i < 30; ++i) bytes[kColours + i] = '\xFF';
    spit(file(), bytes);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(cur_method, startup_method);
    // A choice out of range falls back to 0 and not to the nearest valid one, while the colours
    // below come out at their highest, 3 and 7.
    EXPECT_EQ(cfg_archive_delim, 0);
    EXPECT_EQ(cfg_category_delim, 0);
    EXPECT_EQ(cfg_filename_style, 0);
    EXPECT_EQ(cfg_date_style, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(colour_table.style[i], 3);
        EXPECT_EQ(colour_table.fg[i], 7);
        EXPECT_EQ(colour_table.bg[i], 7);
    }
}

// A number setting is kept to what its menu field shows.
TEST_F(ConfigFile, NumbersAreBroughtIntoTheirFieldsRange) {
    std::string bytes = write_default();
    // The limit is the largest number with the field's digits, 999 for three and 99 for two, and
    // values at the limit must pass unchanged. 65531 would be -5 as a signed word and still has to
    // give 999, so the words count as unsigned.
    const struct {
        int word;  // 1-based
        uint16_t* target;
        uint16_t stored;
        uint16_t read;
    } cases[] = {
        {11, &cfg_paper_length, 65531, 999},                                    // three digits
        {16, &cfg_paper_width, 999, 999},    {5, &cfg_width_comment, 300, 99},  // two digits
        {20, &cfg_width_subdir, 99, 99},     {15, &cfg_mouse_sensitivity, 1000, 999},
        {23, &size_call_ax, 65535, 65535},  // five digits
        {13, &cfg_max_files, 65535, 65535},
    };
    for (const auto& c : cases) {
        bytes[kWords + (c.word - 1) * 3 + 1] = static_cast<char>(c.stored & 0xFF);
        bytes[kWords + (c.word - 1) * 3 + 2] = static_cast<char>(c.stored >> 8);
    }
    spit(file(), bytes);
    ASSERT_EQ(read(), 0);
    for (const auto& c : cases) EXPECT_EQ(*c.target, c.read) << "word " << c.word;
}

TEST_F(ConfigFile, AScreenSizeTheDisplayRefusesLeavesAUsableScreen) {
    std::string bytes = write_default();
    auto put_word = [&](int n, uint16_t v) {
        bytes[kWords + (n - 1) * 3 + 1] = static_cast<char>(v & 0xFF);
        bytes[kWords + (n - 1) * 3 + 2] = static_cast<char>(v >> 8);
    };
    put_word(18, 1000);                              // screen_rows: 1000 x 80 cells do not fit
    put_word(19, 0);                                 // screen_cols
    // The cut falls in the exception list, three bytes in at 192. The screen size lies well before
    // it, so refusing the file is not enough: the screen must still be left at 25 by 80.
    spit(file(), bytes.substr(0, kExceptions + 3));  // damaged after the words
    EXPECT_EQ(read(" "), 1);
    EXPECT_NE(out().find("Error reading configuration file"), std::string::npos);
    EXPECT_EQ(screen_rows, 25);
    EXPECT_EQ(screen_cols, 80);
}

TEST_F(ConfigFile, DamagedFilesOfEveryLengthAreRefused) {
    std::string bytes = write_default();
    // Runs from the empty file to one that lacks just its last byte; no prefix may pass for a
    // complete configuration.
    for (size_t n = 0; n < bytes.size(); ++n) {
        spit(file(), bytes.substr(0, n));
        plat::testing::clear_stdout();
        EXPECT_EQ(read(" "), 1) << "cut at " << n;
        EXPECT_NE(out().find("Error reading configuration file"), std::string::npos) << n;
        // A cut file may already have set the method from its words before the missing end was
        // noticed, so it is put back for the next round.
        cur_method = METHOD_DOS;
    }
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        // Odd rounds begin with the real ten magic bytes, so that the noise reaches the sections
        // behind them; even rounds start with noise and try the magic check itself.
        std::string g = round % 2 ? bytes.substr(0, 10) : std::string();
        size_t n = rng() % 400;
        for (size_t i = 0; i < n; ++i) g += static_cast<char>(rng());
        spit(file(), g);
        // The result is left open, as noise may happen to form a readable file; the reader just
        // has to come back.
        read(" ");
        while (plat::testing::input_left() > 0) get_key();  // a clean read asks nothing
        cur_method = METHOD_DOS;
        display_setup(&cur_method);
        plat::testing::clear_stdout();
    }
    // Whatever was read, the oversized file next to it is untouched.
    spit(file("OTHER.DIR"), "keep");
    // The 100000 bytes behind the last section are ignored, so this file is accepted.
    spit(file(), bytes + std::string(100000, 'x'));
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(slurp(file("OTHER.DIR")), "keep");
}

TEST_F(ConfigFile, MissingFileChangesNothing) {
    set_file_name(&cfg_name, file("NONE.CNF").c_str());
    cfg_top_margin = 17;
    EXPECT_EQ(read(" "), 1);
    EXPECT_NE(out().find("Configuration file " + file("NONE.CNF") + " not found."),
              std::string::npos);
    EXPECT_NE(out().find("Configuration unchanged"), std::string::npos);
    EXPECT_EQ(cfg_top_margin, 17);
}

TEST_F(ConfigFile, FailedWritesAreReported) {
    // A full disk: the last buffer fails at the close; the previous file
    // keeps its bytes and nothing is left beside it.
    { std::ofstream(file()) << "the previous configuration"; }
    // Well below the 189 bytes that come before the exception list, so the new file cannot be
    // completed.
    plat::testing::set_write_budget(50);
    plat::testing::push_input(" ");
    EXPECT_EQ(write_config_file(file().c_str()), 1);
    EXPECT_NE(out().find("Error writing configuration file"), std::string::npos);
    EXPECT_EQ(out().find("saved"), std::string::npos);
    plat::testing::set_write_budget(-1);
    std::ifstream in(file());
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the previous configuration");
    // Just the old file: a partly written new one would count as a second entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    fs::create_directories(dir_ / "SUB.CNF");
    plat::testing::push_input(" ");
    EXPECT_EQ(write_config_file(file("SUB.CNF").c_str()), 1);
    EXPECT_NE(out().find(file("SUB.CNF") + " is not a regular file, configuration info not saved"),
              std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir_ / "SUB.CNF"));

    // A name in a folder that does not exist cannot be created.
    plat::testing::push_input(" ");
    EXPECT_EQ(write_config_file(file("NONE/X.CNF").c_str()), 1);
    EXPECT_NE(out().find("Unable to open " + file("NONE/X.CNF") + ", configuration info not saved"),
              std::string::npos);
}

TEST_F(ConfigFile, SavedThroughALinkWithItsModeAndRefusedWhenWriteProtected) {
    // The name is the user's link to a 0640 file elsewhere: the link stays,
    // the file it names holds the new configuration with its mode.
    fs::create_directories(dir_ / "keep");
    { std::ofstream(dir_ / "keep/real.cnf") << "the previous configuration"; }
    fs::permissions(dir_ / "keep/real.cnf",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative, so it is looked up from dir_, where the link lies, and not from the
    // current directory.
    fs::create_symlink("keep/real.cnf", dir_ / "LINK.CNF");
    EXPECT_EQ(write_config_file(file("LINK.CNF").c_str()), 0);
    // Renaming a new file onto the link's name would have replaced the link and left real.cnf with
    // its old text.
    EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.CNF"));
    EXPECT_EQ(write_config_file(file("PLAIN.CNF").c_str()), 0);
    EXPECT_EQ(slurp(file("keep/real.cnf")), slurp(file("PLAIN.CNF")));
    EXPECT_EQ(fs::status(dir_ / "keep/real.cnf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Without write permission (root too) it is refused and kept.
    { std::ofstream(file("RO.CNF")) << "protected"; }
    fs::permissions(dir_ / "RO.CNF", fs::perms::owner_read | fs::perms::group_read);
    plat::testing::push_input(" ");
    EXPECT_EQ(write_config_file(file("RO.CNF").c_str()), 1);
    EXPECT_NE(out().find(file("RO.CNF") + " is write-protected, configuration info not saved"),
              std::string::npos);
    EXPECT_EQ(slurp(file("RO.CNF")), "protected");
}

TEST_F(ConfigFile, SaveAsksForTheOutputName) {
    plat::testing::push_input("\x1b[1;5F" + file("NEW.CNF") + "\r");
    EXPECT_EQ(save_config(), 0);
    EXPECT_NE(out().find("Enter/edit output configuration file name or ESC:"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "NEW.CNF"));
    std::string typed = file("NEW.CNF");  // the prompt upper-cases file names
    for (char& c : typed) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // cfg_name keeps the upper-cased path, yet the file was found above in the directory under its
    // real name, so the file lookup does not depend on case.
    EXPECT_EQ(std::string(cfg_name), typed);
    plat::testing::push_input("\x1b");
    EXPECT_EQ(save_config(), 1);
}

TEST_F(ConfigFile, StartUpNamesFromTheEnvironment) {
    std::string cwd = plat::current_directory();
    struct Case {
        const char* cnf;  // null: unset
        const char* dir;
        std::string cfg_expected;
        std::string db_expected;
    };
    // A value ending in a slash or backslash is a folder and gets the default file name. A bare
    // name goes into the current directory, whose text already ends in a separator. A missing
    // extension is filled in, so /x/alt becomes /x/alt.CNF, while mine.dir keeps its own. B: alone
    // is put before the current directory.
    const Case cases[] = {
        {nullptr, nullptr, cwd + "KORVINAL.CNF", cwd + "KORVINAL.DIR"},
        {"/etc/krv/", "C:\\CATS\\", "/etc/krv/KORVINAL.CNF", "C:\\CATS\\KORVINAL.DIR"},
        {"MY.CNF", "B:", cwd + "MY.CNF", "B:" + cwd + "KORVINAL.DIR"},
        {"/x/alt", "mine.dir", "/x/alt.CNF", cwd + "mine.dir"},
    };
    for (const Case& c : cases) {
        if (c.cnf) setenv("KRVICNF", c.cnf, 1);
        else unsetenv("KRVICNF");
        if (c.dir) setenv("KRVIDIR", c.dir, 1);
        else unsetenv("KRVIDIR");
        ASSERT_EQ(set_startup_names(), 0);
        EXPECT_EQ(std::string(cfg_name), c.cfg_expected);
        EXPECT_EQ(std::string(db_name), c.db_expected);
    }
    // The environment belongs to the whole process, so values left here would reach later tests.
    unsetenv("KRVICNF");
    unsetenv("KRVIDIR");
}

}  // namespace
}  // namespace krv
