// Catalog descriptions: parser, writer, database reader and writer, CSV
// (catdesc.h). The database bytes are read and written with the record
// routines of catalog/db_format.h, the same ones the programs use.
#include "catdesc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "catalog/db_format.h"
#include "platform/core/cp437.h"
#include "platform/safe_write.h"

namespace krvcat {

namespace {

// ---- Text: UTF-8 in descriptions and CSV, code page 437 in catalogs ----

// Descriptions and CSV carry the code page 437 bytes of catalogs as the
// UTF-8 of their glyphs, bytes below 0x80 as themselves; text that is not
// UTF-8 by the platform's decoder is refused, as is a character the code
// page lacks.

void append_cp437_as_utf8(std::string& out, unsigned char b) {
    // glyph() is asked from 0x80 up, so that a control byte such as 0x0D stays that byte instead
    // of turning into a picture character.
    plat::cp437::append_utf8(out, b < 0x80 ? b : plat::cp437::glyph(b));
}

// Decodes UTF-8 text into code page 437 bytes; false on a character that
// has no byte or on bytes that are not UTF-8.
bool utf8_to_cp437(const std::string& in, std::string* out, std::string* bad) {
    out->clear();
    for (size_t i = 0; i < in.size();) {
        uint32_t cp = 0;
        // n is the number of bytes the character took, 0 for invalid input. For example C3 A9
        // takes two bytes, gives U+00E9 and becomes the byte 0x82.
        const size_t n = plat::cp437::utf8_decode(in.data() + i, in.size() - i, &cp);
        if (n == 0) {
            *bad = "text is not UTF-8";
            return false;
        }
        const int b = cp < 0x80 ? static_cast<int>(cp) : plat::cp437::from_unicode(cp);
        if (b < 0) {
            char name[16];
            snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
            *bad = std::string("character ") + name + " has no code page 437 byte";
            return false;
        }
        *out += static_cast<char>(b);
        i += n;
    }
    return true;
}

// tokenize() and quote() share this set and must agree on it: a run of these characters before "="
// is a key, so a bare value holding "=" would be read back as key and value.
bool bare_char(unsigned char c) { return c > 0x20 && c < 0x7F && c != '"' && c != '=' && c != '#'; }

// A value as describe() writes it: bare when it can be, else quoted.
std::string quote(const std::string& s, bool allow_bare = true) {
    // An empty string needs its quotes, or no token would be there to read. A backslash may stay
    // bare because escapes are handled inside quotes alone, so \DOCS goes out as it is.
    bool bare = allow_bare && !s.empty();
    for (unsigned char c : s)
        if (!bare_char(c)) bare = false;
    if (bare) return s;
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c >= 0x80) {
            append_cp437_as_utf8(out, c);
        } else {
            // Control bytes and 0x7F end up here. A line feed becomes \x0A, which keeps the record
            // on one description line.
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    out += '"';
    return out;
}

// ---- Dates and times ----

std::string date_text(uint16_t d) {
    // Day in bits 0 to 4, month in bits 5 to 8, years since 1980 above: 5471 is 1990-10-31. A
    // month or day out of range is written as the plain number, which parse_date() takes back, so
    // no value is lost.
    unsigned day = d & 31, month = (d >> 5) & 15, year = (d >> 9) + 1980;
    if (month < 1 || month > 12 || day < 1) return std::to_string(d);
    char buf[16];
    snprintf(buf, sizeof buf, "%04u-%02u-%02u", year, month, day);
    return buf;
}

std::string time_text(uint16_t t) {
    // Seconds are stored halved. The five bits can hold 30 and 31, which would be 60 and 62
    // seconds; such a time is written as a number, as 65535 is.
    unsigned sec = (t & 31) * 2, min = (t >> 5) & 63, hour = t >> 11;
    if (hour > 23 || min > 59 || sec > 58) return std::to_string(t);
    char buf[16];
    snprintf(buf, sizeof buf, "%02u:%02u:%02u", hour, min, sec);
    return buf;
}

bool parse_number(const std::string& s, uint32_t max, uint32_t* v) {
    if (s.empty()) return false;
    const char* p = s.c_str();
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // The digits are checked by hand because strtoull() would also take leading blanks and a sign.
    // A leading 0 does not mean octal: 010 is ten.
    for (const char* q = p; *q; ++q)
        if (!(base == 16 ? isxdigit(static_cast<unsigned char>(*q))
                         : isdigit(static_cast<unsigned char>(*q))))
            return false;
    // strtoull() sets errno on overflow but does not clear it, so an old error has to be removed
    // first.
    errno = 0;
    unsigned long long n = strtoull(p, nullptr, base);
    if (errno || n > max) return false;
    *v = static_cast<uint32_t>(n);
    return true;
}

bool parse_date(const std::string& s, uint16_t* d) {
    unsigned y, m, day;
    char tail;
    // The extra %c catches text after the day: four matches mean trailing characters, and the
    // string then fails as a number as well. Exactly three make a date, and one such as 1990-13-01
    // is refused here without a second try.
    if (sscanf(s.c_str(), "%4u-%2u-%2u%c", &y, &m, &day, &tail) == 3) {
        // The year has seven bits, which gives 1980 to 1980 + 127 = 2107. The day is checked
        // against 31 whatever the month.
        if (y < 1980 || y > 2107 || m < 1 || m > 12 || day < 1 || day > 31) return false;
        *d = static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | day);
        return true;
    }
    uint32_t v;
    if (!parse_number(s, 0xFFFF, &v)) return false;
    *d = static_cast<uint16_t>(v);
    return true;
}

bool parse_time(const std::string& s, uint16_t* t) {
    unsigned h, m, sec = 0;
    char tail;
    int n = sscanf(s.c_str(), "%2u:%2u:%2u%c", &h, &m, &sec, &tail);
    // Seconds may be left out and then count as 0, so 0:00 is midnight.
    if (n == 2 || n == 3) {
        if (h > 23 || m > 59 || sec > 59) return false;
        *t = static_cast<uint16_t>((h << 11) | (m << 5) | (sec / 2));
        return true;
    }
    uint32_t v;
    if (!parse_number(s, 0xFFFF, &v)) return false;
    *t = static_cast<uint16_t>(v);
    return true;
}

// ---- Tokens of one description line ----

struct Token {
    std::string key;  // empty for a positional value
    std::string value;
    // Kept because keywords, the comment sign and the flags lf and raw count as such when
    // unquoted; in quotes the same characters are plain text.
    bool quoted = false;
};

// Splits a line into positional values and key=value pairs, with values already in code page 437.
// A carriage return counts as a blank, so lines ending in CR LF are read too. On failure *err is
// set and *out holds the tokens found before it.
bool tokenize(const std::string& line, std::vector<Token>* out, std::string* err) {
    size_t i = 0;
    out->clear();
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) return true;
        Token t;
        // key= (a bare word followed by "=")
        size_t j = i;
        while (j < line.size() && bare_char(static_cast<unsigned char>(line[j]))) ++j;
        // With no "=" after the word, i stays where it was and the same characters are read again
        // as a value. A key with nothing behind it gets an empty value.
        if (j < line.size() && line[j] == '=' && j > i) {
            t.key = line.substr(i, j - i);
            i = j + 1;
        }
        if (i < line.size() && line[i] == '"') {
            t.quoted = true;
            ++i;
            // UTF-8 runs are decoded into code page 437; \xHH bytes are
            // code page 437 already and are taken as they are.
            std::string run, part, bad;
            // Decodes the UTF-8 gathered so far and appends it to the value. It must run before a
            // \xHH byte is added, to keep the order, and once more at the closing quote.
            auto flush = [&]() {
                if (!utf8_to_cp437(run, &part, &bad)) return false;
                t.value += part;
                run.clear();
                return true;
            };
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    run += c;
                    continue;
                }
                // A backslash as the last character leaves closed false and is reported as a
                // missing quote.
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case '"': run += '"'; break;
                    case '\\': run += '\\'; break;
                    case 'n': run += '\n'; break;
                    case 't': run += '\t'; break;
                    case 'x': {
                        if (i + 2 > line.size() || !isxdigit(static_cast<unsigned char>(line[i])) ||
                            !isxdigit(static_cast<unsigned char>(line[i + 1]))) {
                            *err = "\\x needs two hexadecimal digits";
                            return false;
                        }
                        // For é\x01 the two bytes of é are decoded to 0x82 first, and then 0x01 is
                        // added without decoding.
                        if (!flush()) {
                            *err = bad;
                            return false;
                        }
                        t.value +=
                            static_cast<char>(strtol(line.substr(i, 2).c_str(), nullptr, 16));
                        i += 2;
                        break;
                    }
                    default: *err = std::string("unknown escape \\") + e; return false;
                }
            }
            if (!closed) {
                *err = "missing closing quote";
                return false;
            }
            if (!flush()) {
                *err = bad;
                return false;
            }
            // Without this check two quoted values could run into each other and be taken as
            // separate tokens.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                *err = "a blank must follow a quoted value";
                return false;
            }
        } else {
            size_t k = i;
            while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') ++k;
            std::string word = line.substr(i, k - i);
            if (word.find('"') != std::string::npos) {
                *err = "a quote inside a word";
                return false;
            }
            std::string bad;
            if (!utf8_to_cp437(word, &t.value, &bad)) {
                *err = bad;
                return false;
            }
            i = k;
        }
        out->push_back(std::move(t));
    }
}

// ---- Parser ----

class Parser {
public:
    // Fills cat in place, so cat must outlive the parser. Lines go to line() in their order,
    // because defaults come from the lines before, and finish() then works out the counts that
    // were not given.
    explicit Parser(Catalog* cat) : cat_(cat) {}

    bool line(const std::string& text, std::string* err);
    bool finish(std::string* err);

private:
    bool file_line(const std::string& kind, std::vector<Token>& toks, std::string* err);
    // Adds the default root at index 0. The root is settled before the first dir line adds its
    // entry, so the insertion at the front shifts no index already handed out.
    void decide_root() {
        if (root_ == Root::undecided) {
            cat_->subdirs.insert(cat_->subdirs.begin(), Subdir{0, "Root"});
            root_ = Root::given;
        }
    }
    // The index of the latest disk line, or 0 before there is one. It is the default disk of dir,
    // file, member and id lines.
    uint16_t ctx_disk() const {
        return cat_->disks.empty() ? 0 : static_cast<uint16_t>(cat_->disks.size() - 1);
    }

    enum class Root { undecided, given, none };
    Catalog* cat_;
    // Leaves undecided at a root or noroot line, at the first dir line or in finish(), and does
    // not change after that.
    Root root_ = Root::undecided;
    // Set by the first line that is neither version nor header. From then on version is refused,
    // and finish() makes sure there is a decision about the root.
    bool any_record_ = false;
    // Index of the latest dir line, the default directory of file and id lines; a disk line sets
    // it back to 0.
    uint16_t ctx_dir_ = 0;
    // Index in files of the latest entry that is not a member, .ID entries included. It is wider
    // than 16 bits so that -1 can mean none beside all the valid indexes.
    int32_t last_archive_ = -1;
    // One element per disk, in step with cat_->disks: whether files= and subdirs= were given.
    // finish() counts where they were not.
    std::vector<bool> files_given_, subdirs_given_;
};

bool take_u(const Token& t, uint32_t max, uint32_t* v, std::string* err) {
    if (!parse_number(t.value, max, v)) {
        *err = "bad number for " + (t.key.empty() ? std::string("value") : t.key) + ": " + t.value;
        return false;
    }
    return true;
}

// Handles one line and reports errors without the line number, which LineFeeder puts in front. A
// line that fails may already have changed the parser's state, so parsing must stop there.
bool Parser::line(const std::string& text, std::string* err) {
    std::vector<Token> toks;
    if (!tokenize(text, &toks, err)) return false;
    // The sign # makes a comment as the first token alone; further on in a line it belongs to a
    // value.
    if (toks.empty() || (!toks[0].quoted && !toks[0].value.empty() && toks[0].value[0] == '#' &&
                         toks[0].key.empty()))
        return true;
    if (!toks[0].key.empty() || toks[0].quoted) {
        *err = "a line must begin with a keyword";
        return false;
    }
    std::string kw = toks[0].value;
    toks.erase(toks.begin());

    if (kw == "version") {
        // The order matters because file_line() checks categories against release1() while
        // reading, and a later change of version would get round that check.
        if (any_record_) {
            *err = "version must come before the records";
            return false;
        }
        if (toks.size() != 1 || !toks[0].key.empty()) {
            *err = "version takes one value";
            return false;
        }
        if (toks[0].value.size() > static_cast<size_t>(krv::DB_VERSION_MAX) ||
            toks[0].value.find('\n') != std::string::npos) {
            *err = "a version holds at most 6 characters";
            return false;
        }
        cat_->version = toks[0].value;
        return true;
    }
    // These counts replace the true ones in write_catalog(), so a description can make a header
    // that does not match its records. The line is no record and may stand before version.
    if (kw == "header") {
        for (auto& t : toks) {
            uint32_t v;
            if (!take_u(t, 0xFFFF, &v, err)) return false;
            if (t.key == "disks") cat_->header_disks = static_cast<uint16_t>(v);
            else if (t.key == "subdirs") cat_->header_subdirs = static_cast<uint16_t>(v);
            else if (t.key == "files") cat_->header_files = static_cast<uint16_t>(v);
            else {
                *err = "header takes disks=, subdirs= and files=";
                return false;
            }
        }
        return true;
    }
    any_record_ = true;
    if (kw == "root" || kw == "noroot") {
        if (root_ != Root::undecided) {
            *err = "root or noroot must come once, before the first dir line";
            return false;
        }
        if (kw == "noroot") {
            if (!toks.empty()) {
                *err = "noroot takes no values";
                return false;
            }
            // Without a root entry the first dir line gets index 0.
            root_ = Root::none;
            return true;
        }
        Subdir s{0, "Root"};
        for (auto& t : toks) {
            uint32_t v;
            if (t.key.empty()) {
                s.name = t.value;
            } else if (t.key == "disk") {
                if (!take_u(t, 0xFFFF, &v, err)) return false;
                s.disk = static_cast<uint16_t>(v);
            } else {
                *err = "root takes a name and disk=";
                return false;
            }
        }
        if (s.name.size() > static_cast<size_t>(krv::DB_TEXT_MAX)) {
            *err = "a path holds at most 254 characters";
            return false;
        }
        cat_->subdirs.insert(cat_->subdirs.begin(), s);
        root_ = Root::given;
        return true;
    }
    if (kw == "disk") {
        Disk d;
        std::string label;
        bool have_label = false, lf = false, raw = false;
        bool files_given = false, subdirs_given = false;
        for (auto& t : toks) {
            uint32_t v;
            if (t.key.empty()) {
                // The first positional value is the label, even if it reads lf or raw; those words
                // are flags from the second value on.
                if (!have_label) {
                    label = t.value;
                    have_label = true;
                } else if (!t.quoted && t.value == "lf") {
                    lf = true;
                } else if (!t.quoted && t.value == "raw") {
                    raw = true;
                } else {
                    *err = "unexpected value " + t.value;
                    return false;
                }
                continue;
            }
            if (t.key == "boot") {
                if (t.value.size() != 1) {
                    *err = "boot takes one character";
                    return false;
                }
                d.bootable = t.value[0];
                continue;
            }
            if (t.key == "date") {
                if (!parse_date(t.value, &d.date_indexed)) {
                    *err = "bad date: " + t.value;
                    return false;
                }
                continue;
            }
            // Sizes in bytes may use 32 bits, counts 16. The number is checked before the name of
            // the field, so an unknown field with a bad value is reported as a bad number.
            if (!take_u(t, t.key == "total" || t.key == "free" ? 0xFFFFFFFFu : 0xFFFF, &v, err))
                return false;
            if (t.key == "total") d.total_bytes = v;
            else if (t.key == "free") d.free_bytes = v;
            else if (t.key == "files") {
                d.file_count = static_cast<uint16_t>(v);
                files_given = true;
            } else if (t.key == "subdirs") {
                d.subdir_count = static_cast<uint16_t>(v);
                subdirs_given = true;
            } else {
                *err = "unknown field " + t.key + "=";
                return false;
            }
        }
        if (!have_label) {
            *err = "disk needs a label";
            return false;
        }
        // The line feed takes one of the 11 places, which leaves 10 for the text.
        if (label.size() > static_cast<size_t>(krv::DB_LABEL_MAX) ||
            (lf && label.size() == static_cast<size_t>(krv::DB_LABEL_MAX))) {
            *err = lf ? "a label ended by a line feed holds at most 10 characters"
                      : "a label holds at most 11 characters";
            return false;
        }
        // The line feed marks the end of a short label and is added by lf, so the text itself must
        // not hold one.
        if (label.find('\n') != std::string::npos || label.find('\0') != std::string::npos) {
            *err = "a label cannot hold a line feed or a zero byte";
            return false;
        }
        // Three stored forms: "B" with lf is B and a line feed, "A" alone is A and ten blanks, and
        // with raw the characters stay as given with nothing added.
        if (lf) label += '\n';
        else if (!raw) label.resize(krv::DB_LABEL_MAX, ' ');
        d.label = label;
        // A disk index shares its 16 bits with the member bit, so it has to fit in the lower 15.
        if (cat_->disks.size() >= 0x7FFF) {
            *err = "too many disks";
            return false;
        }
        cat_->disks.push_back(d);
        // These two must grow together with cat_->disks, because finish() uses the same index for
        // all three.
        files_given_.push_back(files_given);
        subdirs_given_.push_back(subdirs_given);
        ctx_dir_ = 0;
        return true;
    }
    if (kw == "dir") {
        // Must come before the index is taken below: with the default root in place the first dir
        // line gets 1, not 0.
        if (root_ == Root::undecided) decide_root();
        Subdir s{ctx_disk(), ""};
        bool have_name = false;
        for (auto& t : toks) {
            uint32_t v;
            if (t.key.empty() && !have_name) {
                s.name = t.value;
                have_name = true;
            } else if (t.key == "disk") {
                if (!take_u(t, 0xFFFF, &v, err)) return false;
                s.disk = static_cast<uint16_t>(v);
            } else {
                *err = "dir takes a path and disk=";
                return false;
            }
        }
        if (!have_name) {
            *err = "dir needs a path";
            return false;
        }
        if (s.name.size() > static_cast<size_t>(krv::DB_TEXT_MAX) ||
            s.name.find('\n') != std::string::npos) {
            *err = "a path holds at most 254 characters and no line feed";
            return false;
        }
        // File entries keep a directory index in 16 bits, so the table must not outgrow that.
        if (cat_->subdirs.size() >= 0xFFFF) {
            *err = "too many subdirectories";
            return false;
        }
        // The size before the push is the index of the new entry, which the file lines that follow
        // will use.
        ctx_dir_ = static_cast<uint16_t>(cat_->subdirs.size());
        cat_->subdirs.push_back(s);
        return true;
    }
    if (kw == "file" || kw == "member" || kw == "id") return file_line(kw, toks, err);
    *err = "unknown keyword " + kw;
    return false;
}

bool check_text(const std::string& s, const char* what, std::string* err) {
    if (s.size() > static_cast<size_t>(krv::DB_TEXT_MAX) || s.find('\n') != std::string::npos) {
        *err = std::string("a ") + what + " holds at most 254 characters and no line feed";
        return false;
    }
    return true;
}

// Reads file, member and id lines into one kind of record. An id line has an empty name and the
// extension ID unless ext= changes it; a member carries the member bit and refers to its archive.
bool Parser::file_line(const std::string& kind, std::vector<Token>& toks, std::string* err) {
    File f;
    bool member = kind == "member", id = kind == "id";
    if (id) f.ext = "ID";
    bool name_given = false;
    // Optional, so that a 0 given in the line is not mistaken for a field left out; missing ones
    // are filled in after the loop.
    std::optional<uint16_t> disk, dir, archive;
    int next_slot = 0;
    for (auto& t : toks) {
        uint32_t v;
        std::string key = t.key;
        if (key.empty()) {
            if (id) {
                *err = "id takes only key=value fields";
                return false;
            }
            static const char* const order[] = {"name.ext", "size", "date", "time"};
            // After name= the first slot is taken, so in "file name=A ext=B 5" the 5 is the size.
            if (name_given && next_slot == 0) next_slot = 1;
            if (next_slot >= 4) {
                *err = "too many values";
                return false;
            }
            key = order[next_slot++];
            if (key == "name.ext") {
                // The last full stop divides: A.B.TXT has the name A.B and the extension TXT. With
                // no full stop the extension is empty.
                size_t dot = t.value.rfind('.');
                if (dot == std::string::npos) {
                    f.name = t.value;
                    f.ext.clear();
                } else {
                    f.name = t.value.substr(0, dot);
                    f.ext = t.value.substr(dot + 1);
                }
                name_given = true;
                continue;
            }
        }
        if (key == "name") {
            f.name = t.value;
            name_given = true;
        } else if (key == "ext") {
            f.ext = t.value;
        } else if (key == "size") {
            if (!take_u(t, 0xFFFFFFFFu, &v, err)) return false;
            f.size = v;
        } else if (key == "date") {
            if (!parse_date(t.value, &f.date)) {
                *err = "bad date: " + t.value;
                return false;
            }
        } else if (key == "time") {
            if (!parse_time(t.value, &f.time)) {
                *err = "bad time: " + t.value;
                return false;
            }
        } else if (key == "comment") {
            if (!check_text(t.value, "comment", err)) return false;
            f.comment = t.value;
        } else if (key == "category") {
            if (!check_text(t.value, "category", err)) return false;
            f.category = t.value;
        } else if (key == "disk") {
            // The limit keeps the top bit free, which tells members from files.
            if (!take_u(t, 0x7FFF, &v, err)) return false;
            disk = static_cast<uint16_t>(v);
        } else if (key == "dir" && !member) {
            if (!take_u(t, 0xFFFF, &v, err)) return false;
            dir = static_cast<uint16_t>(v);
        } else if (key == "archive" && member) {
            // archive= and dir= end up in the same field of the record, so each is accepted for
            // one sort of line alone.
            if (!take_u(t, 0xFFFF, &v, err)) return false;
            archive = static_cast<uint16_t>(v);
        } else {
            *err = "unknown field " + key + "= for " + kind;
            return false;
        }
    }
    if (!id && !name_given) {
        *err = kind + " needs a name";
        return false;
    }
    // to_entry() copies both as C strings, so a zero byte would cut the rest off.
    if (f.name.size() > 8 || f.ext.size() > 3 || f.name.find('\0') != std::string::npos ||
        f.ext.find('\0') != std::string::npos) {
        *err = "a name holds at most 8 characters and an extension at most 3";
        return false;
    }
    if (f.category && cat_->release1()) {
        *err = "a release-1 catalog has no categories";
        return false;
    }
    f.disk = disk.value_or(ctx_disk());
    if (member) {
        if (!archive && last_archive_ < 0) {
            *err = "member without a file line before it (give archive=)";
            return false;
        }
        f.disk |= krv::DB_MEMBER_BIT;
        // In a member, dir is an index into files. A member after an archive stored as file 2, on
        // disk 0, gets dir 2 and nothing but the member bit in disk.
        f.dir = archive.value_or(static_cast<uint16_t>(last_archive_));
    } else {
        f.dir = dir.value_or(ctx_dir_);
    }
    if (cat_->files.size() >= 0xFFFF) {
        *err = "too many files";
        return false;
    }
    // Taken before the push, so it is the index of this entry. Members leave it alone, and several
    // in a row thus belong to the same archive.
    if (!member) last_archive_ = static_cast<int32_t>(cat_->files.size());
    cat_->files.push_back(std::move(f));
    return true;
}

bool Parser::finish(std::string*) {
    // A description with records but no word about a root gets the default one; one with no
    // records stays without.
    if (root_ == Root::undecided && any_record_) decide_root();
    for (size_t d = 0; d < cat_->disks.size(); ++d) {
        if (!files_given_[d]) {
            // Counts what has a name and is no member, so .ID entries are left out. This has to
            // wait until the end because a file line may name any disk with disk=.
            uint32_t n = 0;
            for (const File& f : cat_->files)
                if ((f.disk & krv::DB_MEMBER_BIT) == 0 && !f.name.empty() && f.disk == d) ++n;
            cat_->disks[d].file_count = static_cast<uint16_t>(n);
        }
        if (!subdirs_given_[d]) {
            uint32_t n = 0;
            // Begins at 1 because entry 0 is the root, which is not counted for its disk.
            for (size_t s = 1; s < cat_->subdirs.size(); ++s)
                if (cat_->subdirs[s].disk == d) ++n;
            cat_->disks[d].subdir_count = static_cast<uint16_t>(n);
        }
    }
    return true;
}

// ---- Converting to and from the record routines ----

krv::FileEntry to_entry(const File& f) {
    // The entry starts zeroed and one byte less than the field is copied, so name and extension
    // end in a zero byte.
    krv::FileEntry e{};
    strncpy(e.name, f.name.c_str(), sizeof e.name - 1);
    strncpy(e.ext, f.ext.c_str(), sizeof e.ext - 1);
    e.date = f.date;
    e.time = f.time;
    e.size = f.size;
    e.disk = f.disk;
    e.dir = f.dir;
    return e;
}

krv::DiskEntry to_entry(const Disk& d) {
    krv::DiskEntry e{};
    // A full label fills its 11 bytes without a terminator; a shorter one leaves the rest zero.
    memcpy(e.label, d.label.data(), d.label.size() < 11 ? d.label.size() : 11);
    e.total_bytes = d.total_bytes;
    e.free_bytes = d.free_bytes;
    e.file_count = d.file_count;
    e.subdir_count = d.subdir_count;
    e.date_indexed = d.date_indexed;
    e.bootable = d.bootable;
    return e;
}

// ---- describe() ----

class Describer {
public:
    // Keeps a reference, so cat must outlive the describer. The context fields below follow the
    // same rules as those of Parser, and a disk, dir or archive reference is written where it
    // differs from what the parser would assume. A change to a default on one side needs the same
    // change on the other.
    explicit Describer(const Catalog& cat) : cat_(cat) {}
    std::string run();

private:
    void disk_line(uint16_t d);
    void dir_line(uint16_t s);
    void file_line(uint32_t i);
    void flush_dirs_before(uint32_t disk);
    // The depth follows the current disk and directory. It is for the reader's eye: the parser
    // skips leading blanks.
    std::string indent(int extra = 0) const {
        return std::string((disk_lines_ > 0 ? 2 : 0) + (ctx_dir_ > 0 ? 2 : 0) + extra, ' ');
    }

    const Catalog& cat_;
    std::string out_;
    // Number of disk lines written, which is also the index of the next disk.
    uint32_t disk_lines_ = 0;
    uint16_t ctx_disk_ = 0;
    uint16_t ctx_dir_ = 0;
    // Index of the next subdirectory to write. It begins at 1 because run() writes entry 0 as the
    // root line.
    uint32_t next_sub_ = 1;
    int32_t last_archive_ = -1;
};

void Describer::disk_line(uint16_t d) {
    // Must come before the disk line, while the earlier disk is still the current one.
    flush_dirs_before(d);
    const Disk& k = cat_.disks[d];
    // The reverse of the three label forms in the parser: a final line feed becomes lf, a full 11
    // characters lose their trailing blanks because the parser pads them again, and any other
    // length is marked raw.
    std::string label = k.label;
    std::string flag;
    if (!label.empty() && label.back() == '\n') {
        label.pop_back();
        flag = " lf";
    } else if (label.size() == static_cast<size_t>(krv::DB_LABEL_MAX)) {
        while (!label.empty() && label.back() == ' ') label.pop_back();
    } else {
        flag = " raw";
    }
    // Both counts are written even when they match the records, so the parser takes them as given
    // and a wrong count in the catalog survives.
    out_ += "disk " + quote(label) + flag + " total=" + std::to_string(k.total_bytes) +
            " free=" + std::to_string(k.free_bytes) + " files=" + std::to_string(k.file_count) +
            " subdirs=" + std::to_string(k.subdir_count) + " date=" + date_text(k.date_indexed) +
            " boot=" + quote(std::string(1, k.bootable)) + "\n";
    ++disk_lines_;
    ctx_disk_ = d;
    ctx_dir_ = 0;
}

void Describer::dir_line(uint16_t s) {
    const Subdir& sd = cat_.subdirs[s];
    // Cleared before indent() is called, so that one dir line is not indented beneath the one
    // before it.
    ctx_dir_ = 0;
    std::string line = indent() + "dir " + quote(sd.name);
    if (sd.disk != ctx_disk_) line += " disk=" + std::to_string(sd.disk);
    out_ += line + "\n";
    ctx_dir_ = s;
}

// Subdirectories still to come that belong to disks before disk: they are
// written while their disk is the current one.
void Describer::flush_dirs_before(uint32_t disk) {
    // Stops at the first entry that belongs to this disk or a later one. Entries cannot be
    // skipped, since the parser numbers dir lines as they come.
    while (next_sub_ < cat_.subdirs.size() && cat_.subdirs[next_sub_].disk < disk)
        dir_line(static_cast<uint16_t>(next_sub_++));
}

void Describer::file_line(uint32_t i) {
    const File& f = cat_.files[i];
    bool member = (f.disk & krv::DB_MEMBER_BIT) != 0;
    // The same test for an .ID entry as in Parser::finish(): no member bit and an empty name.
    bool id = !member && f.name.empty();
    uint16_t disk = f.disk & krv::DB_DISK_MASK;
    std::string line = indent(member ? 2 : 0) + (member ? "member" : id ? "id" : "file");
    if (!id) {
        // NAME.EXT is split at its last full stop, so a full stop in
        // either part needs the name= ext= form.
        bool plain = f.name.find('.') == std::string::npos &&
                     f.ext.find('.') == std::string::npos && quote(f.name) == f.name &&
                     (f.ext.empty() || quote(f.ext) == f.ext);
        // A member with an empty name is not plain, since quote() gives two quotes for it, and so
        // it goes out as name="".
        if (plain) line += " " + f.name + (f.ext.empty() ? "" : "." + f.ext);
        else line += " name=" + quote(f.name) + " ext=" + quote(f.ext);
        line += " " + std::to_string(f.size) + " " + date_text(f.date) + " " + time_text(f.time);
    } else {
        // An id line takes no positional values, so fields are named, and those equal to the
        // parser's defaults of ID and 0 are left out.
        if (f.ext != "ID") line += " ext=" + quote(f.ext);
        if (f.size) line += " size=" + std::to_string(f.size);
        if (f.date) line += " date=" + date_text(f.date);
        if (f.time) line += " time=" + time_text(f.time);
    }
    if (f.comment) line += " comment=" + quote(*f.comment);
    if (f.category) line += " category=" + quote(*f.category);
    if (disk != ctx_disk_) line += " disk=" + std::to_string(disk);
    if (member) {
        // Without archive= the parser takes the latest entry that is no member, so the reference
        // is written when it points anywhere else.
        if (static_cast<int32_t>(f.dir) != last_archive_)
            line += " archive=" + std::to_string(f.dir);
    } else {
        if (f.dir != ctx_dir_) line += " dir=" + std::to_string(f.dir);
        // Follows Parser::file_line(), where .ID entries count as well.
        last_archive_ = static_cast<int32_t>(i);
    }
    out_ += line + "\n";
}

std::string Describer::run() {
    out_ = "# KORVINAL catalog description (krvcat)\n";
    out_ += "version " + quote(cat_.version, !cat_.version.empty()) + "\n";
    // Present when the catalog came from a description with a header line; read_catalog() leaves
    // these unset.
    if (cat_.header_disks || cat_.header_subdirs || cat_.header_files) {
        out_ += "header";
        if (cat_.header_disks) out_ += " disks=" + std::to_string(*cat_.header_disks);
        if (cat_.header_subdirs) out_ += " subdirs=" + std::to_string(*cat_.header_subdirs);
        if (cat_.header_files) out_ += " files=" + std::to_string(*cat_.header_files);
        out_ += "\n";
    }
    if (!cat_.subdirs.empty()) {
        out_ += "root " + quote(cat_.subdirs[0].name);
        if (cat_.subdirs[0].disk != 0) out_ += " disk=" + std::to_string(cat_.subdirs[0].disk);
        out_ += "\n";
    } else if (!cat_.disks.empty() || !cat_.files.empty()) {
        // Needed because the parser would otherwise add its default Root to a catalog that has
        // records but no subdirectories.
        out_ += "noroot\n";
    }
    // Files go out in index order, since members refer to archives by index. Disk and dir lines
    // are put in just ahead of the first file that needs them, and what no file asked for follows
    // after the loop.
    for (uint32_t i = 0; i < cat_.files.size(); ++i) {
        const File& f = cat_.files[i];
        uint32_t disk = f.disk & krv::DB_DISK_MASK;
        // Disk lines up to the file's disk are written in order. A file that names a disk beyond
        // the table brings out all of them and gets a disk= field.
        while (disk_lines_ < cat_.disks.size() && disk_lines_ <= disk)
            disk_line(static_cast<uint16_t>(disk_lines_));
        bool member = (f.disk & krv::DB_MEMBER_BIT) != 0;
        // Lines up to the wanted one are written too, as numbers follow the order: with next_sub_
        // at 1 and dir 3, entries 1, 2 and 3 go out. Members are left out because their dir is a
        // file index.
        if (!member && f.dir >= next_sub_ && f.dir < cat_.subdirs.size()) {
            while (next_sub_ <= f.dir) dir_line(static_cast<uint16_t>(next_sub_++));
        }
        file_line(i);
    }
    while (disk_lines_ < cat_.disks.size()) disk_line(static_cast<uint16_t>(disk_lines_));
    while (next_sub_ < cat_.subdirs.size()) dir_line(static_cast<uint16_t>(next_sub_++));
    return out_;
}

std::string label_text(const std::string& label) {
    // Cuts at the line feed of a short label, then drops the padding of a full one; with no line
    // feed the whole label is taken.
    std::string s = label.substr(0, label.find('\n'));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A date that is not a calendar date (the zero of an .ID entry) is left
// empty in the CSV.
std::string csv_date(uint16_t d) {
    std::string s = date_text(d);
    // date_text() puts hyphens in a calendar date and falls back to a plain number, so a missing
    // hyphen marks a value that is no date.
    return s.find('-') == std::string::npos ? std::string() : s;
}

// The time goes with its date: empty beside an empty one.
std::string csv_time(uint16_t d, uint16_t t) {
    return csv_date(d).empty() ? std::string() : time_text(t);
}

std::string csv_field(const std::string& cp437) {
    std::string s;
    for (unsigned char c : cp437) append_cp437_as_utf8(s, c);
    // A field with a comma, quote or line break is put in quotes, and quotes inside are doubled:
    // a, "b" becomes "a, ""b""".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

}  // namespace

namespace {

// Text of a line for a message: at most a screen line's worth, control
// bytes and bytes that are not printable shown as \xHH.
std::string excerpt(const std::string& text, size_t max) {
    std::string out;
    for (unsigned char c : text) {
        // The length is tested before each byte is added, so a \xHH form is not cut in the middle;
        // the result can pass max by three characters and the dots.
        if (out.size() >= max) return out + "...";
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The parser fed line by line, from a text or a stream, with the line
// length and the record count bounded so that any input ends in bounded
// memory.
class LineFeeder {
public:
    // The parser fills the same catalog whose sizes line() checks after each record.
    explicit LineFeeder(Catalog* out) : cat_(out), parser_(out) {}

    bool line(const std::string& text, std::string* error) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the one an editor shows.
        ++line_no_;
        size_t first = text.find_first_not_of(" \t\r");
        // Comments leave here before they are split into tokens, so an open quote or bytes that
        // are not UTF-8 do no harm in them.
        if (first == std::string::npos || text[first] == '#') return true;
        std::string err;
        if (!parser_.line(text, &err)) return fail(excerpt(err, DESC_SHOWN_MAX), error);
        if (cat_->files.size() > 65535 || cat_->subdirs.size() > 65535 ||
            cat_->disks.size() > 65535)
            return fail("more than 65535 entries of one kind", error);
        return true;
    }
    bool too_long(const std::string& start, std::string* error) {
        // The line never reaches line(), so it has to be counted here.
        ++line_no_;
        return fail("line longer than " + std::to_string(DESC_LINE_MAX) +
                        " bytes: " + excerpt(start, DESC_SHOWN_MAX),
                    error);
    }
    bool finish(std::string* error) {
        std::string err;
        return parser_.finish(&err) || fail(err, error);
    }
    // An error at the current line: false, with *error set.
    bool fail(const std::string& what, std::string* error) {
        if (error) *error = "line " + std::to_string(line_no_) + ": " + what;
        return false;
    }

private:
    Catalog* cat_;
    Parser parser_;
    int line_no_ = 0;
};

}  // namespace

// Empties *out first. After an error it holds the records read up to that point, so the caller
// must go by the result.
bool parse_description(const std::string& text, Catalog* out, std::string* error) {
    *out = Catalog{};
    LineFeeder feed(out);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Tested before the line is copied, and the message gets no more than the start of it. A
        // line of exactly DESC_LINE_MAX bytes is still accepted.
        if (end - start > DESC_LINE_MAX)
            return feed.too_long(text.substr(start, DESC_SHOWN_MAX), error);
        if (!feed.line(text.substr(start, end - start), error)) return false;
        // Past the line feed; after a last line without one this lies beyond the text and ends the
        // loop.
        start = end + 1;
    }
    return feed.finish(error);
}

bool parse_description(FILE* in, Catalog* out, std::string* error) {
    *out = Catalog{};
    LineFeeder feed(out);
    std::string line;
    // c is an int so that EOF stays apart from the byte 0xFF.
    for (int c; (c = getc(in)) != EOF;) {
        if (c != '\n') {
            // One more character on a full line is too many, which gives the same limit as for
            // text in memory.
            if (line.size() == DESC_LINE_MAX) return feed.too_long(line, error);
            line += static_cast<char>(c);
            continue;
        }
        if (!feed.line(line, error)) return false;
        line.clear();
    }
    // getc() returns EOF for an error too, and without this check a failed read would pass for the
    // end of the description.
    if (ferror(in)) return feed.fail(std::string("read error: ") + strerror(errno), error);
    // The last line may lack its line feed.
    if (!line.empty() && !feed.line(line, error)) return false;
    return feed.finish(error);
}

std::string describe(const Catalog& cat) { return Describer(cat).run(); }

// Returns 0 on success and 1 at the first failed write; fp stays open and belongs to the caller.
// Records follow in the order read_catalog() expects: header, disks, subdirectories, files.
int write_catalog(const Catalog& cat, FILE* fp) {
    // A count given by a header line wins over the real number of records, so the file can claim
    // more than it holds.
    uint16_t nd = cat.header_disks.value_or(static_cast<uint16_t>(cat.disks.size()));
    uint16_t ns = cat.header_subdirs.value_or(static_cast<uint16_t>(cat.subdirs.size()));
    uint16_t nf = cat.header_files.value_or(static_cast<uint16_t>(cat.files.size()));
    if (krv::write_db_header(fp, cat.version.c_str(), nd, ns, nf)) return 1;
    for (const Disk& d : cat.disks) {
        // The label's bytes exactly as held (a raw label may be shorter).
        krv::DiskEntry e = to_entry(d);
        unsigned char block[krv::DB_DISK_BLOCK];
        krv::pack_disk_block(e, block);
        if (fwrite(d.label.data(), 1, d.label.size(), fp) != d.label.size() ||
            fwrite(block, 1, sizeof block, fp) != sizeof block)
            return 1;
    }
    for (const Subdir& s : cat.subdirs)
        if (krv::write_subdir(fp, s.disk, s.name.c_str())) return 1;
    for (const File& f : cat.files) {
        krv::FileEntry e = to_entry(f);
        // A missing comment or category is passed as null and an empty one as an empty string, so
        // that the two stay different cases.
        if (krv::write_file(fp, e, f.comment ? f.comment->c_str() : nullptr,
                            f.category ? f.category->c_str() : nullptr, cat.release1()))
            return 1;
    }
    return 0;
}

std::string catalog_bytes(const Catalog& cat) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* fp = open_memstream(&buf, &len);
    if (!fp) return {};
    write_catalog(cat, fp);
    // The stream must be closed before buf and len are used, as open_memstream() sets them on a
    // flush or close. The buffer then belongs to this function, which frees it after the copy.
    fclose(fp);
    std::string s(buf, len);
    free(buf);
    return s;
}

// Reads as many records as the header claims and fails at the first one it cannot get, with the
// earlier ones left in *out. The counts need no header override: after a full read they equal the
// sizes of the tables.
bool read_catalog(FILE* fp, Catalog* out, std::string* error) {
    *out = Catalog{};
    krv::DbReader in(fp);
    krv::DbHeader h;
    int r = in.read_header(&h);
    if (r == krv::DB_BAD_MAGIC) {
        if (error) *error = "not a KORVINAL database";
        return false;
    }
    if (r) {
        if (error) *error = "the header is cut short";
        return false;
    }
    out->version = h.version;
    // The entry number counts from 0 within its own table.
    auto fail = [&](const char* what, uint32_t i) {
        if (error)
            *error = std::string("read error in ") + what + " " + std::to_string(i) + " at byte " +
                     std::to_string(in.consumed());
        return false;
    };
    for (uint32_t i = 0; i < h.n_disks; ++i) {
        krv::DiskEntry e;
        if (in.read_disk(&e)) return fail("disk entry", i);
        Disk d;
        // Keeps the label in its stored length, so that describe() can tell the padded, line feed
        // and raw forms apart.
        d.label.assign(e.label, krv::label_stored_len(e));
        d.total_bytes = e.total_bytes;
        d.free_bytes = e.free_bytes;
        d.file_count = e.file_count;
        d.subdir_count = e.subdir_count;
        d.date_indexed = e.date_indexed;
        d.bootable = e.bootable;
        out->disks.push_back(std::move(d));
    }
    // One buffer serves all the paths, so each is copied out by its length before the next read.
    char line[krv::DB_TEXT_MAX + 1];
    for (uint32_t i = 0; i < h.n_subdirs; ++i) {
        Subdir s;
        uint16_t len;
        if (in.read_subdir(&s.disk, line, &len)) return fail("subdirectory entry", i);
        s.name.assign(line, len);
        out->subdirs.push_back(std::move(s));
    }
    krv::DbText comment, category;
    for (uint32_t i = 0; i < h.n_files; ++i) {
        krv::FileEntry e{};
        if (in.read_file(&e, h.release1, &comment, &category)) return fail("file entry", i);
        File f;
        f.name = e.name;
        f.ext = e.ext;
        f.date = e.date;
        f.time = e.time;
        f.size = e.size;
        f.disk = e.disk;
        f.dir = e.dir;
        // present tells an empty comment from none at all; that difference has to survive into the
        // description.
        if (comment.present) f.comment = std::string(comment.text, comment.length);
        if (category.present) f.category = std::string(category.text, category.length);
        out->files.push_back(std::move(f));
    }
    return true;
}

bool read_catalog_bytes(const std::string& bytes, Catalog* out, std::string* error) {
    // The stream is opened for reading, so the cast away from const leads to no write. It reads
    // straight from bytes, which must stay alive until fclose().
    FILE* fp = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!fp) {
        if (error) *error = "out of memory";
        return false;
    }
    bool ok = read_catalog(fp, out, error);
    fclose(fp);
    return ok;
}

std::string catalog_csv(const Catalog& cat) {
    std::string out = "disk,path,name,ext,size,date,time,archive,comment,category\r\n";
    for (const File& f : cat.files) {
        bool member = (f.disk & krv::DB_MEMBER_BIT) != 0;
        uint16_t disk = f.disk & krv::DB_DISK_MASK;
        // The entry whose directory gives the path: the file itself, or for a member its archive.
        // It is null when the archive index lies outside the table, and then path and archive stay
        // empty.
        const File* holder = &f;
        std::string archive;
        if (member) {
            holder = f.dir < cat.files.size() ? &cat.files[f.dir] : nullptr;
            if (holder) archive = holder->name + (holder->ext.empty() ? "" : "." + holder->ext);
        }
        std::string path;
        // If the reference leads to another member, its dir is a file index and must not be used
        // to look up a path.
        if (holder && !(holder->disk & krv::DB_MEMBER_BIT)) {
            // Index 0 is shown as a backslash whatever name the root entry has.
            if (holder->dir == 0) path = "\\";
            else if (holder->dir < cat.subdirs.size()) path = cat.subdirs[holder->dir].name;
        }
        // A disk number with no entry gives an empty label, so damaged catalogs can still be
        // listed.
        std::string label = disk < cat.disks.size() ? label_text(cat.disks[disk].label) : "";
        out += csv_field(label) + "," + csv_field(path) + "," + csv_field(f.name) + "," +
               csv_field(f.ext) + "," + std::to_string(f.size) + "," + csv_date(f.date) + "," +
               csv_time(f.date, f.time) + "," + csv_field(archive) + "," +
               csv_field(f.comment.value_or("")) + "," + csv_field(f.category.value_or("")) +
               "\r\n";
    }
    return out;
}

bool build_catalog_file(const std::string& desc, const std::string& path, std::string* error) {
    Catalog cat;
    std::string err;
    // The description is parsed in full before the target is touched, so an error in it leaves an
    // existing file as it was.
    if (!parse_description(desc, &cat, &err)) {
        if (error) *error = err;
        return false;
    }
    return save_catalog(cat, path, error);
}

bool save_catalog(const Catalog& cat, const std::string& path, std::string* error) {
    plat::SafeWrite out(path);
    // open() is called after check() has passed; a failure of either gives a null fp and the same
    // message with its own reason.
    FILE* fp = out.check() == plat::SafeWrite::Failure::none ? out.open() : nullptr;
    if (!fp) {
        if (error) *error = "cannot create " + path + ": " + out.reason();
        return false;
    }
    // After a failed write the output is abandoned, and commit() is still called because its
    // result is what decides between success and the error message.
    if (write_catalog(cat, fp) != 0) out.abandon();
    if (out.commit() != plat::SafeWrite::Failure::none) {
        if (error) *error = "error writing " + path + ": " + out.reason();
        return false;
    }
    return true;
}

}  // namespace krvcat
