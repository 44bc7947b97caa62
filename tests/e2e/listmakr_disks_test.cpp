// The per-disk reports of LISTMAKR in a pseudo-terminal: the disk
// selection, disk labels (rows of labels, the alignment record, the label
// id, the label margin), disk covers (boxed pages, page advance and the
// printer pause, continuation in the next column and on a second page
// with the same head) and the volume listing (four sort orders and
// unsorted, disk file with headings, export file, the screen with one and
// with several pages). Long outputs are compared line for line with the
// expected files in tests/golden/disks; set KRV_UPDATE_GOLDEN=1 to write
// them instead (and review the difference).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "listmakr_fixtures.h"
#include "platform/core/cp437.h"

namespace {

using reports_test::lines_of;
using reports_test::Session;
using Answers = std::vector<std::pair<std::string, std::string>>;

// ---- Printer definition ----

struct PrinterDef {
    std::string label_id;
    std::string label_init = "\\E L";
    std::string cover_init = "\\E C";
    std::string deinit = "\\E X";
    int label_margin = 0;
    int label_columns = 3;
    int label_width = 32;
    int label_separation = 2;
    int label_length = 9;
    int label_printable = 8;
    int cover_margin = 2;
    int cover_width = 54;
    int cover_length = 16;
    std::string advance = "\\F";
    std::string side = "|", top = "-", upper_left = "/", upper_right = "\\\\", lower_left = "\\\\",
                lower_right = "/";

    std::string text() const {
        auto field = [](const char* caption, const std::string& value) {
            return std::string(caption) + "\n" + value + "\n";
        };
        auto number = [&field](const char* caption, int value) {
            return field(caption, std::to_string(value));
        };
        return "Printer definition of the disk report tests\n"
               "----------\n"
               "printer name\nTest printer\n"
               "label id\n" +
               label_id + "\n" + field("printer 1,2,... init", "\\E @") +
               field("printer label init", label_init) + field("printer cover init", cover_init) +
               field("printer deinit", deinit) + number("label margin", label_margin) +
               number("label columns", label_columns) + number("label width", label_width) +
               number("label separation", label_separation) + number("label length", label_length) +
               number("label printable length", label_printable) +
               number("cover margin", cover_margin) + number("cover width", cover_width) +
               number("cover length", cover_length) + field("cover page advance", advance) +
               field("box side", side) + field("box top", top) +
               field("box upper left", upper_left) + field("box upper right", upper_right) +
               field("box lower left", lower_left) + field("box lower right", lower_right);
    }
};

// ---- Expected files ----

// Control bytes other than the line feed made visible ("<0C>" for a form
// feed); printer line ends (CR LF) become plain line feeds.
std::string visible(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if (c < 0x20 && c != '\n') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Today's date in the headings becomes "<today>".
std::string without_today(std::string text) {
    const std::string today = reports_test::today_heading_date();
    for (size_t at = text.find(today); at != std::string::npos; at = text.find(today, at)) {
        text.replace(at, today.size(), "<today>");
    }
    return text;
}

void expect_golden(const std::string& actual, const std::string& name) {
    const std::string path = std::string(KRV_SOURCE_DIR) + "/tests/golden/disks/" + name;
    if (std::getenv("KRV_UPDATE_GOLDEN") != nullptr) {
        reports_test::write_file(path, actual);
        return;
    }
    ASSERT_TRUE(stream_test::exists(path)) << path;
    EXPECT_EQ(lines_of(actual), lines_of(reports_test::read_file(path))) << name;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// ---- Dialogues ----

class DiskReports {
public:
    bool start(const std::string& catalog, const PrinterDef& def,
               const std::function<void()>& settings = {},
               const std::vector<std::string>& env = {}) {
        reports_test::write_file(s.dir / "KRVPRINT.DEF", def.text());
        return s.start(catalog, settings, env);
    }

    // A menu item; the first label or cover run also accepts the printer
    // definition the prompt offers. A label run's alignment questions are
    // counted from here: those in the output now belong to earlier runs.
    void item(const std::string& key) {
        if (key == "l") alignment_asked = count_of(s.t.output(), kAlignmentQuestion);
        s.t.type(key);
        if ((key == "l" || key == "c") && !s.def_read) {
            ASSERT_TRUE(s.t.wait_for("Enter/edit printer configuration file name:"));
            s.t.type(e2e::key::Enter);
            s.def_read = true;
        }
    }

    bool choose_disks(const std::string& options, const Answers& answers = {}) {
        if (!s.t.wait_for("Enter list of desired options, 0 or RETURN for all disks, or ESC:"))
            return false;
        s.t.type(options + e2e::key::Enter);
        for (const auto& [prompt, answer] : answers) {
            if (!s.t.wait_for(prompt)) return false;
            s.t.type(answer);
        }
        return true;
    }

    // The disk file destination of the prompt with or without export.
    bool to_file(const std::string& name, bool headers, bool margin = false,
                 const std::string& margin_answer = "") {
        if (!s.t.wait_for("Output to Printer, Screen")) return false;
        s.t.type("d");
        if (!file_name(name)) return false;
        if (!s.t.wait_for("Do you want headers in disk file? (Y/N)")) return false;
        s.t.type(headers ? "y" : "n");
        if (margin) {
            if (!s.t.wait_for("Do you want left margin allowance in disk file? (Y/N)"))
                return false;
            s.t.type(margin_answer);
        }
        return true;
    }

    bool to_export(const std::string& name, const std::string& separator, bool quote_all) {
        if (!s.t.wait_for("Output to Printer, Screen, Disk or Export (P/S/D/E)? ")) return false;
        s.t.type("e");
        if (!s.t.wait_for("Enter character to use as field separator (comma, space, tab, etc):"))
            return false;
        s.t.type(separator);
        if (!s.t.wait_for("Put quotes around all strings?")) return false;
        s.t.type(quote_all ? "y" : "n");
        return file_name(name);
    }

    // The printer destination; with pause, also the "Ready printer" pause
    // that follows it (the labels pause at once, the covers after the
    // selection and sort).
    bool to_printer(bool pause = true) {
        if (!s.t.wait_for("Output to Printer, Screen")) return false;
        s.t.type("p");
        return !pause || ready_printer(1);
    }

    // Covers of every disk in columns columns to the printer, sorted by
    // keys, the printer readied once; back at the menu.
    bool covers_to_printer(const std::string& columns, const std::string& keys) {
        if (!s.report("c", "disk covers")) return false;
        s.t.type(columns + "\r");
        return to_printer(false) && choose_disks("") && s.sort(keys, "0") && ready_printer(1) &&
               s.back_at_menu();
    }

    // Waits for the nth "Ready printer" of the run and answers it.
    bool ready_printer(size_t nth) {
        if (!s.t.wait_until([&] { return count_of(s.t.output(), "Ready printer") >= nth; },
                            "Ready printer " + std::to_string(nth)))
            return false;
        s.t.type(" ");
        return true;
    }

    // Answers the alignment question: yes times Yes, then No. The first
    // question may be in the output already (the program asks it as soon as
    // the answer before it is read), so each one is waited for by its number
    // in the run, not as one more than the output holds now.
    bool alignment(int yes) {
        for (int i = 0; i <= yes; ++i) {
            if (!s.t.wait_until(
                    [&] { return count_of(s.t.output(), kAlignmentQuestion) > alignment_asked; },
                    kAlignmentQuestion))
                return false;
            ++alignment_asked;
            s.t.type(i < yes ? "y" : "n");
        }
        return true;
    }

    // "List Volumes" in the order of key, with or without the volume notes,
    // up to the destination prompt.
    bool volumes(const std::string& key, bool notes) {
        item("v");
        if (!s.t.wait_for("Enter option 0,1,2,3,U or ESC:")) return false;
        s.t.type(key);
        if (!s.t.wait_for("Print volume comments and categories?")) return false;
        s.t.type(notes ? "y" : "n");
        return true;
    }

    // Back at the main menu once the screen no longer shows prompt.
    bool done(const std::string& prompt) {
        return s.t.wait_gone(prompt) && s.t.wait_for("Listmakr Main Menu");
    }

    std::string file(const std::string& name) { return s.file(name); }

    bool file_name(const std::string& name) {
        if (!s.t.wait_for("Enter disk file name:")) return false;
        // Looked at before the name is typed: the report may have written
        // the file by the time the answer is read back.
        const bool existed = stream_test::exists(name[0] == '/' ? name : s.dir / name);
        s.t.type(name + e2e::key::Enter);
        if (existed) {
            if (!s.t.wait_for("already exists, OK to overwrite it (Y/N)?")) return false;
            s.t.type("y");
        }
        return true;
    }

    Session s;

private:
    static constexpr const char* kAlignmentQuestion = "Do you want to print an alignment record?";
    size_t alignment_asked = 0;  // alignment questions of the session met so far
};

// ---- Labels ----

const char* const kLabelCatalog = R"(
disk ALPHA total=362496 free=12288 date=1990-05-01 boot=Y
id comment="Games for the kids" category=FUN
file PACMAN.EXE 45000 1989-03-04 10:00:00
file README.TXT 1200 1990-01-02 08:30:10
dir \TOOLS
id comment="Tools of the trade, sharpened and oiled"
file ZIP.EXE 30000 1990-03-03 10:00:00
disk BRAVO total=737280 free=2048 date=1990-06-01
file A.TXT 100 1990-06-01 01:00:00
file B.TXT 300 1990-06-02 01:00:00
file C.TXT 200 1990-06-03 01:00:00
disk CHARLIE total=1457664 free=0 date=1991-12-25
id category=ONLY
file BIG.DAT 1400000 1991-12-25 23:59:58
disk DELTA lf total=1213952 free=1000000 date=1989-07-04
file NOTES 512 1989-07-04 12:00:00
disk ECHO total=362496 free=362496 date=1990-01-01
file EMPTY 0 1990-01-01 00:00:00
)";

// Five disks three across: two rows of label_length lines (the second with
// two labels); commented and uncommented disks; a label held with a line
// feed; the alignment record printed as often as Yes is answered.
TEST(Labels, FiveDisksThreeAcrossWithTwoAlignmentRecords) {
    DiskReports r;
    ASSERT_TRUE(r.start(kLabelCatalog, PrinterDef{}));
    r.item("l");
    ASSERT_TRUE(r.choose_disks(""));
    ASSERT_TRUE(r.to_file("LABELS.TXT", true));
    // The first question already shown when the answers begin, as happens
    // whenever the program is quicker than the test.
    ASSERT_TRUE(r.s.t.wait_for("Do you want to print an alignment record? Y"));
    ASSERT_TRUE(r.alignment(2));
    ASSERT_TRUE(r.s.back_at_menu());
    const std::string text = r.file("LABELS.TXT");
    // Two sample rows and two label rows, each 9 lines, between the label
    // init and deinit strings.
    EXPECT_EQ(count_of(text, "\n"), 4u * 9u);
    EXPECT_EQ(text.rfind("\x1bL", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 3), "\n\x1bX");
    EXPECT_EQ(count_of(text, "KORVINALSMP"), 6u);
    expect_golden(visible(text), "labels_three_across.txt");
}

// The label id on 8-line labels (3 head lines, files up to line 6, a blank
// line and the id), label_margin before every line instead of the
// configured left margin, the printer's control strings and no alignment
// record after an immediate No.
TEST(Labels, LabelIdMarginAndPrinterWithoutAlignmentRecord) {
    const char* const catalog = R"(
disk MANY total=1457664 free=1024 date=1990-02-03
file F1.DAT 10 1990-02-03 00:00:00
file F2.DAT 20000 1990-02-03 00:00:00
file F3.DAT 30 1990-02-03 00:00:00
file F4.DAT 4000 1990-02-03 00:00:00
file F5.DAT 500 1990-02-03 00:00:00
disk NOTED total=362496 free=2048 date=1990-02-04
id comment="The volume's note"
dir \SUB
id comment="The subdirectory's note"
file G1.DAT 1 1990-02-04 00:00:00
)";
    PrinterDef def;
    def.label_id = "Property of Z. Korvin";
    def.label_margin = 4;
    def.label_columns = 2;
    def.label_length = 10;
    DiskReports r;
    const std::string prn = r.s.dir / "PRN.OUT";
    ASSERT_TRUE(r.start(catalog, def, [] { krv::cfg_left_margin = 10; }, {"KRVPRN=" + prn}));
    r.item("l");
    ASSERT_TRUE(r.choose_disks("0"));
    ASSERT_TRUE(r.to_printer());
    ASSERT_TRUE(r.alignment(0));
    ASSERT_TRUE(r.s.back_at_menu());
    const std::string bytes = r.file("PRN.OUT");
    EXPECT_EQ(bytes.rfind("\x1bL", 0), 0u) << "label init first";
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1bX") << "deinit last";
    EXPECT_EQ(count_of(bytes, "\n"), count_of(bytes, "\r\n")) << "printer lines end in CR LF";
    EXPECT_EQ(count_of(bytes, "KORVINALSMP"), 0u);
    EXPECT_EQ(count_of(bytes, "\r\n"), 10u) << "one row of 10 lines";
    const std::vector<std::string> lines = lines_of(visible(bytes));
    ASSERT_EQ(lines.size(), 11u);
    // Label 1 begins at 4 + 34: the margin, then label_width and the
    // separation.
    EXPECT_EQ(lines[0], "<1B>L    MANY         1457K, 1K free       NOTED        362K, 2K free");
    EXPECT_EQ(lines[3], "    F2       DAT    20000   2/ 3/90   The volume's note");
    EXPECT_EQ(lines[5], "    F5       DAT      500   2/ 3/90   ");
    EXPECT_EQ(lines[6], std::string(38, ' '));
    EXPECT_EQ(lines[7], "    Property of Z. Korvin             Property of Z. Korvin");
    expect_golden(visible(bytes), "labels_id_margin_printer.txt");
}

// The largest files of a disk compared as unsigned 32-bit sizes: room for
// four files on the label leaves out only the smallest one.
TEST(Labels, LargestFilesOfTwoGibibytesAndMore) {
    const char* const catalog = R"(
disk BIG total=1457664 free=1024 date=1990-02-03
file SMALL.DAT 10 1990-02-03 00:00:00
file ONE.DAT 1000000000 1990-02-03 00:00:00
file THREEH.DAT 3500000000 1990-02-03 00:00:00
file TWOHALF.DAT 2500000000 1990-02-03 00:00:00
file FOUR.DAT 4000000000 1990-02-03 00:00:00
)";
    PrinterDef def;
    def.label_columns = 1;
    def.label_width = 40;
    def.label_length = 8;
    def.label_printable = 7;
    DiskReports r;
    ASSERT_TRUE(r.start(catalog, def));
    r.item("l");
    ASSERT_TRUE(r.choose_disks(""));
    ASSERT_TRUE(r.to_file("LABELS.TXT", true));
    ASSERT_TRUE(r.alignment(0));
    ASSERT_TRUE(r.s.back_at_menu());
    std::vector<std::string> files;
    for (const std::string& line : lines_of(r.file("LABELS.TXT"))) {
        if (line.find(" DAT ") != std::string::npos) files.push_back(line.substr(0, 23));
    }
    EXPECT_EQ(files,
              (std::vector<std::string>{"FOUR     DAT 4000000000", "THREEH   DAT 3500000000",
                                        "TWOHALF  DAT 2500000000", "ONE      DAT 1000000000"}));
}

// Ctrl-C typed ahead is seen before the first label: Yes to "Abort
// printing (Y/N)? " prints nothing, not even the partial row; the deinit
// string still ends the output.
TEST(Labels, CtrlCThenYesStopsBeforeTheFirstRow) {
    DiskReports r;
    ASSERT_TRUE(r.start(kLabelCatalog, PrinterDef{}));
    r.item("l");
    ASSERT_TRUE(r.choose_disks(""));
    ASSERT_TRUE(r.to_file("LABELS.TXT", true));
    ASSERT_TRUE(r.s.t.wait_for("Do you want to print an alignment record?"));
    r.s.t.type("n" + e2e::key::Ctrl('c'));
    ASSERT_TRUE(r.s.t.wait_for("Abort printing (Y/N)?"));
    r.s.t.type("y");
    ASSERT_TRUE(r.s.back_at_menu());
    EXPECT_EQ(r.file("LABELS.TXT"), "\x1bL\x1bX");
}

// A full disk is reported, not passed over in silence.
TEST(Labels, WriteErrorIsReported) {
    DiskReports r;
    ASSERT_TRUE(r.start(kLabelCatalog, PrinterDef{}));
    r.item("l");
    ASSERT_TRUE(r.choose_disks(""));
    ASSERT_TRUE(r.to_file("/dev/full", true));
    ASSERT_TRUE(r.alignment(0));
    ASSERT_TRUE(r.s.t.wait_for("Output error (full disk?)"));
    r.s.t.type(" ");
    ASSERT_TRUE(r.s.back_at_menu());
}

// Without files or disks the reports refuse at once.
TEST(Reports, EmptyCatalogIsRefused) {
    DiskReports r;
    ASSERT_TRUE(r.start("", PrinterDef{}));
    for (const char* key : {"l", "c"}) {
        r.s.t.type(key);
        ASSERT_TRUE(r.s.t.wait_for("No files in database"));
        ASSERT_TRUE(r.s.back_at_menu());
    }
    for (const std::string& key : {std::string("v"), e2e::key::Ctrl('v')}) {
        r.s.t.type(key);
        ASSERT_TRUE(r.s.t.wait_for("No disks in database"));
        ASSERT_TRUE(r.s.back_at_menu());
    }
    EXPECT_EQ(r.s.t.screen().find("Enter/edit printer configuration file name:"),
              std::string::npos);
}

// ---- Disk selection ----

const char* const kSelectionCatalog = R"(
disk A total=1000 date=1990-01-10
file A1 1 1990-01-10 00:00:00
disk AB total=2000 date=1991-01-10
file B1 1 1991-01-10 00:00:00
disk ABC total=3000 date=1990-07-10
file C1 1 1990-07-10 00:00:00
disk BA total=4000 date=1990-03-10
file D1 1 1990-03-10 00:00:00
)";

// One label per disk: its summary, date and a blank line, one across.
PrinterDef selection_labels() {
    PrinterDef def;
    def.label_init = "";
    def.deinit = "";
    def.label_columns = 1;
    def.label_width = 40;
    def.label_length = 3;
    def.label_printable = 3;
    return def;
}

class DiskSelection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(r.start(kSelectionCatalog, selection_labels())); }

    // The labels of the disks the options select, by label.
    std::vector<std::string> selected(const std::string& options, const Answers& answers = {}) {
        std::vector<std::string> none;
        r.item("l");
        if (!r.choose_disks(options, answers)) return none;
        if (!r.to_file("SEL.TXT", false)) return none;
        if (!r.alignment(0)) return none;
        if (!r.s.back_at_menu()) return none;
        std::vector<std::string> labels;
        const std::vector<std::string> lines = lines_of(r.file("SEL.TXT"));
        for (size_t i = 0; i < lines.size(); i += 3) labels.push_back(lines[i].substr(0, 11));
        return labels;
    }

    // A refused answer: the message, then the menu without any output.
    void refused(const std::string& options, const Answers& answers, const std::string& message) {
        r.item("l");
        ASSERT_TRUE(r.choose_disks(options, answers));
        ASSERT_TRUE(r.s.t.wait_for(message));
        EXPECT_EQ(r.s.t.screen().find("Output to Printer"), std::string::npos);
        r.s.t.type(" ");
        ASSERT_TRUE(r.s.back_at_menu());
    }

    DiskReports r;
    using Labels = std::vector<std::string>;
};

TEST_F(DiskSelection, AllDisksNamesAndDates) {
    const Labels all = {"A          ", "AB         ", "ABC        ", "BA         "};
    EXPECT_EQ(selected(""), all);
    EXPECT_EQ(selected("0"), all);
    EXPECT_EQ(selected("1", {{"Enter disk name:", "a*\r"}}),
              (Labels{"A          ", "AB         ", "ABC        "}));
    EXPECT_EQ(selected("1", {{"Enter disk name:", "a\r"}}), Labels{"A          "});
    EXPECT_EQ(selected("1", {{"Enter disk name:", "*B\r"}}),
              (Labels{"AB         ", "ABC        ", "BA         "}));
    EXPECT_EQ(selected("1,2", {{"Enter disk name:", "A*\r"},
                               {"Enter earliest date (mm/dd/yy):", "1/1/90\r"},
                               {"Enter latest date (mm/dd/yy):", "12/31/90\r"}}),
              (Labels{"A          ", "ABC        "}));
    // The later of two disk names counts.
    EXPECT_EQ(selected("1 1", {{"Enter disk name:", "B*\r"}, {"Enter disk name:", "AB\r"}}),
              Labels{"AB         "});
}

TEST_F(DiskSelection, RefusedAnswers) {
    refused("3", {}, "Illegal selection option 3 - hit any key");
    refused("1,2,1,2", {}, "Too many selection options - hit any key");
    refused("1,x", {}, "Error, bad selection option X - hit any key");
    refused(", ,", {}, "What? - hit any key");
    refused("1", {{"Enter disk name:", "ZZZ\r"}},
            "No disks match selection criteria - hit any key");
    // An empty disk name and Esc end the selection without a message.
    r.item("l");
    ASSERT_TRUE(r.choose_disks("1", {{"Enter disk name:", "\r"}}));
    ASSERT_TRUE(r.s.back_at_menu());
    r.item("l");
    ASSERT_TRUE(
        r.s.t.wait_for("Enter list of desired options, 0 or RETURN for all disks, or ESC:"));
    r.s.t.type(e2e::key::Esc);
    ASSERT_TRUE(r.s.back_at_menu());
    EXPECT_FALSE(stream_test::exists(r.s.dir / "SEL.TXT"));
}

// ---- Covers ----

const char* const kCoverCatalog = R"(
disk ONE total=362496 free=100000 date=1990-01-15
id comment="First of three"
file A.COM 100 1990-01-01 00:00:00
file B.EXE 2000 1990-01-01 00:00:00
dir \SUB
id comment="Sub things"
file C.TXT 30 1990-01-01 00:00:00
disk TWO total=737280 free=0 date=1990-02-20
file D.TXT 40 1990-01-01 00:00:00
disk THREE total=1457664 free=5000 date=1990-03-25
id comment="Third volume, first note" size=2
id comment="Third volume, second note" size=1
file E.TXT 50 1990-01-01 00:00:00
)";

// Name and size only, so two columns fit a cover.
void cover_fields() {
    krv::cfg_print_date = 0;
    krv::cfg_print_time = 0;
    krv::cfg_print_subdir = 0;
    krv::cfg_print_comment = 0;
    krv::cfg_print_category = 0;
}

// Three covers on the printer with a form feed after each: the box, the
// head with the volume comments, the files largest first (the volume
// entries, sorted behind them, still give the head its comments), the
// volume entries themselves left out.
TEST(Covers, ThreeDisksWithFormFeedAdvance) {
    DiskReports r;
    const std::string prn = r.s.dir / "PRN.OUT";
    ASSERT_TRUE(r.start(kCoverCatalog, PrinterDef{}, cover_fields, {"KRVPRN=" + prn}));
    ASSERT_TRUE(r.covers_to_printer("2", "-6"));
    const std::string bytes = r.file("PRN.OUT");
    EXPECT_EQ(count_of(bytes, "\f"), 3u);
    EXPECT_EQ(count_of(bytes, "Ready printer"), 0u);
    EXPECT_EQ(count_of(r.s.t.output(), "Ready printer"), 1u) << "only before the start string";
    EXPECT_EQ(count_of(bytes, "\r\n"), 3u * 16u) << "three covers of cover_length lines";
    expect_golden(visible(bytes), "covers_three_disks.txt");
}

// With an empty page advance the printer pauses before every cover and
// nothing is sent after one.
TEST(Covers, EmptyAdvancePausesBeforeEachCover) {
    PrinterDef def;
    def.advance = "";
    def.deinit = "";
    DiskReports r;
    const std::string prn = r.s.dir / "PRN.OUT";
    ASSERT_TRUE(r.start(kCoverCatalog, def, cover_fields, {"KRVPRN=" + prn}));
    ASSERT_TRUE(r.s.report("c", "disk covers"));
    r.s.t.type("1\r");
    ASSERT_TRUE(r.to_printer(false));
    ASSERT_TRUE(r.choose_disks(""));
    ASSERT_TRUE(r.s.sort("", "0"));
    // Before the start string, then before each of the three covers.
    for (size_t n = 1; n <= 4; ++n) ASSERT_TRUE(r.ready_printer(n));
    ASSERT_TRUE(r.s.back_at_menu());
    const std::string bytes = r.file("PRN.OUT");
    EXPECT_EQ(count_of(bytes, "\f"), 0u);
    EXPECT_EQ(count_of(visible(bytes), "/------"), 3u);
    EXPECT_EQ(bytes.rfind("\x1b"
                          "C  /---",
                          0),
              0u)
        << "the start string, the margin, the box";
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "-/\r\n") << "nothing after the last box";
}

// A disk whose files need more than the box: the next column, then a
// second boxed page with the same head. Sorted by name, the volume entry
// comes first and no page begins with it; both pages still show its
// comment.
TEST(Covers, ContinuationColumnsAndSecondPageKeepTheHead) {
    std::string catalog =
        "disk BIG total=1457664 free=4096 date=1990-04-05\n"
        "id comment=\"Everything big\"\n";
    for (int i = 1; i <= 22; ++i) {
        catalog += "file F" + std::to_string(i) + ".DAT " + std::to_string(1000 * i) +
                   " 1990-04-05 00:00:00\n";
    }
    catalog += "disk SMALL total=362496 free=0 date=1990-04-06\nfile S.DAT 5 1990-04-06 00:00:00\n";
    DiskReports r;
    ASSERT_TRUE(r.start(catalog, PrinterDef{}, cover_fields));
    ASSERT_TRUE(r.s.report("c", "disk covers"));
    ASSERT_TRUE(r.s.to_disk(2, "COVERS.TXT", true));
    ASSERT_TRUE(r.choose_disks(""));
    ASSERT_TRUE(r.s.sort("1", "0"));
    ASSERT_TRUE(r.s.back_at_menu());
    const std::string text = visible(r.file("COVERS.TXT"));
    EXPECT_EQ(count_of(text, "Everything big"), 2u);
    EXPECT_EQ(count_of(text, "BIG          1457K, 4K free"), 2u);
    EXPECT_EQ(count_of(text, "F22"), 1u);
    EXPECT_EQ(count_of(text, "F1 "), 1u);
    expect_golden(text, "covers_continued.txt");
}

// More volume comments than a short cover holds: the head keeps one line
// of the box for the files, so every cover stays cover_length lines long
// and no file is lost.
TEST(Covers, HeadLeavesRoomForTheFiles) {
    const char* const catalog = R"(
disk NOTES total=362496 free=0 date=1990-05-06
id comment="Note 1"
id comment="Note 2"
id comment="Note 3"
file A.TXT 1 1990-05-06 00:00:00
file B.TXT 2 1990-05-06 00:00:00
file C.TXT 3 1990-05-06 00:00:00
)";
    PrinterDef def;
    def.cover_length = 8;
    def.label_init = def.cover_init = def.deinit = "";
    DiskReports r;
    ASSERT_TRUE(r.start(catalog, def, cover_fields));
    ASSERT_TRUE(r.s.report("c", "disk covers"));
    ASSERT_TRUE(r.s.to_disk(1, "COVERS.TXT", true));
    ASSERT_TRUE(r.choose_disks(""));
    ASSERT_TRUE(r.s.sort("1", "0"));
    ASSERT_TRUE(r.s.back_at_menu());
    const std::string text = r.file("COVERS.TXT");
    EXPECT_EQ(count_of(text, "\n"), 3u * 8u);
    EXPECT_EQ(count_of(text, "\f"), 3u);
    EXPECT_EQ(count_of(text, "Note 1"), 3u);
    EXPECT_EQ(count_of(text, "Note 2"), 0u);
    for (const char* name : {"A        TXT", "B        TXT", "C        TXT"}) {
        EXPECT_EQ(count_of(text, name), 1u) << name;
    }
}

// ---- Volume listing ----

const char* const kVolumeCatalog = R"(
disk WORK12 total=1457664 free=300000 date=1990-03-01 boot=Y
id comment="Daily work, \"current\"" category="OFFICE,DOCS"
file W.DOC 1 1990-03-01 00:00:00
disk ARCHIVE3 total=362496 free=300000 date=1989-11-30 boot=N
id category=OLD
file A.ARC 1 1989-11-30 00:00:00
disk GAMES total=737280 free=5000 date=1991-01-10 boot=" "
file G.EXE 1 1991-01-10 00:00:00
disk DISK9 lf total=362496 free=10 date=1990-03-01 boot=N
id comment="First note"
id comment="Second note, the one kept"
file D.TXT 1 1990-03-01 00:00:00
disk DISK10 total=362496 free=362000 date=1988-08-08 boot=N
file E.TXT 1 1988-08-08 00:00:00
)";

class Volumes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(r.start(kVolumeCatalog, PrinterDef{})); }

    // "List Volumes" in the order of key to a disk file with headings.
    std::string listed(const std::string& key, bool notes) {
        if (!r.volumes(key, notes)) return "";
        if (!r.to_file("VOLS.TXT", true)) return "";
        if (!r.done("Do you want headers in disk file?")) return "";
        return without_today(visible(r.file("VOLS.TXT")));
    }

    std::vector<std::string> exported(bool notes) {
        if (!r.volumes("u", notes)) return {};
        if (!r.to_export("VOLS.CSV", ",", false)) return {};
        if (!r.done("Put quotes around all strings?")) return {};
        return lines_of(r.file("VOLS.CSV"));
    }

    DiskReports r;
};

TEST_F(Volumes, FourOrdersAndUnsortedToADiskFile) {
    expect_golden(listed("0", true), "vollist_by_name_notes.txt");
    expect_golden(listed("1", false), "vollist_by_free.txt");
    expect_golden(listed("2", false), "vollist_by_date.txt");
    expect_golden(listed("3", false), "vollist_by_number.txt");
    expect_golden(listed("u", false), "vollist_unsorted.txt");
}

TEST_F(Volumes, ExportRecords) {
    EXPECT_EQ(
        exported(true),
        (std::vector<std::string>{
            R"("WORK12     ",300000,1457664,1,0,3,1,90,Y,"OFFICE,DOCS","Daily work, ""current""")",
            R"("ARCHIVE3   ",300000,362496,1,0,11,30,89,N,OLD,)",
            R"("GAMES      ",5000,737280,1,0,1,10,91,,,)",
            R"("DISK9      ",10,362496,1,0,3,1,90,N,,"Second note, the one kept")",
            R"("DISK10     ",362000,362496,1,0,8,8,88,N,,)",
        }));
    const std::vector<std::string> plain = exported(false);
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(plain[0], R"("WORK12     ",300000,1457664,1,0,3,1,90,Y)");
    EXPECT_EQ(plain[2], R"("GAMES      ",5000,737280,1,0,1,10,91,)")
        << "the bootable blank removed";
}

// The fields of the first record of a separated-values file as Python's csv
// module reads them, one per line; nullopt when there is no python3.
std::optional<std::vector<std::string>> csv_fields(const std::string& path) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) return std::nullopt;
    const std::string command =
        "python3 -c 'import csv,sys\nfor f in next(csv.reader(open(sys.argv[1], newline=\"\"))): "
        "print(f)' '" +
        path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    if (pclose(pipe) != 0) return std::vector<std::string>{"python3 failed"};
    return lines_of(out);
}

// A label holding double quotes (krvindex makes labels from directory
// names) is exported with its quotes doubled, however the quotes are set
// (a missing category is the separator alone either way).
TEST(VolumeExport, QuotesInTheLabelAreDoubled) {
    DiskReports r;
    ASSERT_TRUE(r.start(R"(
disk "MY\"DIR\"" total=362496 free=1000 date=1990-03-01 boot=N
id comment="say \"hi\""
file A.TXT 1 1990-03-01 00:00:00
)",
                        PrinterDef{}));
    for (const bool quote_all : {false, true}) {
        ASSERT_TRUE(r.volumes("u", true));
        ASSERT_TRUE(r.to_export("VOLS.CSV", ",", quote_all));
        ASSERT_TRUE(r.done("Put quotes around all strings?"));
        EXPECT_EQ(
            lines_of(r.file("VOLS.CSV")),
            (std::vector<std::string>{R"("MY""DIR""    ",1000,362496,1,0,3,1,90,N,,"say ""hi""")"}))
            << quote_all;
        const auto fields = csv_fields(r.s.dir / "VOLS.CSV");
        if (!fields) continue;
        ASSERT_EQ(fields->size(), 11u);
        EXPECT_EQ((*fields)[0], "MY\"DIR\"    ");
        EXPECT_EQ((*fields)[10], "say \"hi\"");
    }
}

// A report's file name that resolves to a file the program works from (in
// any case) is refused with a message naming that file, before any
// question; so is a directory. The overwrite question names the file the
// name resolves to.
TEST_F(Volumes, OutputNeverReplacesAFileInUseOrADirectory) {
    const std::string catalog = r.file("CAT.DIR");
    const std::string config = r.file("TEST.CNF");
    const std::string def = r.file("KRVPRINT.DEF");
    ASSERT_TRUE(std::filesystem::create_directory(r.s.dir / "SUBDIR"));
    r.item("r");  // the printer definition in use
    ASSERT_TRUE(r.s.t.wait_for("Enter/edit printer configuration file name:"));
    r.s.t.type(e2e::key::Enter);
    r.s.def_read = true;
    ASSERT_TRUE(r.s.back_at_menu());
    ASSERT_TRUE(r.volumes("u", false));
    ASSERT_TRUE(r.s.t.wait_for("Output to Printer, Screen, Disk or Export (P/S/D/E)? "));
    r.s.t.type("d");
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"cat.dir", "CAT.DIR is the catalog in memory, choose another name - hit any key"},
        {"Test.Cnf",
         "TEST.CNF is the configuration file in use, choose another name - hit any key"},
        {"krvprint.DEF",
         "KRVPRINT.DEF is the printer definition in use, choose another name - hit any key"},
        {"subdir", "SUBDIR is not a regular file, choose another name - hit any key"},
    };
    // The name prompt comes again after each refusal.
    size_t prompts = 1;
    auto prompted = [&] {
        return r.s.t.wait_until(
            [&] { return count_of(r.s.t.output(), "Enter disk file name:") >= prompts; },
            "name prompt " + std::to_string(prompts));
    };
    for (const auto& c : refused) {
        ASSERT_TRUE(prompted()) << c.typed;
        r.s.t.type(std::string(c.typed) + e2e::key::Enter);
        ASSERT_TRUE(r.s.t.wait_for(c.message)) << c.typed;
        r.s.t.type(" ");
        ++prompts;
    }
    EXPECT_EQ(r.s.t.output().find("already exists"), std::string::npos);
    // A file of the same name in another case: the question names it.
    reports_test::write_file(r.s.dir / "OLD.TXT", "old");
    ASSERT_TRUE(prompted());
    r.s.t.type(std::string("old.txt") + e2e::key::Enter);
    ASSERT_TRUE(r.s.t.wait_for("File OLD.TXT already exists, OK to overwrite it (Y/N)?"));
    r.s.t.type("y");
    ASSERT_TRUE(r.s.t.wait_for("Do you want headers in disk file? (Y/N)"));
    r.s.t.type("n");
    ASSERT_TRUE(r.done("Do you want headers in disk file?"));
    EXPECT_NE(r.file("OLD.TXT").find("WORK12"), std::string::npos);
    EXPECT_FALSE(stream_test::exists(r.s.dir / "old.txt"));
    EXPECT_EQ(r.file("CAT.DIR"), catalog);
    EXPECT_EQ(r.file("TEST.CNF"), config);
    EXPECT_EQ(r.file("KRVPRINT.DEF"), def);
}

// Ctrl-C while the listing runs, then Yes: the listing stops after the
// disk in progress and its file is closed.
TEST_F(Volumes, CtrlCThenYesStopsTheListing) {
    ASSERT_TRUE(r.volumes("u", false));
    ASSERT_TRUE(r.s.t.wait_for("Output to Printer, Screen, Disk or Export (P/S/D/E)? "));
    r.s.t.type("d");
    ASSERT_TRUE(r.file_name("VOLS.TXT"));
    ASSERT_TRUE(r.s.t.wait_for("Do you want headers in disk file? (Y/N)"));
    r.s.t.type("n" + e2e::key::Ctrl('c'));
    ASSERT_TRUE(r.s.t.wait_for("Abort printing (Y/N)?"));
    r.s.t.type("y");
    ASSERT_TRUE(r.done("Abort printing (Y/N)?"));
    const std::vector<std::string> lines = lines_of(r.file("VOLS.TXT"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 6), "WORK12");
}

TEST_F(Volumes, WriteErrorIsReported) {
    ASSERT_TRUE(r.volumes("0", false));
    ASSERT_TRUE(r.to_file("/dev/full", true));
    ASSERT_TRUE(r.s.t.wait_for("Output error (full disk?)"));
    r.s.t.type(" ");
    ASSERT_TRUE(r.done("Output error (full disk?)"));
}

TEST_F(Volumes, SortPromptRefusesOtherKeysAndEscLeaves) {
    r.item("v");
    ASSERT_TRUE(r.s.t.wait_for("Enter option 0,1,2,3,U or ESC:"));
    r.s.t.type("7");
    ASSERT_TRUE(r.s.t.wait_for("Invalid sort option"));
    r.s.t.type(e2e::key::Esc);
    ASSERT_TRUE(r.done("Enter option 0,1,2,3,U or ESC:"));
}

// Notes on paper narrower than the disk's line: the note goes to a line of
// its own behind 4 + margin blanks; a volume entry whose texts are both
// empty leaves that line empty, without the margin.
TEST(VolumeNotes, NarrowPaperWithTheMargin) {
    const char* const catalog = R"(
disk NOTED total=1000 free=10 date=1990-01-01 boot=Y
id comment="The note"
file F 1 1990-01-01 00:00:00
disk EMPTY total=2000 free=20 date=1990-01-02 boot=Y
id comment="" category=""
file G 1 1990-01-02 00:00:00
)";
    DiskReports r;
    ASSERT_TRUE(r.start(catalog, PrinterDef{}, [] {
        krv::cfg_paper_width = 70;
        krv::cfg_left_margin = 5;
    }));
    ASSERT_TRUE(r.volumes("u", true));
    ASSERT_TRUE(r.to_file("VOLS.TXT", true, true, "y"));
    ASSERT_TRUE(r.done("Do you want left margin allowance in disk file?"));
    const std::vector<std::string> lines = lines_of(r.file("VOLS.TXT"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5],
              "     NOTED               10         1000        1        0     1/ 1/90      Y");
    EXPECT_EQ(lines[6], "           The note");
    EXPECT_EQ(lines[7],
              "     EMPTY               20         2000        1        0     1/ 2/90      Y");
    EXPECT_EQ(lines[8], "");
}

// Pages without form feeds: the rest of each page as newlines, so every
// page is exactly the paper length, its heading after the top margin.
TEST(VolumePages, EveryPageIsThePaperLength) {
    std::string catalog;
    for (int i = 1; i <= 40; ++i) {
        char line[120];
        std::snprintf(
            line, sizeof line,
            "disk V%02d total=1000 free=%d date=1990-01-01\nfile F 1 1990-01-01 00:00:00\n", i, i);
        catalog += line;
    }
    DiskReports r;
    ASSERT_TRUE(r.start(catalog, PrinterDef{}, [] {
        krv::cfg_paper_length = 25;
        krv::cfg_top_margin = 3;
        krv::cfg_bottom_margin = 2;
        krv::cfg_use_formfeeds = 0;
    }));
    ASSERT_TRUE(r.volumes("0", false));
    ASSERT_TRUE(r.to_file("VOLS.TXT", true));
    ASSERT_TRUE(r.done("Do you want headers in disk file?"));
    const std::string text = r.file("VOLS.TXT");
    EXPECT_EQ(text.find('\f'), std::string::npos);
    const std::vector<std::string> lines = lines_of(text);
    std::vector<size_t> headings;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(" Volume Listing") != std::string::npos) headings.push_back(i);
    }
    // 18 disks under the two heading lines of each 20-line page.
    EXPECT_EQ(headings, (std::vector<size_t>{3, 28, 53}));
    ASSERT_GE(lines.size(), 56u);
    EXPECT_EQ(lines[22].substr(0, 3), "V18");
    EXPECT_EQ(lines[30].substr(0, 3), "V19");
    EXPECT_EQ(lines[55].substr(0, 3), "V37");
    EXPECT_EQ(lines.back().substr(0, 3), "V40");
}

// The quick list: no questions, the screen, one page, the return prompt.
TEST_F(Volumes, QuickListFitsOnePage) {
    r.s.t.type(e2e::key::Ctrl('v'));
    ASSERT_TRUE(r.s.t.wait_for("Hit any key to return to menu..."));
    EXPECT_EQ(r.s.t.row(1),
              "  Volume     bytes free   bytes total   files   subdirs   indexed   bootable");
    EXPECT_EQ(r.s.t.row(2),
              "ARCHIVE3        300000       362496        1        0    11/30/89      N");
    EXPECT_EQ(r.s.t.row(4),
              "DISK9               10       362496        1        0     3/ 1/90      N");
    EXPECT_EQ(r.s.t.row(5), "GAMES             5000       737280        1        0     1/10/91");
    EXPECT_EQ(r.s.t.screen().find("---"), std::string::npos);
    r.s.t.type(" ");
    ASSERT_TRUE(r.done("Hit any key to return to menu..."));
}

// Fifty disks on a 25-line screen: three pages of 22, 22 and 6 disks.
std::string fifty_disks() {
    std::string catalog;
    for (int i = 1; i <= 50; ++i) {
        char line[120];
        std::snprintf(line, sizeof line,
                      "disk VOL%02d total=362496 free=%d date=1990-01-01\n"
                      "file F.DAT 1 1990-01-01 00:00:00\n",
                      i, i);
        catalog += line;
    }
    return catalog;
}

struct PagerCase {
    uint16_t swap;
    const char* back_name;  // the key names the prompts show
    const char* forward_name;
    const char* back_key;  // the keys the user presses
    const char* forward_key;
};

void PrintTo(const PagerCase& c, std::ostream* os) { *os << (c.swap ? "swapped" : "plain"); }

class Pager : public ::testing::TestWithParam<PagerCase> {};

TEST_P(Pager, PagesForwardBackHomeAndQuit) {
    const PagerCase& c = GetParam();
    DiskReports r;
    ASSERT_TRUE(r.start(fifty_disks(), PrinterDef{}, [&c] { krv::swap_pages = c.swap; }));
    e2e::Pty& t = r.s.t;
    auto page = [&t](const char* first, const char* number) {
        return t.wait_for(std::string("page   ") + number) && t.row(2).rfind(first, 0) == 0;
    };
    const std::string more = " or Q for menu---";
    t.type(e2e::key::Ctrl('v'));
    ASSERT_TRUE(t.wait_for(std::string("---Top: ") + c.forward_name + more));
    EXPECT_TRUE(page("VOL01", "1"));
    EXPECT_EQ(t.row(23).substr(0, 5), "VOL22");
    t.type(c.back_key);  // nothing before the first page
    t.settle();
    EXPECT_TRUE(page("VOL01", "1"));
    t.type(c.forward_key);
    ASSERT_TRUE(t.wait_for(std::string("---") + c.back_name + "/" + c.forward_name + more));
    EXPECT_TRUE(page("VOL23", "2"));
    t.type(c.forward_key);
    ASSERT_TRUE(t.wait_for(std::string("---End: ") + c.back_name + more));
    EXPECT_TRUE(page("VOL45", "3"));
    EXPECT_EQ(t.row(7).substr(0, 5), "VOL50");
    t.type(c.forward_key);  // nothing after the last page
    t.settle();
    EXPECT_TRUE(page("VOL45", "3"));
    t.type(c.back_key);
    ASSERT_TRUE(t.wait_for(std::string("---") + c.back_name + "/" + c.forward_name + more));
    EXPECT_TRUE(page("VOL23", "2"));
    t.type(c.back_key);
    ASSERT_TRUE(t.wait_for(std::string("---Top: ") + c.forward_name + more));
    EXPECT_TRUE(page("VOL01", "1"));
    t.type(c.forward_key);
    ASSERT_TRUE(t.wait_for("page   2"));
    t.type(e2e::key::Home);
    ASSERT_TRUE(t.wait_for(std::string("---Top: ") + c.forward_name + more));
    EXPECT_TRUE(page("VOL01", "1"));
    t.type("q");
    ASSERT_TRUE(r.done("---Top: "));
    // Esc leaves from the last page too.
    t.type(e2e::key::Ctrl('v'));
    ASSERT_TRUE(t.wait_for("---Top: "));
    t.type(c.forward_key);
    ASSERT_TRUE(t.wait_for("page   2"));
    t.type(c.forward_key);
    ASSERT_TRUE(t.wait_for("---End: "));
    t.type(e2e::key::Esc);
    ASSERT_TRUE(r.done("---End: "));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Pager,
    ::testing::Values(PagerCase{0, "PgUp", "PgDn", e2e::key::PgUp, e2e::key::PgDn},
                      PagerCase{1, "PgDn", "PgUp", e2e::key::PgDn, e2e::key::PgUp}),
    [](const ::testing::TestParamInfo<PagerCase>& info) {
        return info.param.swap ? std::string("Swapped") : std::string("Plain");
    });

// ---- Character set of text files ----

const char* const kFrenchCatalog = R"(
disk NICE total=362496 free=1000 date=1990-07-14
id comment="Été à Nice"
file PLAGE.JPG 5000 1990-07-14 10:00:00 comment="Été à Nice"
file PORT.JPG 6000 1990-07-14 11:00:00 comment="Le port"
disk PARIS total=362496 free=2000 date=1990-07-15
file TOUR.JPG 7000 1990-07-15 12:00:00 comment="Été à Paris"
)";

const std::string kUtf8Note = "\xC3\x89t\xC3\xA9 \xC3\xA0 Nice";  // "Été à Nice"
const std::string kCp437Note = "\x90t\x82 \x85 Nice";

// UTF-8 text back to code page 437 ("?" for a character it lacks).
std::string to_cp437(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (size_t k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        const int b = plat::cp437::from_unicode(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
        i += len;
    }
    return out;
}

// Characters of UTF-8 text: every byte but the continuation bytes.
size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// What the files of one session hold: the volume listing with notes as an
// export, as a disk file and on the printer, and a two-column listing of
// the files with their comments.
struct FrenchFiles {
    std::string exported, volumes, printed, listing;
};

FrenchFiles french_files(const std::string& charset) {
    DiskReports r;
    FrenchFiles f;
    EXPECT_TRUE(
        r.start(kFrenchCatalog, PrinterDef{}, {}, {"KRVPRN=" + (r.s.dir / "PRN.OUT"), charset}));
    EXPECT_TRUE(r.volumes("u", true) && r.to_export("VOLS.CSV", ",", false) &&
                r.done("Put quotes around all strings?"));
    EXPECT_TRUE(r.volumes("u", true) && r.to_file("VOLS.TXT", true) &&
                r.done("Do you want headers in disk file?"));
    EXPECT_TRUE(r.volumes("u", true) && r.to_printer(false) && r.done("Output to Printer"));
    EXPECT_TRUE(r.s.report("m", "multi-column listing") && r.s.to_disk(2, "LIST.TXT", true) &&
                r.s.select("") && r.s.sort("") && r.s.back_at_menu());
    EXPECT_TRUE(r.s.t.wait_until([&] { return !r.file("PRN.OUT").empty(); }, "the printer file"));
    f.exported = r.file("VOLS.CSV");
    f.volumes = r.file("VOLS.TXT");
    f.printed = r.file("PRN.OUT");
    f.listing = r.file("LIST.TXT");
    return f;
}

// A comment with accents comes out as UTF-8 in every text file, and as
// code page 437 with KRVCHARSET=CP437; apart from that the files are the
// same, so every column stands where it stands in code page 437.
TEST(TextFiles, Utf8ByDefaultCodePage437OnRequest) {
    const FrenchFiles utf8 = french_files("KRVCHARSET");
    const FrenchFiles cp437 = french_files("KRVCHARSET=CP437");
    const std::pair<const std::string*, const std::string*> pairs[] = {
        {&utf8.exported, &cp437.exported},
        {&utf8.volumes, &cp437.volumes},
        {&utf8.printed, &cp437.printed},
        {&utf8.listing, &cp437.listing}};
    for (const auto& [u, c] : pairs) {
        EXPECT_NE(u->find(kUtf8Note), std::string::npos) << *u;
        EXPECT_EQ(u->find(kCp437Note), std::string::npos) << *u;
        EXPECT_NE(c->find(kCp437Note), std::string::npos) << *c;
        EXPECT_EQ(to_cp437(*u), *c);
    }
    EXPECT_NE(utf8.exported.find(",N,," + kUtf8Note + "\n"), std::string::npos) << utf8.exported;
}

// A cover drawn with the code page 437 line-drawing characters: in UTF-8
// its frame is those characters and every line of it is as many
// characters wide.
TEST(TextFiles, CoverFramesHoldInUtf8) {
    PrinterDef def;
    def.side = "179";
    def.top = "196";
    def.upper_left = "218";
    def.upper_right = "191";
    def.lower_left = "192";
    def.lower_right = "217";
    DiskReports r;
    const std::string prn = r.s.dir / "PRN.OUT";
    ASSERT_TRUE(r.start(kFrenchCatalog, def, cover_fields, {"KRVPRN=" + prn, "KRVCHARSET"}));
    ASSERT_TRUE(r.covers_to_printer("1", ""));
    std::vector<std::string> framed;  // the lines of the first cover's box
    for (std::string line : lines_of(r.file("PRN.OUT"))) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // From the frame's left edge on (the first line begins with the
        // cover's start control string and the margin).
        const size_t edge =
            std::min({line.find("\u2502"), line.find("\u250C"), line.find("\u2514")});
        if (edge == std::string::npos) continue;
        framed.push_back(line.substr(edge));
        if (line.find("\u2514") != std::string::npos) break;
    }
    ASSERT_EQ(framed.size(), 16u) << "cover length 16, the box included";
    EXPECT_NE(framed.front().find("\u250C\u2500\u2500"), std::string::npos) << framed.front();
    EXPECT_EQ(framed.front().substr(framed.front().size() - 3), "\u2510");
    EXPECT_NE(framed.back().find("\u2514\u2500\u2500"), std::string::npos) << framed.back();
    bool noted = false;
    for (const std::string& line : framed) {
        EXPECT_EQ(characters(line), characters(framed.front())) << line;
        noted = noted || line.find(kUtf8Note) != std::string::npos;
    }
    EXPECT_TRUE(noted) << "the volume note in the cover's head";
}

}  // namespace
