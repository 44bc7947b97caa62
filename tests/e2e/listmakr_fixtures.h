// Fixtures of the LISTMAKR report tests: a directory per test with a
// catalog written from a description by the catalog tool's own code, a
// configuration file with the settings a test wants, a printer definition,
// and LISTMAKR started on them in the pty harness up to its main menu. The
// helpers type the dialogue of a report the way a user does.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "console/screen.h"
#include "pty.h"
#include "stream_fixtures.h"

namespace reports_test {

using stream_test::read_file;
using stream_test::TempDir;
using stream_test::write_file;

// A printer definition that works: list init ESC "@", deinit a form
// feed, labels of 3 x 30, covers of 60 x 40.
inline const char* const kPrinterDef =
    "Printer definition used by the report tests\n"
    "----\n"
    "printer name\n"
    "Plain text printer\n"
    "label id\n"
    "\n"
    "printer 1,2,... init\n"
    "\\E @\n"
    "printer label init\n"
    "\n"
    "printer cover init\n"
    "\n"
    "printer deinit\n"
    "\\F\n"
    "label margin\n0\n"
    "label columns\n3\n"
    "label width\n30\n"
    "label separation\n2\n"
    "label length\n9\n"
    "label printable length\n8\n"
    "cover margin\n2\n"
    "cover width\n60\n"
    "cover length\n40\n"
    "cover page advance\n\\F\n"
    "box side\n|\n"
    "box top\n-\n"
    "box upper left\n+\n"
    "box upper right\n+\n"
    "box lower left\n+\n"
    "box lower right\n+\n";

// Every configuration value back to its default in this process, so a
// test's settings start from the same record the program starts from.
inline void default_settings() {
    krv::reset_config_defaults();
    krv::cfg_use_formfeeds = 1;
    krv::cfg_top_margin = 3;
    krv::cfg_bottom_margin = 8;
    krv::cfg_blank_between_headers = 0;
    krv::cfg_blank_after_headers = 0;
    krv::cfg_width_comment = 0;
    krv::cfg_category_delim = 0;
    krv::cfg_comments_before_categories = 0;
    krv::cfg_filename_style = 0;
    krv::cfg_default_selection_list[0] = 0;
    krv::cfg_default_sort_keys[0] = 0;
    krv::cur_method = 0;
    krv::screen_rows = 25;
    krv::screen_cols = 80;
    krv::screen_height = 25;
    krv::screen_width = 80;
    krv::cfg_max_files = 3000;
    krv::cfg_max_subdirs = 600;
    krv::cfg_max_disks = 300;
}

class Session {
public:
    // Writes CAT.DIR from desc, TEST.CNF from the defaults changed by
    // settings, KRVPRINT.DEF, and starts LISTMAKR on them.
    bool start(const std::string& desc, const std::function<void()>& settings = {},
               const std::vector<std::string>& extra_env = {}, int rows = 25, int cols = 80) {
        stream_test::make_catalog(dir / "CAT.DIR", desc);
        default_settings();
        if (settings) settings();
        EXPECT_EQ(krv::write_config_file((dir / "TEST.CNF").c_str()), 0);
        default_settings();
        if (!stream_test::exists(dir / "KRVPRINT.DEF"))
            write_file(dir / "KRVPRINT.DEF", kPrinterDef);
        std::vector<std::string> env = {"KRVICNF=" + (dir / "TEST.CNF"), "KRVIDIR",
                                        "KRVPRINT=" + (dir / "KRVPRINT.DEF")};
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        if (!t.start({std::string(KRV_BIN_DIR) + "/listmakr", "*", "CAT.DIR"}, env, dir.path(),
                     rows, cols))
            return false;
        return t.wait_for("Listmakr Main Menu");
    }

    // Chooses a menu item by its hot key and, the first time, accepts the
    // printer definition the prompt offers.
    bool report(const std::string& hot_key, const std::string& kind_name) {
        t.type(hot_key);
        if (!def_read) {
            if (!t.wait_for("Enter/edit printer configuration file name:")) return false;
            t.type(e2e::key::Enter);
            def_read = true;
        }
        if (!t.wait_for("How many columns for " + kind_name + ":")) return false;
        return true;
    }

    // The column count, then the disk file destination (headers as asked;
    // margin answers the left-margin question when the configuration has a
    // margin).
    bool to_disk(int columns, const std::string& file, bool headers = true,
                 const char* margin = nullptr) {
        t.type(std::to_string(columns) + e2e::key::Enter);
        if (!t.wait_for("Output to Printer, Screen or Disk (P/S/D)? ")) return false;
        t.type("d");
        if (!t.wait_for("Enter disk file name:")) return false;
        t.type(file + e2e::key::Enter);
        if (stream_test::exists(dir / file)) {
            if (!t.wait_for("already exists, OK to overwrite it (Y/N)?")) return false;
            t.type("y");
        }
        if (!t.wait_for("Do you want headers in disk file? (Y/N)")) return false;
        t.type(headers ? "y" : "n");
        if (margin != nullptr) {
            if (!t.wait_for("Do you want left margin allowance in disk file? (Y/N)")) return false;
            t.type(margin);
        }
        return true;
    }

    // The option list; each answer is typed when its prompt is shown.
    bool select(const std::string& options,
                const std::vector<std::pair<std::string, std::string>>& answers = {}) {
        if (!t.wait_for("Enter/edit list of desired options (none for all files) or ESC:"))
            return false;
        t.type(options + e2e::key::Enter);
        for (const auto& [prompt, answer] : answers) {
            if (!t.wait_for(prompt)) return false;
            t.type(answer);
        }
        return true;
    }

    // The sort keys and, when asked, the blank lines between groups.
    bool sort(const std::string& keys, const std::string& blank_lines = "") {
        if (!t.wait_for("Enter/edit options separated by commas (none for unsorted) or ESC:"))
            return false;
        t.type(keys + e2e::key::Enter);
        if (!blank_lines.empty()) {
            if (!t.wait_for("How many blank lines do you want when first sort key changes?"))
                return false;
            t.type(blank_lines + e2e::key::Enter);
        }
        return true;
    }

    // Waits until the report is back at the main menu.
    bool back_at_menu() { return t.wait_for("Listmakr Main Menu"); }

    std::string file(const std::string& name) { return read_file(dir / name); }

    TempDir dir;
    e2e::Pty t;
    bool def_read = false;
};

// n files F01.DAT ... of size 100 + i, on disks D1, D2 ... of per_disk
// files each (all on D1 by default).
inline std::string numbered_catalog(int n, int per_disk = 0) {
    if (per_disk <= 0) per_disk = n > 0 ? n : 1;
    std::string desc;
    for (int i = 1; i <= n; ++i) {
        if ((i - 1) % per_disk == 0)
            desc += "disk D" + std::to_string((i - 1) / per_disk + 1) + "\n";
        char line[80];
        std::snprintf(line, sizeof line, "file F%02d.DAT %d 1990-01-01 10:00:00\n", i, 100 + i);
        desc += line;
    }
    return desc;
}

// Name and size only; pages of 20 lines (top and bottom margin 1), 16 of
// them below the headings.
inline void short_pages() {
    krv::cfg_print_date = 0;
    krv::cfg_print_time = 0;
    krv::cfg_print_subdir = 0;
    krv::cfg_print_volume = 0;
    krv::cfg_paper_length = 20;
    krv::cfg_top_margin = 1;
    krv::cfg_bottom_margin = 1;
}

// Settings that print only the file name and its notes on each line.
inline void names_and_notes() {
    krv::cfg_print_size = 0;
    krv::cfg_print_date = 0;
    krv::cfg_print_time = 0;
    krv::cfg_print_subdir = 0;
    krv::cfg_print_volume = 0;
    krv::cfg_print_archive_name = 0;
}

// Settings that print only the file name on each line.
inline void names_only() {
    names_and_notes();
    krv::cfg_print_comment = 0;
    krv::cfg_print_category = 0;
}

// Today's date as the page headings show it in date style 0 ("%3u/%2u/%2u",
// month, day, year modulo 100).
inline std::string today_heading_date() {
    const std::time_t now = std::time(nullptr);
    const std::tm* tm = std::localtime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%3u/%2u/%2u", static_cast<unsigned>(tm->tm_mon + 1),
                  static_cast<unsigned>(tm->tm_mday), static_cast<unsigned>(tm->tm_year % 100));
    return text;
}

// The title line of a listing page: margin, "CAT.DIR File Listing" and the
// date, then "page" and the number at the end of width columns.
inline std::string title_line(int page, int width, int margin = 0) {
    std::string title = "CAT.DIR File Listing" + today_heading_date();
    char number[16];
    std::snprintf(number, sizeof number, "page%4d", page);
    return std::string(static_cast<size_t>(margin), ' ') + title +
           std::string(static_cast<size_t>(width) - title.size() - 8, ' ') + number;
}

// The lines of a listing file.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The body of a one-page listing without headers: the lines up to the
// first of the blank lines that fill the rest of the page (the top margin
// dropped).
inline std::vector<std::string> body_lines(const std::string& text, size_t top_margin = 3) {
    std::vector<std::string> lines = lines_of(text);
    if (lines.size() >= top_margin) lines.erase(lines.begin(), lines.begin() + top_margin);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (!lines.empty() && lines.back() == "\f") lines.pop_back();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace reports_test
