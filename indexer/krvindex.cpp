// krvindex's run: the command line, the configuration, the volume labels,
// the walks, the merge into the catalog and the safe write (krvindex.h).
//
// Nothing is written until every volume has been walked and the result is
// known to fit a catalog, so a run that fails leaves the catalog as it was.
#include "krvindex.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog_image.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/startup.h"
#include "messages.h"
#include "platform/clock.h"
#include "platform/dirwalk.h"
#include "platform/files.h"
#include "platform/safe_write.h"
#include "platform/terminal.h"
#include "platform/text_files.h"
#include "short_names.h"
#include "volume_walk.h"

namespace krvindex {

namespace {

// path with the extension of its last part (the text from its last dot,
// unless that dot begins the name) replaced by ext (".BAK").
std::string with_extension(const std::string& path, const std::string& ext) {
    // The slash is found first because only a dot after it belongs to the name. "a.b/CAT" has its
    // last dot at 1 and its name starting at 4, so it becomes "a.b/CAT.BAK", while "a.b/CAT.DIR"
    // becomes "a.b/CAT.BAK" by replacement. A path that already ends in ext comes back unchanged,
    // which save_failure reports as backup_is_target.
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= start) return path + ext;
    return path.substr(0, dot) + ext;
}

// Compared with the number of disks, so the highest index in a catalog that run writes is 0x7FFE.
constexpr size_t kMaxDisks = 0x7FFF;  // disk indexes have 15 bits

// Printed with fputs, not as a format, so a percent sign here needs no doubling. The options named
// must be kept in step with parse_options.
const char* const kUsage =
    "Usage: krvindex [OPTION]... CATALOG.DIR DIRECTORY...\n"
    "Catalog each DIRECTORY as one volume into the catalog database CATALOG.DIR,\n"
    "which is made when it does not exist and otherwise gets the volumes added.\n"
    "\n"
    "  -l, --label=LABEL     the volume's label (with one DIRECTORY only); without\n"
    "                        it the file system's label when DIRECTORY is the top\n"
    "                        of a labelled file system, else DIRECTORY's name\n"
    "  -r, --replace         index again a volume whose label is in the catalog,\n"
    "                        keeping the comments and categories of what is still\n"
    "                        there\n"
    "  -L, --long-names-as-comments\n"
    "                        put a file's long name into its comment when the\n"
    "                        file had to get a made 8.3 name\n"
    "  -c, --config=FILE     configuration file (default: $KRVICNF, else\n"
    "                        KORVINAL.CNF in the working directory)\n"
    "  -q, --quiet           no progress line and no summary\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "The configuration decides the .ID entries (\"Make .ID entries\"), ZIP members\n"
    "and comments (the ZIP archive setting, \"Extract comments from archive\n"
    "files\"), the automatic category and the .BAK copy of the old catalog.\n"
    "Exit status: 0 when the catalog was written, 1 when it was not.\n";

// The have_ flags tell an option given with an empty value from one not given. With --label= the
// empty label reaches plan, which refuses it instead of falling back on the directory's name.
struct Options {
    std::string catalog;
    std::vector<std::string> dirs;
    std::string label;
    bool have_label = false;
    bool replace = false;
    bool long_names = false;
    bool quiet = false;
    std::string config;
    bool have_config = false;
};

// Does not return, which lets parse_options go on after a call without a result for the bad case.
// The text goes through "%s" because it may quote what the user typed, percent signs included.
[[noreturn]] void usage_error(const std::string& text) {
    say("%s", text.c_str());
    std::fputs("Try 'krvindex --help' for more information.\n", stderr);
    std::exit(1);
}

// The flush is checked so that output lost to a full disk or a closed pipe gives status 1. It has
// to run before read_configuration, which points standard output at /dev/null.
void show_and_exit(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

// GNU-style options: long ones with "=VALUE" or the next word, short ones
// bundled ("-rq") or with the value joined ("-lDISK") or next; "--" ends
// them, and they may stand anywhere among the operands.
Options parse_options(int argc, char** argv) {
    Options o;
    std::vector<std::string> operands;
    bool options_done = false;
    // Takes the joined text if there is any, else the next word, and moves the caller's index on
    // so that the loop does not parse that word again. The next word is taken whatever it looks
    // like: "-l -r" makes the label "-r".
    auto value = [&](int* i, const std::string& opt, const char* joined) -> std::string {
        if (joined) return joined;
        if (*i + 1 >= argc) usage_error("option '" + opt + "' needs a value");
        return argv[++*i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A lone "-" and an empty word are shorter than two characters and so count as operands.
        if (options_done || a.size() < 2 || a[0] != '-') {
            operands.push_back(a);
            continue;
        }
        if (a == "--") {
            options_done = true;
            continue;
        }
        if (a[1] == '-') {
            // Only the first "=" splits the word, so "--label=A=B" gives the value "A=B". With
            // "--label=" joined points to an empty string rather than being null, and the next
            // word is left alone.
            size_t eq = a.find('=');
            std::string name = a.substr(0, eq);
            const char* joined = eq == std::string::npos ? nullptr : argv[i] + eq + 1;
            bool takes_value = name == "--label" || name == "--config";
            if (joined && !takes_value) usage_error("option '" + name + "' takes no value");
            if (name == "--label") {
                o.label = value(&i, name, joined);
                o.have_label = true;
            } else if (name == "--config") {
                o.config = value(&i, name, joined);
                o.have_config = true;
            } else if (name == "--replace") {
                o.replace = true;
            } else if (name == "--long-names-as-comments") {
                o.long_names = true;
            } else if (name == "--quiet") {
                o.quiet = true;
            } else if (name == "--help") {
                show_and_exit(kUsage);
            } else if (name == "--version") {
                show_and_exit(std::string("krvindex ") + krv::version_table[0].version + "\n");
            } else {
                usage_error("unknown option '" + name + "'");
            }
            continue;
        }
        // Walks the bundled letters: "-rlDISK" sets replace at k = 1, then at k = 2 finds "l" with
        // "DISK" as the rest and takes that as the label.
        for (size_t k = 1; k < a.size(); ++k) {
            char c = a[k];
            // Null when the letter is the last of its word, which makes value() use the next word.
            const char* rest = k + 1 < a.size() ? argv[i] + k + 1 : nullptr;
            if (c == 'l' || c == 'c') {
                std::string v = value(&i, std::string("-") + c, rest);
                if (c == 'l') {
                    o.label = v;
                    o.have_label = true;
                } else {
                    o.config = v;
                    o.have_config = true;
                }
                // The rest of the word was the value, so none of its letters may be read as
                // options.
                break;
            }
            switch (c) {
                case 'r': o.replace = true; break;
                case 'L': o.long_names = true; break;
                case 'q': o.quiet = true; break;
                case 'h': show_and_exit(kUsage); break;
                case 'V':
                    show_and_exit(std::string("krvindex ") + krv::version_table[0].version + "\n");
                    break;
                default: usage_error(std::string("unknown option '-") + c + "'");
            }
        }
    }
    if (operands.empty()) usage_error("missing CATALOG.DIR and DIRECTORY");
    if (operands.size() < 2) usage_error("missing DIRECTORY after " + operands[0]);
    // Options are already filtered out, so the first operand is the catalog wherever the options
    // stood.
    o.catalog = operands[0];
    o.dirs.assign(operands.begin() + 1, operands.end());
    if (o.have_label && o.dirs.size() != 1)
        usage_error("--label names the volume of a single DIRECTORY");
    return o;
}

// Reads the configuration file as the other programs do at start-up, with
// the console layer's output sent nowhere: krvindex draws no screen, and
// its own messages go to standard error. Returns 1 when the run must stop.
int read_configuration(const Options& o) {
    // The order matters: --config is applied after the start-up names, so its name is the one left
    // in cfg_name.
    if (!plat::current_directory().empty()) krv::set_startup_names();
    if (o.have_config && krv::set_file_name(&krv::cfg_name, o.config.c_str())) {
        say("out of memory");
        return 1;
    }
    // Decides how a file that cannot be used is treated. One named by --config stops the run, one
    // named by KRVICNF gets a message and the defaults, and the default name is passed over
    // silently.
    const bool named = o.have_config || std::getenv("KRVICNF") != nullptr;
    if (!krv::cfg_name) return 0;
    plat::FileKind kind = plat::file_kind(krv::cfg_name);
    if (kind != plat::FileKind::regular) {
        const char* what = kind == plat::FileKind::missing ? "not found" : "not a regular file";
        if (o.have_config) {
            say("configuration file %s %s", krv::cfg_name, what);
            return 1;
        }
        if (named) say("configuration file %s %s; using the defaults", krv::cfg_name, what);
        return 0;
    }
    // Standard output stays silenced for the rest of the process. Whatever is to be seen after
    // this point has to go through say, which uses standard error.
    if (!std::freopen("/dev/null", "w", stdout)) {
        say("cannot silence standard output: %s", std::strerror(errno));
        return 1;
    }
    uint16_t not_set = krv::METHOD_NOT_SET;
    krv::display_setup(&not_set);
    // A damaged file makes the reader wait for a key after its message:
    // this one answers it.
    krv::push_key(' ');
    const uint16_t no_prompt = 1;
    int r = krv::getconf(&no_prompt);
    // Discards the blank pushed above in case the reader had no message to wait on and left it
    // unused.
    krv::pending_count = 0;
    plat::terminal_restore();
    // A read error does not stop the run: the values read so far stay in force, and 0 is returned.
    if (r != 0) say("error reading configuration file %s; using what could be read", krv::cfg_name);
    return 0;
}

// Limits a size to what a 32-bit field holds instead of letting it wrap: 8 GiB would otherwise be
// stored as 0, and is stored as 4294967295.
uint32_t capped(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

// A label as the other programs hold a typed disk name: code page 437,
// upper-cased, cut to 11 characters and padded with blanks. A label that
// is cut or loses characters on its way to code page 437 is reported.
std::string padded_label(const std::string& utf8) {
    // Code page 437 has one byte per character, so counting bytes counts characters. "photos"
    // becomes "PHOTOS" and five blanks; "holiday-2023" has 12 characters and becomes
    // "HOLIDAY-202", with a message. The result has exactly DB_LABEL_MAX bytes, which run relies
    // on when it copies it.
    bool lost = false;
    std::string t = plat::utf8_to_cp437(utf8, &lost);
    std::string out;
    for (char c : t) {
        if (out.size() == static_cast<size_t>(krv::DB_LABEL_MAX)) break;
        // Unsigned, because bytes from 0x80 up would be negative in a signed char and be taken for
        // control characters in the next line.
        unsigned char b = static_cast<unsigned char>(c);
        // Control characters become "?". That includes the line feed, at which the matching of
        // labels in the catalog stops.
        out += b < 0x20 || b == 0x7F ? '?' : static_cast<char>(dos_upper(b));
    }
    const bool cut = t.size() > out.size();
    out.resize(krv::DB_LABEL_MAX, ' ');
    if (cut || lost) {
        std::string kept = out;
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        say("the label \"%s\" %s: %s", utf8.c_str(),
            cut && lost ? "is cut to 11 characters and has characters code page 437 lacks"
            : cut       ? "is cut to 11 characters"
                        : "has characters code page 437 lacks",
            plat::utf8_text(kept).c_str());
    }
    return out;
}

// What plan decides for one DIRECTORY and run carries out. The index in replaces stays valid while
// earlier jobs are merged, since a replaced volume keeps its disk's place and new ones go to the
// end.
struct Job {
    std::string given;  // DIRECTORY as typed
    std::string root;   // its absolute path
    std::string label;  // 11 characters
    int replaces = -1;  // disk index it replaces, or -1: appended
};

// A label for a message: without its padding, in UTF-8.
std::string shown_label(const std::string& padded) {
    // A label of blanks alone comes back empty, which is how plan recognizes a label with nothing
    // in it.
    std::string s = padded;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return plat::utf8_text(s);
}

// Works out each volume's directory and label and what it does to the
// catalog. Returns 1 (after saying why) when the run cannot go on.
int plan(const Options& o, const CatalogImage& cat, std::vector<Job>* jobs) {
    // Only reads the catalog and fills jobs, so each directory and label has been checked before
    // the first walk starts.
    for (const std::string& d : o.dirs) {
        Job j;
        j.given = d;
        std::string why;
        j.root = plat::resolve_path(d, &why);
        plat::DirItem item;
        // An empty root means that resolve_path failed; path_item is then not called, and why
        // still holds the first reason.
        if (j.root.empty() || plat::path_item(j.root, &item, &why)) {
            say("%s: %s", d.c_str(), why.c_str());
            return 1;
        }
        if (item.type != plat::EntryType::directory) {
            say("%s is not a directory", d.c_str());
            return 1;
        }
        std::string name;
        if (o.have_label) {
            name = o.label;
        } else {
            // A file system without a label leaves name empty, and the directory's name is used
            // below.
            if (plat::is_filesystem_root(j.root)) name = plat::volume_label(j.root);
            if (name.empty()) {
                size_t slash = j.root.rfind('/');
                // "/srv/photos" gives "photos". For "/" nothing follows the slash, hence the fixed
                // name ROOT.
                name = j.root.substr(slash + 1);
                if (name.empty()) name = "ROOT";
            }
        }
        j.label = padded_label(name);
        if (shown_label(j.label).empty()) {
            say("the volume label for %s is empty", d.c_str());
            return 1;
        }
        // Labels are compared in their final form, so "/a/docs" and "/b/DOCS" clash. The search of
        // the catalog below cannot find this, because volumes of this run are not in it yet.
        for (const Job& other : *jobs) {
            if (other.label == j.label) {
                say("%s and %s would both be volume %s", other.given.c_str(), d.c_str(),
                    shown_label(j.label).c_str());
                return 1;
            }
        }
        std::vector<uint16_t> found = disks_labelled(cat, j.label.c_str());
        if (!found.empty() && !o.replace) {
            say("volume %s is already in %s (--replace indexes it again)",
                shown_label(j.label).c_str(), o.catalog.c_str());
            return 1;
        }
        // Reached with more than one match only under --replace, as the test above has already
        // ended the run otherwise.
        if (found.size() > 1) {
            say("volume %s is in %s %zu times; --replace cannot tell which to replace",
                shown_label(j.label).c_str(), o.catalog.c_str(), found.size());
            return 1;
        }
        // With --replace but no match, replaces stays -1 and the volume is simply added.
        if (!found.empty()) j.replaces = found[0];
        jobs->push_back(std::move(j));
    }
    return 0;
}

// The existing catalog, if there is one. Returns 1 (after saying why)
// when it cannot be added to.
int load_catalog(const std::string& path, const std::string& given, CatalogImage* cat,
                 plat::FileStamp* stamp) {
    plat::DirItem item;
    std::string why;
    if (plat::path_item(path, &item, &why)) {
        // No file yet is not an error: cat stays empty and the stamp keeps its initial value.
        // errno has to be tested before another call can change it.
        if (errno == ENOENT) return 0;
        say("%s: %s", given.c_str(), why.c_str());
        return 1;
    }
    if (item.type != plat::EntryType::file) {
        say("%s is not a regular file", given.c_str());
        return 1;
    }
    FILE* fp = plat::host_file_open(path, "rb");
    if (!fp) {
        say("cannot open %s: %s", given.c_str(), std::strerror(errno));
        return 1;
    }
    *stamp = plat::stamp_of(fp, path);
    // The stamp is taken before the reading starts, so it describes the file as it was then; run
    // hands it to SafeWrite as the state to expect.
    ReadResult r = read_catalog_image(fp, cat, &why);
    std::fclose(fp);
    if (r == ReadResult::not_catalog) {
        say("%s is not a catalog database (nothing changed)", given.c_str());
        return 1;
    }
    if (r == ReadResult::damaged) {
        say("%s is damaged: %s (nothing changed)", given.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

// Why the catalog was not written, and that it is as it was.
std::string save_failure(const plat::SafeWrite& out, const std::string& given) {
    using Failure = plat::SafeWrite::Failure;
    // Serves both the early check in run and a failed open or commit. The messages use the name as
    // typed, not the resolved target.
    switch (out.failure()) {
        case Failure::not_regular: return given + " is not a regular file";
        case Failure::write_protected: return given + " is write-protected (nothing changed)";
        case Failure::foreign_link:
            return given +
                   " is a link that another user made in a shared directory (nothing changed)";
        case Failure::backup_not_regular:
            return with_extension(given, ".BAK") +
                   " is not a regular file; the old catalog cannot be kept as its backup";
        case Failure::backup_is_target:
            return "the backup of " + given + " would be the file itself; give the catalog " +
                   "another extension than .BAK, or switch off \"Create .BAK files\"";
        // Here the new catalog was written after all, under the name kept_as gives, so the message
        // must not say that nothing changed.
        case Failure::changed:
            return given + " was changed by another program while the volumes were read; " +
                   "the new catalog is " + out.kept_as();
        case Failure::create:
            return "cannot create a new file beside " + given + ": " + out.reason() +
                   " (nothing changed)";
        case Failure::backup:
            return "cannot keep the old catalog as its backup: " + out.reason() +
                   " (nothing changed)";
        case Failure::replace:
            return "cannot put the new catalog in place of " + given + ": " + out.reason() +
                   " (nothing changed)";
        default: return "error writing " + given + ": " + out.reason() + " (nothing changed)";
    }
}

// Copies the configuration values, so read_configuration must have run before. The kept texts are
// not set here; run points to them anew for each volume.
WalkSettings settings_from_configuration(const Options& o) {
    WalkSettings s;
    s.make_id_entries = krv::cfg_make_id_entries != 0;
    // If no entry of the table is "ZIP", zip_mode keeps the default of WalkSettings.
    for (const krv::ArchiveExt& a : krv::cfg_archive_exts)
        if (std::strcmp(a.ext, "ZIP") == 0) s.zip_mode = a.flag;
    s.extract_comments = krv::cfg_extract_comments != 0;
    if (krv::cfg_auto_category) s.auto_category = krv::cfg_auto_category_string;
    s.long_names_as_comments = o.long_names;
    return s;
}

// Packs the date as DOS does: years since 1980 from bit 9, the month from bit 5, the day in the
// low five bits. Year 2000, month 3, day 15 gives 20 * 512 + 3 * 32 + 15 = 10351. The year is held
// to 0..127 because seven bits are left for it.
uint16_t today() {
    plat::DosDate d = plat::dos_get_date();
    int year = d.year < 1980 ? 0 : d.year > 2107 ? 127 : d.year - 1980;
    return static_cast<uint16_t>((year << 9) | (d.month << 5) | d.day);
}

// Takes the counts of this volume alone, which run gets from difference, not the running total.
void summary(const Job& j, const WalkCounts& c) {
    std::string line = shown_label(j.label) + ": " + std::to_string(c.files) + " files, " +
                       std::to_string(c.dirs) + " subdirectories";
    if (c.members) line += ", " + std::to_string(c.members) + " archive members";
    line += j.replaces >= 0 ? " (indexed again)" : " (added)";
    std::string left;
    // Adds a count to the list only if it is not zero, with a comma from the second one on: 2
    // links and 3 special files give "2 symbolic links, 3 special files".
    auto note = [&](uint32_t n, const char* what) {
        if (!n) return;
        left += (left.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    note(c.links, "symbolic links");
    note(c.others, "special files");
    note(c.mounts, "other file systems");
    note(c.unreadable, "unreadable directories");
    if (!left.empty()) line += "; left out: " + left;
    if (c.lossy)
        line += "; " + std::to_string(c.lossy) + (c.lossy == 1 ? " name has" : " names have") +
                " characters code page 437 lacks (dropped from 8.3 names, \"?\" in paths)";
    say("%s", line.c_str());
}

// Gives one volume's share of the running total: a is the total after its walk, b the copy taken
// before. The values are placed by position, so their order must follow the members of WalkCounts.
WalkCounts difference(const WalkCounts& a, const WalkCounts& b) {
    return WalkCounts{a.files - b.files,           a.dirs - b.dirs,     a.members - b.members,
                      a.links - b.links,           a.others - b.others, a.mounts - b.mounts,
                      a.unreadable - b.unreadable, a.lossy - b.lossy};
}

}  // namespace

int run(int argc, char** argv) {
    Options o = parse_options(argc, argv);
    // Has to come before the SafeWrite and the walks, since the configuration decides on the
    // backup and on what is indexed.
    if (read_configuration(o)) return 1;

    std::string target = plat::host_path(o.catalog.c_str());
    if (target.empty()) {
        say("%s: no such drive", o.catalog.c_str());
        return 1;
    }
    CatalogImage cat;
    plat::FileStamp loaded;
    if (load_catalog(target, o.catalog, &cat, &loaded)) return 1;
    // The backup beside the name given; a catalog that another program
    // changes while the volumes are walked is not overwritten.
    plat::SafeWrite out(target, krv::cfg_create_bak ? with_extension(target, ".BAK") : "");
    // For a catalog that did not exist, loaded is still the default stamp.
    out.expect(loaded);
    std::string error;
    // Checked before the walks, so that a target that cannot be written is refused before time is
    // spent on reading directories.
    if (out.check() != plat::SafeWrite::Failure::none) {
        say("%s", save_failure(out, o.catalog).c_str());
        return 1;
    }
    std::vector<Job> jobs;
    if (plan(o, cat, &jobs)) return 1;

    WalkSettings settings = settings_from_configuration(o);
    progress_enable(!o.quiet && plat::stderr_is_terminal());
    // Runs on over all volumes; the copy in before lets each summary show its own part.
    WalkCounts total;
    // Read once, so that all volumes of a run get the same date even if it passes midnight.
    const uint16_t date = today();
    for (const Job& j : jobs) {
        KeptTexts kept;
        // Must be taken before replace_volume, which puts the new entries in the place of those
        // that carry these texts.
        if (j.replaces >= 0) kept = texts_of_disk(cat, static_cast<uint16_t>(j.replaces));
        // Points to a local of this pass of the loop, so it is good only until the pass ends and
        // is set again in the next one.
        settings.kept = &kept;
        Volume v;
        WalkCounts before = total;
        // A failure here ends the whole run. Volumes merged earlier exist only in cat, in memory,
        // and are dropped with it.
        if (walk_volume(j.root, settings, &v, &total, &error)) {
            say("%s (nothing written)", error.c_str());
            return 1;
        }
        // Copies 11 bytes without a terminator, so the label field must have room for one more,
        // the zero set in the next line.
        std::memcpy(v.disk.label, j.label.data(), krv::DB_LABEL_MAX);
        v.disk.label[krv::DB_LABEL_MAX] = 0;
        uint64_t size = 0, avail = 0;
        // A failure is not reported: the size fields are just left as they are, and the volume is
        // still cataloged.
        if (plat::volume_space(j.root, &size, &avail) == 0) {
            v.disk.total_bytes = capped(size);
            v.disk.free_bytes = capped(avail);
        }
        v.disk.date_indexed = date;
        v.disk.bootable = 'N';
        if (j.replaces >= 0) {
            if (replace_volume(&cat, static_cast<uint16_t>(j.replaces), std::move(v), &error)) {
                say("%s: %s (nothing written)", o.catalog.c_str(), error.c_str());
                return 1;
            }
        } else {
            append_volume(&cat, std::move(v));
        }
        // Shown as each volume is merged, before the catalog is written, so it does not yet mean
        // that the volume was saved.
        if (!o.quiet) summary(j, difference(total, before));
    }
    progress_clear();

    // Tested on the merged result, because replacing a volume can lower the counts as well as
    // raise them.
    if (cat.files.size() > MAX_ENTRIES || cat.subdirs.size() > MAX_ENTRIES ||
        cat.disks.size() > kMaxDisks) {
        say("the catalog would hold %zu disks, %zu subdirectories and %zu file entries; "
            "a catalog holds at most %zu, %zu and %zu (nothing written)",
            cat.disks.size(), cat.subdirs.size(), cat.files.size(), kMaxDisks, MAX_ENTRIES,
            MAX_ENTRIES);
        return 1;
    }
    FILE* fp = out.open();
    // When a write fails, commit is still called after abandon, and its result decides the message
    // and the exit status.
    if (fp && write_catalog_image(fp, cat) != 0) out.abandon();
    // With no file open the test stops at !fp and commit is not called.
    if (!fp || out.commit() != plat::SafeWrite::Failure::none) {
        say("%s", save_failure(out, o.catalog).c_str());
        return 1;
    }
    if (!o.quiet) {
        std::string line = "wrote " + o.catalog + ": " + std::to_string(cat.disks.size()) +
                           " volumes, " + std::to_string(cat.subdirs.size()) + " subdirectories, " +
                           std::to_string(cat.files.size()) + " file entries";
        if (out.backup_made()) line += "; the old catalog is " + with_extension(target, ".BAK");
        say("%s", line.c_str());
    }
    return 0;
}

}  // namespace krvindex
