// The comment-file reader against a plain byte-at-a-time model of its
// rules, on files that cross its buffer and carry every kind of byte, and
// the field and name extraction on the cases their word-at-a-time code
// must get right.
#include "import_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace noteload {
namespace {

// A temporary file holding bytes, open for reading from the start.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) : fp_(std::tmpfile()) {
        if (fp_) {
            std::fwrite(bytes.data(), 1, bytes.size(), fp_);
            std::rewind(fp_);
        }
    }
    ~TempFile() {
        if (fp_) std::fclose(fp_);
    }
    FILE* get() const { return fp_; }

private:
    FILE* fp_;
};

// The lines of bytes as the rules have them: each byte masked first when
// strip is set; a tab blanks up to the next multiple of 8 (within 254); a
// line feed ends the line; 254 characters end it too, the rest being the
// next line; an unfinished last line is not a line.
std::vector<std::string> model_lines(const std::string& bytes, bool strip) {
    std::vector<std::string> lines;
    std::string line;
    for (char b : bytes) {
        unsigned char c = static_cast<unsigned char>(b);
        if (strip) c &= 0x7F;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            continue;
        }
        if (c == '\t') {
            do line += ' ';
            while (line.size() % 8 != 0 && line.size() < 254);
        } else {
            line += static_cast<char>(c);
        }
        if (line.size() == 254) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

// Every line next_line gives (with read_line taking every third one).
std::vector<std::string> reader_lines(const std::string& bytes, bool strip) {
    TempFile file(bytes);
    EXPECT_NE(file.get(), nullptr);
    auto in = std::make_unique<ImportReader>(file.get());
    std::vector<std::string> lines;
    for (int n = 0;; ++n) {
        int len;
        if (n % 3 == 2) {
            char buf[IMPORT_LINE_MAX + 1];
            len = in->read_line(strip, buf);
            if (len >= 0) {
                EXPECT_EQ(buf[len], 0);
                lines.emplace_back(buf, static_cast<size_t>(len));
            }
        } else {
            const char* line;
            len = in->next_line(strip, &line);
            if (len >= 0) lines.emplace_back(line, static_cast<size_t>(len));
        }
        if (len < 0) break;
        EXPECT_LE(len, IMPORT_LINE_MAX);
    }
    return lines;
}

// Random lines over several 64 KB buffers: short and over-long lines,
// tabs, carriage returns, zero bytes, and bytes whose low 7 bits are a
// line feed or a tab.
std::string random_file(unsigned seed, size_t size) {
    std::mt19937 rng(seed);
    const char specials[] = {'\n', '\t', '\r', 0, '\x8a', '\x89', '\xff', ' ', '\x7f'};
    std::string bytes;
    while (bytes.size() < size) {
        int len = static_cast<int>(rng() % 8 == 0 ? rng() % 600 : rng() % 90);
        for (int i = 0; i < len; ++i) {
            unsigned r = rng() % 100;
            if (r < 6) bytes += specials[rng() % sizeof specials];
            else if (r < 10) bytes += static_cast<char>(0x80 + rng() % 128);
            else bytes += static_cast<char>('A' + rng() % 58);
        }
        bytes += '\n';
    }
    return bytes + "unfinished";
}

TEST(ImportReader, GivesTheLinesOfTheRulesAcrossItsBuffer) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::string bytes = random_file(seed, 300000);
        for (bool strip : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (strip ? " stripped" : " as read"));
            EXPECT_EQ(reader_lines(bytes, strip), model_lines(bytes, strip));
        }
    }
}

TEST(ImportReader, LongLinesAndTabsAtTheLimits) {
    const std::string l254(254, 'x');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"254 characters, then its line feed as an empty line", l254 + "\n"},
        {"253 characters and a line feed", std::string(253, 'y') + "\nz\n"},
        {"600 characters in three lines", std::string(600, 'w') + "\n"},
        {"a tab at column 250 fills to 254", std::string(250, 'v') + "\tabc\n"},
        {"a tab where the line is full", l254 + "\t\n"},
        {"only tabs", std::string(40, '\t') + "\n"},
        {"empty lines and a last line without a line feed", "\n\n\nlast"},
        {"a carriage return stays in the line", "name  txt  text\r\n"},
        {"0x8a is a line feed only when stripped",
         "ab\x8a"
         "cd\x89"
         "e\n"},
    };
    for (const auto& c : cases) {
        for (bool strip : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (strip ? " stripped" : " as read"));
            EXPECT_EQ(reader_lines(c.bytes, strip), model_lines(c.bytes, strip));
        }
    }
}

TEST(ImportReader, LinesAcrossTheBufferEdgeAndRewind) {
    // Lines of 61 characters put a line across every 64 KB boundary.
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i) bytes += std::string(60, 'a' + i % 26) + "\n";
    EXPECT_EQ(reader_lines(bytes, true), model_lines(bytes, true));

    TempFile file(bytes);
    auto in = std::make_unique<ImportReader>(file.get());
    const char* line;
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(in->next_line(true, &line), 60);
    in->rewind();
    ASSERT_EQ(in->next_line(false, &line), 60);
    EXPECT_EQ(std::string(line, 60), std::string(60, 'a'));
}

TEST(ImportReader, StripCanChangeFromLineToLine) {
    const std::string bytes = "\xc1\xc2\n\xc3\xc4\n\xc5\xc6\n";
    TempFile file(bytes);
    auto in = std::make_unique<ImportReader>(file.get());
    const char* line;
    ASSERT_EQ(in->next_line(true, &line), 2);
    EXPECT_EQ(std::string(line, 2), "AB");
    ASSERT_EQ(in->next_line(false, &line), 2);
    EXPECT_EQ(std::string(line, 2), "\xc3\xc4");
    ASSERT_EQ(in->next_line(true, &line), 2);
    EXPECT_EQ(std::string(line, 2), "EF");
    EXPECT_EQ(in->next_line(true, &line), -1);
}

// The field rules, byte at a time.
std::string model_field(const std::string& line, int start, int end) {
    int len = static_cast<int>(line.size());
    if (start < 0 || len <= start) return "";
    int last = std::min(end, len - 1);
    int p = start;
    while (p < last && line[p] == ' ') ++p;
    std::string out;
    while (p <= last && out.size() < FIELD_MAX) out += line[p++];
    auto junk = [](unsigned char c) { return c <= ' ' || c == 127 || c == 255; };
    while (!out.empty() && junk(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
}

std::string field(const std::string& line, int start, int end) {
    char out[FIELD_MAX + 1];
    int n = extract_field(line.data(), static_cast<int>(line.size()), start, end, out);
    EXPECT_EQ(out[n], 0);  // a zero byte of the line may come before it
    return std::string(out, static_cast<size_t>(n));
}

TEST(ExtractField, Cases) {
    const struct {
        std::string line;
        int start, end;
        std::string want;
    } cases[] = {
        {"README   TXT A readme file", 13, 9999, "A readme file"},
        {"README   TXT   spaced out   ", 13, 9999, "spaced out"},
        {"README   TXT", 13, 9999, ""},   // line ends before the field
        {"README   TXT ", 13, 9999, ""},  // ends just at it
        {"X            " + std::string(70, 'c'), 13, 9999, std::string(64, 'c')},
        {"X            text\r", 13, 9999, "text"},
        {"X            text \x7f\xff\x01\x1f ", 13, 9999, "text"},
        {"X            text\xfe\x80", 13, 9999, "text\xfe\x80"},  // kept
        {"X            abcdefgh        ", 13, 9999, "abcdefgh"},  // junk in whole words
        {"X            abcdefg         |", 13, 9999, "abcdefg         |"},
        {"X            comment   cat", 13, 22, "comment"},  // up to the end column
        {"X            comment   cat", 23, 9999, "cat"},
        {"X               ", 13, 9999, ""},  // only blanks
        {"X            ab", 13, 12, ""},     // end before start
        {"X            ab", -1, 9999, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(field(c.line, c.start, c.end), c.want);
        EXPECT_EQ(field(c.line, c.start, c.end), model_field(c.line, c.start, c.end));
    }
}

TEST(ExtractField, AgreesWithTheRulesOnRandomLines) {
    std::mt19937 rng(7);
    const char bytes[] = {' ', ' ', ' ', '\r',   0,      1,      31, 32,
                          33,  126, 127, '\x80', '\xfe', '\xff', 'a'};
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        int len = static_cast<int>(rng() % 100);
        for (int k = 0; k < len; ++k) line += bytes[rng() % sizeof bytes];
        int start = static_cast<int>(rng() % 40);
        int end = rng() % 4 == 0 ? 9999 : start + static_cast<int>(rng() % 80);
        ASSERT_EQ(field(line, start, end), model_field(line, start, end)) << i;
    }
}

struct Name {
    std::string name, ext;
    bool operator==(const Name&) const = default;
};

Name name_of(const std::string& line, bool dotted, int name_col, int ext_col) {
    char name[9], ext[4];
    extract_name(line.data(), static_cast<int>(line.size()), dotted, name_col, ext_col, name, ext);
    return {name, ext};
}

TEST(ExtractName, Cases) {
    const struct {
        std::string line;
        bool dotted;
        int name_col, ext_col;
        Name want;
    } cases[] = {
        {"README   TXT A readme", false, 0, 9, {"README", "TXT"}},
        {"readme   txt", false, 0, 9, {"README", "TXT"}},
        {"abcdefghijk", false, 0, 9, {"ABCDEFGH", "JK"}},   // 8 and the end of the line
        {"  `az{@   `z{", false, 2, 10, {"`AZ{@", "`Z{"}},  // only a to z change
        {"\xe1\xe2\xff   ", false, 0, 9, {"\xe1\xe2\xff", ""}},
        {std::string("AB\0CD", 5), false, 0, 9, {"AB", ""}},
        {"   ", false, 0, 9, {"", ""}},
        {"NAME", false, 2, 20, {"ME", ""}},
        {"X", false, 5, 20, {"", ""}},
        {"x", false, -1, -1, {"", ""}},
        {"readme.txt comment", true, 0, 0, {"README", "TXT"}},
        {"  prog.c   comment", true, 2, 0, {"PROG", "C"}},
        {"longername.txt", true, 0, 0, {"LONGERNA", ""}},   // 10 before the full stop
        {"abcdefgh.ext", true, 0, 0, {"ABCDEFGH", "EXT"}},  // exactly 8
        {"abcdefghi.ext", true, 0, 0, {"ABCDEFGH", ""}},    // 9
        {"nodot here", true, 0, 0, {"NODOT", ""}},
        {"a b.txt", true, 0, 0, {"A", "TXT"}},
        {"ab.t xt", true, 0, 0, {"AB", "T"}},
        {"ab.", true, 0, 0, {"AB", ""}},
        {"ab", true, 5, 0, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(name_of(c.line, c.dotted, c.name_col, c.ext_col), c.want);
    }
}

// The packed name keeps the byte order of the texts.
TEST(ExtractName, KeysOrderAsTheTexts) {
    const std::string lines[] = {"A", "AA", "AB", "B", "Z\xe0", "\x80", "\xff\xff"};
    for (size_t i = 0; i + 1 < std::size(lines); ++i) {
        NameKey a =
            extract_name_key(lines[i].data(), static_cast<int>(lines[i].size()), false, 0, 9);
        NameKey b = extract_name_key(lines[i + 1].data(), static_cast<int>(lines[i + 1].size()),
                                     false, 0, 9);
        EXPECT_LT(a.name, b.name) << lines[i];
    }
    const std::string line = "ABC      XYZ";
    NameKey k = extract_name_key(line.data(), static_cast<int>(line.size()), false, 0, 9);
    EXPECT_EQ(k.name, 0x4142430000000000ULL);
    EXPECT_EQ(k.ext, 0x58595aU);
}

}  // namespace
}  // namespace noteload
