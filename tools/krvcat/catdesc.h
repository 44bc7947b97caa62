// Catalog descriptions: a short readable text that describes a catalog
// database, its parser and writer, and the CSV listing of a catalog.
// The krvcat tool is built on it, and so are the tests that need catalog
// files (link the target krvcat_lib).
//
// Description syntax. One record per line; blank lines and lines whose
// first non-blank character is "#" are ignored; indentation is free.
// Words are separated by blanks. A value is a bare word or a quoted
// string ("..." with \" \\ \n \t and \xHH escapes); text is UTF-8 and is
// turned into the code page 437 bytes that catalogs hold (a character
// without such a byte is an error). Numbers are decimal or 0x hex.
//
//   version 5.05                 version line (default 5.05; a version
//                                that begins with "1" is a release-1 file:
//                                no category markers). Before any record.
//   header disks=N subdirs=N files=N
//                                counts written in the header instead of
//                                the numbers of records (any of the three)
//   root ["Root"] [disk=N]       subdirectory entry 0. Without a root line
//   noroot                       a root "Root" on disk 0 is written for
//                                any description that has records;
//                                noroot writes none. Both go before the
//                                first dir line.
//   disk LABEL [lf|raw] [total=N] [free=N] [files=N] [subdirs=N]
//        [date=D] [boot=C]       a disk entry. The label (at most 11
//                                characters) is stored padded with blanks
//                                to 11, or with lf as the text and a line
//                                feed, or with raw as the text alone (a
//                                damaged entry when shorter than 11: a
//                                reader takes the bytes behind it for the
//                                rest of the label). files and subdirs
//                                default to the number of file and dir
//                                lines of this disk; boot defaults to N,
//                                the rest to 0.
//   dir PATH [disk=N]            a subdirectory entry on the current disk
//   file NAME[.EXT] SIZE DATE TIME [comment=T] [category=T] [disk=N] [dir=N]
//                                a file in the current directory (0, the
//                                root, after a disk line) of the current
//                                disk. DATE is YYYY-MM-DD or a packed
//                                number, TIME HH:MM:SS (seconds rounded
//                                down to even) or a packed number.
//   member NAME[.EXT] SIZE DATE TIME [comment=T] [category=T] [disk=N]
//        [archive=N]             an archive member; its archive is the
//                                last file line unless archive= says
//                                another file-table index
//   id [comment=T] [category=T] [ext=E] [size=N] [date=D] [time=T]
//        [disk=N] [dir=N]        an entry with an empty name (extension
//                                ID by default): the comment and category
//                                of the current directory, or of the
//                                volume when that is the root
//   Any file, member or id line also takes name= and ext= in place of the
//   NAME.EXT word.
//
// Records are written in the order of their lines within each table
// (disks, subdirectories, files); the current disk is the last disk line
// (0 before any), the current directory the last dir line since it.
// Nothing is checked against the order rules of catalogs, so damaged
// catalogs can be described too.
//
// describe() writes any catalog in this syntax so that parsing the text
// and writing the result gives the same bytes back (texts behind a marker
// other than "C" come back with "C"; bytes after a name's terminating
// zero are not kept).
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace krvcat {

struct Disk {
    std::string label;  // the stored bytes: 11 characters, or text + "\n"
    uint32_t total_bytes = 0;
    uint32_t free_bytes = 0;
    uint16_t file_count = 0;
    uint16_t subdir_count = 0;
    uint16_t date_indexed = 0;
    char bootable = 'N';
};

struct Subdir {
    uint16_t disk = 0;
    std::string name;
};

struct File {
    std::string name;  // at most 8 characters; empty: an .ID entry
    std::string ext;   // at most 3 characters
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t size = 0;
    uint16_t disk = 0;  // the disk field: bit 15 archive member
    uint16_t dir = 0;   // subdirectory index, or the archive's index
    std::optional<std::string> comment;
    std::optional<std::string> category;
};

struct Catalog {
    std::string version = "5.05";
    std::vector<Disk> disks;
    std::vector<Subdir> subdirs;
    std::vector<File> files;
    // Header counts that differ from the record counts (damaged files).
    std::optional<uint16_t> header_disks, header_subdirs, header_files;

    bool release1() const { return !version.empty() && version[0] == '1'; }
};

// The longest description line, and the most of a line an error message
// shows (a line longer than the limit is an error, not read whole).
inline constexpr size_t DESC_LINE_MAX = 4096;
inline constexpr size_t DESC_SHOWN_MAX = 60;

// Parses a description, from a text or from a stream read line by line
// (any stream ends in bounded memory: the line length and the number of
// entries are limited). On an error returns false and sets *error to
// "line N: what is wrong".
bool parse_description(const std::string& text, Catalog* out, std::string* error);
bool parse_description(FILE* in, Catalog* out, std::string* error);

// The description of a catalog (see above).
std::string describe(const Catalog& cat);

// The catalog's bytes as a database file.
std::string catalog_bytes(const Catalog& cat);
// Writes them to fp; 0 on success, 1 when a write failed.
int write_catalog(const Catalog& cat, FILE* fp);

// Reads a database file from fp. On an error returns false with *error
// telling where the file is damaged; *out then holds what was read.
bool read_catalog(FILE* fp, Catalog* out, std::string* error);
bool read_catalog_bytes(const std::string& bytes, Catalog* out, std::string* error);

// One CSV row per file entry (RFC 4180 quoting, CRLF line ends, a header
// row first): disk label, full path (directory), name, extension, size,
// date (YYYY-MM-DD), time (HH:MM:SS), the archive it is in (NAME.EXT),
// comment, category. Texts are written as UTF-8.
std::string catalog_csv(const Catalog& cat);

// Writes the catalog to the host file path through the platform's safe
// write (the file at path is replaced only by a complete catalog).
// Returns true on success; *error tells what failed.
bool save_catalog(const Catalog& cat, const std::string& path, std::string* error = nullptr);

// For tests: parses desc and saves the catalog to the host file path.
bool build_catalog_file(const std::string& desc, const std::string& path,
                        std::string* error = nullptr);

}  // namespace krvcat
