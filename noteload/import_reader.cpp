// Comment-file line reader and field extraction.
#include "import_reader.h"

#include <bit>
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
    masked_ready_ = false;
    return len_ > 0;
}

void ImportReader::rewind() {
    std::rewind(fp_);
    pos_ = len_ = 0;
    masked_ready_ = false;
}

const char* ImportReader::source(bool strip_high) {
    if (!strip_high) return data_;
    if (!masked_ready_) {
        // In blocks of a fixed size, which the compiler turns into vector
        // operations; the bytes before pos_ are read already.
        constexpr size_t kBlock = 64;
        size_t i = pos_;
        for (; i + kBlock <= len_; i += kBlock)
            for (size_t k = 0; k < kBlock; ++k)
                masked_[i + k] = static_cast<char>(data_[i + k] & 0x7F);
        for (; i < len_; ++i) masked_[i] = static_cast<char>(data_[i] & 0x7F);
        masked_ready_ = true;
    }
    return masked_;
}

int ImportReader::next_line(bool strip_high, const char** line) {
    // Most lines lie whole in the buffer without a tab: they are read in
    // place. Masked first, so that 0x8A ends a line and 0x89 is a tab.
    if (fill()) {
        const char* start = source(strip_high) + pos_;
        size_t avail = len_ - pos_;
        size_t limit = avail < IMPORT_LINE_MAX ? avail : IMPORT_LINE_MAX;
        const char* nl = static_cast<const char*>(memchr(start, '\n', limit));
        size_t run = nl ? static_cast<size_t>(nl - start) : limit;
        if ((nl || run == IMPORT_LINE_MAX) && !memchr(start, '\t', run)) {
            pos_ += nl ? run + 1 : run;  // a full line keeps what follows
            *line = start;
            return static_cast<int>(run);
        }
    }
    *line = line_;
    return assemble_line(strip_high);
}

int ImportReader::assemble_line(bool strip_high) {
    int len = 0;
    for (;;) {
        if (len >= IMPORT_LINE_MAX) {
            line_[len] = 0;
            return len;
        }
        if (!fill()) {
            line_[len] = 0;
            return -1;  // an incomplete last line is dropped
        }
        // A run of plain bytes (no line feed, no tab) is copied whole.
        const char* start = source(strip_high) + pos_;
        size_t avail = len_ - pos_;
        size_t room = static_cast<size_t>(IMPORT_LINE_MAX - len);
        size_t limit = avail < room ? avail : room;
        const char* nl = static_cast<const char*>(memchr(start, '\n', limit));
        size_t run = nl ? static_cast<size_t>(nl - start) : limit;
        const char* tab = static_cast<const char*>(memchr(start, '\t', run));
        if (tab) run = static_cast<size_t>(tab - start);
        if (run > 0) {
            memcpy(line_ + len, start, run);
            len += static_cast<int>(run);
            pos_ += run;
            continue;
        }
        // A line feed or a tab.
        ++pos_;
        if (*start == '\n') {
            line_[len] = 0;
            return len;
        }
        put_byte(line_, &len, '\t');
    }
}

int ImportReader::read_line(bool strip_high, char* buf) {
    const char* line;
    int len = next_line(strip_high, &line);
    if (len > 0) memcpy(buf, line, static_cast<size_t>(len));
    buf[len < 0 ? 0 : len] = 0;
    return len;
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

bool trailing_junk(unsigned char c) { return c <= ' ' || c == 127 || c == 255; }

// The top bit of every byte of w that is not trailing junk: above a blank
// (any byte from 0x80) and not 127 or 255.
uint64_t kept_bytes(uint64_t w) {
    uint64_t low7 = w & ~kHighs;
    uint64_t above_blank = (low7 + kOnes * (0x80 - ' ' - 1)) | w;
    uint64_t all_ones = low7 + kOnes;  // top bit set where the low 7 bits are all set
    return above_blank & ~all_ones & kHighs;
}

// The length of the first n characters of s without the trailing junk,
// eight at a time from the end.
int without_trailing_junk(const char* s, int n) {
    while (n >= 8) {
        uint64_t w;
        memcpy(&w, s + n - 8, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        uint64_t kept = kept_bytes(w);
        if (kept) return n - 8 + (63 - std::countl_zero(kept)) / 8 + 1;
        n -= 8;
    }
    while (n > 0 && trailing_junk(static_cast<unsigned char>(s[n - 1]))) --n;
    return n;
}

// The top bit of the first zero byte of w (counting from the low end), and
// maybe of bytes above it.
uint64_t zero_bytes(uint64_t w) { return (w - kOnes) & ~w & kHighs; }

// Up to max (at most 8) characters of line from col, cut at the first
// blank or the end, upper-cased and packed into the low max bytes.
uint64_t take_word(const char* line, int len, int col, int max) {
    if (col < 0 || col >= len) return 0;
    // The characters as the bytes of one number, the first the lowest; a
    // zero byte where the line ends (and a zero byte ends the text anyway).
    uint64_t w = 0;
    if (len - col >= 8) {
        memcpy(&w, line + col, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    } else {
        for (int i = 0; i < len - col; ++i)
            w |= static_cast<uint64_t>(static_cast<unsigned char>(line[col + i])) << (8 * i);
    }
    uint64_t stops = zero_bytes(w) | zero_bytes(w ^ (kOnes * ' '));
    int n = std::countr_zero(stops) / 8;  // 8 when there is none
    if (n > max) n = max;
    if (n == 0) return 0;
    if (n < 8) w &= (uint64_t{1} << (8 * n)) - 1;
    // Lower-case letters lose their 0x20 bit; bytes from 0x80 stay.
    uint64_t low7 = w & ~kHighs;
    uint64_t from_a = low7 + kOnes * (0x80 - 'a');
    uint64_t after_z = low7 + kOnes * (0x80 - 'z' - 1);
    uint64_t lower = from_a & ~after_z & ~w & kHighs;
    w ^= lower >> 2;
    return __builtin_bswap64(w) >> (8 * (8 - max));
}

// The packed text v of at most max characters as a zero-terminated text.
void unpack(uint64_t v, int max, char* out) {
    int n = 0;
    for (; n < max; ++n) {
        char c = static_cast<char>(v >> (8 * (max - 1 - n)));
        if (c == 0) break;
        out[n] = c;
    }
    out[n] = 0;
}

}  // namespace

int extract_field(const char* line, int len, int start, int end, char* out) {
    out[0] = 0;
    if (start < 0 || len <= start) return 0;
    int last = end < len - 1 ? end : len - 1;  // last column taken
    int p = start;
    while (p < last && line[p] == ' ') ++p;
    int n = last - p + 1;
    if (n > FIELD_MAX) n = FIELD_MAX;
    if (n <= 0) return 0;
    n = without_trailing_junk(line + p, n);
    if (n == 0) return 0;
    memcpy(out, line + p, static_cast<size_t>(n));
    out[n] = 0;
    return n;
}

NameKey extract_name_key(const char* line, int len, bool dotted, int name_col, int ext_col) {
    if (!dotted)
        return {take_word(line, len, name_col, 8),
                static_cast<uint32_t>(take_word(line, len, ext_col, 3))};
    if (name_col < 0 || name_col >= len) return {0, 0};
    // Only whether the name part is longer than 8 counts: 9 bytes tell.
    int rest = len - name_col;
    const char* stop = static_cast<const char*>(memchr(line + name_col, '.', rest < 9 ? rest : 9));
    int measured = stop ? static_cast<int>(stop - (line + name_col)) : rest;
    if (measured > 8) return {take_word(line, len, name_col, 8), 0};
    NameKey key{take_word(line, name_col + measured, name_col, 8), 0};
    if (stop)
        key.ext = static_cast<uint32_t>(take_word(line, len, static_cast<int>(stop - line) + 1, 3));
    return key;
}

void extract_name(const char* line, int len, bool dotted, int name_col, int ext_col, char* name,
                  char* ext) {
    NameKey key = extract_name_key(line, len, dotted, name_col, ext_col);
    unpack(key.name, 8, name);
    unpack(key.ext, 3, ext);
}

}  // namespace noteload
