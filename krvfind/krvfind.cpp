// krvfind's run: the command line, the configuration, each catalog loaded
// and searched, and the output (krvfind.h).
#include "krvfind.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/startup.h"
#include "find_options.h"
#include "find_output.h"
#include "find_search.h"
#include "platform/files.h"

namespace krvfind {

namespace {

// The exit statuses, also used inside the run: from write_out() and read_configuration(), FOUND
// means no more than that the run may go on.
enum : int { FOUND = 0, NOT_FOUND = 1, TROUBLE = 2 };

// Printed whole by --help; a usage error prints just a pointer to it. It must be kept in step with
// what parse_options() accepts.
const char* const kUsage =
    "Usage: krvfind [OPTION]... [PATTERN]...\n"
    "Find the files of disk catalogs: which volume holds them, and where.\n"
    "A PATTERN is a file specification as LISTMAKR's selection takes it (*.BAS,\n"
    "T???1.*, README); a file matching any PATTERN is found. Upper and lower\n"
    "case are the same everywhere.\n"
    "\n"
    "  -c, --catalog=FILE    search FILE (repeat for several catalogs); default:\n"
    "                        $KRVIDIR, else KORVINAL.DIR in the working directory\n"
    "      --config=FILE     configuration file (default: $KRVICNF, else\n"
    "                        KORVINAL.CNF in the working directory)\n"
    "      --volume=LABEL    volumes whose label matches (A: only A, A*: A...)\n"
    "      --subdir=PATH     subdirectories that match (\\DOS, \\DOS*)\n"
    "      --comment=TEXT    comments that match (*TEXT: containing TEXT;\n"
    "                        an empty TEXT: files without a comment)\n"
    "      --category=TEXT   categories that match, as --comment\n"
    "      --text=TEXT       name, extension, comment or category containing TEXT\n"
    "                        (repeat: any of them)\n"
    "      --size=MIN-MAX    sizes in bytes; K, M, G are multiples of 1024;\n"
    "                        either side may be empty\n"
    "      --date=FROM-TO    dates as YYYY-MM-DD; either side may be empty\n"
    "      --archives        only archive files and their members\n"
    "      --no-members      leave out the members of archive files\n"
    "      --exceptions      leave out the configured exceptions\n"
    "      --sort=KEYS       sort by LISTMAKR's sort keys, e.g. 3,5,1 (a minus\n"
    "                        sign for decreasing order): 1 name, 2 extension,\n"
    "                        3 disk name, 4 disk name as number, 5 subdirectory,\n"
    "                        6 size, 7 date and time, 8 category, 9 comment,\n"
    "                        10 archive file name, 11 archive file extension\n"
    "      --csv             CSV (RFC 4180) with a header row\n"
    "      --json            one JSON object per line\n"
    "      --count           only the number of matches\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when something matched, 1 when nothing did, 2 on an error.\n";

// The attribute lets the compiler check arguments against the format. Texts from outside go
// through "%s", since a percent sign in a file name would otherwise be read as a conversion. The
// line end is added here.
[[gnu::format(printf, 1, 2)]] void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("krvfind: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// Returns TROUBLE so that run() can report and leave in one statement.
int usage_error(const std::string& what) {
    say("%s", what.c_str());
    std::fputs("Try 'krvfind --help' for more information.\n", stderr);
    return TROUBLE;
}

// Output is buffered, so a full disk may show only at the flush; without that check the run could
// end with status 0 and its output lost.
int write_out(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        say("error writing standard output");
        return TROUBLE;
    }
    return FOUND;
}

// The configuration, read as the other programs read it at start-up but
// without a screen: its exceptions and archive extensions are the
// selection's. Returns TROUBLE when the run must stop.
int read_configuration(const Options& o) {
    // The defaults come first, so a missing or partly read file still leaves usable values. The
    // start-up names follow, and --config then replaces the configuration name among them.
    krv::reset_config_defaults();
    if (!plat::current_directory().empty()) krv::set_startup_names();
    if (o.config && krv::set_file_name(&krv::cfg_name, o.config->c_str())) {
        say("out of memory");
        return TROUBLE;
    }
    if (!krv::cfg_name) return FOUND;
    // True when the user chose the file, by option or environment variable. A missing file stops
    // the run if it came from --config, gives a warning and the defaults if it came from KRVICNF,
    // and is passed over silently if it is just the default name.
    const bool named = o.config || std::getenv("KRVICNF") != nullptr;
    const plat::FileKind kind = plat::file_kind(krv::cfg_name);
    if (kind != plat::FileKind::regular) {
        const char* what = kind == plat::FileKind::missing ? "not found" : "not a regular file";
        if (o.config) {
            say("configuration file %s %s", krv::cfg_name, what);
            return TROUBLE;
        }
        if (named) say("configuration file %s %s; using the defaults", krv::cfg_name, what);
        return FOUND;
    }
    // A file that cannot be opened stops the run only when --config named it. Any other failure
    // gives the message below, and the run goes on with what was read.
    const int r = krv::read_config_quietly(krv::cfg_name);
    if (r == 1 && o.config) {
        say("configuration file %s cannot be opened", krv::cfg_name);
        return TROUBLE;
    }
    if (r != 0) say("error reading configuration file %s; using what could be read", krv::cfg_name);
    return FOUND;
}

// Loads catalog name into the tables; false after the loader's message.
bool load(const std::string& name) {
    // A missing file, a directory and a file that cannot be opened all end with a null fp and the
    // same message.
    const plat::FileKind kind = plat::file_kind(name.c_str());
    FILE* fp = kind == plat::FileKind::regular ? plat::file_open(name.c_str(), "rb") : nullptr;
    if (!fp) {
        say("File %s not found", name.c_str());
        return false;
    }
    krv::LoadMessages messages;
    // Stays -1 unless the loader finds inconsistent subdirectories. That gives a warning naming
    // the disk, and the catalog is still searched.
    int32_t bad_disk = -1;
    const int r = krv::load_catalog_file(fp, name.c_str(), &messages, &bad_disk);
    plat::file_close(fp);
    // The messages name entries of the catalog (code page 437) and the file
    // (as given): shown as the catalog's own name is.
    for (int i = 0; i < messages.count; ++i)
        say("%s", printable(plat::name_text(messages.text[i])).c_str());
    // Tested only after the messages are printed, so the reason for a failed load is shown as well
    // as the warnings of a good one.
    if (r != 0) return false;
    if (bad_disk >= 0) {
        char label[krv::DB_LABEL_FIELD];
        krv::label_padded(krv::disk_table[bad_disk], label);
        say("%s", printable(plat::name_text(name +
                                            ": Inconsistent subdirectory info found "
                                            "starting at disk " +
                                            label))
                      .c_str());
    }
    return true;
}

}  // namespace

// The order matters: the configuration supplies exceptions and archive extensions to the
// selection, and the selection and sort keys must stand before the first search. They are set once
// and serve each catalog in turn.
int run(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse_options(argc, argv, &o, &error)) return usage_error(error);
    // Help and version are answered before the configuration is read, so a bad configuration file
    // cannot block them.
    if (o.help) return write_out(kUsage);
    if (o.version) return write_out(std::string("krvfind ") + krv::version_table[0].version + "\n");

    if (read_configuration(o) == TROUBLE) return TROUBLE;
    if (!set_selection(o, &error)) return usage_error(error);
    if (o.sort && !set_sort_keys(*o.sort, &error)) return usage_error("--sort: " + error);
    // The start-up name is used only when no -c was given; it is null when none could be set.
    if (o.catalogs.empty()) {
        if (!krv::db_name) return usage_error("no catalog: give one with -c");
        o.catalogs.push_back(krv::db_name);
    }

    // Tables for the largest catalog there is: a search is not held to the
    // configured limits.
    krv::cfg_max_files = krv::cfg_max_subdirs = krv::cfg_max_disks = 65535;
    // Comes after the limits are raised and before the first load; the same tables then take one
    // catalog after another.
    if (krv::size_catalog_tables() != 0) {
        say("out of memory");
        return TROUBLE;
    }
    const bool several = o.catalogs.size() > 1;
    std::vector<Match> matches;
    std::string counts;
    // Wider than the count of one catalog, because the sum can pass 65535: two catalogs with 40000
    // matches each give 80000, which 16 bits would turn into 14464.
    uint32_t total = 0;
    for (const std::string& name : o.catalogs) {
        if (!load(name)) return TROUBLE;
        const uint16_t n = find_matches();
        total += n;
        if (o.format == Format::count) {
            counts += several ? printable(plat::name_text(name)) + ":" + std::to_string(n) + "\n"
                              : std::to_string(n) + "\n";
            continue;
        }
        // The matches are copied out now, because the next load replaces the tables that sel_index
        // refers to.
        for (uint16_t i = 0; i < n; ++i)
            matches.push_back(match_of(krv::sel_index[i], plat::name_text(name)));
    }
    clear_selection();

    std::string out;
    // With no matches, CSV still has its header row and count its zeros, while text and JSON are
    // empty.
    switch (o.format) {
        case Format::count: out = counts; break;
        case Format::text: out = text_lines(matches, several); break;
        case Format::csv:
            out = csv_header(several);
            for (const Match& m : matches) out += csv_line(m, several);
            break;
        case Format::json:
            for (const Match& m : matches) out += json_line(m, several);
            break;
    }
    // A failed write outranks the result of the search: the status is 2 even when files matched.
    if (write_out(out) == TROUBLE) return TROUBLE;
    return total > 0 ? FOUND : NOT_FOUND;
}

}  // namespace krvfind
