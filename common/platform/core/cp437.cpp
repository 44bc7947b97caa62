// Code page 437 glyph table and its reverse, and the UTF-8 decoder, see
// cp437.h.
#include "platform/core/cp437.h"

#include "platform/terminal.h"

#include <algorithm>
#include <array>
#include <utility>

namespace plat::cp437 {
namespace {

// Glyph of every byte as the PC character generator draws it; the control
// bytes 0x01-0x1F and 0x7F have pictures of their own.
constexpr std::array<uint16_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Sorted {code point, byte} pairs of 0x80-0xFF for typed characters, plus
// the look-alikes terminals send for two of them (Greek beta for sharp s,
// Greek mu for the micro sign).
struct Reverse {
    // 128 rows for the bytes 0x80 to 0xFF and two for the look-alikes. A further look-alike needs
    // a larger count here, or the write past the end stops the constant evaluation and with it the
    // build.
    std::array<std::pair<uint32_t, uint8_t>, 130> rows{};
    constexpr Reverse() {
        size_t n = 0;
        // b is an int because a uint8_t could never pass 0xFF and the loop would not end.
        for (int b = 0x80; b <= 0xFF; ++b) rows[n++] = {kGlyphs[b], static_cast<uint8_t>(b)};
        rows[n++] = {0x03B2, 0xE1};
        rows[n++] = {0x03BC, 0xE6};
        // Pairs compare by code point first, the order the binary search in from_unicode relies
        // on; the look-alikes were appended out of place.
        std::sort(rows.begin(), rows.end());
    }
};
constexpr Reverse kReverse;

}  // namespace

uint32_t glyph(uint8_t b) { return kGlyphs[b]; }

// Binary search over the upper half only: ASCII and the pictures of the control bytes (U+263A,
// say) give -1, so a caller deals with code points below 0x80 itself, as from_utf8 does.
int from_unicode(uint32_t cp) {
    // Byte 0 in the key sorts before any row of the same code point, so the search lands on that
    // row and not after it: 0x00E9 finds the row of byte 0x82.
    auto it = std::lower_bound(kReverse.rows.begin(), kReverse.rows.end(),
                               std::pair<uint32_t, uint8_t>{cp, 0});
    // lower_bound stops at the next larger code point when cp is absent: 0x20AC lands on the row
    // of 0x2219 and must be refused here.
    if (it == kReverse.rows.end() || it->first != cp) return -1;
    return it->second;
}

char ascii_fallback(uint8_t b) {
    // Tested first, since byte 0 would otherwise fall through to the "?" at the end.
    if (b == 0) return ' ';
    if (b >= 0x20 && b < 0x7F) return static_cast<char>(b);
    uint32_t g = kGlyphs[b];
    // The shades and solid blocks (0xB0 to 0xB2, 0xDB to 0xDF) lie from 0x2580 up, outside this
    // range, and so become "?".
    if (g >= 0x2500 && g <= 0x257F) {  // box drawing block
        if (b == 0xC4 || b == 0xCD) return '-';
        if (b == 0xB3 || b == 0xBA) return '|';
        // Corners, tees and crossings, those that mix single and double lines included.
        return '+';
    }
    return '?';
}

void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The lead byte takes the bits above the low six: 0x00E9 gives 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t utf8_length(uint8_t b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// *cp is written only on success, so after a return of 0 it still holds what the caller put there.
size_t utf8_decode(const char* s, size_t n, uint32_t* cp) {
    if (n == 0) return 0;
    const uint8_t lead = static_cast<uint8_t>(s[0]);
    const size_t len = utf8_length(lead);
    // Checked before the loop, which may then read len bytes without passing the n given.
    if (len == 0 || len > n) return 0;
    // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    uint32_t v = len == 1 ? lead : lead & (0x7Fu >> len);
    for (size_t k = 1; k < len; ++k) {
        const uint8_t c = static_cast<uint8_t>(s[k]);
        if ((c & 0xC0) != 0x80) return 0;
        v = (v << 6) | (c & 0x3Fu);
    }
    // Smallest code point that needs each length, indexed by len. The bytes 0xE0 0x80 0xAF decode
    // to 0x2F, below 0x800, and are refused as overlong.
    static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kLeast[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return len;
}

std::string from_utf8(const std::string& text, bool* lossy) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Pure ASCII is the same in both encodings, control bytes included, so it is returned as it
    // came.
    if (ascii) {
        if (lossy) *lossy = false;
        return text;
    }
    std::string out;
    out.reserve(text.size());
    bool lost = false;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t len = cp437::utf8_decode(text.data() + i, text.size() - i, &cp);
        if (len == 0) {
            out += '?';
            lost = true;
            // Only one byte is skipped, so decoding picks up again at the next valid character; a
            // three-byte character cut to two bytes gives two "?".
            ++i;
            continue;
        }
        i += len;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        int b = cp437::from_unicode(cp);
        // Here i has already passed the whole character, so one that the code page lacks gives a
        // single "?", however many bytes it had.
        if (b < 0) {
            out += '?';
            lost = true;
        } else {
            out += static_cast<char>(b);
        }
    }
    if (lossy) *lossy = lost;
    return out;
}

void append_cell(std::string& out, uint8_t b, bool utf8) {
    // 0x7F is left out on purpose: it has a picture of its own and takes the glyph path like the
    // control bytes.
    if (b >= 0x20 && b < 0x7F) {
        out += static_cast<char>(b);
    } else if (utf8) {
        append_utf8(out, kGlyphs[b]);
    } else {
        out += ascii_fallback(b);
    }
}

void append_text(std::string& out, uint8_t b, bool utf8) {
    // Unlike append_cell, a line feed stays a line feed here instead of turning into its picture.
    if (b < 0x80) {
        out += static_cast<char>(b);
    } else {
        append_cell(out, b, utf8);
    }
}

}  // namespace plat::cp437

namespace plat {

// Every byte goes through append_cell, so a line feed comes out as the glyph U+25D9 and a zero
// byte as a blank; n alone sets the end, and the result is added to what out already holds.
void append_cp437_as_utf8(std::string& out, const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) cp437::append_cell(out, static_cast<uint8_t>(text[i]), true);
}

}  // namespace plat
