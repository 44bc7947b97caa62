// The output layer: the destination prompt and the geometry it sets, the
// page break and heading of begin_page, header_done, export fields, the
// screen pager's prompts and keys, and the interruption rule.
#include "output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "config/config_file.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/keys.h"
#include "listmakr_main.h"
#include "platform/testing.h"
#include "unit/console/editor_setup.h"

namespace listmakr {
namespace {

using namespace krv;

// Listing output is checked byte by byte, and the prompts around it by the globals they set. Tests
// of headings, export fields and control strings redirect list_stream to a temporary file and read
// it back; the destination tests queue answers and compare the geometry that select_output derives
// from them and from the configuration fixed in SetUp. The pager tests look at the entry position
// and page number handed back. TearDown calls release_output before it closes the temporary file.
class Output : public ::testing::Test {
protected:
    void SetUp() override {
        test::direct_screen();
        cfg_paper_length = 66;
        cfg_paper_width = 80;
        cfg_top_margin = 3;
        cfg_bottom_margin = 8;
        cfg_left_margin = 0;
        cfg_use_formfeeds = 1;
        cfg_pause_page_breaks = 0;
        cfg_blank_between_headers = 0;
        cfg_blank_after_headers = 0;
        cfg_date_style = 0;
        set_date_order();
        set_file_name(&db_name, "C:\\CAT\\my.dir");
        reset_listmakr_state();
    }
    void TearDown() override {
        release_output();
        if (file_ != nullptr) std::fclose(file_);
        EXPECT_EQ(plat::testing::input_left(), 0u);
    }

    // list_stream into a temporary file, as a disk-file destination.
    void to_file() {
        // tmpfile opens for reading and writing in binary, so written can read the same stream
        // back and a newline stays one byte.
        file_ = std::tmpfile();
        list_stream = file_;
        out_dest = 'D';
    }
    std::string written() {
        // C requires a flush or a repositioning between writing to a stream and reading from it.
        std::fflush(file_);
        std::string text;
        std::rewind(file_);
        // Reading on to the end of the file also matters for the next write: only there may output
        // follow input without repositioning.
        for (int c; (c = std::getc(file_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    // Null in the tests that do not call to_file.
    FILE* file_ = nullptr;
};

TEST_F(Output, PageBreakWithoutFormFeedsFillsTheRestOfThePage) {
    to_file();
    print_headers = 1;
    out_margin = 0;
    out_width = 80;
    cfg_use_formfeeds = 0;
    uint16_t lines = 20;
    uint16_t page = 2;
    begin_page(&lines, &page, " Volume Listing", 0);
    // 66 - 3 - 20 newlines end the page, then the top margin of 3.
    const std::string heading = "MY.DIR Volume Listing 12/30/26";
    // 43 newlines to the end of the page and 3 of top margin make the 46. The heading is then
    // padded so that the eight characters of "page   2" end in column 80.
    EXPECT_EQ(written(), std::string(46, '\n') + heading +
                             std::string(80 - 8 - heading.size(), ' ') + "page   2\n");
    // The heading is the first line counted on the new page, and page already holds the number of
    // the one after it.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(page, 3);
}

TEST_F(Output, FirstPageFormFeedAndNoHeaders) {
    to_file();
    print_headers = 1;
    out_margin = 2;
    out_width = 40;
    cfg_blank_between_headers = 2;
    // With no line used there is no page to end, so the first page starts without a form feed.
    uint16_t lines = 0;
    uint16_t page = 1;
    begin_page(&lines, &page, " T", 0);
    // Three newlines of top margin, two blanks of left margin, 40 columns of heading, its newline
    // and two blank lines, then the left margin for the next header line: 50 bytes in all.
    EXPECT_EQ(written(), "\n\n\n  MY.DIR T 12/30/26               page   1\n\n\n  ");
    // The heading and the two blank lines count; the top margin does not.
    EXPECT_EQ(lines, 3);
    lines = 30;
    begin_page(&lines, &page, " T", 0);
    // The second page starts at byte 50. The form feed replaces the filling newlines, but the top
    // margin is still written.
    EXPECT_EQ(written().substr(50, 4), "\f\n\n\n");
    // Without headers nothing at all is written.
    print_headers = 0;
    const size_t before = written().size();
    begin_page(&lines, &page, " T", 0);
    EXPECT_EQ(written().size(), before);
    // The counters move on even without output: the line count restarts at 0 and the page number
    // has gone from 1 to 4 in three calls.
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(page, 4);
}

TEST_F(Output, HeaderDoneCountsTheBlankLines) {
    to_file();
    out_margin = 3;
    cfg_blank_between_headers = 1;
    cfg_blank_after_headers = 2;
    uint16_t lines = 0;
    // The last argument tells whether another header line follows. With 1 the blank lines between
    // headers and the left margin come next, with 0 the blank lines after the headers.
    header_done(&lines, 0, 1);
    header_done(&lines, 0, 0);
    // The two header lines count one each, with one blank line after the first and two after the
    // second: 1 + 1 + 1 + 2 = 5. Only three newlines are written, because the end of a header line
    // itself is counted here but not sent.
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(written(), "\n   \n\n");
    lines = 0;
    header_done(&lines, 1, 1);  // the screen: the line alone
    EXPECT_EQ(lines, 1);
}

TEST_F(Output, ExportFieldsQuoteWhatNeedsIt) {
    to_file();
    field_sep = ',';
    struct Case {
        const char* text;
        uint16_t quote_all;
        const char* out;
    };
    // The separator goes in front of the field. A field is quoted if it holds the separator or a
    // quote, and quotes inside it are doubled. Empty and null fields both come out as nothing
    // unless quote_all is set.
    const Case cases[] = {
        {"plain", 0, ",plain"},
        {"ab,c", 0, ",\"ab,c\""},
        {"say \"hi\"", 0, ",\"say \"\"hi\"\"\""},
        {"", 0, ","},
        {nullptr, 0, ","},
        {"", 1, ",\"\""},
        {"plain", 1, ",\"plain\""},
    };
    for (const Case& c : cases) {
        const size_t before = written().size();
        quote_all = c.quote_all;
        export_field(c.text, 0);
        EXPECT_EQ(written().substr(before), c.out) << (c.text ? c.text : "(null)");
    }
}

TEST_F(Output, SendCtlWritesEveryByteZeroIncluded) {
    to_file();
    // The first byte is the count of those that follow. The zero is data, so the expected string
    // needs its explicit length of 4.
    const uint8_t ctl[] = {4, 27, 0, '@', 10};
    send_ctl(ctl, 0);
    EXPECT_EQ(written(), std::string("\x1b\0@\n", 4));
}

TEST_F(Output, DestinationPromptAndItsGeometry) {
    cfg_left_margin = 4;
    // Not one of the letters offered: it is echoed as X and the prompt waits on for the s.
    plat::testing::push_input("x");
    plat::testing::push_input("s");
    ASSERT_EQ(select_output(0, 0, 0), 0);
    EXPECT_TRUE(test::screen_shows("Output to Printer, Screen or Disk (P/S/D)? X"));
    EXPECT_EQ(out_dest, 'S');
    // The configured margin of 4 is not applied to the screen.
    EXPECT_EQ(out_margin, 0);
    EXPECT_EQ(out_width, 80);
    // 66 lines of paper less the margins of 3 and 8 leave 55.
    EXPECT_EQ(page_lines, 55);
    EXPECT_EQ(list_stream, stdout);
    // The screen window of the volume listing, forced.
    ASSERT_EQ(select_output(1, 1, 1), 0);
    // No key was queued for this call, so the destination was not asked for.
    EXPECT_EQ(page_lines, 24);
    EXPECT_EQ(out_width, 79);
    plat::testing::push_input("\x1b");
    // Esc at the prompt gives 1, which tells the caller that no output was chosen.
    EXPECT_EQ(select_output(0, 0, 1), 1);
}

TEST_F(Output, ExportFileSettings) {
    const std::string name = ::testing::TempDir() + "krv_output_test_export.txt";
    // An existing file brings up one more question, and the queued keys would then no longer fit
    // the prompts.
    std::remove(name.c_str());
    // The e selects export, the tab becomes the separator, y asks for quotes around every field,
    // and the file name follows.
    plat::testing::push_input("e\ty" + name + "\r");
    ASSERT_EQ(select_output(0, 0, 1), 0);
    EXPECT_EQ(out_dest, 'E');
    EXPECT_EQ(export_mode, 1);
    EXPECT_EQ(print_headers, 0);
    EXPECT_EQ(field_sep, '\t');
    EXPECT_EQ(quote_all, 1);
    EXPECT_EQ(page_lines, EXPORT_PAGE_LINES);
    EXPECT_NE(list_stream, stdout);
    release_output();
    EXPECT_EQ(list_stream, stdout);
    std::remove(name.c_str());
}

TEST_F(Output, DiskFileMarginQuestionDefaultsToTheHeadersAnswer) {
    const std::string name = ::testing::TempDir() + "krv_output_test_disk.txt";
    std::remove(name.c_str());
    cfg_left_margin = 6;
    // Headers No; the margin question's Enter then means No.
    plat::testing::push_input("d" + name + "\rn\r");
    ASSERT_EQ(select_output(0, 0, 0), 0);
    EXPECT_EQ(print_headers, 0);
    EXPECT_EQ(out_margin, 0);
    EXPECT_EQ(out_width, 80);
    EXPECT_TRUE(test::screen_shows("Do you want left margin allowance in disk file? (Y/N) N"));
    ASSERT_EQ(close_output(MSG_LAST_ROW), 0);
    // Margin 0: no margin question; headers Yes.
    cfg_left_margin = 0;
    test::direct_screen();
    // The file from the first half now exists, so the first y agrees to overwrite it and the
    // second asks for headers.
    plat::testing::push_input("d" + name + "\ryy");
    ASSERT_EQ(select_output(0, 0, 0), 0);
    EXPECT_EQ(print_headers, 1);
    EXPECT_FALSE(test::screen_shows("left margin allowance"));
    release_output();
    std::remove(name.c_str());
}

TEST_F(Output, CloseOutputReportsAFailedWrite) {
    const std::string name = ::testing::TempDir() + "krv_output_test_full.txt";
    plat::testing::push_input("d" + name + "\ry");
    // Unlike the tests above, this one does not remove an old file first. If there is one, the
    // overwrite question needs a y of its own.
    if (FILE* fp = std::fopen(name.c_str(), "r")) {
        std::fclose(fp);
        plat::testing::push_input("y");
    }
    ASSERT_EQ(select_output(0, 0, 0), 0);
    // The limit is set once the file is open, so the listing text alone has to exceed ten bytes.
    plat::testing::set_write_budget(10);
    // The text may sit in the stream's buffer and fputs report success, so the failure has to be
    // noticed by close_output at the latest.
    std::fputs("more than ten bytes of listing", list_stream);
    plat::testing::push_input(" ");
    EXPECT_EQ(close_output(0), 1);
    EXPECT_TRUE(test::screen_shows("Output error (full disk?)"));
    EXPECT_EQ(list_stream, stdout);
    // Lifts the limit again for the tests that follow.
    plat::testing::set_write_budget(-1);
    std::remove(name.c_str());
}

TEST_F(Output, PagerPromptsAndKeys) {
    // The mark flags the entries that start a page: 0, 3, 6 and 9. The position handed back is one
    // before the entry to print next, so 2 leads to entry 3 and -1 to entry 0.
    uint16_t index[10] = {PAGE_START_MARK | 0, 1, 2, PAGE_START_MARK | 3, 4, 5,
                          PAGE_START_MARK | 6, 7, 8, PAGE_START_MARK | 9};
    int16_t pos = 3;
    uint16_t page = 2;
    plat::testing::push_input("x\x1b[6~");  // an ignored key, then PgDn
    EXPECT_EQ(screen_pager(&pos, &page, 0, index), 0);
    EXPECT_TRUE(test::screen_shows("---Top: PgDn or Q for menu---"));
    EXPECT_EQ(pos, 2);
    // On the third page (entry 9 did not fit) PgUp goes back to the start
    // of the second.
    pos = 9;
    page = 4;
    plat::testing::push_input("\x1b[5~");
    EXPECT_EQ(screen_pager(&pos, &page, 0, index), 0);
    EXPECT_TRUE(test::screen_shows("---PgUp/PgDn or Q for menu---"));
    EXPECT_EQ(pos, 2);
    // page holds the number of the next page to print: 4 while the third is on the screen, and 2
    // when the second is to be printed again.
    EXPECT_EQ(page, 2);
    // On the second page it goes back to entry 0.
    pos = 6;
    page = 3;
    plat::testing::push_input("\x1b[5~");
    EXPECT_EQ(screen_pager(&pos, &page, 0, index), 0);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(page, 1);
    // At the end PgDn does nothing; Home starts again.
    pos = 10;
    // One past the last entry, together with the third argument 1 below, which says that the
    // listing has ended.
    page = 4;
    plat::testing::push_input("\x1b[6~\x1b[H");
    EXPECT_EQ(screen_pager(&pos, &page, 1, index), 0);
    EXPECT_TRUE(test::screen_shows("---End: PgUp or Q for menu---"));
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(page, 1);
    plat::testing::push_input("q");
    // The result 1 means back to the menu; 0 means go on printing from pos.
    EXPECT_EQ(screen_pager(&pos, &page, 0, index), 1);
    // Everything on one page: the return prompt instead.
    page = 2;
    plat::testing::push_input(" ");
    EXPECT_EQ(screen_pager(&pos, &page, 1, index), 1);
    EXPECT_TRUE(test::screen_shows("Hit any key to return to menu..."));
    // With swap_pages the prompt names the keys the user must press.
    swap_pages = 1;
    test::direct_screen();
    // Set a second time so that the value holds whatever direct_screen does to it.
    swap_pages = 1;
    page = 2;
    plat::testing::push_input("q");
    screen_pager(&pos, &page, 0, index);
    EXPECT_TRUE(test::screen_shows("---Top: PgUp or Q for menu---"));
    swap_pages = 0;
}

TEST_F(Output, InterruptionAsksAndNoGoesOn) {
    to_file();
    // Ctrl-C raises the question and the n after it answers it.
    plat::testing::push_input("\x03n");
    EXPECT_EQ(output_interrupted(), 0);
    EXPECT_TRUE(test::screen_shows("Abort printing (Y/N)? N"));
    // The request has to be cleared, or the next check would ask again.
    EXPECT_EQ(break_request, 0);
    plat::testing::push_input("\x03y");
    EXPECT_EQ(output_interrupted(), 1);
    EXPECT_EQ(output_aborted, 1);
}

}  // namespace
}  // namespace listmakr
