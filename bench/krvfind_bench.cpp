// krvfind over a catalog of 65,535 files, the whole process (start, the
// configuration look-up, the load, the selection and the output), against
// plocate on the same entries: the volume label and full path of every
// entry, an archive member as its archive's path followed by the member,
// made into a plocate database of its own with plocate-build. Asked the
// same questions (goal: krvfind at most 1.5 times plocate's time):
//
//   krvfind --count '*.TXT'         plocate -c -i -b '*.TXT'
//   krvfind --count --text 7A       plocate -c -i -b 7A
//   krvfind '*.TXT' > file          plocate -i -b '*.TXT' > file
//
// (no comment or category of these entries holds "7A", so the text search
// finds the names plocate finds). Where plocate is not installed, grep
// over the same entries as text (the catalog tool's CSV of the catalog,
// one line per entry) is the baseline, goal at most 3 times its time:
//
//   grep -c ',TXT,'    grep -c -i 7a    grep ',TXT,' > file
//
// Each program is started directly (no shell) and timed by the best of
// several runs, the two in turns, so that a busy spell of the machine
// falls on both alike. The counts of both are checked to agree.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "best_time.h"
#include "catdesc.h"

extern char** environ;

namespace {

constexpr int kFiles = 65535;
constexpr int kDisks = 120;
constexpr int kRuns = 15;

std::string catalog_path() { return scratch_name("find.dir"); }
std::string text_path() { return scratch_name("find.csv"); }
std::string out_path() { return scratch_name("find.out"); }
std::string paths_path() { return scratch_name("find.paths"); }
std::string plocate_db_path() { return scratch_name("find.plocate"); }

// Volumes of subdirectories of files with several extensions, comments on
// every third and categories on every fifth, archives with members.
krvcat::Catalog make_catalog() {
    krvcat::Catalog cat;
    cat.subdirs.push_back({0, "Root"});
    const char* exts[] = {"TXT", "DOC", "EXE", "ZIP", "BAS", "DAT"};
    int file = 0;
    for (int d = 0; d < kDisks; ++d) {
        krvcat::Disk disk;
        char label[16];
        std::snprintf(label, sizeof label, "VOLUME%05d", d);
        disk.label = label;
        cat.disks.push_back(disk);
        const int per_disk = kFiles / kDisks + (d < kFiles % kDisks ? 1 : 0);
        for (int i = 0; i < per_disk; ++i, ++file) {
            if (i % 50 == 0) {
                char path[64];
                std::snprintf(path, sizeof path, "\\PROJECTS\\GROUP%02d\\SUB%05d", d % 37, file);
                cat.subdirs.push_back({static_cast<uint16_t>(d), path});
            }
            krvcat::File f;
            char name[16];
            std::snprintf(name, sizeof name, "F%05X", file);
            f.name = name;
            const bool member = i % 50 > 1 && i % 7 == 0 && cat.files.back().ext == "ZIP";
            f.ext = exts[file % 6];
            f.size = static_cast<uint32_t>(file) * 4099u;
            f.date = static_cast<uint16_t>(0x2000 + file % 4000);
            f.disk = static_cast<uint16_t>(d | (member ? 0x8000 : 0));
            f.dir = member ? static_cast<uint16_t>(cat.files.size() - 1)
                           : static_cast<uint16_t>(cat.subdirs.size() - 1);
            if (file % 3 == 0) f.comment = "A longer description of file " + std::to_string(file);
            if (file % 5 == 0) f.category = file % 2 ? "GAMES" : "WORK";
            cat.files.push_back(f);
        }
    }
    return cat;
}

// The entries as plocate's paths: "/LABEL/DIR/NAME.EXT", a member as
// "/LABEL/DIR/ARCHIVE.EXT/NAME.EXT", one a line.
std::string entry_paths(const krvcat::Catalog& cat) {
    std::string out;
    auto path_of = [&](const krvcat::File& f) {
        std::string p = "/" + cat.disks[f.disk & 0x7FFF].label;
        if (f.dir > 0)
            for (char c : cat.subdirs[f.dir].name) p += c == '\\' ? '/' : c;
        return p + "/" + f.name + (f.ext.empty() ? "" : "." + f.ext);
    };
    for (const krvcat::File& f : cat.files) {
        if (f.disk & 0x8000) {
            const krvcat::File& archive = cat.files[f.dir];
            out += path_of(archive) + "/" + f.name + (f.ext.empty() ? "" : "." + f.ext);
        } else {
            out += path_of(f);
        }
        out += '\n';
    }
    return out;
}

bool write_text(const std::string& path, const std::string& text) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
    return std::fclose(fp) == 0 && written;
}

bool write_fixtures() {
    const krvcat::Catalog cat = make_catalog();
    FILE* fp = std::fopen(catalog_path().c_str(), "wb");
    if (!fp || krvcat::write_catalog(cat, fp) != 0 || std::fclose(fp) != 0) return false;
    return write_text(text_path(), krvcat::catalog_csv(cat)) &&
           write_text(paths_path(), entry_paths(cat));
}

// The program name, found on PATH or in one of the system directories
// that are not on every user's PATH; empty when there is none.
std::string find_program(const std::string& name) {
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    dirs += ":/usr/sbin:/sbin:/usr/local/sbin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string full = dir + "/" + name;
            if (access(full.c_str(), X_OK) == 0) return full;
        }
        start = end + 1;
    }
    return "";
}

// Runs argv with standard output into out_path(); the wall time, or -1.
double run_once(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    int status = 0;
    if (r == 0) waitpid(pid, &status, 0);
    const auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&fa);
    if (r != 0 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return std::chrono::duration<double>(t1 - t0).count();
}

std::string output_of(const std::vector<std::string>& args) {
    if (run_once(args) < 0) return "(failed)";
    std::string s;
    FILE* fp = std::fopen(out_path().c_str(), "rb");
    char buf[4096];
    size_t n;
    while (fp && (n = std::fread(buf, 1, sizeof buf, fp)) > 0) s.append(buf, n);
    if (fp) std::fclose(fp);
    return s;
}

// The best times of the two, run in turns; false when one failed.
bool best_in_turns(const std::vector<std::string>& a, const std::vector<std::string>& b, double* ta,
                   double* tb) {
    *ta = *tb = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        const double x = run_once(a), y = run_once(b);
        if (x < 0 || y < 0) return false;
        *ta = std::min(*ta, x);
        *tb = std::min(*tb, y);
    }
    return true;
}

struct Case {
    const char* what;
    std::vector<std::string> krvfind;
    std::vector<std::string> peer;
    bool counts;  // both print a count, which must agree
};

// The questions, asked of plocate (its database at db) or, with db empty,
// of grep.
std::vector<Case> cases(const std::string& find, const std::string& plocate,
                        const std::string& db) {
    const std::string cat = catalog_path();
    if (!plocate.empty())
        return {
            {"count of *.TXT",
             {find, "-c", cat, "--count", "*.TXT"},
             {plocate, "-d", db, "-c", "-i", "-b", "*.TXT"},
             true},
            {"count of --text 7A",
             {find, "-c", cat, "--count", "--text", "7A"},
             {plocate, "-d", db, "-c", "-i", "-b", "7A"},
             true},
            {"listing of *.TXT",
             {find, "-c", cat, "*.TXT"},
             {plocate, "-d", db, "-i", "-b", "*.TXT"},
             false},
        };
    return {
        {"count of *.TXT",
         {find, "-c", cat, "--count", "*.TXT"},
         {"grep", "-c", ",TXT,", text_path()},
         true},
        {"count of --text 7A",
         {find, "-c", cat, "--count", "--text", "7A"},
         {"grep", "-c", "-i", "7a", text_path()},
         false},
        {"listing of *.TXT", {find, "-c", cat, "*.TXT"}, {"grep", ",TXT,", text_path()}, false},
    };
}

}  // namespace

int main() {
    if (!write_fixtures()) {
        std::fprintf(stderr, "krvfind_bench: cannot write the fixtures\n");
        return 1;
    }
    const std::string find = KRV_BIN_DIR "/krvfind";
    std::string plocate = find_program("plocate");
    const std::string build = find_program("plocate-build");
    int status = 0;
    if (!plocate.empty() && build.empty()) {
        std::printf("plocate is installed without plocate-build: grep is the baseline\n");
        plocate.clear();
    }
    // -l no: the entries are no paths of this machine, so plocate must not
    // look for their directories before it reports them.
    if (!plocate.empty() &&
        run_once({build, "-p", "-l", "no", paths_path(), plocate_db_path()}) < 0) {
        std::printf("plocate-build failed\n");
        return 1;
    }
    const char* peer = plocate.empty() ? "grep" : "plocate";
    const double goal = plocate.empty() ? 3 : 1.5;
    std::printf("%d entries on %d volumes; best of %d runs each, in turns; baseline %s\n", kFiles,
                kDisks, kRuns, peer);
    for (const Case& c : cases(find, plocate, plocate_db_path())) {
        if (c.counts) {
            const std::string a = output_of(c.krvfind), b = output_of(c.peer);
            if (a != b) {
                std::printf("%s: the counts differ (krvfind %s, %s %s)\n", c.what, a.c_str(), peer,
                            b.c_str());
                status = 1;
            }
        }
        double tf = 0, tp = 0;
        if (!best_in_turns(c.krvfind, c.peer, &tf, &tp)) {
            std::printf("%s: a run failed\n", c.what);
            status = 1;
            continue;
        }
        std::printf("%-20s krvfind %6.2f ms, %s %6.2f ms: krvfind / %s %.2f (goal: at most %g)\n",
                    c.what, tf * 1e3, peer, tp * 1e3, peer, tf / tp, goal);
    }
    for (const std::string& f :
         {catalog_path(), text_path(), out_path(), paths_path(), plocate_db_path()})
        std::remove(f.c_str());
    return status;
}
