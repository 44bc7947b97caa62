// The command line of krvfind and its two range readers.
#include "find_options.h"

#include "console/dates.h"

namespace krvfind {

namespace {

// Stores the message and returns false, so a caller can report and leave in one return statement.
bool fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// A decimal number with an optional K, M or G; false when text is not one
// or it exceeds 4294967295.
bool read_size(const std::string& text, uint32_t* out) {
    if (text.empty()) return false;
    uint64_t v = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The limit is tested after each digit, so v is at most 4294967295 before the next
        // multiplication and cannot wrap, however many digits follow.
        v = v * 10 + static_cast<uint64_t>(text[i] - '0');
        if (v > UINT32_MAX) return false;
    }
    if (i == 0) return false;
    if (i < text.size()) {
        // Clearing bit 0x20 turns a lower-case letter into its capital, so k and K both shift by
        // 10. The unit must be the last character: "10KB" is refused.
        const char unit = text[i] & ~0x20;
        const int shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : -1;
        if (shift < 0 || i + 1 != text.size()) return false;
        v <<= shift;
    }
    // A unit can push an accepted number over the limit: 4194303K is 4294966272 and passes, 4G is
    // 4294967296 and does not. Even a shift of 30 keeps a 32-bit number within 64 bits.
    if (v > UINT32_MAX) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// Digits at p (at least one, at most max) as a number; p moves past them.
bool read_digits(const char*& p, int max, unsigned* out) {
    unsigned v = 0;
    int n = 0;
    for (; n < max && *p >= '0' && *p <= '9'; ++n, ++p)
        v = v * 10 + static_cast<unsigned>(*p - '0');
    *out = v;
    return n > 0;
}

// A date YYYY-MM-DD (month and day of one or two digits) at the front of
// text; *used gets its length.
bool read_date(const char* text, uint16_t* packed, size_t* used) {
    const char* p = text;
    unsigned y = 0, m = 0, d = 0;
    // The tests stop at the first failure, so p never reads beyond the terminating zero, which
    // fails whichever digit or hyphen test meets it. The year needs exactly four digits, while
    // 2024-3-5 passes with a length of 8.
    if (!read_digits(p, 4, &y) || p - text != 4 || *p++ != '-' || !read_digits(p, 2, &m) ||
        *p++ != '-' || !read_digits(p, 2, &d))
        return false;
    if (y < 1980 || y > 2107 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    *packed = krv::pack_date(static_cast<uint16_t>(y), static_cast<uint16_t>(m),
                             static_cast<uint16_t>(d));
    if (!krv::is_calendar_date(*packed)) return false;  // 30 February
    *used = static_cast<size_t>(p - text);
    return true;
}

// Options that take a value, and where it goes.
struct ValueOption {
    const char* long_name;
    char short_name;  // 0: none
};
// parse_options looks names up here and treats the rest as flags. A new entry also needs a branch
// in take_value, or its value ends up in sort, the fall-through there.
constexpr ValueOption kValueOptions[] = {
    {"catalog", 'c'}, {"config", 0}, {"volume", 0}, {"subdir", 0}, {"comment", 0},
    {"category", 0},  {"text", 0},   {"size", 0},   {"date", 0},   {"sort", 0},
};

bool set_once(std::optional<std::string>* slot, const std::string& name, const std::string& value,
              std::string* error) {
    // The optional tells an empty value from none: --comment= counts as given, and a second
    // --comment is refused.
    if (slot->has_value()) return fail(error, "--" + name + " given twice");
    *slot = value;
    return true;
}

bool set_format(Options* o, Format f, std::string* error) {
    // Format::text stands for no choice yet, so *o must start out with it. Repeating --csv passes;
    // --csv followed by --json fails.
    if (o->format != Format::text && o->format != f)
        return fail(error, "choose one of --csv, --json and --count");
    o->format = f;
    return true;
}

// Stores a value under its option's long name, also when the short form was used. Catalogs and
// texts collect in the order given; the other options are refused the second time.
bool take_value(Options* o, const std::string& name, const std::string& value, std::string* error) {
    if (name == "catalog") {
        if (value.empty()) return fail(error, "--catalog needs a file name");
        o->catalogs.push_back(value);
        return true;
    }
    if (name == "config") return set_once(&o->config, name, value, error);
    if (name == "volume" || name == "subdir") {
        if (value.empty()) return fail(error, "--" + name + " needs a pattern");
        return set_once(name == "volume" ? &o->volume : &o->subdir, name, value, error);
    }
    if (name == "comment") return set_once(&o->comment, name, value, error);
    if (name == "category") return set_once(&o->category, name, value, error);
    if (name == "text") {
        if (value.empty()) return fail(error, "--text needs a search string");
        o->texts.push_back(value);
        return true;
    }
    if (name == "size") {
        if (o->have_size) return fail(error, "--size given twice");
        // Set before the value is parsed, so after a failure it does not vouch for size_min and
        // size_max.
        o->have_size = true;
        return parse_size_range(value, &o->size_min, &o->size_max, error);
    }
    if (name == "date") {
        if (o->have_date) return fail(error, "--date given twice");
        o->have_date = true;
        return parse_date_range(value, &o->date_from, &o->date_to, error);
    }
    return set_once(&o->sort, name, value, error);  // "sort"
}

bool take_flag(Options* o, const std::string& name, std::string* error) {
    if (name == "archives") o->archives = true;
    else if (name == "no-members") o->no_members = true;
    else if (name == "exceptions") o->exceptions = true;
    else if (name == "csv") return set_format(o, Format::csv, error);
    else if (name == "json") return set_format(o, Format::json, error);
    else if (name == "count") return set_format(o, Format::count, error);
    else if (name == "help") o->help = true;
    else if (name == "version") o->version = true;
    else return fail(error, "unknown option '--" + name + "'");
    return true;
}

// Searches by letter when short_name is not 0, else by long name. Entries without a letter store
// 0, so they can only be found by long name. The result points into the static table and stays
// valid.
const ValueOption* value_option(const std::string& long_name, char short_name) {
    for (const ValueOption& v : kValueOptions)
        if ((short_name != 0 && v.short_name == short_name) ||
            (short_name == 0 && long_name == v.long_name))
            return &v;
    return nullptr;
}

}  // namespace

bool parse_size_range(const std::string& text, uint32_t* min, uint32_t* max, std::string* error) {
    const std::string bad = "--size " + text +
                            ": sizes are MIN-MAX in bytes (K, M, G: 1024, "
                            "1024 K, 1024 M), each 0 to 4294967295";
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!read_size(text, min)) return fail(error, bad);
        *max = *min;
        return true;
    }
    // Split at the first hyphen: "1-2-3" leaves "2-3" as the high part, which read_size refuses.
    const std::string low = text.substr(0, dash), high = text.substr(dash + 1);
    // A lone hyphen is refused. Otherwise a missing end keeps its default: "-10K" gives 0 to
    // 10240, "10-" gives 10 to 4294967295.
    if (low.empty() && high.empty()) return fail(error, bad);
    *min = 0;
    *max = UINT32_MAX;
    if (!low.empty() && !read_size(low, min)) return fail(error, bad);
    if (!high.empty() && !read_size(high, max)) return fail(error, bad);
    return true;
}

// Dates contain hyphens, so the text cannot be split at the first one as sizes are. The length
// from read_date finds the separator instead: in 2024-03-05-2024-04-01 it is the character at
// index 10.
bool parse_date_range(const std::string& text, uint16_t* from, uint16_t* to, std::string* error) {
    const std::string bad = "--date " + text +
                            ": dates are FROM-TO, each YYYY-MM-DD from "
                            "1980-01-01 to 2107-12-31";
    const char* p = text.c_str();
    size_t used = 0;
    *from = 0;
    *to = 0xFFFF;
    if (*p == '-') {  // "-TO"
        // used is set only when read_date succeeds, so the character after the date must be tested
        // second.
        if (!read_date(p + 1, to, &used) || p[1 + used] != 0) return fail(error, bad);
        return true;
    }
    if (!read_date(p, from, &used)) return fail(error, bad);
    p += used;
    if (*p == 0) {  // one day
        *to = *from;
        return true;
    }
    if (*p != '-') return fail(error, bad);
    ++p;
    // *to keeps the 0xFFFF set above, an open end.
    if (*p == 0) return true;  // "FROM-"
    if (!read_date(p, to, &used) || p[used] != 0) return fail(error, bad);
    return true;
}

// Works from left to right and stops at the first error, leaving *o with what was stored until
// then. Patterns and options may be mixed.
bool parse_options(int argc, char** argv, Options* o, std::string* error) {
    bool operands_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An empty argument and a lone "-" count as patterns. The length test also ensures that
        // arg[1] below is a real character.
        if (operands_only || arg.size() < 2 || arg[0] != '-') {
            o->patterns.push_back(arg);
            continue;
        }
        if (arg == "--") {
            operands_only = true;
            continue;
        }
        std::string name, value;
        // Kept apart from an empty value: --comment= supplies an empty text, while --comment takes
        // the next argument.
        bool has_value = false;
        const ValueOption* vo = nullptr;
        if (arg[1] == '-') {
            const size_t eq = arg.find('=');
            // Only the first equals sign separates, so --text=a=b has the value "a=b".
            name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                has_value = true;
            }
            vo = value_option(name, 0);
        } else {
            // Short options: -c FILE or -cFILE, -h, -V.
            const char c = arg[1];
            if (c == 'h' || c == 'V') {
                if (arg.size() > 2) return fail(error, "unknown option '" + arg + "'");
                name = c == 'h' ? "help" : "version";
            } else {
                vo = value_option("", c);
                if (!vo) return fail(error, std::string("unknown option '-") + c + "'");
                name = vo->long_name;
                if (arg.size() > 2) {
                    value = arg.substr(2);
                    has_value = true;
                }
            }
        }
        if (vo) {
            if (!has_value) {
                if (i + 1 >= argc) return fail(error, "--" + name + " needs a value");
                // The next argument is taken as it stands, even with a leading hyphen: --text
                // --csv stores "--csv" as a text. Advancing i keeps it from being parsed again as
                // an option.
                value = argv[++i];
            }
            if (!take_value(o, name, value, error)) return false;
        } else {
            if (has_value) return fail(error, "--" + name + " takes no value");
            if (!take_flag(o, name, error)) return false;
        }
    }
    return true;
}

}  // namespace krvfind
