// The output layer of LISTMAKR's reports, driven through the multi-column
// listing: the destination prompt, the printer (KRVPRN naming a file and
// a pipe), the screen, output errors, Ctrl-C and Ctrl-S while a listing is
// written, and the refusals of column counts and pages that cannot work.
#include <gtest/gtest.h>

#include "listmakr_fixtures.h"

namespace {

using reports_test::numbered_catalog;
using reports_test::Session;
using reports_test::short_pages;

// Chooses every file, unsorted.
bool all_unsorted(Session& s) { return s.select("") && s.sort(""); }

// A one-column listing of every file to the printer, readied once.
bool listing_to_printer(Session& s) {
    if (!s.report("m", "multi-column listing")) return false;
    s.t.type("1\r");
    if (!s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? ")) return false;
    s.t.type("p");
    if (!all_unsorted(s)) return false;
    // The printer is always readied once before a listing starts.
    if (!s.t.wait_for("Ready printer - hit any key")) return false;
    s.t.type(" ");
    return true;
}

// A two-column listing of 40 files to LIST.TXT with headers, every file
// chosen, at the sort-key prompt: the key typed next starts the listing.
bool at_sort_prompt(Session& s) {
    return s.start(numbered_catalog(40), short_pages) && s.report("m", "multi-column listing") &&
           s.to_disk(2, "LIST.TXT", true) && s.select("") &&
           s.t.wait_for("Enter/edit options separated by commas (none for unsorted) or ESC:");
}

TEST(Output, PrinterFileGetsDosLineEndsAndTheControlStrings) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(3), short_pages, {"KRVPRN=" + (s.dir / "PRN.OUT")}));
    ASSERT_TRUE(listing_to_printer(s));
    ASSERT_TRUE(s.back_at_menu());
    const std::string out = s.file("PRN.OUT");
    const std::string title = reports_test::title_line(1, 80);
    std::string wanted = "\x1b@\r\n" + title + "\r\n  File name     Size\r\n" +
                         "F01      DAT     101\r\nF02      DAT     102\r\nF03      DAT     103\r\n";
    for (int i = 0; i < 13; ++i) wanted += "\r\n";
    wanted += "\f";
    EXPECT_EQ(out, wanted);
}

TEST(Output, PrinterPipeAndReadyPrinterPauses) {
    Session s;
    auto settings = [] {
        short_pages();
        krv::cfg_pause_page_breaks = 1;
    };
    ASSERT_TRUE(s.start(numbered_catalog(40), settings, {"KRVPRN=|cat > " + (s.dir / "PIPE.OUT")}));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    s.t.type("2\r");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? "));
    s.t.type("p");
    ASSERT_TRUE(all_unsorted(s));
    // Once before the start control string, then before every page.
    for (int pause = 0; pause < 3; ++pause) {
        ASSERT_TRUE(s.t.wait_for("Ready printer - hit any key")) << "pause " << pause;
        s.t.type(" ");
        s.t.settle(e2e::Millis(100));
    }
    ASSERT_TRUE(s.back_at_menu());
    ASSERT_TRUE(s.t.wait_until(
        [&] { return s.file("PIPE.OUT").size() > 0 && s.file("PIPE.OUT").back() == '\f'; },
        "the pipe's output"));
    const std::string out = s.file("PIPE.OUT");
    EXPECT_EQ(out.rfind("\x1b@\r\n", 0), 0u);  // no form feed before page 1: the pause instead
    EXPECT_EQ(out.find("\f"), out.size() - 1);
    EXPECT_NE(out.find("page   2\r\n"), std::string::npos);
}

// A printer command that talks on its standard output and error and then
// fails: nothing of it reaches the screen, which stays as painted, and the
// failure is reported with its status and the command.
TEST(Output, FailingPrinterCommandLeavesTheScreenIntact) {
    for (uint16_t method : {krv::METHOD_VGA, krv::METHOD_DOS}) {
        Session s;
        const std::string command =
            "echo request id is office-$((3+4)); cat >/dev/null; "
            "echo 'lp: Error - no such queue' >&2; exit 3";
        ASSERT_TRUE(s.start(numbered_catalog(3),
                            [method] {
                                short_pages();
                                krv::cur_method = method;
                            },
                            {"KRVPRN=|" + command}));
        ASSERT_TRUE(listing_to_printer(s));
        ASSERT_TRUE(s.t.wait_for("Printer command failed with status 3: echo request id"));
        EXPECT_TRUE(s.t.wait_for("lp: Error - no such queue"));
        EXPECT_EQ(s.t.output().find("request id is office-7"), std::string::npos);
        EXPECT_EQ(s.t.screen().find("Output error (full disk?)"), std::string::npos);
        s.t.type(" ");
        ASSERT_TRUE(s.back_at_menu());
        EXPECT_NE(s.t.row(1).find("Listmakr Main Menu"), std::string::npos) << "method " << method;
        EXPECT_NE(s.t.row(5).find("Multi-column printing"), std::string::npos) << s.t.screen();
    }
}

TEST(Output, UnopenablePrinterIsNamed) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(3), short_pages, {"KRVPRN=" + (s.dir / "no/prn")}));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    s.t.type("1\r");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? "));
    s.t.type("p");
    ASSERT_TRUE(s.t.wait_for("Unable to open PRN (" + (s.dir / "no/prn") + ") for output"));
}

TEST(Output, ScreenListingEndsWithTheReturnPrompt) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(3), short_pages));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    s.t.type("2\r");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? "));
    // Other keys, and E where export is not offered, ask again.
    s.t.type("xe");
    s.t.settle();
    s.t.type("s");
    ASSERT_TRUE(s.select(""));
    // On the screen there is no blank-lines question.
    ASSERT_TRUE(s.t.wait_for("Enter/edit options separated by commas (none for unsorted) or ESC:"));
    s.t.type("3\r");
    ASSERT_TRUE(s.t.wait_for("Hit any key to return to menu..."));
    EXPECT_TRUE(s.t.wait_for("  File name     Size                       File name     Size"));
    EXPECT_TRUE(s.t.wait_for("F03      DAT     103"));
    EXPECT_EQ(s.t.screen().find("How many blank lines"), std::string::npos);
    s.t.type(" ");
    ASSERT_TRUE(s.back_at_menu());
}

TEST(Output, FullDiskShowsOutputError) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(40), short_pages));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    s.t.type("2\r");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? "));
    s.t.type("d");
    ASSERT_TRUE(s.t.wait_for("Enter disk file name:"));
    s.t.type("/dev/full\r");
    ASSERT_TRUE(s.t.wait_for("already exists, OK to overwrite it (Y/N)?"));
    s.t.type("y");
    ASSERT_TRUE(s.t.wait_for("Do you want headers in disk file? (Y/N)"));
    s.t.type("y");
    ASSERT_TRUE(all_unsorted(s));
    ASSERT_TRUE(s.t.wait_for("Output error (full disk?) - hit any key"));
    s.t.type(" ");
    ASSERT_TRUE(s.back_at_menu());
}

TEST(Output, UnopenableFileIsReported) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(3), short_pages));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    s.t.type("1\r");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? "));
    s.t.type("d");
    ASSERT_TRUE(s.t.wait_for("Enter disk file name:"));
    s.t.type("nodir/list.txt\r");
    ASSERT_TRUE(s.t.wait_for("Do you want headers in disk file? (Y/N)"));
    s.t.type("n");
    ASSERT_TRUE(s.t.wait_for("Unable to open nodir/list.txt for output - hit any key"));
    s.t.type(" ");
    ASSERT_TRUE(s.back_at_menu());
}

TEST(Output, CtrlCAsksToAbortAndYesClosesTheOutput) {
    Session s;
    ASSERT_TRUE(at_sort_prompt(s));
    // Ctrl-C typed while the listing starts.
    s.t.type("\r\x03");
    ASSERT_TRUE(s.t.wait_for("Abort printing (Y/N)?"));
    s.t.type("y");
    ASSERT_TRUE(s.back_at_menu());
    // The listing stopped after the first line of page 1; the file was
    // closed with what had been written.
    const std::string out = s.file("LIST.TXT");
    EXPECT_NE(out.find("F01      DAT     101                     F17      DAT     117\n"),
              std::string::npos);
    EXPECT_EQ(out.find("F02"), std::string::npos);
    EXPECT_EQ(out.find("page   2"), std::string::npos);
}

TEST(Output, CtrlCAnsweredNoGoesOn) {
    Session s;
    ASSERT_TRUE(at_sort_prompt(s));
    s.t.type("\r\x03");
    ASSERT_TRUE(s.t.wait_for("Abort printing (Y/N)?"));
    s.t.type("n");
    ASSERT_TRUE(s.back_at_menu());
    const std::string out = s.file("LIST.TXT");
    EXPECT_NE(out.find("page   2"), std::string::npos);
    EXPECT_EQ(out.back(), '\f');
}

TEST(Output, CtrlSHoldsTheOutputUntilTheNextKey) {
    Session s;
    ASSERT_TRUE(at_sort_prompt(s));
    s.t.type("\r\x13");
    s.t.settle(e2e::Millis(800));
    EXPECT_TRUE(s.t.running());
    EXPECT_EQ(s.t.screen().find("Listmakr Main Menu"), std::string::npos);
    s.t.type("x");  // resumes; the key is not kept
    ASSERT_TRUE(s.back_at_menu());
    const std::string out = s.file("LIST.TXT");
    EXPECT_NE(out.find("page   2"), std::string::npos);
    EXPECT_EQ(out.back(), '\f');
}

TEST(Output, ColumnCountsThatCannotWorkAreAskedAgain) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(3), short_pages));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    s.t.type("0\r");
    ASSERT_TRUE(s.t.wait_for("The number of columns must be at least 1"));
    ASSERT_TRUE(s.t.wait_for("How many columns for multi-column listing:"));
    s.t.type("9\r");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? "));
    s.t.type("d");
    ASSERT_TRUE(s.t.wait_for("Enter disk file name:"));
    s.t.type("LIST.TXT\r");
    ASSERT_TRUE(s.t.wait_for("Do you want headers in disk file? (Y/N)"));
    s.t.type("n");
    ASSERT_TRUE(
        s.t.wait_for("Too many columns: 80 characters hold at most 5 columns of 12 or more"));
    ASSERT_TRUE(s.t.wait_for("How many columns for multi-column listing: 9"));
    s.t.type("5\r");
    ASSERT_TRUE(all_unsorted(s));
    ASSERT_TRUE(s.back_at_menu());
    // Columns of 14 characters cut the size off.
    EXPECT_EQ(reports_test::body_lines(s.file("LIST.TXT"), 1),
              (std::vector<std::string>{"F01      DAT", "F02      DAT", "F03      DAT"}));
}

TEST(Output, PageTooShortForTheHeadingsIsRefused) {
    Session s;
    ASSERT_TRUE(s.start(numbered_catalog(3), [] {
        short_pages();
        krv::cfg_paper_length = 6;
    }));
    ASSERT_TRUE(s.report("m", "multi-column listing"));
    s.t.type("1\r");
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)? "));
    s.t.type("s");
    ASSERT_TRUE(
        s.t.wait_for("Paper Length 6, Top margin 1, Bottom margin 1: 4 lines a page, 5 needed"));
    s.t.type(" ");
    ASSERT_TRUE(s.back_at_menu());
}

}  // namespace
