// Reading a comment file: the line reader and the field extraction that
// NOTELOAD's passes use. Both work on plain bytes and know nothing of the
// catalog, so they can be tried on any input.
#pragma once
#include <cstdint>
#include <cstdio>

namespace noteload {

// Characters an import line holds at most (after tab expansion).
inline constexpr int IMPORT_LINE_MAX = 254;
// Characters a comment or category taken from a line holds at most.
inline constexpr int FIELD_MAX = 64;

// Reads a comment file line by line through a buffer of its own.
//
// read_line reads one line into buf (room for IMPORT_LINE_MAX + 1 bytes):
// each byte masked to 7 bits when strip_high is set, a tab turned into
// blanks up to the next multiple-of-8 column, the line feed ending the line
// and not kept. A line longer than IMPORT_LINE_MAX characters is cut there
// and the rest of it is read as the next line. Returns the line's length,
// or -1 at the end of the file; a last line without a line feed is not
// returned.
//
// next_line reads the same line without copying it out: *line points at
// its characters, which stay valid until the next call or rewind; they
// are not zero-terminated.
class ImportReader {
public:
    explicit ImportReader(FILE* fp) : fp_(fp) {}
    ImportReader(const ImportReader&) = delete;
    ImportReader& operator=(const ImportReader&) = delete;

    int read_line(bool strip_high, char* buf);
    int next_line(bool strip_high, const char** line);
    // Back to the first line.
    void rewind();

private:
    bool fill();  // more bytes into the buffer; false at the end of the file
    // The buffer's bytes as this read takes them: masked or as read.
    const char* source(bool strip_high);
    // A line that needs copying: it holds a tab or runs past the buffer.
    int assemble_line(bool strip_high);

    FILE* fp_;
    size_t pos_ = 0;
    size_t len_ = 0;
    bool masked_ready_ = false;  // masked_ holds data_ masked from pos_ to len_
    char data_[65536];
    char masked_[65536];
    char line_[IMPORT_LINE_MAX + 1];
};

// One line of fp (see ImportReader::read_line), read without a buffer of
// its own: for callers that read a single line.
int read_import_line(FILE* fp, bool strip_high, char* buf);

// The text of a field from column start to column end (both counted from
// 0, end included) of a line of len characters, into out (room for
// FIELD_MAX + 1): nothing when the line does not reach beyond start;
// otherwise blanks from start are skipped (not beyond end), the text up to
// end or the end of the line is taken, at most FIELD_MAX characters, and
// trailing blanks, control characters, 127 and 255 bytes are removed.
// Returns the length of out (0: empty).
int extract_field(const char* line, int len, int start, int end, char* out);

// A name (at most 8 characters) and an extension (at most 3) packed so
// that comparing the numbers compares the texts byte by byte: the
// characters big-endian from the top byte, the rest zero.
struct NameKey {
    uint64_t name;
    uint32_t ext;
};

// Name and extension of a line, upper-cased, into name (9 bytes) and ext
// (4 bytes). Dotted: the name and extension are one field "name.ext" from
// name_col; otherwise 8 characters from name_col and 3 from ext_col, each
// cut at the first blank or the end of the line.
void extract_name(const char* line, int len, bool dotted, int name_col, int ext_col, char* name,
                  char* ext);
// The same name and extension, packed (a zero byte ends a text).
NameKey extract_name_key(const char* line, int len, bool dotted, int name_col, int ext_col);

}  // namespace noteload
