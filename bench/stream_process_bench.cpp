// STUBFILL, HALVER and JOINER themselves, in a pseudo-terminal, on the
// catalogs of stream_catalogs.h (65535 file entries with comments and
// categories; for JOINER two of 32768 and 32767), each writing into
// output files made afresh, against cp of the same bytes:
//
//   STUBFILL  from the answer to the output prompt until it has ended
//             (every volume and subdirectory has its .ID entry: the copy
//             is the whole work);
//   HALVER    from the W on the marking screen (the first 50 of the 100
//             volumes marked) until it has ended, two outputs;
//   JOINER    given the names and the first common category (none) on its
//             command line: from the answer to the second (none) until it
//             has ended;
//   cp        `cp` of the input into a fresh file, as a process of its own,
//             from its start to its end; for JOINER `cat` of both inputs
//             into a fresh file.
//
// Rounds alternate the programs and the copies; each figure is the best
// of its rounds, since other work on the machine only ever adds to one.
// Goal: each at most 1.3 times cp.
#include <sched.h>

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

}  // namespace

int main() {
    Folder dir("stream_process");
    write_config(dir / "BENCH.CNF");
    make_catalog(dir / "WHOLE.DIR", 65535, 100, 0);
    make_catalog(dir / "FIRST.DIR", 32768, 50, 0);
    make_catalog(dir / "SECOND.DIR", 32767, 50, 50);

    constexpr int kRounds = 9;
    double stubfill = 1e9, halver = 1e9, joiner = 1e9, cp = 1e9, cat_two = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double s = run_stubfill(dir), h = run_halver(dir), j = run_joiner(dir);
        if (s < 0 || h < 0 || j < 0) {
            std::printf("a dialogue failed (STUBFILL %g, HALVER %g, JOINER %g)\n", s, h, j);
            return 1;
        }
        stubfill = std::min(stubfill, s);
        halver = std::min(halver, h);
        joiner = std::min(joiner, j);
        cp = std::min(cp, run_cp(dir / "WHOLE.DIR", dir / "CP.DIR"));
        cat_two = std::min(cat_two, run_process({"cat", dir / "FIRST.DIR", dir / "SECOND.DIR"},
                                                dir / "CAT.DIR"));
    }
    // The outputs hold what they must: every byte of the input (HALVER's
    // two together), the merged file about as large as both inputs.
    const size_t whole = file_size(dir / "WHOLE.DIR");
    if (file_size(dir / "ID-ADDED.DIR") != whole || file_size(dir / "HALF1.DIR") < whole / 3 ||
        file_size(dir / "HALF2.DIR") < whole / 3 || file_size(dir / "JOINED.DIR") < whole / 10 * 9) {
        std::printf("an output is not what it must be: %zu, %zu + %zu, %zu of %zu\n",
                    file_size(dir / "ID-ADDED.DIR"), file_size(dir / "HALF1.DIR"),
                    file_size(dir / "HALF2.DIR"), file_size(dir / "JOINED.DIR"), whole);
        return 1;
    }
    std::printf("\nThe stream utilities as programs on %.2f MB catalogs of 65535 entries, into"
                " fresh files,\nagainst cp of the same bytes (best of %d rounds each):\n",
                static_cast<double>(whole) / 1e6, kRounds);
    const struct {
        const char* what;
        double took, baseline;
        const char* base;
    } rows[] = {{"STUBFILL, answer to end", stubfill, cp, "cp"},
                {"HALVER, W to end, two outputs", halver, cp, "cp"},
                {"JOINER, answer to end", joiner, cat_two, "cat of both"},
    };
    for (const auto& r : rows)
        std::printf("  %-30s %8.3f ms  %-11s %8.3f ms  ratio %.2f (goal <= %.1f)\n", r.what,
                    r.took * 1e3, r.base, r.baseline * 1e3, r.took / r.baseline, kGoal);
    return 0;
}
