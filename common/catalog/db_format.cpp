// Record readers and writers of the catalog database file (db_format.h).
//
// DbReader keeps its own buffer over the FILE* and reads it in large
// pieces; records are taken from the buffer in place, and the two text
// lines of a file entry are found together from one look at the 64 bytes
// behind its block (16 bytes at a time for longer lines), so that loading
// a catalog costs little more than reading its bytes.
#include "catalog/db_format.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalog/text_store.h"

namespace krv {

namespace {

inline uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The programs use a catalog file from one thread only: its reads and
// writes go through stdio without taking the stream's lock each time.
int write_bytes(FILE* fp, const void* p, size_t n) {
    return (n == 0 || fwrite_unlocked(p, 1, n, fp) == n) ? 0 : 1;
}

int write_line_bytes(FILE* fp, const char* s) {
    size_t n = strlen(s);
    if (write_bytes(fp, s, n)) return 1;
    return putc_unlocked('\n', fp) == EOF ? 1 : 0;
}

}  // namespace

void label_padded(const DiskEntry& d, char out[DB_LABEL_FIELD]) {
    size_t n = 0;
    while (n < DB_LABEL_MAX && d.label[n] != 0 && d.label[n] != '\n') {
        out[n] = d.label[n];
        ++n;
    }
    while (n < DB_LABEL_MAX) out[n++] = ' ';
    out[DB_LABEL_MAX] = 0;
}

size_t label_stored_len(const DiskEntry& d) { return strnlen(d.label, DB_LABEL_FIELD - 1); }

void pack_disk_block(const DiskEntry& d, unsigned char out[DB_DISK_BLOCK]) {
    put32(out, d.total_bytes);
    put32(out + 4, d.free_bytes);
    put16(out + 8, d.file_count);
    put16(out + 10, d.subdir_count);
    put16(out + 12, d.date_indexed);
    out[14] = static_cast<unsigned char>(d.bootable);
}

void unpack_disk_block(const unsigned char in[DB_DISK_BLOCK], DiskEntry* d) {
    d->total_bytes = get32(in);
    d->free_bytes = get32(in + 4);
    d->file_count = get16(in + 8);
    d->subdir_count = get16(in + 10);
    d->date_indexed = get16(in + 12);
    d->bootable = static_cast<char>(in[14]);
}

void pack_file_block(const FileEntry& f, unsigned char out[DB_FILE_BLOCK]) {
    memcpy(out, f.name, DB_NAME_FIELD);
    memcpy(out + 9, f.ext, DB_EXT_FIELD);
    put16(out + 13, f.date);
    put16(out + 15, f.time);
    put32(out + 17, f.size);
    put16(out + 21, f.disk);
    put16(out + 23, f.dir);
}

namespace {
// The body of unpack_file_block, inline in the reader's loop.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// On a little-endian machine the entry in memory begins with the block's
// name and extension fields as they stand, and its pairs date-time and
// disk-dir and its size lie as in the block: four copies decode it.
static_assert(offsetof(FileEntry, ext) == 9 && offsetof(FileEntry, date) == 14 &&
              offsetof(FileEntry, time) == 16 && offsetof(FileEntry, size) == 20 &&
              offsetof(FileEntry, disk) == 24 && offsetof(FileEntry, dir) == 26);
inline void unpack_file_fields(const unsigned char* in, FileEntry* f) {
    unsigned char* const out = reinterpret_cast<unsigned char*>(f);
    memcpy(out, in, 16);           // name, extension, and bytes the next copy replaces
    memcpy(out + 14, in + 13, 4);  // date, time
    memcpy(out + 20, in + 17, 4);  // size
    memcpy(out + 24, in + 21, 4);  // disk, dir
    // The fields hold at most 8 and 3 characters; a foreign file may fill
    // them completely, so the last byte is always a terminator in memory.
    f->name[DB_NAME_FIELD - 1] = 0;
    f->ext[DB_EXT_FIELD - 1] = 0;
}
#else
inline void unpack_file_fields(const unsigned char* in, FileEntry* f) {
    memcpy(f->name, in, DB_NAME_FIELD);
    memcpy(f->ext, in + 9, DB_EXT_FIELD);
    // The fields hold at most 8 and 3 characters; a foreign file may fill
    // them completely, so the last byte is always a terminator in memory.
    f->name[DB_NAME_FIELD - 1] = 0;
    f->ext[DB_EXT_FIELD - 1] = 0;
    f->date = get16(in + 13);
    f->time = get16(in + 15);
    f->size = get32(in + 17);
    f->disk = get16(in + 21);
    f->dir = get16(in + 23);
}
#endif
}  // namespace

void unpack_file_block(const unsigned char in[DB_FILE_BLOCK], FileEntry* f) {
    unpack_file_fields(in, f);
}

// ---- DbReader ----
//
// buf_[pos_, end_) holds the bytes read from the file and not yet taken;
// base_ counts the bytes taken before buf_[0], so consumed() is
// base_ + pos_ without a counter kept at every step.

namespace {

// Bytes behind the buffer's data that line_end may look at (never used).
constexpr size_t SLACK = 16;
// Blocks of a reader over a text store: the first as large as asked (at
// least 1 KB; 64 KB when nothing is asked), then 64 KB doubling up to
// 1 MB. The first read takes at most 64 KB, so that a large block for a
// file that turns out not to be a catalog is hardly read; later reads
// fill the rest of a block at once.
constexpr size_t KEEP_SMALLEST_BLOCK = 1024;
constexpr size_t KEEP_FIRST_BLOCK = 64 * 1024;
constexpr size_t KEEP_LARGEST_BLOCK = 1024 * 1024;
constexpr size_t KEEP_FIRST_READ = 64 * 1024;

// Characters before the line feed of the line at p, within [p, end), or
// -1 when no line feed comes within DB_TEXT_MAX + 1 bytes (the line is too
// long, or the bytes end in it) or a zero byte comes before it: a text is
// held zero-terminated, so a zero inside it would cut it short in memory
// and in every file written from it. Catalog lines are short (a name, a
// comment), so the bytes are compared 16 at a time in place instead of
// through a call of memchr; the last group may reach into the buffer's
// slack (zero bytes), and what is found there does not count.
inline long line_length(const unsigned char* p, const unsigned char* end) {
    const size_t avail = static_cast<size_t>(end - p);
    const size_t n = avail < DB_TEXT_MAX + 1u ? avail : DB_TEXT_MAX + 1u;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (size_t i = 0; i < n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, zero));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (m) {
            const size_t k = i + static_cast<size_t>(__builtin_ctz(m));
            return k < n && p[k] == '\n' ? static_cast<long>(k) : -1;
        }
    }
    return -1;
#else
    const void* nl = memchr(p, '\n', n);
    if (!nl) return -1;
    const size_t k = static_cast<size_t>(static_cast<const unsigned char*>(nl) - p);
    return memchr(p, 0, k) ? -1 : static_cast<long>(k);
#endif
}

// The longest file entry: the block, two markers and two longest lines.
constexpr size_t FILE_ENTRY_MAX = DB_FILE_BLOCK + 2 * (1 + DB_TEXT_MAX + 1);

// A text line found in the buffer; text null: absent (a blank marker).
struct Line {
    unsigned char* text;
    size_t length;
};

// Each take_ routine takes one item at p, within [p, end), and returns
// where the next begins, or null when the bytes end first or a line is
// too long.

inline unsigned char* take_line(unsigned char* p, unsigned char* end, Line* line) {
    const long n = line_length(p, end);
    if (n < 0) return nullptr;
    line->text = p;
    line->length = static_cast<size_t>(n);
    return p + n + 1;
}

// A marker and, unless it is a blank, the line that follows.
inline unsigned char* take_marked(unsigned char* p, unsigned char* end, Line* line) {
    if (p == end) return nullptr;
    if (*p++ == static_cast<unsigned char>(DB_MARKER_NONE)) return p;
    return take_line(p, end, line);
}

// A line as a reader over a text store hands it out: copied into copy_to
// when given, else zero-terminated in place (its line feed becomes the
// zero). Null when absent, or when the copy could not be had.
inline char* handed_out(const Line& line, TextStore* copy_to) {
    if (!line.text) return nullptr;
    if (copy_to) return copy_to->copy(reinterpret_cast<const char*>(line.text), line.length);
    line.text[line.length] = 0;
    return reinterpret_cast<char*>(line.text);
}

#if defined(__SSE2__)
// Bit i set when q[i] is a line feed or a zero byte, for the 64 bytes at q.
[[gnu::always_inline]] inline uint64_t stop_bits16(const unsigned char* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                     _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
[[gnu::always_inline]] inline uint64_t stop_bits(const unsigned char* q) {
    return stop_bits16(q) | stop_bits16(q + 16) << 16 | stop_bits16(q + 32) << 32 |
           stop_bits16(q + 48) << 48;
}

// A marker at q[*at] and its text, found among the stop bits of the 64
// bytes at q; *at moves past them. False when the text does not end
// there cleanly.
[[gnu::always_inline]] inline bool take_marked_in(unsigned char* q, uint64_t stops, unsigned* at,
                                                  Line* line) {
    const unsigned m = *at;
    if (m >= 64) return false;
    if (q[m] == static_cast<unsigned char>(DB_MARKER_NONE)) {
        *at = m + 1;
        return true;
    }
    const uint64_t after = stops & ~((uint64_t{2} << m) - 1);  // stops past the marker
    if (!after) return false;
    const unsigned k = static_cast<unsigned>(__builtin_ctzll(after));
    if (q[k] != '\n') return false;
    line->text = q + m + 1;
    line->length = k - m - 1;
    *at = k + 1;
    return true;
}

// The markers and texts of an entry whose texts end within the 64 bytes at
// q (the usual case): both found from one look at those bytes. Returns
// the end of the entry, or null when they do not end there cleanly (the
// caller then takes them one by one, which also tells the errors).
[[gnu::always_inline]] inline unsigned char* take_texts_in_window(unsigned char* q, bool release1,
                                                                  Line* comment, Line* category) {
    const uint64_t stops = stop_bits(q);
    unsigned at = 0;
    if (!take_marked_in(q, stops, &at, comment)) return nullptr;
    if (!release1 && !take_marked_in(q, stops, &at, category)) return nullptr;
    return q + at;
}

// A line found in a 64-byte window, copied into copy_to 16 bytes at a
// time: the window and the slack behind the buffer hold the 15 bytes
// beyond its line feed that the last 16 may take along.
[[gnu::always_inline]] inline char* copied_from_window(const Line& line, TextStore* copy_to) {
    if (!line.text) return nullptr;
    char* const text = copy_to->take(line.length, 15);
    if (!text) return nullptr;
    for (size_t at = 0; at < line.length; at += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + at),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.text + at)));
    text[line.length] = 0;
    return text;
}

// The entries at p, into files[*i] onwards up to count, for as long as
// each has 64 bytes behind its block within [p, end) and its texts end
// among them: the usual entry, taken with no call and no refill. Returns
// where the first entry not taken begins; *i counts the entries taken.
inline unsigned char* take_files_in_windows(unsigned char* p, unsigned char* end, FileEntry* files,
                                            uint32_t* i, uint32_t count, bool release1,
                                            TextStore* copy_to) {
    uint32_t n = *i;
    while (n < count && end - p >= DB_FILE_BLOCK + 64) {
        Line c{nullptr, 0}, k{nullptr, 0};
        unsigned char* const next = take_texts_in_window(p + DB_FILE_BLOCK, release1, &c, &k);
        if (!next) break;
        FileEntry& f = files[n];
        if (n + 8 < count) __builtin_prefetch(&files[n + 8], 1);
        unpack_file_fields(p, &f);
        f.comment = copy_to ? copied_from_window(c, copy_to) : handed_out(c, nullptr);
        f.category = copy_to ? copied_from_window(k, copy_to) : handed_out(k, nullptr);
        // A copy for which no memory could be had: the entry is taken
        // again line by line, which tells it.
        if ((c.text && !f.comment) || (k.text && !f.category)) break;
        p = next;
        ++n;
    }
    *i = n;
    return p;
}
#endif

inline void clear_lines(Line* comment, Line* category) {
    comment->text = category->text = nullptr;
    comment->length = category->length = 0;
}

// The comment line and, unless release1, the category line at p (behind
// an entry's block), taken one by one.
inline unsigned char* take_lines(unsigned char* p, unsigned char* end, bool release1, Line* comment,
                                 Line* category) {
    p = take_marked(p, end, comment);
    if (p && !release1) p = take_marked(p, end, category);
    return p;
}

// A file entry taken line by line: the 25-byte block into *f, then its
// lines.
inline unsigned char* take_file_lines(unsigned char* p, unsigned char* end, FileEntry* f,
                                      bool release1, Line* comment, Line* category) {
    clear_lines(comment, category);
    if (end - p < DB_FILE_BLOCK) return nullptr;
    unpack_file_fields(p, f);
    return take_lines(p + DB_FILE_BLOCK, end, release1, comment, category);
}

// A file entry, both lines found at once when the 64 bytes behind its
// block are there, else line by line.
inline unsigned char* take_file(unsigned char* p, unsigned char* end, FileEntry* f, bool release1,
                                Line* comment, Line* category) {
#if defined(__SSE2__)
    if (end - p >= DB_FILE_BLOCK + 64) {
        clear_lines(comment, category);
        unpack_file_fields(p, f);
        unsigned char* const texts = p + DB_FILE_BLOCK;
        if (unsigned char* next = take_texts_in_window(texts, release1, comment, category))
            return next;
        clear_lines(comment, category);
        return take_lines(texts, end, release1, comment, category);
    }
#endif
    return take_file_lines(p, end, f, release1, comment, category);
}

// A line as a view.
inline void set_view(const Line& line, DbTextView* t) {
    t->present = line.text != nullptr;
    t->length = static_cast<uint16_t>(line.length);
    t->text = reinterpret_cast<const char*>(line.text);
}

}  // namespace

DbReader::DbReader(FILE* fp, size_t buffer_size)
    : fp_(fp), buf_(nullptr), size_(buffer_size < 1024 ? 1024 : buffer_size) {
    buf_ = static_cast<unsigned char*>(malloc(size_ + SLACK));
}

DbReader::DbReader(FILE* fp, TextStore* keep, size_t first_block) : fp_(fp), buf_(nullptr) {
    keep_ = keep;
    if (first_block > 0) {
        size_ = first_block < KEEP_SMALLEST_BLOCK ? KEEP_SMALLEST_BLOCK : first_block;
        buf_ = keep->new_block(size_ + SLACK);
    }
    if (!buf_) {  // none asked for, or no room for it: the usual first block
        size_ = KEEP_FIRST_BLOCK;
        buf_ = keep->new_block(size_ + SLACK);
    }
    out_of_memory_ = buf_ == nullptr;
}

DbReader::DbReader(FILE* fp, TextStore* copy_to, CopyTexts, size_t buffer_size)
    : DbReader(fp, buffer_size) {
    keep_ = copy_to;
    copy_ = true;
}

DbReader::~DbReader() {
    if (!keep_ || copy_) free(buf_);
}

char* DbReader::handed_out(unsigned char* text, size_t length) {
    char* const kept = krv::handed_out(Line{text, length}, copy_ ? keep_ : nullptr);
    if (text && !kept) out_of_memory_ = true;
    return kept;
}

bool DbReader::fill() {
    if (!buf_ || !fp_) return false;
    const size_t rest = end_ - pos_;
    if (keep_ && !copy_) {
        // Bytes once read never move: a full block is followed by a new,
        // larger one that starts with the bytes not yet taken.
        if (end_ == size_) {
            size_t size = size_ * 2;
            if (size < KEEP_FIRST_BLOCK) size = KEEP_FIRST_BLOCK;
            if (size > KEEP_LARGEST_BLOCK) size = KEEP_LARGEST_BLOCK;
            unsigned char* block = keep_->new_block(size + SLACK);
            if (!block) {
                out_of_memory_ = true;
                return false;
            }
            memcpy(block, buf_ + pos_, rest);
            buf_ = block;
            size_ = size;
            base_ += pos_;
            pos_ = 0;
            end_ = rest;
        }
    } else {
        base_ += pos_;
        memmove(buf_, buf_ + pos_, rest);
        pos_ = 0;
        end_ = rest;
        if (end_ == size_) return true;
    }
    size_t want = size_ - end_;
    if (keep_ && !copy_ && base_ + end_ == 0 && want > KEEP_FIRST_READ) want = KEEP_FIRST_READ;
    const size_t got = fread_unlocked(buf_ + end_, 1, want, fp_);
    end_ += got;
    memset(buf_ + end_, 0, SLACK);  // what line_end may look at is never stale
    return got > 0;
}

int DbReader::read_block(void* out, size_t n) {
    auto* dst = static_cast<unsigned char*>(out);
    while (n > 0) {
        if (pos_ == end_ && !fill()) return DB_READ_ERROR;
        size_t take = end_ - pos_;
        if (take > n) take = n;
        memcpy(dst, buf_ + pos_, take);
        pos_ += take;
        dst += take;
        n -= take;
    }
    return DB_OK;
}

int DbReader::read_byte(unsigned char* c) {
    if (pos_ == end_ && !fill()) return DB_READ_ERROR;
    *c = buf_[pos_++];
    return DB_OK;
}

int DbReader::read_word(uint16_t* w) {
    if (end_ - pos_ >= 2) {
        *w = get16(buf_ + pos_);
        pos_ += 2;
        return DB_OK;
    }
    unsigned char b[2];
    if (read_block(b, 2)) return DB_READ_ERROR;
    *w = get16(b);
    return DB_OK;
}

int DbReader::read_text_line(char* out, size_t max, uint16_t* len) {
    return read_line(out, max, len, false);
}

int DbReader::read_line(char* out, size_t max, uint16_t* len, bool zero_allowed) {
    size_t n = 0;
    for (;;) {
        if (pos_ == end_ && !fill()) {
            out[n] = 0;
            return DB_READ_ERROR;  // the line ends at end of file
        }
        size_t avail = end_ - pos_;
        size_t room = max - n;  // characters still allowed
        size_t look = avail < room + 1 ? avail : room + 1;
        const void* nl = memchr(buf_ + pos_, '\n', look);
        if (nl) {
            size_t k = static_cast<const unsigned char*>(nl) - (buf_ + pos_);
            if (!zero_allowed && memchr(buf_ + pos_, 0, k)) {
                out[n] = 0;
                return DB_READ_ERROR;
            }
            memcpy(out + n, buf_ + pos_, k);
            n += k;
            out[n] = 0;
            pos_ += k + 1;
            if (len) *len = static_cast<uint16_t>(n);
            return DB_OK;
        }
        if (look > room) {  // more than max characters before a line feed
            memcpy(out + n, buf_ + pos_, room);
            out[max] = 0;
            return DB_READ_ERROR;
        }
        if (!zero_allowed && memchr(buf_ + pos_, 0, look)) {
            out[n] = 0;
            return DB_READ_ERROR;
        }
        memcpy(out + n, buf_ + pos_, look);
        n += look;
        pos_ += look;
    }
}

int DbReader::read_marked_text(DbText* t) {
    unsigned char marker;
    t->present = false;
    t->length = 0;
    t->text[0] = 0;
    if (read_byte(&marker)) return DB_READ_ERROR;
    if (marker == static_cast<unsigned char>(DB_MARKER_NONE)) return DB_OK;
    t->present = true;
    return read_text_line(t->text, DB_TEXT_MAX, &t->length);
}

void DbReader::ensure(size_t n) {
    while (end_ - pos_ < n && buf_) {
        size_t before = end_ - pos_;
        if (!fill() || end_ - pos_ == before) return;
    }
}

// The whole entry is found in the buffer: ensure has made room for the
// longest entry, so no refill moves the bytes of a text handed out.
int DbReader::read_file_view(FileEntry* f, bool release1, DbTextView* comment, DbTextView* category,
                             const unsigned char** block) {
    Line c{nullptr, 0}, k{nullptr, 0};
    unsigned char* next = nullptr;
    if (buf_) {
        if (end_ - pos_ < FILE_ENTRY_MAX) ensure(FILE_ENTRY_MAX);
        next = take_file(buf_ + pos_, buf_ + end_, f, release1, &c, &k);
    }
    if (block) *block = next ? buf_ + pos_ : nullptr;
    if (next) pos_ = static_cast<size_t>(next - buf_);
    else c = k = Line{nullptr, 0};
    set_view(c, comment);
    set_view(k, category);
    return next ? DB_OK : DB_READ_ERROR;
}

int DbReader::read_file_texts(FileEntry* f, bool release1, char** comment, char** category) {
    char* const own_comment = f->comment;
    char* const own_category = f->category;
    const bool read = read_file_table(f, 1, release1) == 1;
    *comment = f->comment;
    *category = f->category;
    f->comment = own_comment;
    f->category = own_category;
    return read ? DB_OK : DB_READ_ERROR;
}

uint32_t DbReader::read_file_table(FileEntry* files, uint32_t count, bool release1) {
    uint32_t i = 0;
    while (i < count) {
        if (keep_ && end_ - pos_ < FILE_ENTRY_MAX) ensure(FILE_ENTRY_MAX);
        unsigned char* p = buf_ + pos_;
        unsigned char* end = buf_ + end_;
#if defined(__SSE2__)
        if (keep_) {
            p = take_files_in_windows(p, end, files, &i, count, release1, copy_ ? keep_ : nullptr);
            pos_ = static_cast<size_t>(p - buf_);
            if (i == count) break;
            if (end_ - pos_ < FILE_ENTRY_MAX) {
                ensure(FILE_ENTRY_MAX);
                p = buf_ + pos_;
                end = buf_ + end_;
            }
        }
#endif
        // One entry near the end of the bytes read, or with a long text or
        // a fault (the look at its 64 bytes has been had): taken line by
        // line.
        FileEntry& f = files[i];
        Line c, k;
        unsigned char* const next = keep_ ? take_file_lines(p, end, &f, release1, &c, &k) : nullptr;
        if (next) {
            f.comment = handed_out(c.text, c.length);
            f.category = handed_out(k.text, k.length);
        }
        if (!next || out_of_memory_) {
            // What the failed entry shows: its block when it was there.
            if (!keep_ || end - p < DB_FILE_BLOCK) memset(&f, 0, sizeof f);
            f.comment = f.category = nullptr;
            return i;
        }
        pos_ = static_cast<size_t>(next - buf_);
        ++i;
    }
    return count;
}

int DbReader::read_subdir_text(uint16_t* disk, char** name) {
    *name = nullptr;
    if (!keep_ || read_word(disk)) return DB_READ_ERROR;
    if (end_ - pos_ < DB_TEXT_MAX + 1u) ensure(DB_TEXT_MAX + 1u);
    Line line;
    unsigned char* next = take_line(buf_ + pos_, buf_ + end_, &line);
    if (!next) return DB_READ_ERROR;
    *name = handed_out(line.text, line.length);
    if (out_of_memory_) return DB_READ_ERROR;
    pos_ = static_cast<size_t>(next - buf_);
    return DB_OK;
}

int DbReader::read_header(DbHeader* h) {
    char magic[16];
    h->version[0] = 0;
    h->release1 = false;
    h->n_disks = h->n_subdirs = h->n_files = 0;
    // The first line holds at most 8 characters; anything else (a longer
    // line, other text) is not a catalog. Bytes missing before the ninth
    // are a read error.
    size_t n = 0;
    for (;;) {
        unsigned char c;
        if (read_byte(&c)) return DB_READ_ERROR;
        if (c == '\n') break;
        if (n == 8) return DB_BAD_MAGIC;
        magic[n++] = static_cast<char>(c);
    }
    magic[n] = 0;
    if (strcmp(magic, DB_MAGIC) != 0) return DB_BAD_MAGIC;
    // The version is only looked at for its first character and never
    // written back (writers write their own), so any bytes will do.
    if (read_line(h->version, DB_VERSION_MAX, nullptr, true)) return DB_READ_ERROR;
    h->release1 = h->version[0] == '1';
    if (read_word(&h->n_disks) || read_word(&h->n_subdirs) || read_word(&h->n_files))
        return DB_READ_ERROR;
    return DB_OK;
}

int DbReader::read_disk(DiskEntry* d) {
    memset(d->label, 0, sizeof d->label);
    // At most 11 characters; a line feed among them ends the label and is
    // kept. An 11-character label has no terminator. A zero byte is no
    // character of a label: the label is written back as the bytes before
    // its zero, so the copy would be shorter and every record behind it
    // read from the wrong place.
    for (int i = 0; i < DB_LABEL_MAX; ++i) {
        unsigned char c;
        if (read_byte(&c) || c == 0) return DB_READ_ERROR;
        d->label[i] = static_cast<char>(c);
        if (c == '\n') break;
    }
    unsigned char block[DB_DISK_BLOCK];
    if (read_block(block, sizeof block)) return DB_READ_ERROR;
    unpack_disk_block(block, d);
    return DB_OK;
}

int DbReader::read_subdir(uint16_t* disk, char* name, uint16_t* len) {
    name[0] = 0;
    if (read_word(disk)) return DB_READ_ERROR;
    return read_text_line(name, DB_TEXT_MAX, len);
}

int DbReader::read_file(FileEntry* f, bool release1, DbText* comment, DbText* category) {
    unsigned char block[DB_FILE_BLOCK];
    comment->present = category->present = false;
    comment->text[0] = category->text[0] = 0;
    comment->length = category->length = 0;
    if (end_ - pos_ >= DB_FILE_BLOCK) {
        unpack_file_block(buf_ + pos_, f);
        pos_ += DB_FILE_BLOCK;
    } else {
        if (read_block(block, sizeof block)) return DB_READ_ERROR;
        unpack_file_block(block, f);
    }
    if (read_marked_text(comment)) return DB_READ_ERROR;
    if (release1) return DB_OK;
    return read_marked_text(category);
}

// ---- Writers ----

int write_db_word(FILE* fp, uint16_t w) {
    unsigned char b[2];
    put16(b, w);
    return write_bytes(fp, b, 2);
}

int write_db_header(FILE* fp, const char* version, uint16_t n_disks, uint16_t n_subdirs,
                    uint16_t n_files) {
    if (write_line_bytes(fp, DB_MAGIC) || write_line_bytes(fp, version)) return 1;
    return (write_db_word(fp, n_disks) || write_db_word(fp, n_subdirs) ||
            write_db_word(fp, n_files))
               ? 1
               : 0;
}

int write_disk(FILE* fp, const DiskEntry& d) {
    unsigned char block[DB_DISK_BLOCK];
    pack_disk_block(d, block);
    if (write_bytes(fp, d.label, label_stored_len(d))) return 1;
    return write_bytes(fp, block, sizeof block);
}

int write_subdir(FILE* fp, uint16_t disk, const char* name) {
    if (write_db_word(fp, disk)) return 1;
    return write_line_bytes(fp, name ? name : "");
}

namespace {
int write_marked(FILE* fp, const char* text) {
    if (!text) return putc_unlocked(DB_MARKER_NONE, fp) == EOF ? 1 : 0;
    if (putc_unlocked(DB_MARKER_TEXT, fp) == EOF) return 1;
    return write_line_bytes(fp, text);
}
}  // namespace

int write_file(FILE* fp, const FileEntry& f, const char* comment, const char* category,
               bool release1) {
    unsigned char block[DB_FILE_BLOCK];
    pack_file_block(f, block);
    if (write_bytes(fp, block, sizeof block)) return 1;
    if (write_marked(fp, comment)) return 1;
    if (release1) return 0;
    return write_marked(fp, category);
}

namespace {
// A marker and, for a present text, the text and its line feed at p;
// returns the end.
inline unsigned char* put_marked(unsigned char* p, const DbTextView& t) {
    if (!t.present) {
        *p++ = static_cast<unsigned char>(DB_MARKER_NONE);
        return p;
    }
    *p++ = static_cast<unsigned char>(DB_MARKER_TEXT);
    memcpy(p, t.text, t.length);
    p += t.length;
    *p++ = '\n';
    return p;
}
}  // namespace

int write_file_view(FILE* fp, const FileEntry& f, const unsigned char* as_read,
                    const DbTextView& comment, const DbTextView& category, bool release1) {
    if ((comment.present && comment.length > DB_TEXT_MAX) ||
        (!release1 && category.present && category.length > DB_TEXT_MAX))
        return 1;
    unsigned char entry[FILE_ENTRY_MAX];
    pack_file_block(f, entry);
    if (as_read) {
        constexpr int name_last = DB_NAME_FIELD - 1;
        constexpr int ext_last = DB_NAME_FIELD + DB_EXT_FIELD - 1;
        if (memcmp(entry, as_read, name_last) == 0) entry[name_last] = as_read[name_last];
        if (memcmp(entry + DB_NAME_FIELD, as_read + DB_NAME_FIELD, DB_EXT_FIELD - 1) == 0)
            entry[ext_last] = as_read[ext_last];
    }
    unsigned char* end = put_marked(entry + DB_FILE_BLOCK, comment);
    if (!release1) end = put_marked(end, category);
    return write_bytes(fp, entry, static_cast<size_t>(end - entry));
}

}  // namespace krv
