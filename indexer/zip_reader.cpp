// ZIP central directory reader (zip_reader.h). Record layouts (all
// numbers little-endian):
//   end of central directory, 22 bytes + comment: "PK\5\6", disk (2),
//     directory's disk (2), entries here (2), entries (2), directory size
//     (4), directory offset (4), comment length (2), comment
//   ZIP64 locator, 20 bytes right before it: "PK\6\7", disk (4), offset
//     of the ZIP64 record (8), disks (4)
//   ZIP64 end record: "PK\6\6", size (8), versions (2 + 2), disks (4 + 4),
//     entries here (8), entries (8), directory size (8), offset (8)
//   central directory entry, 46 bytes + texts: "PK\1\2", versions (2 + 2),
//     flags (2), method (2), time (2), date (2), CRC (4), compressed size
//     (4), size (4), name, extra and comment lengths (2 each), disk (2),
//     attributes (2 + 4), local header offset (4), then the name, the
//     extra field and the comment
#include "zip_reader.h"

#include <climits>
#include <cstring>

namespace krvindex {

namespace {

constexpr size_t kEndRecord = 22;
constexpr size_t kLocator = 20;
constexpr size_t kEnd64 = 56;
constexpr size_t kEntry = 46;
constexpr size_t kMaxComment = 65535;
// Larger directories are refused rather than read into memory (a million
// members take about a tenth of this).
constexpr uint64_t kMaxDirectory = 256u << 20;

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t le64(const unsigned char* p) {
    return static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}

bool signature(const unsigned char* p, char a, char b) {
    return p[0] == 'P' && p[1] == 'K' && p[2] == a && p[3] == b;
}

// n bytes at offset into out; false on a short read or a seek failure.
bool read_at(FILE* fp, uint64_t offset, size_t n, std::vector<unsigned char>* out) {
    out->resize(n);
    if (offset > static_cast<uint64_t>(LONG_MAX)) return false;
    if (std::fseek(fp, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out->data(), 1, n, fp) == n;
}

struct EndInfo {
    uint64_t entries;
    uint64_t dir_size;
    uint64_t dir_offset;
    uint64_t dir_end;  // where the directory must end: the record that follows it
};

// The ZIP64 end record, when the locator in front of the end record at
// end_pos points to one. False when there is none (the 32-bit values stand).
bool read_zip64_end(FILE* fp, uint64_t end_pos, EndInfo* info, bool* damaged) {
    if (end_pos < kLocator) return false;
    std::vector<unsigned char> loc;
    if (!read_at(fp, end_pos - kLocator, kLocator, &loc) || !signature(loc.data(), 6, 7))
        return false;
    uint64_t rec_pos = le64(loc.data() + 8);
    std::vector<unsigned char> rec;
    if (rec_pos > end_pos - kLocator || end_pos - kLocator - rec_pos < kEnd64 ||
        !read_at(fp, rec_pos, kEnd64, &rec) || !signature(rec.data(), 6, 6)) {
        *damaged = true;
        return false;
    }
    info->entries = le64(rec.data() + 32);
    info->dir_size = le64(rec.data() + 40);
    info->dir_offset = le64(rec.data() + 48);
    info->dir_end = rec_pos;
    return true;
}

ZipResult parse_directory(const std::vector<unsigned char>& dir, uint64_t entries,
                          size_t max_members, ZipDirectory* out) {
    size_t pos = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        if (dir.size() - pos < kEntry) return ZipResult::damaged;
        const unsigned char* e = dir.data() + pos;
        if (!signature(e, 1, 2)) return ZipResult::damaged;
        size_t name_len = le16(e + 28), extra_len = le16(e + 30), comment_len = le16(e + 32);
        if (dir.size() - pos - kEntry < name_len + extra_len + comment_len)
            return ZipResult::damaged;
        if (out->members.size() >= max_members) return ZipResult::damaged;
        ZipMember m;
        m.utf8 = (le16(e + 8) & 0x0800) != 0;
        m.time = le16(e + 12);
        m.date = le16(e + 14);
        m.size = le32(e + 24);  // 0xFFFFFFFF for a ZIP64 size: the cap anyway
        const char* texts = reinterpret_cast<const char*>(e + kEntry);
        m.name.assign(texts, name_len);
        m.comment.assign(texts + name_len + extra_len, comment_len);
        // A folder: the name ends with a slash, or the DOS attributes
        // (made on DOS, host 0) say directory.
        bool dos_made = e[5] == 0;
        m.directory = (!m.name.empty() && (m.name.back() == '/' || m.name.back() == '\\')) ||
                      (dos_made && (le32(e + 38) & 0x10) != 0);
        out->members.push_back(std::move(m));
        pos += kEntry + name_len + extra_len + comment_len;
    }
    return ZipResult::ok;
}

}  // namespace

ZipResult read_zip_directory(FILE* fp, bool members, ZipDirectory* out, size_t max_members) {
    out->comment.clear();
    out->members.clear();
    if (std::fseek(fp, 0, SEEK_END) != 0) return ZipResult::read_error;
    long end = std::ftell(fp);
    if (end < 0) return ZipResult::read_error;
    const uint64_t size = static_cast<uint64_t>(end);
    if (size < kEndRecord) return ZipResult::not_zip;

    // The end record is the last "PK\5\6" whose comment fits in the file.
    size_t tail_len =
        static_cast<size_t>(size < kEndRecord + kMaxComment ? size : kEndRecord + kMaxComment);
    std::vector<unsigned char> tail;
    if (!read_at(fp, size - tail_len, tail_len, &tail)) return ZipResult::read_error;
    size_t at = tail_len - kEndRecord + 1;
    bool found = false;
    while (at-- > 0) {
        const unsigned char* r = tail.data() + at;
        if (signature(r, 5, 6) && at + kEndRecord + le16(r + 20) <= tail_len) {
            found = true;
            break;
        }
    }
    if (!found) return ZipResult::not_zip;
    const unsigned char* rec = tail.data() + at;
    const uint64_t end_pos = size - tail_len + at;
    out->comment.assign(reinterpret_cast<const char*>(rec + kEndRecord), le16(rec + 20));
    if (!members) return ZipResult::ok;

    EndInfo info{le16(rec + 10), le32(rec + 12), le32(rec + 16), end_pos};
    bool damaged = false;
    if (info.entries == 0xFFFF || info.dir_size == 0xFFFFFFFFu || info.dir_offset == 0xFFFFFFFFu)
        read_zip64_end(fp, end_pos, &info, &damaged);
    if (damaged || info.dir_size > info.dir_end || info.dir_size > kMaxDirectory)
        return ZipResult::damaged;
    if (info.entries == 0) return ZipResult::ok;
    // Every entry takes at least 46 bytes of the directory.
    if (info.entries > info.dir_size / kEntry) return ZipResult::damaged;

    // The directory lies where the end record says, or - with data in
    // front of the archive - right before the end record.
    std::vector<unsigned char> dir;
    const size_t dir_size = static_cast<size_t>(info.dir_size);
    uint64_t start = info.dir_offset;
    if (start + info.dir_size > info.dir_end || !read_at(fp, start, dir_size, &dir) ||
        dir_size < 4 || !signature(dir.data(), 1, 2)) {
        start = info.dir_end - info.dir_size;
        if (!read_at(fp, start, dir_size, &dir)) return ZipResult::read_error;
    }
    return parse_directory(dir, info.entries, max_members, out);
}

}  // namespace krvindex
