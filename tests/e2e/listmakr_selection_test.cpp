// File selection and sort keys of LISTMAKR, driven through "Multi-column
// printing" in a pseudo-terminal: each case lists the chosen subset in
// its sorted order to a disk file with only the file name printed, one
// entry per line, and compares the names.
#include <gtest/gtest.h>

#include <algorithm>

#include "listmakr_fixtures.h"

namespace {

using reports_test::names_only;
using reports_test::Session;

// Seventeen entries in all: disk A gives eleven (its id entry and ten files, two of them members
// of PKZ.ZIP), AB three and the other disks one each. The counts in the tests follow from this, so
// a line added here changes them.
const char* const kCatalog = R"(
disk A total=360000 free=1000 date=1990-05-01
id comment="Volume A"
file COMMAND.COM 25307 1988-06-17 12:00:00
file TEST1.BAS 100 1990-01-01 10:00:00
file PROG.BAS 200 1990-01-02 10:00:00 comment="Text"
file TESTER.BAS 300 1990-01-03 10:00:00 category=GAMES
file README 50 1990-01-04 10:00:00
dir \DOS
file FORMAT.COM 11616 1988-06-17 12:00:00 comment="Disk formatter"
file PKZ.ZIP 5000 1990-02-01 10:00:00
member X.TXT 10 1990-01-15 10:00:00
member A.BAS 20 1990-01-16 10:00:00
file ARCH.PAK 700 1990-02-02 10:00:00
disk AB total=720000 free=2000 date=1990-06-01
file OTHER.BAS 400 1990-03-01 10:00:00 category=TOOLS
file OLD.TXT 10 1999-12-31 23:59:58
file NEW.TXT 10 2000-01-01 00:00:00
disk DISK10
file D10.DAT 1 1990-01-01 00:00:00
disk DISK2
file D2.DAT 1 1990-01-01 00:00:00
disk NODIGIT
file ND.DAT 1 1990-01-01 00:00:00
)";

// Google Test builds a new fixture, and with it a new session, for each test. Listings made within
// one test share the running program, which is what the tests of option 12 rely on.
class Selection : public ::testing::Test {
protected:
    // The catalog comes through a virtual call made here and not in a constructor, so that a
    // derived fixture's override is the one used. A failed start is fatal and keeps the test body
    // from running.
    void SetUp() override { ASSERT_TRUE(s.start(catalog(), names_only)); }
    virtual const char* catalog() const { return kCatalog; }

    // Lists the subset the options select, sorted by the keys.
    std::vector<std::string> listed(
        const std::string& options,
        const std::vector<std::pair<std::string, std::string>>& answers = {},
        const std::string& keys = "1,2") {
        // Each failed step returns this empty list. No caller expects an empty result, so a prompt
        // that never came shows up as a failed comparison.
        std::vector<std::string> none;
        if (!s.report("m", "multi-column listing")) return none;
        if (!s.to_disk(1, "SEL.TXT", false)) return none;
        if (!s.select(options, answers)) return none;
        if (!s.t.wait_for("files match selection criteria")) return none;
        // True when the first key really sorts. An empty list, "0,-1" and "-0" count as unsorted,
        // while "-1,0" and "10" count as sorted; only the leading key matters.
        const bool grouping = !keys.empty() && keys[0] != '0' && keys.rfind("-0", 0) != 0;
        // The second argument answers the question that follows a sorted list of keys; for an
        // unsorted one it is left empty.
        if (!s.sort(keys, grouping ? "0" : "")) return none;
        if (!s.back_at_menu()) return none;
        return reports_test::body_lines(s.file("SEL.TXT"));
    }

    using Names = std::vector<std::string>;
    Session s;
};

TEST_F(Selection, EmptyListAndSeparatorsOnlySelectEveryFile) {
    const Names all = listed("");
    EXPECT_EQ(all.size(), 17u);
    // Separators with nothing between them must give the same names in the same order as an empty
    // answer, not an error.
    EXPECT_EQ(listed(" , ,"), all);
}

TEST_F(Selection, SelectionAndRejectionSpecs) {
    // An empty line ends each list of specs. The pair with the empty text marks where the
    // rejection heading appears, so that the second "Filespec:" is taken as the one for option -1.
    // *.BAS finds five files, one of them inside PKZ.ZIP, and TEST*.* then removes TEST1 and
    // TESTER.
    const Names bas = listed("1,-1", {{"Filespec:", "*.BAS\r\r"},
                                      {"Enter file rejection specs (one per line):", ""},
                                      {"Filespec:", "TEST*.*\r\r"}});
    EXPECT_EQ(bas, (Names{"A        BAS", "OTHER    BAS", "PROG     BAS"}));
}

TEST_F(Selection, DiskNamesArePaddedUnlessTheyStartWithAStar) {
    // The padded name "a" matches disk A but not AB, and case does not count. "A*" takes both
    // disks: 11 + 3 = 14.
    const Names a = listed("3", {{"Enter disk name: ", "a\r"}});
    EXPECT_EQ(a.size(), 11u);  // disk A only: its .ID entry and ten files
    EXPECT_EQ(std::count(a.begin(), a.end(), "OTHER    BAS"), 0);
    const Names both = listed("3", {{"Enter disk name: ", "A*\r"}});
    EXPECT_EQ(both.size(), 14u);
    // A leading star finds the text anywhere in the name, so DISK10 and DISK2 are rejected and 17
    // - 2 = 15 entries stay.
    const Names contains = listed("-3", {{"Enter disk rejection name: ", "*DISK\r"}});
    EXPECT_EQ(contains.size(), 15u);
}

TEST_F(Selection, CommentOptionEmptyMeansNoneAndStarMeansAny) {
    const Names with =
        listed("4", {{"Enter comment (* matches any, return matches none): ", "*\r"}});
    EXPECT_EQ(with, (Names{"A", "FORMAT   COM", "PROG     BAS"}));  // the .ID entry of A first
    // An empty answer to option 4 selects the entries that have no comment: 17 less the three
    // commented ones. For option -4 below it rejects nothing, so all 17 stay.
    const Names without =
        listed("4", {{"Enter comment (* matches any, return matches none): ", "\r"}});
    EXPECT_EQ(without.size(), 14u);
    const Names reject_none =
        listed("-4", {{"Enter comment to reject (* matches any, return matches none):", "\r"}});
    EXPECT_EQ(reject_none.size(), 17u);
    const Names exact =
        listed("4", {{"Enter comment (* matches any, return matches none): ", "text\r"}});
    EXPECT_EQ(exact, (Names{"PROG     BAS"}));
}

TEST_F(Selection, OptionErrorsShowTheListAgain) {
    s.report("m", "multi-column listing");
    s.to_disk(1, "SEL.TXT", false);
    ASSERT_TRUE(s.t.wait_for("Enter/edit list of desired options (none for all files) or ESC:"));
    // No subset yet: option 12 is refused.
    s.t.type("12\r");
    // The refusals leave the refused text in the field. Each later answer therefore starts with
    // Ctrl-End, which clears it before the new list is typed.
    ASSERT_TRUE(s.t.wait_for("Illegal selection option 12"));
    // Options are checked in turn: the first 1 asks for its list before
    // the second is found to repeat it.
    s.t.type(std::string(e2e::key::CtrlEnd) + "1,1\r");
    ASSERT_TRUE(s.t.wait_for("Filespec:"));
    s.t.type("*.*\r\r");
    ASSERT_TRUE(s.t.wait_for("Duplicate selection option 1"));
    s.t.type(std::string(e2e::key::CtrlEnd) + "13\r");
    ASSERT_TRUE(s.t.wait_for("Illegal selection option 13"));
    // Option 6 exists, as the date test shows, but has no rejecting form.
    s.t.type(std::string(e2e::key::CtrlEnd) + "-6\r");
    ASSERT_TRUE(s.t.wait_for("Illegal selection option -6"));
    s.t.type(std::string(e2e::key::CtrlEnd) + "x1\r");
    ASSERT_TRUE(s.t.wait_for("Error, bad selection option x1"));
    // The list both repeats an option and is too long; the message expected is the one about its
    // length.
    s.t.type(std::string(e2e::key::CtrlEnd) + "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8\r");
    ASSERT_TRUE(s.t.wait_for("Too many selection options"));
    // The text the user left is still there: Esc abandons the report.
    s.t.type(e2e::key::Esc);
    ASSERT_TRUE(s.back_at_menu());
}

TEST_F(Selection, DateLimitsAcrossTheCentury) {
    // With the same day as both limits, the latest date must cover that whole day: OLD.TXT at
    // 23:59:58 is in, and NEW.TXT, two seconds later, is out.
    const Names last_of_1999 =
        listed("6", {{"Enter earliest date (mm/dd/yy): (no limit)", "12/31/99\r"},
                     {"Enter latest date (mm/dd/yy): (no limit)", "12/31/99\r"}});
    EXPECT_EQ(last_of_1999, (Names{"OLD      TXT"}));
    // A four-digit year and single-digit month and day are accepted too. The earliest date
    // includes midnight itself, and an empty latest date sets no limit.
    const Names from_2000 =
        listed("6", {{"Enter earliest date (mm/dd/yy): (no limit)", "1/1/2000\r"},
                     {"Enter latest date (mm/dd/yy): (no limit)", "\r"}});
    EXPECT_EQ(from_2000, (Names{"NEW      TXT"}));
}

TEST_F(Selection, ArchiveOptions) {
    // Option 10 takes archives together with their members; ARCH.PAK counts although the catalog
    // lists no members for it. Option 9 drops only the two members, leaving 15.
    const Names archives = listed("10");
    EXPECT_EQ(archives, (Names{"A        BAS", "ARCH     PAK", "PKZ      ZIP", "X        TXT"}));
    const Names no_members = listed("9");
    EXPECT_EQ(no_members.size(), 15u);
    EXPECT_EQ(std::count(no_members.begin(), no_members.end(), "X        TXT"), 0);
}

TEST_F(Selection, PreviousSubsetKeepsItsOrder) {
    const Names by_size = listed(
        "7", {{"Enter minimum file size: 0", "100\r"}, {"Enter maximum file size: 10000000", "\r"}},
        "-6");
    ASSERT_FALSE(by_size.empty());
    EXPECT_EQ(by_size.front(), "COMMAND  COM");
    // Narrowed with option 12 and left unsorted: the previous order stays.
    const Names narrowed = listed("12,-1", {{"Filespec:", "COMMAND.COM\r\r"}}, "");
    Names expected = by_size;
    expected.erase(expected.begin());
    EXPECT_EQ(narrowed, expected);
}

TEST_F(Selection, UniversalSearchStrings) {
    // One matching string is enough: TEST1.BAS has "bas" but not "tool". OTHER.BAS matches both,
    // "tool" through its category TOOLS, and is listed once. The empty string ends the input.
    const Names found = listed(
        "11",
        {{"Search string: ", "tool\r"}, {"Search string: ", "bas\r"}, {"Search string: ", "\r"}});
    EXPECT_EQ(found, (Names{"A        BAS", "OTHER    BAS", "PROG     BAS", "TEST1    BAS",
                            "TESTER   BAS"}));
}

}  // namespace

namespace {

using Names = std::vector<std::string>;

// Disks are chosen through option 3, so its matching rules apply: "A" leaves out disk AB, "A*"
// takes both, and "*D" takes every disk with a D in its name.
class SortKeys : public Selection {
protected:
    // Every file of the disks the pattern names, sorted by keys.
    Names sorted(const std::string& keys, const std::string& disks = "*") {
        return listed("3", {{"Enter disk name: ", disks + "\r"}}, keys);
    }
};

TEST_F(SortKeys, LeadingZeroSortsNothingButALaterZeroIsSkipped) {
    const Names table_order = sorted("", "DISK*");
    EXPECT_EQ(table_order, (Names{"D10      DAT", "D2       DAT"}));
    // The key is descending because ascending names would give D10, D2, which is also the table
    // order, and a sort wrongly done would go unseen.
    EXPECT_EQ(sorted("0,-1", "DISK*"), table_order);
    EXPECT_EQ(sorted("-1,0", "DISK*"), (Names{"D2       DAT", "D10      DAT"}));
}

TEST_F(SortKeys, KeyErrorsAskAgain) {
    s.report("m", "multi-column listing");
    s.to_disk(1, "SEL.TXT", false);
    s.select("");
    const std::string prompt = "Enter/edit options separated by commas (none for unsorted) or ESC:";
    ASSERT_TRUE(s.t.wait_for(prompt));
    // The sign does not make a key different: 1 and -1 are the same key given twice.
    s.t.type("1,-1\r");
    ASSERT_TRUE(s.t.wait_for("Duplicate sort option 1"));
    s.t.type(std::string(e2e::key::CtrlEnd) + "12\r");
    ASSERT_TRUE(s.t.wait_for("Illegal sort option 12"));
    s.t.type(std::string(e2e::key::CtrlEnd) + "-12\r");
    ASSERT_TRUE(s.t.wait_for("Illegal sort option -12"));
    s.t.type(std::string(e2e::key::CtrlEnd) + "1,2,3,4,5,6,7,8,9,10,11,0,1\r");
    ASSERT_TRUE(s.t.wait_for("Too many sort keys"));
    s.t.type(std::string(e2e::key::CtrlEnd) + "5,x\r");
    ASSERT_TRUE(s.t.wait_for("Error, bad sort option x - hit any key"));
    // Of the errors tried here, this is the one whose message waits for a key; without it the
    // prompt would not return.
    s.t.type(" ");
    ASSERT_TRUE(s.t.wait_for(prompt));
    s.t.type(e2e::key::Esc);
    ASSERT_TRUE(s.back_at_menu());
}

TEST_F(SortKeys, FilesWithoutACategoryComeFirstAscendingAndLastDescending) {
    // Of the 14 entries on A and AB only two have a category, so ascending they take the last
    // places, 12 and 13, and descending the first two.
    const Names up = sorted("8,1", "A*");
    ASSERT_EQ(up.size(), 14u);
    EXPECT_EQ(up[12], "TESTER   BAS");  // GAMES
    EXPECT_EQ(up[13], "OTHER    BAS");  // TOOLS
    const Names down = sorted("-8,1", "A*");
    EXPECT_EQ(down[0], "OTHER    BAS");
    EXPECT_EQ(down[1], "TESTER   BAS");
}

TEST_F(SortKeys, EntriesWithoutANameComeFirstInBothDirections) {
    EXPECT_EQ(sorted("1", "A").front(), "A");
    EXPECT_EQ(sorted("-1", "A").front(), "A");
    // The nameless entry is the id entry, printed as "A". If it were sorted by that text,
    // descending order would not put it ahead of X.TXT.
    EXPECT_EQ(sorted("-1", "A")[1], "X        TXT");
}

TEST_F(SortKeys, DiskNameAsNumber) {
    // As numbers, a name without digits comes first and 2 precedes 10. As text, under key 3,
    // DISK10 precedes DISK2 because "1" sorts before "2".
    EXPECT_EQ(sorted("4", "*D"), (Names{"ND       DAT", "D2       DAT", "D10      DAT"}));
    EXPECT_EQ(sorted("3", "*D"), (Names{"D10      DAT", "D2       DAT", "ND       DAT"}));
}

TEST_F(SortKeys, ArchiveFileComesBeforeItsOwnMembers) {
    // The members A.BAS and X.TXT stand right after PKZ.ZIP, not at A and X in the order of names;
    // key 1 then orders them among themselves.
    EXPECT_EQ(
        sorted("10,11,1", "A"),
        (Names{"A", "ARCH     PAK", "COMMAND  COM", "FORMAT   COM", "PKZ      ZIP", "A        BAS",
               "X        TXT", "PROG     BAS", "README", "TEST1    BAS", "TESTER   BAS"}));
    // Whatever the directions, the archive leads its members.
    const Names down = sorted("-10,-11,-1", "A");
    const auto archive = std::find(down.begin(), down.end(), "PKZ      ZIP");
    ASSERT_NE(archive, down.end());
    // Both members must follow the archive before they are read through the iterator.
    ASSERT_LT(archive + 2, down.end());
    EXPECT_EQ(*(archive + 1), "X        TXT");
    EXPECT_EQ(*(archive + 2), "A        BAS");
}

}  // namespace

namespace {

// Option 12 needs a file subset: a disk selection and a volume listing
// each replace the subset, so option 12 is refused after them.
TEST_F(Selection, PreviousSubsetIsGoneAfterADiskSelectionOrAVolumeListing) {
    ASSERT_EQ(listed("").size(), 17u);
    ASSERT_EQ(listed("12").size(), 17u);  // accepted while the subset exists
    // True only if option 12 was refused and Esc led back to the menu, where the next step has to
    // start.
    auto option_12_refused = [&] {
        if (!s.report("m", "multi-column listing")) return false;
        if (!s.to_disk(1, "SEL.TXT", false)) return false;
        if (!s.select("12")) return false;
        if (!s.t.wait_for("Illegal selection option 12")) return false;
        s.t.type(e2e::key::Esc);
        return s.back_at_menu();
    };
    // Disk Labels: the disk selection, left with Esc.
    s.t.type("l");
    ASSERT_TRUE(s.t.wait_for("Enter list of desired options, 0 or RETURN for all disks, or ESC:"));
    s.t.type(e2e::key::Esc);
    ASSERT_TRUE(s.back_at_menu());
    EXPECT_TRUE(option_12_refused());

    // The first half removed the subset, so a new one is needed; otherwise the second refusal
    // would prove nothing about the volume listing.
    ASSERT_EQ(listed("").size(), 17u);
    // List Volumes, up to the comments question.
    s.t.type("v");
    ASSERT_TRUE(s.t.wait_for("Enter option 0,1,2,3,U or ESC:"));
    s.t.type("0");
    ASSERT_TRUE(s.t.wait_for("Print volume comments and categories?"));
    s.t.type("n");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen, Disk or Export (P/S/D/E)?"));
    // Esc comes before any output is chosen, yet the subset is already gone by then.
    s.t.type(e2e::key::Esc);
    ASSERT_TRUE(s.back_at_menu());
    EXPECT_TRUE(option_12_refused());
}

}  // namespace

namespace {

// Sizes are unsigned 32-bit numbers: files of 2 GiB and more are selected
// by their size and sorted by it like any other.
class LargeSizes : public Selection {
protected:
    // Three sizes lie above 2147483647, the largest signed 32-bit number; read as signed,
    // 2500000000 would be -1794967296. There is no id line, so the disk gives exactly five
    // entries.
    const char* catalog() const override {
        return R"(
disk BIG
file ONE.DAT 1000000000 1990-01-01 00:00:00
file TWOHALF.DAT 2500000000 1990-01-01 00:00:00
file THREEH.DAT 3500000000 1990-01-01 00:00:00
file FOUR.DAT 4000000000 1990-01-01 00:00:00
file SMALL.DAT 10 1990-01-01 00:00:00
)";
    }

    Names between(const std::string& minimum, const std::string& maximum) {
        return listed("7",
                      {{"Enter minimum file size: 0", minimum + "\r"},
                       {"Enter maximum file size: 10000000", maximum + "\r"}},
                      "6");
    }
};

TEST_F(LargeSizes, SizeRangesAboveTwoGibibytes) {
    EXPECT_EQ(between("3000000000", "4294967295"), (Names{"THREEH   DAT", "FOUR     DAT"}));
    // This range spans the signed limit, with its minimum below and its maximum above it.
    EXPECT_EQ(between("2000000000", "3000000000"), (Names{"TWOHALF  DAT"}));
    EXPECT_EQ(between("0", "4294967295").size(), 5u);
}

TEST_F(LargeSizes, SizeOutsideTheRangeIsAskedAgain) {
    s.report("m", "multi-column listing");
    s.to_disk(1, "SEL.TXT", false);
    s.select("7");
    ASSERT_TRUE(s.t.wait_for("Enter minimum file size: 0"));
    s.t.type("-5\r");
    ASSERT_TRUE(s.t.wait_for("File sizes are from 0 to 4294967295"));
    ASSERT_TRUE(s.t.wait_for("Enter minimum file size: 0"));
    // One more than the largest 32-bit number; cut to 32 bits it would become 0 and pass as valid.
    s.t.type("4294967296\r");
    // The first refusal has already put the same text in the output, so waiting for the text alone
    // could succeed too early. Counting its occurrences shows that the second value was refused as
    // well.
    ASSERT_TRUE(s.t.wait_until(
        [&] {
            const std::string out = s.t.output();
            size_t n = 0;
            for (size_t at = out.find("File sizes are from"); at != std::string::npos;
                 at = out.find("File sizes are from", at + 1))
                ++n;
            return n >= 2;
        },
        "the second refusal"));
    // The minimum equals the size of THREEH.DAT, which must still be listed: the limit is
    // inclusive.
    s.t.type("3500000000\r");
    ASSERT_TRUE(s.t.wait_for("Enter maximum file size: 10000000"));
    s.t.type("4294967295\r");
    ASSERT_TRUE(s.t.wait_for("files match selection criteria"));
    ASSERT_TRUE(s.sort("-6", "0"));
    ASSERT_TRUE(s.back_at_menu());
    EXPECT_EQ(reports_test::body_lines(s.file("SEL.TXT")), (Names{"FOUR     DAT", "THREEH   DAT"}));
}

TEST_F(LargeSizes, SizeKeyInBothDirections) {
    // Compared as signed numbers, the three largest files would come before SMALL.DAT.
    const Names up = listed("", {}, "6");
    EXPECT_EQ(up, (Names{"SMALL    DAT", "ONE      DAT", "TWOHALF  DAT", "THREEH   DAT",
                         "FOUR     DAT"}));
    const Names down = listed("", {}, "-6");
    EXPECT_EQ(down, (Names{"FOUR     DAT", "THREEH   DAT", "TWOHALF  DAT", "ONE      DAT",
                           "SMALL    DAT"}));
}

}  // namespace
