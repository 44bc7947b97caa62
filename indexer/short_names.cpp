// VFAT-style 8.3 names (short_names.h).
#include "short_names.h"

#include <cstring>

namespace krvindex {

namespace {

// Capitals of the code page 437 letters 0x80-0xA5, as the DOS country
// table for code page 437 gives them; 0 keeps the byte.
constexpr unsigned char kUpper80[0x26] = {
    0,    0x9A, 0x90, 'A',  0x8E, 'A',  0x8F, 0x80,  // 80 Ç ü é â ä à å ç
    'E',  'E',  'E',  'I',  'I',  'I',  0,    0,     // 88 ê ë è ï î ì Ä Å
    0,    0x92, 0,    'O',  0x99, 'O',  'U',  'U',   // 90 É æ Æ ô ö ò û ù
    'Y',  0,    0,    0,    0,    0,    0,    0,     // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    'A',  'I',  'O',  'U',  0xA5, 0,                 // A0 á í ó ú ñ Ñ
};

std::string key_of(const std::string& name, const std::string& ext) {
    return ext.empty() ? name : name + "." + ext;
}

// The characters of s[from, to) that a DOS name can hold, upper-cased, at
// most max of them.
std::string dos_chars(const std::string& s, size_t from, size_t to, size_t max) {
    std::string out;
    for (size_t i = from; i < to && out.size() < max; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (dos_name_char(c)) out += static_cast<char>(dos_upper(c));
    }
    return out;
}

}  // namespace

unsigned char dos_upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0x80 && c < 0x80 + sizeof kUpper80 && kUpper80[c - 0x80] != 0)
        return kUpper80[c - 0x80];
    return c;
}

bool dos_name_char(unsigned char c) {
    if (c <= 0x20 || c == 0x7F) return false;
    return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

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

bool ShortNamer::claim(const ShortName& name) {
    return taken_.insert(key_of(name.name, name.ext)).second;
}

ShortName ShortNamer::make(const std::string& name) {
    // The extension is what follows the last dot, unless only dots and
    // blanks stand before it (".profile" has none).
    size_t dot = name.rfind('.');
    bool has_ext = false;
    if (dot != std::string::npos) {
        for (size_t i = 0; i < dot && !has_ext; ++i) has_ext = name[i] != '.' && name[i] != ' ';
    }
    ShortName out;
    size_t base_end = has_ext ? dot : name.size();
    std::string base = dos_chars(name, 0, base_end, 8);
    out.ext = has_ext ? dos_chars(name, dot + 1, name.size(), 3) : "";
    if (base.empty()) base = "_";
    out.made = true;
    for (unsigned long n = 1;; ++n) {
        std::string tail = "~" + std::to_string(n);
        size_t room = tail.size() >= 8 ? 0 : 8 - tail.size();
        out.name = base.substr(0, room < 6 ? room : 6) + tail;
        if (claim(out)) return out;
    }
}

}  // namespace krvindex
