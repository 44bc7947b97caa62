// Matches as text, CSV and JSON.
#include "find_output.h"

#include <algorithm>
#include <cstdio>

#include "catalog/catalog.h"
#include "catalog/db_format.h"
#include "console/dates.h"
#include "platform/terminal.h"

namespace krvfind {

namespace {

void put_utf8(std::string& out, const std::string& cp437) {
    plat::append_cp437_as_utf8(out, cp437.data(), cp437.size());
}

std::string utf8(const std::string& cp437) {
    std::string out;
    put_utf8(out, cp437);
    return out;
}

// The dot is written only before a non-empty extension: name README with no extension gives
// README, and an empty name with extension ID gives .ID.
std::string name_part(const krv::FileEntry& f) {
    std::string s = f.name;
    if (f.ext[0] != 0) s += std::string(".") + f.ext;
    return s;
}

// Digits of v, at least width of them (zeros in front).
void put_number(std::string& out, uint32_t v, int width = 1) {
    // Sixteen characters hold the ten digits of the largest uint32_t, and the widths used here go
    // no higher than 4. The digits come out lowest first and are copied backwards: 5 at width 2 is
    // stored as 5, 0 and written as 05. The loop body runs before its test, so 0 gives one digit.
    char buf[16];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 || n < width);
    while (n > 0) out += buf[--n];
}

// The length put_number() gives v at width 1, 0 counting as one digit; text_lines() relies on the
// two agreeing to align the sizes.
int digits(uint32_t v) {
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// A time that names no moment of a day (hour 24 and above, minute 60 and
// above, 60 or 62 seconds) is left out.
bool is_clock_time(uint16_t t) {
    return (t >> 11) < 24 && ((t >> 5) & 0x3F) < 60 && (t & 0x1F) < 30;
}

// Callers check is_calendar_date() first, so a date that is no day of the calendar does not get
// here.
void put_date(std::string& out, uint16_t d) {
    put_number(out, 1980u + krv::packed_year(d), 4);
    out += '-';
    put_number(out, krv::packed_month(d), 2);
    out += '-';
    put_number(out, krv::packed_day(d), 2);
}

// Hour, minute and second sit in 5, 6 and 5 bits, the seconds in steps of two: 0x6CA5 holds 13, 37
// and 5 and gives 13:37:10. Callers check is_clock_time() first.
void put_time(std::string& out, uint16_t t) {
    put_number(out, t >> 11, 2);
    out += ':';
    put_number(out, (t >> 5) & 0x3F, 2);
    out += ':';
    put_number(out, (t & 0x1F) * 2u, 2);
}

// Columns a UTF-8 text takes: one per character. A code page 437 text
// takes one per byte.
size_t columns(const std::string& s) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte letter
    // counts once.
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// A text as wide as its column or wider gets no blanks and is not cut.
void put_blanks(std::string& out, size_t used, size_t width) {
    if (used < width) out.append(width - used, ' ');
}

}  // namespace

// Works byte by byte without harm to UTF-8, where the bytes of a longer character are all 0x80 or
// above. One byte replaces one byte, so columns() gives the same count before and after.
std::string printable(const std::string& utf8) {
    std::string s = utf8;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

// Reads the catalog tables, so it must run while that catalog is loaded. The match holds copies of
// the texts and stays valid when the next catalog replaces the tables. For a member, f.dir is the
// file number of its archive and not a subdirectory, so the subdirectory is taken from the
// archive's entry through ref.
Match match_of(uint16_t file, const std::string& catalog) {
    const krv::FileEntry& f = krv::file_table[file];
    const bool member = krv::is_member(f);
    const krv::FileEntry& ref = member ? krv::file_table[f.dir] : f;
    Match m;
    m.catalog = catalog;
    char label[krv::DB_LABEL_FIELD];
    krv::label_padded(krv::disk_table[krv::file_disk(f)], label);
    m.volume = label;
    while (!m.volume.empty() && m.volume.back() == ' ') m.volume.pop_back();
    // Subdirectory 0 is the root, whatever its entry is called.
    m.path = ref.dir > 0 ? krv::subdir_names[ref.dir] : "";
    // With P as the subdirectory's name, a file A.TXT gives P\A.TXT, and the same file as a member
    // of X.ZIP gives P\X.ZIP\A.TXT. In the root P is empty and the path starts with the backslash.
    m.path += '\\';
    if (member) m.path += name_part(ref) + "\\";
    if (member || f.name[0] != 0) m.path += name_part(f);
    m.size = f.size;
    m.date = f.date;
    m.time = f.time;
    // The flags keep an entry without a comment or category apart from one whose text is empty;
    // json_line() writes null for the first and an empty string for the second.
    m.has_comment = f.comment != nullptr;
    m.has_category = f.category != nullptr;
    if (f.comment) m.comment = f.comment;
    if (f.category) m.category = f.category;
    return m;
}

// Goes over the matches twice, first to measure the columns and then to write them. Volume, path
// and comment are still code page 437 here, so their byte count is their width; the catalog name
// is UTF-8 already and needs columns().
std::string text_lines(const std::vector<Match>& matches, bool with_catalog) {
    // Widths of the columns that others follow.
    size_t w_catalog = 0, w_path = 0, w_comment = 0;
    int w_size = 0;
    bool any_comment = false, any_category = false;
    for (const Match& m : matches) {
        w_catalog = std::max(w_catalog, columns(m.catalog));  // printable() keeps the count
        w_path = std::max(w_path, m.path.size());
        w_size = std::max(w_size, digits(m.size));
        w_comment = std::max(w_comment, m.comment.size());
        any_comment = any_comment || m.has_comment;
        any_category = any_category || m.has_category;
    }
    std::string out;
    // An estimate that saves regrowth; the string still grows when glyphs take several bytes in
    // UTF-8.
    out.reserve(matches.size() * (w_catalog + w_path + w_comment + 64));
    for (const Match& m : matches) {
        const size_t line_start = out.size();
        if (with_catalog) {
            out += printable(m.catalog);
            put_blanks(out, columns(m.catalog), w_catalog + 2);
        }
        put_utf8(out, m.volume);
        put_blanks(out, m.volume.size(), krv::DB_LABEL_MAX + 2);
        put_utf8(out, m.path);
        put_blanks(out, m.path.size(), w_path + 2);
        // The blanks go in front, so sizes line up on the right: beside 1200, a size of 7 gets
        // three blanks.
        put_blanks(out, static_cast<size_t>(digits(m.size)), static_cast<size_t>(w_size));
        put_number(out, m.size);
        out += "  ";
        if (krv::is_calendar_date(m.date)) {
            put_date(out, m.date);
            out += ' ';
            if (is_clock_time(m.time)) put_time(out, m.time);
            else out.append(8, ' ');
        } else {
            // As wide as a date, a blank and a time together (10 + 1 + 8), so the columns behind
            // stay in place.
            out.append(19, ' ');
        }
        // The comment column exists only when some match has a comment, and is filled up with
        // blanks only when a category column follows.
        if (any_comment) {
            out += "  ";
            put_utf8(out, m.comment);
            if (any_category) put_blanks(out, m.comment.size(), w_comment);
        }
        if (any_category) {
            out += "  ";
            put_utf8(out, m.category);
        }
        while (out.size() > line_start && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}

std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        // For example, 5" disk becomes "5"" disk".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csv_header(bool with_catalog) {
    return std::string(with_catalog ? "catalog," : "") +
           "volume,path,size,date,time,comment,category\r\n";
}

// Each line has the same number of fields as the header: a date that is no calendar day leaves
// both date and time empty, and a bad time leaves just the time empty.
std::string csv_line(const Match& m, bool with_catalog) {
    std::string line;
    if (with_catalog) line += csv_field(printable(m.catalog)) + ",";
    line += csv_field(utf8(m.volume)) + "," + csv_field(utf8(m.path)) + ",";
    put_number(line, m.size);
    line += ',';
    if (krv::is_calendar_date(m.date)) {
        put_date(line, m.date);
        line += ',';
        if (is_clock_time(m.time)) put_time(line, m.time);
    } else {
        line += ',';
    }
    line += "," + csv_field(utf8(m.comment)) + "," + csv_field(utf8(m.category)) + "\r\n";
    return line;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A usable date is kept even when the time is not, with time as null; without a usable date both
// are null.
std::string json_line(const Match& m, bool with_catalog) {
    std::string line = "{";
    if (with_catalog) line += "\"catalog\":" + json_string(m.catalog) + ",";
    line += "\"volume\":" + json_string(utf8(m.volume)) + ",\"path\":" + json_string(utf8(m.path)) +
            ",\"size\":";
    put_number(line, m.size);
    if (krv::is_calendar_date(m.date)) {
        line += ",\"date\":\"";
        put_date(line, m.date);
        if (is_clock_time(m.time)) {
            line += "\",\"time\":\"";
            put_time(line, m.time);
            line += '"';
        } else {
            line += "\",\"time\":null";
        }
    } else {
        line += ",\"date\":null,\"time\":null";
    }
    line += ",\"comment\":" + (m.has_comment ? json_string(utf8(m.comment)) : "null") +
            ",\"category\":" + (m.has_category ? json_string(utf8(m.category)) : "null") + "}\n";
    return line;
}

}  // namespace krvfind
