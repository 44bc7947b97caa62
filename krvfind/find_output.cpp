// Matches as text, CSV and JSON.
#include "find_output.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "catalog/catalog.h"
#include "catalog/db_format.h"
#include "console/dates.h"
#include "platform/terminal.h"

namespace krvfind {

namespace {

std::string utf8(const std::string& cp437) {
    std::string out;
    plat::append_cp437_as_utf8(out, cp437.data(), cp437.size());
    return out;
}

std::string name_part(const krv::FileEntry& f) {
    std::string s = f.name;
    if (f.ext[0] != 0) s += std::string(".") + f.ext;
    return s;
}

std::string date_text(uint16_t d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", 1980u + krv::packed_year(d),
                  static_cast<unsigned>(krv::packed_month(d)), static_cast<unsigned>(krv::packed_day(d)));
    return buf;
}

std::string time_text(uint16_t t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", static_cast<unsigned>(t >> 11),
                  static_cast<unsigned>((t >> 5) & 0x3F), static_cast<unsigned>((t & 0x1F) * 2));
    return buf;
}

std::string size_text(uint32_t size) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%" PRIu32, size);
    return buf;
}

// Columns a UTF-8 text takes: one per character.
size_t columns(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

void pad_to(std::string& line, size_t start, size_t width) {
    const size_t used = columns(line.substr(start));
    if (used < width) line.append(width - used, ' ');
}

}  // namespace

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
    m.path += '\\';
    if (member) m.path += name_part(ref) + "\\";
    if (member || f.name[0] != 0) m.path += name_part(f);
    m.size = f.size;
    m.date = f.date;
    m.time = f.time;
    m.has_comment = f.comment != nullptr;
    m.has_category = f.category != nullptr;
    if (f.comment) m.comment = f.comment;
    if (f.category) m.category = f.category;
    return m;
}

std::string text_lines(const std::vector<Match>& matches, bool with_catalog) {
    // Widths of the columns that others follow.
    size_t w_catalog = 0, w_path = 0, w_size = 0, w_comment = 0;
    bool any_comment = false, any_category = false;
    for (const Match& m : matches) {
        w_catalog = std::max(w_catalog, columns(m.catalog));
        w_path = std::max(w_path, m.path.size());
        w_size = std::max(w_size, size_text(m.size).size());
        w_comment = std::max(w_comment, m.comment.size());
        any_comment = any_comment || m.has_comment;
        any_category = any_category || m.has_category;
    }
    std::string out;
    for (const Match& m : matches) {
        std::string line;
        if (with_catalog) {
            line += m.catalog;
            pad_to(line, 0, w_catalog + 2);
        }
        size_t start = line.size();
        line += utf8(m.volume);
        pad_to(line, start, krv::DB_LABEL_MAX + 2);
        start = line.size();
        line += utf8(m.path);
        pad_to(line, start, w_path + 2);
        const std::string size = size_text(m.size);
        line.append(w_size - size.size(), ' ');
        line += size + "  " + date_text(m.date) + " " + time_text(m.time);
        if (any_comment) {
            line += "  ";
            start = line.size();
            line += utf8(m.comment);
            if (any_category) pad_to(line, start, w_comment);
        }
        if (any_category) line += "  " + utf8(m.category);
        while (line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csv_header(bool with_catalog) {
    return std::string(with_catalog ? "catalog," : "") +
           "volume,path,size,date,time,comment,category\r\n";
}

std::string csv_line(const Match& m, bool with_catalog) {
    std::string line;
    if (with_catalog) line += csv_field(m.catalog) + ",";
    line += csv_field(utf8(m.volume)) + "," + csv_field(utf8(m.path)) + "," + size_text(m.size) +
            "," + date_text(m.date) + "," + time_text(m.time) + "," + csv_field(utf8(m.comment)) +
            "," + csv_field(utf8(m.category)) + "\r\n";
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

std::string json_line(const Match& m, bool with_catalog) {
    std::string line = "{";
    if (with_catalog) line += "\"catalog\":" + json_string(m.catalog) + ",";
    line += "\"volume\":" + json_string(utf8(m.volume)) + ",\"path\":" + json_string(utf8(m.path)) +
            ",\"size\":" + size_text(m.size) + ",\"date\":\"" + date_text(m.date) +
            "\",\"time\":\"" + time_text(m.time) + "\",\"comment\":" +
            (m.has_comment ? json_string(utf8(m.comment)) : "null") + ",\"category\":" +
            (m.has_category ? json_string(utf8(m.category)) : "null") + "}\n";
    return line;
}

}  // namespace krvfind
