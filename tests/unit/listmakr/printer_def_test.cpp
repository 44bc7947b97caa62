// The printer definition reader: the file's sections, the value scanner's
// items and errors with their messages, the geometry a label or cover run
// needs, and truncated, oversized and garbage files.
#include "printer_def.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "listmakr_main.h"
#include "platform/testing.h"
#include "support/console_state.h"

namespace listmakr {
namespace {

// Each test writes a definition to a temporary file, lets read_printer_def parse it, and compares
// the result, the globals filled from it and the messages on standard output. A definition is a
// comment head, the printer name, the label id and then pairs of caption and value lines. The
// captions here and the list from good_values run in parallel, so an index into one is the field
// number that read_field replaces. The reader returns 0 on success and 1 on failure.
const char* const kCaptions[20] = {
    "printer 1,2,... init", "printer label init",     "printer cover init", "printer deinit",
    "label margin",         "label columns",          "label width",        "label separation",
    "label length",         "label printable length", "cover margin",       "cover width",
    "cover length",         "cover page advance",     "box side",           "box top",
    "box upper left",       "box upper right",        "box lower left",     "box lower right"};

// The value lines of a definition that passes every check.
std::vector<std::string> good_values() {
    // Entry i belongs to caption i. The geometry meets the reader's conditions: label length 9 is
    // not below the printable length 8, and cover width 60 is more than cover margin 2 plus 4.
    return {"\\E @", "",   "",   "\\F", "0", "3", "30", "2", "9", "8",
            "2",     "60", "40", "\\F", "|", "-", "+",  "+", "+", "+"};
}

std::string definition(const std::vector<std::string>& values,
                       const std::string& head = "Comment line\nanother comment\n----xyz\n",
                       const std::string& label_id = "") {
    // An empty label id still gets its line, because a missing line is an error and an empty one
    // is not.
    std::string text = head + "printer name\nTest printer\nlabel id\n" + label_id + "\n";
    // A shorter list of values gives a file cut off behind that field. There must be no more than
    // the twenty that have captions.
    for (size_t i = 0; i < values.size(); ++i)
        text += std::string(kCaptions[i]) + "\n" + values[i] + "\n";
    return text;
}

class PrinterDef : public ::testing::Test {
protected:
    void SetUp() override {
        krv::test::reset_console(0);
        krv::cfg_strip_high_bit = 0;
        // Also clears printer_def_loaded, so a definition read by an earlier test cannot count as
        // the one in force.
        reset_listmakr_state();
    }

    // Reads text as a definition file; the result of read_printer_def.
    uint16_t read(const std::string& text) {
        // Cleared for every read, so that shown finds only the messages of the latest one.
        plat::testing::clear_stdout();
        // A binary stream, so carriage returns, zero bytes and high bytes reach the reader
        // unchanged.
        FILE* fp = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), fp);
        std::rewind(fp);
        const uint16_t r = read_printer_def(fp);
        std::fclose(fp);
        return r;
    }

    // Reads a definition whose field i has the value line value.
    uint16_t read_field(int i, const std::string& value) {
        std::vector<std::string> values = good_values();
        values[static_cast<size_t>(i)] = value;
        return read(definition(values));
    }

    static std::string bytes(const uint8_t* counted) {
        // Control strings are counted: the first byte is the length. Taking the length from there
        // keeps zero bytes inside the string.
        return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
    }
    static bool shown(const std::string& text) {
        return plat::testing::stdout_bytes().find(text) != std::string::npos;
    }
};

TEST_F(PrinterDef, GoodDefinitionFillsTheRecord) {
    ASSERT_EQ(read(definition(good_values(), "----\n", "My label id")), 0);
    EXPECT_TRUE(shown("Configured for Test printer"));
    EXPECT_EQ(printer_def_loaded, 1);
    // \E stands for the escape byte and the blank only separates, so the line \E @ gives the two
    // bytes 27 and 64.
    EXPECT_EQ(bytes(prn_list_init), "\x1b@");
    EXPECT_EQ(bytes(prn_label_init), "");
    EXPECT_EQ(bytes(prn_deinit), "\f");
    EXPECT_EQ(label_columns, 3);
    EXPECT_EQ(label_width, 30);
    EXPECT_EQ(cover_length, 40);
    EXPECT_EQ(bytes(box_side), "|");
    EXPECT_STREQ(label_id, "My label id");
}

TEST_F(PrinterDef, ItemsOfAValueLine) {
    struct Case {
        const char* value;
        std::string bytes;
    };
    // Numbers are written as in C: 27,69 and 0x1B 0105 give the same two bytes, and 010 is 8.
    // Characters that belong to no number or escape stand for themselves, and escape letters work
    // in either case. 65541 wraps to 65541 - 65536 = 5 and fits a byte, whereas the 300 of the
    // error test does not.
    const Case cases[] = {
        {"27,69",
         "\x1b"
         "E"},
        {"\\E E",
         "\x1b"
         "E"},
        {"0x1B 0105",
         "\x1b"
         "E"},
        {"010", "\x08"},
        {"0x0C", "\x0c"},
        {"0G", std::string(1, '\0')},  // the G is dropped
        {"0", std::string(1, '\0')},
        {"\\S", " "},
        {"\\ ", std::string(1, '\0')},
        {"\\\\", "\\"},
        {"\\n\\r\\t\\b\\c\\f", "\n\r\t\b,\f"},
        {"\\1", "1"},
        {"ab cd", "abcd"},
        {"xX", "xX"},
        {"12\\ ", "\x0c"},  // a number before a backslash is stored by the blank
        {"12\\N", "\n"},    // ... and lost otherwise
        {"65541", "\x05"},  // 16-bit arithmetic wraps
        {"", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(read_field(1, c.value), 0) << c.value << plat::testing::stdout_bytes();
        EXPECT_EQ(bytes(prn_label_init), c.bytes) << c.value;
    }
}

TEST_F(PrinterDef, ByteFieldsTakeTheFirstItem) {
    // An empty line counts as 0, items after the first are ignored, and a lone character gives its
    // code, 65 for A.
    const std::pair<const char*, int> cases[] = {
        {"5 7", 5}, {"", 0}, {"0x10", 16}, {"A", 65}, {"255", 255}};
    for (const auto& [value, byte] : cases) {
        ASSERT_EQ(read_field(4, value), 0) << value;
        EXPECT_EQ(label_margin, byte) << value;
    }
}

TEST_F(PrinterDef, ScanErrorsShowTheTextScannedAndTheField) {
    // 08 and 077 09 fail because 8 and 9 are not octal digits. The text shown ends with the
    // character that exposed the error: in 1,300,2 the comma completes the 300, so the 2 does not
    // appear.
    const std::pair<const char*, const char*> cases[] = {
        {"300", "300"}, {"08", "08"},   {"12G", "12G"},       {"0x1G", "0x1G"},
        {"\\A", "\\A"}, {"\\X", "\\X"}, {"077 09", "077 09"}, {"1,300,2", "1,300,"}};
    for (const auto& [value, scanned] : cases) {
        ASSERT_EQ(read_field(1, value), 1) << value;
        EXPECT_TRUE(shown(std::string(scanned) +
                          "\nError interpreting printer label init field from printer config file"
                          "\nError detected after scanning characters shown above"))
            << value << "\n"
            << plat::testing::stdout_bytes();
        EXPECT_EQ(printer_def_loaded, 0);
    }
    // In a byte field 300 is too big for its byte.
    ASSERT_EQ(read_field(4, "300"), 1);
    EXPECT_TRUE(shown("300\nError interpreting label margin field from printer config file"));
}

TEST_F(PrinterDef, FiftyItemsFitAndFiftyOneDoNot) {
    std::string fifty;
    // The comma at the end adds no empty item, so the line holds exactly 50; the 2 appended later
    // is the fifty-first.
    for (int i = 0; i < 50; ++i) fifty += "1,";
    ASSERT_EQ(read_field(0, fifty), 0);
    EXPECT_EQ(prn_list_init[0], 50);
    ASSERT_EQ(read_field(0, fifty + "2"), 1);
    EXPECT_TRUE(shown("Field printer 1,2,... init in printer configuration file is too long"));
    EXPECT_EQ(prn_list_init[0], 50);  // never more than its size
}

TEST_F(PrinterDef, ContinuationLines) {
    // A backslash at the end of a line carries the value on to the next one. The three lines give
    // one string of 27, 69 and the form feed.
    ASSERT_EQ(read_field(3, "27,\\\n69 \\\n\\F"), 0);
    EXPECT_EQ(bytes(prn_deinit),
              "\x1b"
              "E\f");
    // A file that ends after the backslash.
    std::vector<std::string> values = good_values();
    // Nothing follows field 3, so the line announced by its backslash never comes.
    values.resize(4);
    values[3] = "27,\\";
    ASSERT_EQ(read(definition(values)), 1);
    EXPECT_TRUE(shown("Error reading printer deinit field from printer config file"));
}

TEST_F(PrinterDef, MissingSectionsAreNamed) {
    EXPECT_EQ(read("no marker here\nat all\n"), 1);
    EXPECT_TRUE(shown("Unable to find string ---- marking end of comments"));
    EXPECT_EQ(read("----\nprinter name\n"), 1);
    EXPECT_TRUE(shown("Error reading printer name field"));
    EXPECT_EQ(read("----\nprinter name\nP\nlabel id\n"), 1);
    EXPECT_TRUE(shown("Error reading label id field"));
    // This label id line is empty but present, so the reader gets one field further than in the
    // case before.
    EXPECT_EQ(read("----\nprinter name\nP\nlabel id\n\n"), 1);
    EXPECT_TRUE(shown("Error reading printer 1,2,... init field from printer config file"));
    // A last line without a line feed counts as missing.
    std::string text = definition(good_values());
    text.pop_back();
    EXPECT_EQ(read(text), 1);
    EXPECT_TRUE(shown("Error reading box lower right field from printer config file"));
}

TEST_F(PrinterDef, DosLineEndsAndHighBits) {
    std::string text = definition(good_values());
    std::string dos;
    for (char c : text) {
        // If the carriage return were kept, the one-character box side would come out as two
        // bytes.
        if (c == '\n') dos += '\r';
        dos += c;
    }
    ASSERT_EQ(read(dos), 0);
    EXPECT_EQ(bytes(box_side), "|");
    krv::cfg_strip_high_bit = 1;
    ASSERT_EQ(read_field(14, "\xfc"), 0);
    EXPECT_EQ(bytes(box_side), "|");  // 0xFC with bit 7 cleared
    krv::cfg_strip_high_bit = 0;
    ASSERT_EQ(read_field(14, "\xba"), 0);
    EXPECT_EQ(bytes(box_side), "\xba");
}

TEST_F(PrinterDef, GeometryLabelsAndCoversCannotUseIsRefused) {
    // Each pair gives a field number and the message expected when that field alone is 0.
    const std::pair<int, const char*> cases[] = {
        {5, "Field label columns in printer configuration file must be at least 1"},
        {6, "Field label width in printer configuration file must be at least 1"},
        {9, "Field label printable length in printer configuration file must be at least 3"},
        {12, "Field cover length in printer configuration file must be at least 8"},
    };
    for (const auto& [field, message] : cases) {
        ASSERT_EQ(read_field(field, "0"), 1) << field;
        EXPECT_TRUE(shown(message)) << plat::testing::stdout_bytes();
    }
    // 6 equals the margin plus 4, and the width has to be greater than that.
    ASSERT_EQ(read_field(11, "6"), 1);  // cover width 6 with cover margin 2
    EXPECT_TRUE(shown(
        "Field cover width in printer configuration file must be more than cover margin + 4"));
    ASSERT_EQ(read_field(8, "7"), 1);  // label length 7 below printable length 8
    EXPECT_TRUE(
        shown("Field label length in printer configuration file must be at least the label "
              "printable length"));
    std::vector<std::string> values = good_values();
    // Both lengths become 4, so the label length still covers the printable length and only the
    // rule for a label id, at least 5 instead of 3, can fail.
    values[9] = "4";
    values[8] = "4";
    ASSERT_EQ(read(definition(values, "----\n", "ID")), 1);
    EXPECT_TRUE(shown("must be at least 5 with a label id"));
    EXPECT_EQ(printer_def_loaded, 0);
}

TEST_F(PrinterDef, FailedReadKeepsAUsableDefinitionInForce) {
    ASSERT_EQ(read(definition(good_values())), 0);
    // Fails after label columns 0 was read: the geometry in force is put
    // back, the control strings read before the failure stay replaced.
    std::vector<std::string> values = good_values();
    // 65 is the code of A, which makes the replaced string recognisable at the end.
    values[0] = "65";
    values[5] = "0";
    // Too big for a byte, so the reading stops here, two fields after the 0 columns were taken in.
    values[7] = "999";
    ASSERT_EQ(read(definition(values)), 1);
    // The flag survives the failure because a complete definition came before. In the tests
    // without one it stays 0.
    EXPECT_EQ(printer_def_loaded, 1);
    EXPECT_EQ(label_columns, 3);
    EXPECT_EQ(bytes(prn_list_init), "A");
}

TEST_F(PrinterDef, TruncatedOversizedAndGarbageFilesNeverCrash) {
    const std::string good = definition(good_values());
    // The uncut text is not among the lengths tried, because n stays below its size. Every shorter
    // one must fail, as the last value needs its line feed.
    for (size_t n = 0; n < good.size(); n += 7) {
        printer_def_loaded = 0;
        EXPECT_EQ(read(good.substr(0, n)), 1) << n;
    }
    // Each line is made far longer than in an ordinary definition, to press on the reader's limits
    // for the name, the label id and the values.
    std::string huge = "----\nprinter name\n" + std::string(5000, 'N') + "\nlabel id\n" +
                       std::string(3000, '\\') + "\n";
    for (int i = 0; i < 20; ++i)
        huge += std::string(kCaptions[i]) + "\n" + std::string(400, '1') + "\n";
    EXPECT_EQ(read(huge), 1);
    std::string garbage;
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A simple generator with a fixed start, so each run sees the same bytes. Unsigned
        // arithmetic wraps by definition, and the top byte is used because the low bits of such a
        // generator repeat after a short while.
        x = x * 1103515245u + 12345u;
        garbage += static_cast<char>(x >> 24);
    }
    // The results are not compared; the calls only have to return. The marker in front of the
    // second text takes the garbage past the search for the end of the comments and into the
    // reading of fields.
    read(garbage);
    read("----\n" + garbage);
}

}  // namespace
}  // namespace listmakr
