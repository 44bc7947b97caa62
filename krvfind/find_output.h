// krvfind's results: one match as it is shown (volume, full path, size,
// date and time, comment, category) and the three forms of the output:
// aligned text lines, CSV (RFC 4180: a header row, CRLF line ends, quotes
// where a field needs them) and JSON (one object per line). Every text of
// the catalog comes out as UTF-8, each code page 437 byte as its glyph.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace krvfind {

struct Match {
    std::string catalog;  // the name given, as UTF-8; used when several catalogs are searched
    std::string volume;   // code page 437, blanks at the end dropped
    std::string path;     // code page 437
    uint32_t size = 0;
    uint16_t date = 0, time = 0;  // packed DOS
    bool has_comment = false, has_category = false;
    std::string comment, category;  // code page 437
};

// File entry file of the catalog in the tables. The path is the
// subdirectory's with the name and extension behind a backslash; a
// member's is its archive's path, a backslash and the member; an entry
// without a name (.ID) has its directory's path ending in a backslash.
Match match_of(uint16_t file, const std::string& catalog);

// The lines of the text form, the columns aligned over all matches;
// with_catalog puts each match's catalog in front.
std::string text_lines(const std::vector<Match>& matches, bool with_catalog);

std::string csv_header(bool with_catalog);
std::string csv_line(const Match& m, bool with_catalog);
std::string json_line(const Match& m, bool with_catalog);

// A catalog name for the text and CSV forms: control characters as "?",
// so that no name can command the terminal or break a record. (JSON
// escapes them.)
std::string printable(const std::string& utf8);

// A field quoted as RFC 4180 asks: unchanged unless it holds a comma, a
// quote, CR or LF; then in quotes with every quote doubled.
std::string csv_field(const std::string& utf8);
// A JSON string literal of utf8, quotes included.
std::string json_string(const std::string& utf8);

}  // namespace krvfind
