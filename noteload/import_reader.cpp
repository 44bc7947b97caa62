// Comment-file line reader and field extraction.
#include "import_reader.h"

#include <cstring>

namespace noteload {

// Appends byte c of a line at *len; false when the line is full.
static bool put_byte(char* buf, int* len, int c) {
    if (c == '\t') {
        // Blanks up to the next multiple of 8, as far as the line has room.
        do {
            buf[(*len)++] = ' ';
        } while (*len % 8 != 0 && *len < IMPORT_LINE_MAX);
    } else {
        buf[(*len)++] = static_cast<char>(c);
    }
    return *len < IMPORT_LINE_MAX;
}

int read_import_line(FILE* fp, bool strip_high, char* buf) {
    int len = 0;
    while (len < IMPORT_LINE_MAX) {
        int c = getc_unlocked(fp);  // one reader per stream: no locking
        if (c == EOF) {
            buf[len] = 0;
            return -1;  // an incomplete last line is dropped
        }
        if (strip_high) c &= 0x7F;
        if (c == '\n') {
            buf[len] = 0;
            return len;
        }
        put_byte(buf, &len, c);
    }
    buf[len] = 0;
    return len;
}

bool ImportReader::fill() {
    if (pos_ < len_) return true;
    len_ = fread(data_, 1, sizeof data_, fp_);
    pos_ = 0;
    return len_ > 0;
}

void ImportReader::rewind() {
    std::rewind(fp_);
    pos_ = len_ = 0;
}

int ImportReader::read_line(bool strip_high, char* buf) {
    int len = 0;
    for (;;) {
        if (len >= IMPORT_LINE_MAX) {
            buf[len] = 0;
            return len;
        }
        if (!fill()) {
            buf[len] = 0;
            return -1;  // an incomplete last line is dropped
        }
        // A run of plain bytes (no line feed, no tab) is copied whole.
        const char* start = data_ + pos_;
        size_t avail = len_ - pos_;
        size_t room = static_cast<size_t>(IMPORT_LINE_MAX - len);
        size_t limit = avail < room ? avail : room;
        size_t run = 0;
        if (!strip_high) {
            const char* nl = static_cast<const char*>(memchr(start, '\n', limit));
            run = nl ? static_cast<size_t>(nl - start) : limit;
            const char* tab = static_cast<const char*>(memchr(start, '\t', run));
            if (tab) run = static_cast<size_t>(tab - start);
            memcpy(buf + len, start, run);
        } else {
            // Masked to 7 bits first: 0x8A is a line feed, 0x89 a tab.
            for (; run < limit; ++run) {
                char b = static_cast<char>(start[run] & 0x7F);
                if (b == '\n' || b == '\t') break;
                buf[len + static_cast<int>(run)] = b;
            }
        }
        if (run > 0) {
            len += static_cast<int>(run);
            pos_ += run;
            continue;
        }
        // A line feed or a tab.
        int c = static_cast<unsigned char>(data_[pos_++]);
        if (strip_high) c &= 0x7F;
        if (c == '\n') {
            buf[len] = 0;
            return len;
        }
        put_byte(buf, &len, c);
    }
}

static bool trailing_junk(unsigned char c) { return c <= ' ' || c == 127 || c == 255; }

int extract_field(const char* line, int len, int start, int end, char* out) {
    out[0] = 0;
    if (start < 0 || len <= start) return 0;
    int last = end < len - 1 ? end : len - 1;  // last column taken
    int p = start;
    while (p < last && line[p] == ' ') ++p;
    int n = 0;
    while (p <= last && n < FIELD_MAX) out[n++] = line[p++];
    while (n > 0 && trailing_junk(static_cast<unsigned char>(out[n - 1]))) --n;
    out[n] = 0;
    return n;
}

static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Up to max characters of line from col, cut at the first blank or the end.
static void take_word(const char* line, int len, int col, int max, char* out) {
    int n = 0;
    for (int p = col; p >= 0 && p < len && n < max && line[p] != ' '; ++p) out[n++] = upper(line[p]);
    out[n] = 0;
}

void extract_name(const char* line, int len, bool dotted, int name_col, int ext_col, char* name,
                  char* ext) {
    name[0] = 0;
    ext[0] = 0;
    if (!dotted) {
        take_word(line, len, name_col, 8, name);
        take_word(line, len, ext_col, 3, ext);
        return;
    }
    if (name_col < 0 || name_col >= len) return;
    const char* stop = static_cast<const char*>(memchr(line + name_col, '.', len - name_col));
    int measured = stop ? static_cast<int>(stop - (line + name_col)) : len - name_col;
    if (measured > 8) {
        take_word(line, len, name_col, 8, name);
        return;
    }
    take_word(line, name_col + measured, name_col, 8, name);
    if (stop) take_word(line, len, static_cast<int>(stop - line) + 1, 3, ext);
}

}  // namespace noteload
