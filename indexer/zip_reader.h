// The central directory of a ZIP archive: the archive's comment and, for
// each member, its name, DOS date and time, uncompressed size and comment.
//
// Only the end of the file is read: the end-of-central-directory record
// (found by its signature in the last 65557 bytes, since a comment of up
// to 65535 bytes may follow it), the ZIP64 record it points to when the
// counts or the offset do not fit 16 and 32 bits, and the central
// directory itself. Archives with data in front (self-extracting ones)
// are read from where the directory really lies. Nothing outside the
// file's bytes is trusted: every length is checked against what is there.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace krvindex {

struct ZipMember {
    std::string name;  // the stored name, folders included ("a/b.txt")
    bool utf8;         // the name and comment are UTF-8 (flag bit 11)
    uint16_t date;     // DOS packed date and time, as stored
    uint16_t time;
    uint32_t size;  // uncompressed size, 0xFFFFFFFF when larger
    std::string comment;
    bool directory;  // an entry for a folder (name ends with "/")
};

struct ZipDirectory {
    std::string comment;  // the archive's comment (bytes as stored)
    std::vector<ZipMember> members;
};

enum class ZipResult {
    ok,
    not_zip,  // no end-of-central-directory record
    damaged,  // a record or a length does not hold together
    read_error,
};

// Reads the central directory of the archive open in fp (binary, any
// position). members false: only the archive's comment. At most
// max_members members are kept; a directory with more is damaged.
ZipResult read_zip_directory(FILE* fp, bool members, ZipDirectory* out,
                             size_t max_members = 1u << 20);

}  // namespace krvindex
