// Code page 437 text to the text files' character set (text_files.h): one
// lookup per byte into the UTF-8 forms of the upper half, made once from
// the glyph table of cp437.cpp.
#include "platform/text_files.h"

#include <strings.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/cp437.h"
#include "platform/files.h"

namespace plat {
namespace {

struct Utf8Form {
    char bytes[4];
    size_t len;
};

// UTF-8 of the bytes 0x80 to 0xFF.
struct UpperHalf {
    Utf8Form form[128];
    UpperHalf() {
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::string s;
            cp437::append_utf8(s, cp437::glyph(static_cast<uint8_t>(b)));
            Utf8Form& f = form[b - 0x80];
            f.len = s.size() < sizeof f.bytes ? s.size() : sizeof f.bytes;
            std::memcpy(f.bytes, s.data(), f.len);
        }
    }
};

const UpperHalf& upper_half() {
    static const UpperHalf table;
    return table;
}

}  // namespace

bool text_files_utf8() {
    const char* set = std::getenv("KRVCHARSET");
    if (set == nullptr) return true;
    return strcasecmp(set, "CP437") != 0 && std::strcmp(set, "437") != 0;
}

namespace {

// The position of the first byte of the upper half in [i, n), or n:
// thirty-two bytes, then eight, at a time, since most text has none.
size_t next_upper(const char* s, size_t i, size_t n) {
    constexpr uint64_t HIGH_BITS = 0x8080808080808080ULL;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, s + i, 32);
        if ((w[0] | w[1] | w[2] | w[3]) & HIGH_BITS) break;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (w & HIGH_BITS) break;
    }
    while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

}  // namespace

bool write_text(FILE* fp, const char* s, size_t n, bool utf8) {
    if (!utf8) return stream_write(fp, s, n) == n;
    size_t start = 0;
    for (size_t i = next_upper(s, 0, n); i < n; i = next_upper(s, start, n)) {
        if (stream_write(fp, s + start, i - start) != i - start) return false;
        const Utf8Form& f = upper_half().form[static_cast<unsigned char>(s[i]) - 0x80];
        if (stream_write(fp, f.bytes, f.len) != f.len) return false;
        start = i + 1;
    }
    return stream_write(fp, s + start, n - start) == n - start;
}

std::string utf8_text(const std::string& cp437) {
    const UpperHalf& table = upper_half();
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else out.append(table.form[b - 0x80].bytes, table.form[b - 0x80].len);
    }
    return out;
}

}  // namespace plat
