// A small ZIP writer for tests: archives of stored (uncompressed) members
// with the DOS dates, names, comments and UTF-8 flag a test asks for, and
// the archive's own comment. Written from the format's record layouts; no
// ZIP library is involved.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zip_writer {

struct ZipItem {
    std::string name;
    std::string data;
    uint16_t date = 0;
    uint16_t time = 0;
    std::string comment;
    bool utf8 = false;
};

inline uint16_t dos_date(int y, int m, int d) {
    return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}
inline uint16_t dos_time(int h, int m, int s) {
    return static_cast<uint16_t>((h << 11) | (m << 5) | (s / 2));
}

// The bytes of a ZIP archive of stored (uncompressed) members: local
// headers with the data, the central directory and its end record with
// the archive's comment. The CRCs are left 0: only the directory is read.
inline std::string zip_bytes(const std::vector<ZipItem>& items, const std::string& comment) {
    auto w16 = [](std::string& s, unsigned v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto w32 = [&](std::string& s, uint32_t v) {
        w16(s, v & 0xFFFF);
        w16(s, v >> 16);
    };
    std::string out, dir;
    for (const ZipItem& it : items) {
        uint32_t offset = static_cast<uint32_t>(out.size());
        unsigned flags = it.utf8 ? 0x0800 : 0;
        // The fields both headers share: version needed, flags, method
        // (stored), time, date, CRC, both sizes, name and extra lengths.
        auto shared = [&](std::string& s) {
            w16(s, 10);
            w16(s, flags);
            w16(s, 0);
            w16(s, it.time);
            w16(s, it.date);
            w32(s, 0);
            w32(s, static_cast<uint32_t>(it.data.size()));
            w32(s, static_cast<uint32_t>(it.data.size()));
            w16(s, static_cast<unsigned>(it.name.size()));
            w16(s, 0);
        };
        out += "PK\x03\x04";
        shared(out);
        out += it.name + it.data;

        dir += "PK\x01\x02";
        w16(dir, 0x031E);  // made on Unix
        shared(dir);
        w16(dir, static_cast<unsigned>(it.comment.size()));
        w16(dir, 0);
        w16(dir, 0);
        w32(dir, 0);
        w32(dir, offset);
        dir += it.name + it.comment;
    }
    uint32_t dir_offset = static_cast<uint32_t>(out.size());
    out += dir;
    out += "PK\x05\x06";
    w16(out, 0);
    w16(out, 0);
    w16(out, static_cast<unsigned>(items.size()));
    w16(out, static_cast<unsigned>(items.size()));
    w32(out, static_cast<uint32_t>(dir.size()));
    w32(out, dir_offset);
    w16(out, static_cast<unsigned>(comment.size()));
    out += comment;
    return out;
}

}  // namespace zip_writer
