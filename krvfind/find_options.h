// krvfind's command line: the options as given, and the readers of the
// size and date ranges. Nothing here touches a catalog; find_search.h
// turns the options into the selection LISTMAKR uses.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace krvfind {

enum class Format { text, csv, json, count };

struct Options {
    std::vector<std::string> catalogs;  // -c, in the order given
    std::optional<std::string> config;  // --config
    std::vector<std::string> patterns;  // PATTERN operands (UTF-8)
    std::optional<std::string> volume, subdir, comment, category;
    std::vector<std::string> texts;  // --text, each a search string
    bool have_size = false;
    uint32_t size_min = 0, size_max = UINT32_MAX;
    bool have_date = false;
    uint16_t date_from = 0, date_to = 0xFFFF;  // packed DOS dates
    bool archives = false, no_members = false, exceptions = false;
    Format format = Format::text;
    std::optional<std::string> sort;  // the key list as given
    bool help = false, version = false;
};

// Reads argv[1..argc); false with *error saying what is wrong.
bool parse_options(int argc, char** argv, Options* o, std::string* error);

// "MIN-MAX", "MIN-", "-MAX" or "N" (exactly N), each a decimal number of
// bytes with an optional K, M or G (multiples of 1024); at most
// 4294967295.
bool parse_size_range(const std::string& text, uint32_t* min, uint32_t* max, std::string* error);

// "FROM-TO", "FROM-", "-TO" or "DAY" (that day alone), each YYYY-MM-DD
// from 1980-01-01 to 2107-12-31, as packed DOS dates (an open end: 0 or
// 0xFFFF).
bool parse_date_range(const std::string& text, uint16_t* from, uint16_t* to, std::string* error);

}  // namespace krvfind
