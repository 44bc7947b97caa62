// STUBFILL, HALVER and JOINER themselves, in a pseudo-terminal, on the
// catalogs of stream_catalogs.h (65535 file entries with comments and
// categories; for JOINER two of 32768 and 32767), each writing into
// output files made afresh, against a copy of the same bytes:
//
//   STUBFILL  from the answer to the output prompt until it has ended
//             (every volume and subdirectory has its .ID entry: the copy
//             is the whole work);
//   HALVER    from the W on the marking screen (the first 50 of the 100
//             volumes marked) until it has ended, two outputs;
//   JOINER    given the names and the first common category (none) on its
//             command line: from the answer to the second (none) until it
//             has ended;
//   copy      the plain way to do the same work, as a process of its own
//             (this program started again with --copy), from its start to
//             its end: the input read with one read into a buffer as large
//             as the file and written with one write into a new file
//             beside the output, which is then synced and renamed over the
//             output, and its directory synced, as the programs make every
//             output safe; for JOINER, of a file that holds both inputs
//             one after the other;
//   cp        `cp` of the same file into a fresh file, nothing synced.
//
// Rounds alternate the programs and the copies; each figure is the best
// of its rounds, since other work on the machine only ever adds to one.
// Goal: each at most 1.3 times the copy that makes its output as safe; the
// ratio to cp, which leaves its output to the system's cache, beside it.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "process_bench.h"
#include "pty.h"
#include "stream_catalogs.h"

namespace {

using namespace process_bench;

constexpr double kGoal = 1.3;

std::string program(const char* name) { return std::string(KRV_BIN_DIR) + "/" + name; }

std::vector<std::string> environment(const Folder& dir) {
    return {"KRVICNF=" + (dir / "BENCH.CNF"), "KRVIDIR"};
}

// Waits for the end of the program, looking as often as it can, so that
// the time taken is the program's and not the wait's: the time from t0
// to its end, or a negative number when it failed.
double until_exit(e2e::Pty& t, Clock::time_point t0) {
    if (!t.wait_for("** Done **")) return -1;
    while (t.running()) sched_yield();
    const double took = seconds_since(t0);
    return t.wait_exit() == 0 ? took : -1;
}

double run_stubfill(const Folder& dir) {
    std::remove((dir / "ID-ADDED.DIR").c_str());
    e2e::Pty t;
    if (!t.start({program("stubfill"), "*", "WHOLE.DIR"}, environment(dir), dir.path, 24, 80))
        return -1;
    if (!t.wait_for("Enter/edit output database file name or ESC:")) return -1;
    if (!t.wait_for("ID-ADDED.DIR")) return -1;
    const Clock::time_point t0 = Clock::now();
    t.type("\r");
    return until_exit(t, t0);
}

double run_halver(const Folder& dir) {
    std::remove((dir / "HALF1.DIR").c_str());
    std::remove((dir / "HALF2.DIR").c_str());
    e2e::Pty t;
    if (!t.start({program("halver"), "*", "WHOLE.DIR", "HALF1.DIR", "HALF2.DIR"}, environment(dir),
                 dir.path, 24, 80))
        return -1;
    if (!t.wait_for("Enter/edit input database file name or ESC:")) return -1;
    t.type("\r");
    for (const char* n : {"1", "2"}) {
        if (!t.wait_for(std::string("Enter/edit name for output database number ") + n + ":"))
            return -1;
        t.type("\r");
    }
    if (!t.wait_for("VOLUME_0099")) return -1;
    t.type(std::string(50, ' '));
    const Clock::time_point t0 = Clock::now();
    t.type("w");
    return until_exit(t, t0);
}

double run_joiner(const Folder& dir) {
    std::remove((dir / "JOINED.DIR").c_str());
    e2e::Pty t;
    if (!t.start({program("joiner"), "*", "FIRST.DIR", "SECOND.DIR", "JOINED.DIR", ""},
                 environment(dir), dir.path, 24, 80))
        return -1;
    if (!t.wait_for("Enter common category for files from second database:")) return -1;
    const Clock::time_point t0 = Clock::now();
    t.type("\r");  // none
    return until_exit(t, t0);
}

// --copy FROM TO: the copy of the baseline (see above).
int safe_copy(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0) return 1;
    const size_t n = static_cast<size_t>(st.st_size);
    std::vector<char> bytes(n);
    if (read(in, bytes.data(), n) != static_cast<ssize_t>(n)) return 1;
    close(in);
    const std::string temp = to + ".new";
    const int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0 || write(out, bytes.data(), n) != static_cast<ssize_t>(n) || fsync(out) != 0 ||
        close(out) != 0 || rename(temp.c_str(), to.c_str()) != 0)
        return 1;
    const int folder = open(to.substr(0, to.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || fsync(folder) != 0) return 1;
    close(folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--copy") return safe_copy(argv[2], argv[3]);
    Folder dir("stream_process");
    write_config(dir / "BENCH.CNF");
    make_catalog(dir / "WHOLE.DIR", 65535, 100, 0);
    make_catalog(dir / "FIRST.DIR", 32768, 50, 0);
    make_catalog(dir / "SECOND.DIR", 32767, 50, 50);
    write_text(dir / "BOTH.DIR", read_text(dir / "FIRST.DIR") + read_text(dir / "SECOND.DIR"));
    auto copy_of = [&](const char* from) {
        std::remove((dir / "COPY.DIR").c_str());
        return run_process({argv[0], "--copy", dir / from, dir / "COPY.DIR"});
    };

    constexpr int kRounds = 9;
    double stubfill = 1e9, halver = 1e9, joiner = 1e9;
    double copy = 1e9, copy_both = 1e9, cp = 1e9, cp_both = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double s = run_stubfill(dir), h = run_halver(dir), j = run_joiner(dir);
        if (s < 0 || h < 0 || j < 0) {
            std::printf("a dialogue failed (STUBFILL %g, HALVER %g, JOINER %g)\n", s, h, j);
            return 1;
        }
        stubfill = std::min(stubfill, s);
        halver = std::min(halver, h);
        joiner = std::min(joiner, j);
        copy = std::min(copy, copy_of("WHOLE.DIR"));
        copy_both = std::min(copy_both, copy_of("BOTH.DIR"));
        cp = std::min(cp, run_cp(dir / "WHOLE.DIR", dir / "CP.DIR"));
        cp_both = std::min(cp_both, run_cp(dir / "BOTH.DIR", dir / "CP.DIR"));
    }
    // The outputs hold what they must: every byte of the input (HALVER's
    // two together), the merged file about as large as both inputs.
    const size_t whole = file_size(dir / "WHOLE.DIR");
    if (file_size(dir / "ID-ADDED.DIR") != whole || file_size(dir / "HALF1.DIR") < whole / 3 ||
        file_size(dir / "HALF2.DIR") < whole / 3 ||
        file_size(dir / "JOINED.DIR") < whole / 10 * 9) {
        std::printf("an output is not what it must be: %zu, %zu + %zu, %zu of %zu\n",
                    file_size(dir / "ID-ADDED.DIR"), file_size(dir / "HALF1.DIR"),
                    file_size(dir / "HALF2.DIR"), file_size(dir / "JOINED.DIR"), whole);
        return 1;
    }
    std::printf(
        "\nThe stream utilities as programs on %.2f MB catalogs of 65535 entries, into"
        " fresh files,\nagainst a copy of the same bytes made as safe, and against cp"
        " (best of %d rounds each):\n",
        static_cast<double>(whole) / 1e6, kRounds);
    const struct {
        const char* what;
        double took, copy, cp;
    } rows[] = {{"STUBFILL, answer to end", stubfill, copy, cp},
                {"HALVER, W to end, two outputs", halver, copy, cp},
                {"JOINER, answer to end", joiner, copy_both, cp_both}};
    for (const auto& r : rows)
        std::printf(
            "  %-30s %8.3f ms  copy %8.3f ms  ratio %.2f (goal <= %.1f)\n"
            "  %-30s %11s  cp   %8.3f ms  ratio %.2f\n",
            r.what, r.took * 1e3, r.copy * 1e3, r.took / r.copy, kGoal, "", "", r.cp * 1e3,
            r.took / r.cp);
    return 0;
}
