// DOS 8.3 names for the long names of one directory, made the way VFAT
// makes them.
//
// Names are code page 437 text. A name that is a valid 8.3 name once it is
// upper-cased keeps that form, unless another name of the directory took
// it first. Any other name gets a made one: the characters that a DOS
// name cannot hold (blanks, dots, control bytes and " * + , / : ; < = > ?
// [ \ ] |) are dropped, the rest upper-cased; the base is cut to six
// characters and followed by "~1", "~2", ... (the base shortened further
// when the number needs more digits), the extension is the first three
// such characters of the text after the last dot, and the number is the
// lowest that gives a name no other entry of the directory has.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace krvindex {

struct ShortName {
    std::string name;  // 1-8 characters
    std::string ext;   // 0-3 characters
    bool made;         // true: the long name did not fit (or clashed)
};

// Upper-cases one code page 437 byte the way DOS code page 437 does
// (accented letters without a capital form become their plain capital).
unsigned char dos_upper(unsigned char c);

// True when c may stand in a DOS file name.
bool dos_name_char(unsigned char c);

// The names of one directory (or one archive). Offer the names that fit
// first (fits()), then make names for the rest, so that a fitting name is
// never pushed aside by a made one.
class ShortNamer {
public:
    // expected: about how many names the directory has.
    explicit ShortNamer(size_t expected = 0);

    // The upper-cased 8.3 form of name when it is a valid DOS name as it
    // stands (lossy: the text lost characters on its way to code page 437,
    // so it never fits); false otherwise.
    static bool fits(const std::string& name, bool lossy, ShortName* out);

    // Claims out's name when no entry has it yet. True when claimed.
    bool claim(const ShortName& name);
    // Makes and claims a name for a long name that does not fit (or whose
    // fitting form was taken).
    ShortName make(const std::string& name);

    // An 8.3 name packed into two numbers (a name never begins with a
    // zero byte, so {0, 0} marks a free slot).
    struct Key {
        uint64_t name;
        uint32_t ext;
        bool operator==(const Key&) const = default;
    };

private:
    bool insert(Key k);

    // The names taken, an open-addressing table at most half full: a
    // directory of 65,000 files claims 65,000 names.
    std::vector<Key> taken_;
    size_t count_ = 0;
    // Per basis (six characters and the extension) the number its last
    // made name had: the names made for one basis take rising numbers, so
    // a directory of many similar names is not searched from "~1" again
    // for every one of them.
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, unsigned long, KeyHash> next_;
};

}  // namespace krvindex
