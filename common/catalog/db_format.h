// Catalog database file format: the layout constants, the in-memory disk
// and file entries, and the record readers and writers that every program
// and tool of the family uses on a database file.
//
// The file is, in order: a header (the line "KORVINAL", a version line of
// at most 6 characters, and the disk, subdirectory and file counts as
// little-endian words), the disk entries, the subdirectory entries and the
// file entries, with no padding and no index. Lines end with one line feed.
//
//   disk entry:   label (0-11 characters; shorter than 11 ends with a line
//                 feed, 11 has no terminator), then a 15-byte block: total
//                 bytes (long), free bytes (long), file count, subdirectory
//                 count, date indexed (packed DOS date), bootable (1 char)
//   subdir entry: disk index (word), path line (at most 254 characters)
//   file entry:   a 25-byte block: name (9 bytes), extension (4 bytes),
//                 date, time (packed DOS), size (long), disk field (bit 15:
//                 archive member), directory field (subdirectory index, or
//                 the file-table index of the archive for a member); then
//                 the comment marker (a blank: none; anything else: a line
//                 follows), and - except in release-1 files, whose version
//                 line begins with "1" - the category marker and line.
//
// Reading: end of file is when bytes are missing. A word 0xFFFF is the
// value 65535 and a marker byte 0xFF is a marker that is not a blank, so a
// catalog of exactly 65535 entries reads like any other. A text line longer
// than 254 characters, a version line longer than 6 and a line that ends
// at end of file are read errors. So is a zero byte in a label or in a
// text line (subdirectory name, comment, category): texts are held
// zero-terminated and written back up to their zero, so such a file could
// not be read, copied or saved as it stands. The name and extension fields
// of a file entry are zero-terminated fields and may hold anything.
//
// Readers work through DbReader, which owns a read buffer over a FILE*
// (all reads of one file go through the same reader); a reader over a
// text store instead reads into the store's blocks and leaves the texts
// there (the catalog loader). Writers write straight to a FILE* and
// report a failed write.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace krv {

class TextStore;

// ---- Layout constants ----
inline constexpr char DB_MAGIC[] = "KORVINAL";     // first line of every database
inline constexpr int DB_VERSION_MAX = 6;           // characters of the version line
inline constexpr int DB_LABEL_MAX = 11;            // characters of a volume label
inline constexpr int DB_LABEL_FIELD = 12;          // label bytes in memory
inline constexpr int DB_DISK_BLOCK = 15;           // fixed block behind the label
inline constexpr int DB_FILE_BLOCK = 25;           // fixed block of a file entry
inline constexpr int DB_TEXT_MAX = 254;            // characters of a name/comment/category line
inline constexpr int DB_NAME_FIELD = 9;            // file name field (8 characters + zero)
inline constexpr int DB_EXT_FIELD = 4;             // extension field (3 characters + zero)
inline constexpr uint16_t DB_MEMBER_BIT = 0x8000;  // disk field: archive member
inline constexpr uint16_t DB_DISK_MASK = 0x7FFF;   // disk field: disk index
inline constexpr char DB_MARKER_NONE = ' ';        // marker: no text line follows
inline constexpr char DB_MARKER_TEXT = 'C';        // marker this system writes before a text

// Byte offset of the disk count for a given version text; the
// subdirectory count follows at +2 and the file count at +4 (18 for "5.05").
inline long db_counts_offset(size_t version_len) { return static_cast<long>(version_len) + 10; }
inline long db_file_count_offset(size_t version_len) { return static_cast<long>(version_len) + 14; }

// ---- In-memory records ----

// Disk entry. label holds the bytes as read: up to 11 characters, then the
// line feed when the label had one, then a zero byte.
struct DiskEntry {
    char label[DB_LABEL_FIELD];
    uint32_t total_bytes;
    uint32_t free_bytes;
    uint16_t file_count;
    uint16_t subdir_count;
    uint16_t date_indexed;  // packed DOS date
    char bootable;
};

// File entry: fields 1 to 7 of the file, then the texts. comment and
// category are separately allocated zero-terminated copies, or null.
struct FileEntry {
    char name[DB_NAME_FIELD];  // empty: an .ID entry
    char ext[DB_EXT_FIELD];
    uint16_t date;  // packed DOS date
    uint16_t time;  // packed DOS time
    uint32_t size;
    uint16_t disk;  // bits 0-14 disk index, bit 15 archive member
    uint16_t dir;   // subdirectory index, or archive's file index for a member
    char* comment;
    char* category;
};

inline uint16_t file_disk(const FileEntry& f) { return f.disk & DB_DISK_MASK; }
inline bool is_member(const FileEntry& f) { return (f.disk & DB_MEMBER_BIT) != 0; }
// An entry with an empty name that is not an archive member: it carries
// the comment and category of its volume (dir 0) or subdirectory (dir > 0).
inline bool is_id_entry(const FileEntry& f) { return f.name[0] == 0 && !is_member(f); }

// The label as shown, printed, exported and matched against typed names:
// its characters up to the line feed (if any), padded with blanks to 11,
// zero-terminated in out[12].
void label_padded(const DiskEntry& d, char out[DB_LABEL_FIELD]);
// Length of the stored label bytes (those written back to a file).
size_t label_stored_len(const DiskEntry& d);

// Header fields.
struct DbHeader {
    char version[DB_VERSION_MAX + 1];
    bool release1;  // version line begins with "1": no category markers
    uint16_t n_disks;
    uint16_t n_subdirs;
    uint16_t n_files;
};

// A text read after a marker. present false: the marker was a blank.
struct DbText {
    bool present;
    uint16_t length;
    char text[DB_TEXT_MAX + 1];
};

// A text as read_file_view hands it out: a pointer into the reader's
// buffer, valid until the next read.
struct DbTextView {
    bool present;
    uint16_t length;
    const char* text;  // not zero-terminated
};

// The fixed blocks, encoded and decoded field by field (little-endian).
void pack_disk_block(const DiskEntry& d, unsigned char out[DB_DISK_BLOCK]);
void unpack_disk_block(const unsigned char in[DB_DISK_BLOCK], DiskEntry* d);
void pack_file_block(const FileEntry& f, unsigned char out[DB_FILE_BLOCK]);
// Leaves comment and category untouched. The last byte of the name and of
// the extension field is a zero in memory whatever the file holds there,
// so that both are always zero-terminated strings (a foreign file may fill
// a field completely); write_file_view given the block as read writes
// those bytes back as they were.
void unpack_file_block(const unsigned char in[DB_FILE_BLOCK], FileEntry* f);

// ---- Reading ----

// Results of the readers.
enum : int {
    DB_OK = 0,
    DB_READ_ERROR = 1,  // bytes missing, a line too long or unterminated
    DB_BAD_MAGIC = 2,   // read_header only: the first line is not "KORVINAL"
};

class DbReader {
public:
    // Reads fp from its current position. The reader allocates its buffer
    // here (at least 1024 bytes, room for a whole file entry); ok() is
    // false when that failed (then every read fails).
    explicit DbReader(FILE* fp, size_t buffer_size = 32768);
    // Reads fp into blocks of keep instead: bytes once read never move and
    // stay as long as keep holds them, so that read_file_texts and
    // read_subdir_text can hand out texts in place. The first block has
    // first_block bytes when they can be had (the loader asks for the
    // file's size, so that a catalog lands in one block), the others 64 KB
    // doubling up to 1 MB. ok() is false when no first block could be had.
    // keep must outlive the reader.
    DbReader(FILE* fp, TextStore* keep, size_t first_block = 0);
    // Reads fp through a buffer of its own of buffer_size bytes, as the
    // first form, but read_file_table, read_file_texts and
    // read_subdir_text hand out their texts as copies in copy_to
    // (TextStore::copy), packed one behind the other: what is kept is the
    // texts, not the file's bytes. A text that cannot be copied for want
    // of memory fails its read, with out_of_memory() true.
    struct CopyTexts {};
    DbReader(FILE* fp, TextStore* copy_to, CopyTexts, size_t buffer_size = 256 * 1024);
    ~DbReader();
    DbReader(const DbReader&) = delete;
    DbReader& operator=(const DbReader&) = delete;

    bool ok() const { return buf_ != nullptr; }
    // A reader over a text store: a read failed because no new block
    // could be had (rather than because the file ended).
    bool out_of_memory() const { return out_of_memory_; }

    // Magic, version line and the three counts.
    int read_header(DbHeader* h);
    // Label (bounded to 11 characters, line feed kept) and the 15-byte block.
    int read_disk(DiskEntry* d);
    // Disk index word and the path line (zero-terminated in name, which
    // has room for DB_TEXT_MAX + 1 bytes); *len gets its length if given.
    int read_subdir(uint16_t* disk, char* name, uint16_t* len = nullptr);
    // The 25-byte block, the comment marker and line, and unless release1
    // the category marker and line. f's comment and category pointers are
    // left as they are; the texts land in comment and category.
    int read_file(FileEntry* f, bool release1, DbText* comment, DbText* category);
    // The same without copying the texts: they are handed out as views
    // into the reader's buffer, valid until the next read. *block, when
    // asked for, points at the entry's 25 bytes as read, valid as long;
    // with the views it goes to write_file_view for a byte-exact copy.
    int read_file_view(FileEntry* f, bool release1, DbTextView* comment, DbTextView* category,
                       const unsigned char** block = nullptr);

    // Only for a reader over a text store (else DB_READ_ERROR): the same
    // records with their texts in the store, each zero-terminated in
    // place (its line feed becomes the zero) or copied (CopyTexts); an
    // absent text, and every text of a failed read, is null.
    int read_file_texts(FileEntry* f, bool release1, char** comment, char** category);
    int read_subdir_text(uint16_t* disk, char** name);
    // Up to count file entries into files[0, count) as read_file_texts
    // reads them, each with its texts in its comment and category. Returns
    // the number read completely; when that is less than count, the entry
    // behind them failed to read: it holds its block as read, or zeros
    // when the block was missing, and no texts.
    uint32_t read_file_table(FileEntry* files, uint32_t count, bool release1);

    // Lower-level pieces, for readers that walk a file in their own way.
    int read_word(uint16_t* w);
    int read_byte(unsigned char* c);
    int read_block(void* out, size_t n);
    // A line of at most max characters and no zero byte: the text
    // zero-terminated in out (room for max + 1), the line feed consumed.
    int read_text_line(char* out, size_t max, uint16_t* len = nullptr);
    // Marker byte and, when it is not a blank, its line.
    int read_marked_text(DbText* t);

    // Bytes consumed from the start position.
    uint64_t consumed() const { return base_ + pos_; }

private:
    // read_text_line; zero_allowed lets zero bytes into the text.
    int read_line(char* out, size_t max, uint16_t* len, bool zero_allowed);
    bool fill();  // false at end of file or error
    // At least n bytes in the buffer, unless the file ends first.
    void ensure(size_t n);
    FILE* fp_;
    unsigned char* buf_;  // size_ bytes and a few of slack behind them
    size_t size_ = 0;
    size_t pos_ = 0;
    size_t end_ = 0;
    uint64_t base_ = 0;  // bytes consumed before buf_[0]
    // The text of length bytes at text (null: none) as handed out: copied
    // into the store, else zero-terminated in place. Null when absent or
    // when it could not be copied (out_of_memory_ is set then).
    char* handed_out(unsigned char* text, size_t length);
    TextStore* keep_ = nullptr;
    bool copy_ = false;  // texts are copied into keep_, the buffer is the reader's own
    bool out_of_memory_ = false;
};

// ---- Writing ----
// Each writer returns 0 when every byte was written, 1 when a write failed.

int write_db_word(FILE* fp, uint16_t w);
// "KORVINAL\n", version + "\n", and the three counts.
int write_db_header(FILE* fp, const char* version, uint16_t n_disks, uint16_t n_subdirs,
                    uint16_t n_files);
// The stored label bytes, then the 15-byte block.
int write_disk(FILE* fp, const DiskEntry& d);
int write_subdir(FILE* fp, uint16_t disk, const char* name);
// The 25-byte block, "C" and the comment line or a blank, and unless
// release1 "C" and the category line or a blank. Null or absent texts
// are written as a blank marker.
int write_file(FILE* fp, const FileEntry& f, const char* comment, const char* category,
               bool release1 = false);
// The same from text views (an absent view is a blank marker), built in
// one buffer and written with one call: the copies of the stream
// utilities, which hand on what read_file_view read. as_read, when given,
// is the entry's block as read: where f holds the characters of its name
// or extension field as read, the field's last byte is written as read
// too (see unpack_file_block), so a copy keeps every byte of a record it
// does not change. A text longer than 254 characters is not written (1).
int write_file_view(FILE* fp, const FileEntry& f, const unsigned char* as_read,
                    const DbTextView& comment, const DbTextView& category, bool release1 = false);

}  // namespace krv
