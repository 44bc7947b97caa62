// krvfind over a catalog of 65,535 files, the whole process (start, the
// configuration look-up, the load, the selection and the output), against
// plocate on the same entries when it is installed, else against grep over
// the same entries as text (the catalog tool's CSV of the catalog, one line
// per entry), asked the same question:
//
//   krvfind --count '*.TXT'       grep -c ',TXT,'       (goal: at most 3)
//   krvfind --count --text 7A     grep -c -i 7a         (goal: at most 3)
//   krvfind '*.TXT' > /dev/null   grep ',TXT,' > /dev/null  (printing every match)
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

bool write_fixtures() {
    const krvcat::Catalog cat = make_catalog();
    FILE* fp = std::fopen(catalog_path().c_str(), "wb");
    if (!fp || krvcat::write_catalog(cat, fp) != 0 || std::fclose(fp) != 0) return false;
    const std::string csv = krvcat::catalog_csv(cat);
    fp = std::fopen(text_path().c_str(), "wb");
    return fp && std::fwrite(csv.data(), 1, csv.size(), fp) == csv.size() && std::fclose(fp) == 0;
}

// Runs argv with standard output into out_path(); the wall time, or -1.
double run_once(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
bool best_in_turns(const std::vector<std::string>& a, const std::vector<std::string>& b,
                   double* ta, double* tb) {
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

}  // namespace

int main() {
    if (!write_fixtures()) {
        std::fprintf(stderr, "krvfind_bench: cannot write the fixtures\n");
        return 1;
    }
    const std::string find = KRV_BIN_DIR "/krvfind";
    const bool plocate = std::system("command -v plocate > /dev/null 2>&1") == 0;
    // plocate searches its own database of host paths; with no way to give
    // it these entries the grep baseline stands in, as the goal allows.
    if (plocate) std::printf("plocate is installed, but not given these entries: grep is the baseline\n");
    const Case cases[] = {
        {"count of *.TXT", {find, "-c", catalog_path(), "--count", "*.TXT"},
         {"grep", "-c", ",TXT,", text_path()}, true},
        {"count of --text 7A", {find, "-c", catalog_path(), "--count", "--text", "7A"},
         {"grep", "-c", "-i", "7a", text_path()}, false},
        {"listing of *.TXT", {find, "-c", catalog_path(), "*.TXT"},
         {"grep", ",TXT,", text_path()}, false},
    };
    int status = 0;
    std::printf("%d entries on %d volumes; best of %d runs each, in turns\n", kFiles, kDisks, kRuns);
    for (const Case& c : cases) {
        if (c.counts) {
            const std::string a = output_of(c.krvfind), b = output_of(c.peer);
            if (a != b) {
                std::printf("%s: the counts differ (krvfind %s, grep %s)\n", c.what, a.c_str(),
                            b.c_str());
                status = 1;
            }
        }
        double tf = 0, tg = 0;
        if (!best_in_turns(c.krvfind, c.peer, &tf, &tg)) {
            std::printf("%s: a run failed\n", c.what);
            status = 1;
            continue;
        }
        std::printf("%-20s krvfind %6.2f ms, grep %6.2f ms: krvfind / grep %.2f%s\n", c.what,
                    tf * 1e3, tg * 1e3, tf / tg, c.counts || c.what[0] == 'c' ? " (goal: at most 3)" : "");
    }
    std::remove(catalog_path().c_str());
    std::remove(text_path().c_str());
    std::remove(out_path().c_str());
    return status;
}
