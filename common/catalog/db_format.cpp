// Record readers and writers of the catalog database file (db_format.h).
//
// DbReader keeps its own buffer over the FILE* and reads it in large
// pieces; lines are found with memchr, so loading a catalog costs little
// more than reading its bytes.
#include "catalog/db_format.h"

#include <cstdlib>
#include <cstring>

namespace krv {

namespace {

inline uint16_t get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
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

int write_bytes(FILE* fp, const void* p, size_t n) {
    return (n == 0 || fwrite(p, 1, n, fp) == n) ? 0 : 1;
}

int write_line_bytes(FILE* fp, const char* s) {
    size_t n = strlen(s);
    if (write_bytes(fp, s, n)) return 1;
    return putc('\n', fp) == EOF ? 1 : 0;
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

size_t label_stored_len(const DiskEntry& d) {
    return strnlen(d.label, DB_LABEL_FIELD - 1);
}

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

void unpack_file_block(const unsigned char in[DB_FILE_BLOCK], FileEntry* f) {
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

// ---- DbReader ----

DbReader::DbReader(FILE* fp, size_t buffer_size)
    : fp_(fp), buf_(nullptr), size_(buffer_size < 1024 ? 1024 : buffer_size) {
    buf_ = static_cast<unsigned char*>(malloc(size_));
}

DbReader::~DbReader() { free(buf_); }

bool DbReader::fill() {
    if (!buf_ || !fp_) return false;
    if (pos_ < end_) {
        memmove(buf_, buf_ + pos_, end_ - pos_);
        end_ -= pos_;
    } else {
        end_ = 0;
    }
    pos_ = 0;
    if (end_ == size_) return true;
    size_t got = fread(buf_ + end_, 1, size_ - end_, fp_);
    end_ += got;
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
        consumed_ += take;
        dst += take;
        n -= take;
    }
    return DB_OK;
}

int DbReader::read_byte(unsigned char* c) {
    if (pos_ == end_ && !fill()) return DB_READ_ERROR;
    *c = buf_[pos_++];
    ++consumed_;
    return DB_OK;
}

int DbReader::read_word(uint16_t* w) {
    if (end_ - pos_ >= 2) {
        *w = get16(buf_ + pos_);
        pos_ += 2;
        consumed_ += 2;
        return DB_OK;
    }
    unsigned char b[2];
    if (read_block(b, 2)) return DB_READ_ERROR;
    *w = get16(b);
    return DB_OK;
}

int DbReader::read_text_line(char* out, size_t max, uint16_t* len) {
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
            memcpy(out + n, buf_ + pos_, k);
            n += k;
            out[n] = 0;
            pos_ += k + 1;
            consumed_ += k + 1;
            if (len) *len = static_cast<uint16_t>(n);
            return DB_OK;
        }
        if (look > room) {  // more than max characters before a line feed
            memcpy(out + n, buf_ + pos_, room);
            out[max] = 0;
            return DB_READ_ERROR;
        }
        memcpy(out + n, buf_ + pos_, look);
        n += look;
        pos_ += look;
        consumed_ += look;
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

// A marker and its line, found in the buffer (ensure has made room for a
// whole entry, so no refill moves the bytes of an earlier view).
int DbReader::marked_view(DbTextView* t) {
    t->present = false;
    t->length = 0;
    t->text = nullptr;
    if (pos_ == end_) return DB_READ_ERROR;
    unsigned char marker = buf_[pos_++];
    ++consumed_;
    if (marker == static_cast<unsigned char>(DB_MARKER_NONE)) return DB_OK;
    t->present = true;
    size_t avail = end_ - pos_;
    size_t look = avail < DB_TEXT_MAX + 1u ? avail : DB_TEXT_MAX + 1u;
    const void* nl = memchr(buf_ + pos_, '\n', look);
    if (!nl) return DB_READ_ERROR;  // too long, or the file ends in the line
    size_t k = static_cast<const unsigned char*>(nl) - (buf_ + pos_);
    t->text = reinterpret_cast<const char*>(buf_ + pos_);
    t->length = static_cast<uint16_t>(k);
    pos_ += k + 1;
    consumed_ += k + 1;
    return DB_OK;
}

int DbReader::read_file_view(FileEntry* f, bool release1, DbTextView* comment,
                             DbTextView* category) {
    comment->present = category->present = false;
    comment->length = category->length = 0;
    comment->text = category->text = nullptr;
    if (!buf_) return DB_READ_ERROR;
    ensure(DB_FILE_BLOCK + 2 * (1 + DB_TEXT_MAX + 1));
    if (end_ - pos_ < static_cast<size_t>(DB_FILE_BLOCK)) return DB_READ_ERROR;
    unpack_file_block(buf_ + pos_, f);
    pos_ += DB_FILE_BLOCK;
    consumed_ += DB_FILE_BLOCK;
    if (marked_view(comment)) return DB_READ_ERROR;
    if (release1) return DB_OK;
    return marked_view(category);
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
    if (read_text_line(h->version, DB_VERSION_MAX)) return DB_READ_ERROR;
    h->release1 = h->version[0] == '1';
    if (read_word(&h->n_disks) || read_word(&h->n_subdirs) || read_word(&h->n_files))
        return DB_READ_ERROR;
    return DB_OK;
}

int DbReader::read_disk(DiskEntry* d) {
    memset(d->label, 0, sizeof d->label);
    // At most 11 characters; a line feed among them ends the label and is
    // kept. An 11-character label has no terminator.
    for (int i = 0; i < DB_LABEL_MAX; ++i) {
        unsigned char c;
        if (read_byte(&c)) return DB_READ_ERROR;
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
        consumed_ += DB_FILE_BLOCK;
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
    if (!text) return putc(DB_MARKER_NONE, fp) == EOF ? 1 : 0;
    if (putc(DB_MARKER_TEXT, fp) == EOF) return 1;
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

}  // namespace krv
