// VFAT-style 8.3 names (short_names.h).
#include "short_names.h"

#include <cstdio>
#include <cstring>

namespace krvindex {

namespace {

// Capitals of the code page 437 letters 0x80-0xA5, as the DOS country
// table for code page 437 gives them; 0 keeps the byte.
constexpr unsigned char kUpper80[0x26] = {
    0,   0x9A, 0x90, 'A', 0x8E, 'A', 0x8F, 0x80,  // 80 Ç ü é â ä à å ç
    'E', 'E',  'E',  'I', 'I',  'I', 0,    0,     // 88 ê ë è ï î ì Ä Å
    0,   0x92, 0,    'O', 0x99, 'O', 'U',  'U',   // 90 É æ Æ ô ö ò û ù
    'Y', 0,    0,    0,   0,    0,   0,    0,     // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    'A', 'I',  'O',  'U', 0xA5, 0,                // A0 á í ó ú ñ Ñ
};

ShortNamer::Key key_of(const std::string& name, const std::string& ext) {
    ShortNamer::Key k{0, 0};
    std::memcpy(&k.name, name.data(), name.size() < 8 ? name.size() : 8);
    std::memcpy(&k.ext, ext.data(), ext.size() < 3 ? ext.size() : 3);
    return k;
}

// The 64-bit finaliser of MurmurHash3: every input bit reaches the low
// bits the table uses (names of one directory often differ only in their
// last characters, which are the high bytes of the key).
size_t mix(const ShortNamer::Key& k) {
    uint64_t h = k.name ^ (static_cast<uint64_t>(k.ext) * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

}  // namespace

unsigned char dos_upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0x80 && c < 0x80 + sizeof kUpper80 && kUpper80[c - 0x80] != 0)
        return kUpper80[c - 0x80];
    return c;
}

namespace {

struct NameChars {
    bool ok[256];
    constexpr NameChars() : ok() {
        for (int c = 0x21; c < 256; ++c) ok[c] = c != 0x7F;
        for (const char* p = "\"*+,./:;<=>?[\\]|"; *p; ++p)
            ok[static_cast<unsigned char>(*p)] = false;
    }
};
constexpr NameChars kNameChars;

}  // namespace

bool dos_name_char(unsigned char c) { return kNameChars.ok[c]; }

bool ShortNamer::fits(const std::string& name, bool lossy, ShortName* out) {
    if (lossy || name.empty()) return false;
    size_t dot = name.find('.');
    if (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos) return false;
    size_t base_len = dot == std::string::npos ? name.size() : dot;
    size_t ext_len = dot == std::string::npos ? 0 : name.size() - dot - 1;
    if (base_len < 1 || base_len > 8 || ext_len > 3) return false;
    if (dot != std::string::npos && ext_len == 0) return false;  // "NAME."
    out->name.clear();
    out->ext.clear();
    for (size_t i = 0; i < name.size(); ++i) {
        if (i == dot) continue;
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!dos_name_char(c)) return false;
        (i < base_len ? out->name : out->ext) += static_cast<char>(dos_upper(c));
    }
    out->made = false;
    return true;
}

ShortNamer::ShortNamer(size_t expected) {
    size_t cap = 16;
    while (cap < 2 * expected) cap *= 2;
    taken_.assign(cap, Key{0, 0});
}

size_t ShortNamer::KeyHash::operator()(const Key& k) const { return mix(k); }

bool ShortNamer::insert(Key k) {
    if (2 * (count_ + 1) > taken_.size()) {
        std::vector<Key> old(taken_.size() * 2, Key{0, 0});
        old.swap(taken_);
        count_ = 0;
        for (const Key& o : old)
            if (o.name != 0) insert(o);
    }
    const size_t mask = taken_.size() - 1;
    for (size_t i = mix(k) & mask;; i = (i + 1) & mask) {
        if (taken_[i] == k) return false;
        if (taken_[i].name == 0) {
            taken_[i] = k;
            ++count_;
            return true;
        }
    }
}

bool ShortNamer::claim(const ShortName& name) { return insert(key_of(name.name, name.ext)); }

ShortName ShortNamer::make(const std::string& name) {
    // The extension is what follows the last dot, unless only dots and
    // blanks stand before it (".profile" has none).
    size_t dot = name.rfind('.');
    bool has_ext = false;
    if (dot != std::string::npos) {
        for (size_t i = 0; i < dot && !has_ext; ++i) has_ext = name[i] != '.' && name[i] != ' ';
    }
    // Only six characters of the base are ever used.
    char base[6], ext[3];
    size_t base_len = 0, ext_len = 0;
    const size_t base_end = has_ext ? dot : name.size();
    for (size_t i = 0; i < base_end && base_len < sizeof base; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (dos_name_char(c)) base[base_len++] = static_cast<char>(dos_upper(c));
    }
    for (size_t i = has_ext ? dot + 1 : name.size(); i < name.size() && ext_len < sizeof ext; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (dos_name_char(c)) ext[ext_len++] = static_cast<char>(dos_upper(c));
    }
    if (base_len == 0) base[base_len++] = '_';
    const std::string ext_text(ext, ext_len);
    unsigned long& next = next_[key_of(std::string(base, base_len), ext_text)];
    for (unsigned long n = next + 1;; ++n) {
        char digits[24];
        const size_t nd = static_cast<size_t>(std::snprintf(digits, sizeof digits, "%lu", n));
        const size_t room = nd + 1 >= 8 ? 0 : 8 - (nd + 1);
        const size_t keep = room < base_len ? room : base_len;
        char made[32];
        std::memcpy(made, base, keep);
        made[keep] = '~';
        std::memcpy(made + keep + 1, digits, nd);
        ShortName out{std::string(made, keep + 1 + nd), ext_text, true};
        if (claim(out)) {
            next = n;
            return out;
        }
    }
}

}  // namespace krvindex
