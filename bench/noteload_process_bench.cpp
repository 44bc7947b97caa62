// NOTELOAD itself, in a pseudo-terminal, importing a comment file of
// 61440 lines (a comment and a category for 15 of every 16 files) into
// the benchmarks' catalog of 65535 files, replacing the texts it has:
// timed from the last answer of the layout (replace: Yes) until the
// question of another pass, that is the sort of the index, the reading of
// the comment file and the update of every matching entry.
//
// Baseline of the same run: `cat` of the comment file into a fresh file,
// as a process of its own. Rounds alternate the two; each figure is the
// best of its rounds. Goal: at most half of the ratio of the import that
// copied each text once per matching entry, with a malloc and a free per
// text, and sorted its index with the comparison function: that ratio
// was 7.5 to 15.2 on this benchmark, 10.4 in the middle, so the goal is
// 5.2. Another NOTELOAD given as the argument (such a one, built from an
// older tree) runs in the same rounds, and its figures are printed
// beside, with the share of its time this one takes (goal 0.5).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "process_bench.h"
#include "pty.h"

namespace {

using namespace process_bench;

constexpr double kGoal = 5.2;

// One line for each file but every sixteenth: name in column 1, extension
// in column 10, comment in 14 to 49, category from 50.
std::string comment_file(size_t* lines) {
    std::string text;
    *lines = 0;
    char line[128];
    for (uint32_t i = 0; i < kBenchFiles; ++i) {
        if (i % 16 == 15) continue;
        char name[16], note[48];
        std::snprintf(name, sizeof name, "F%07u", kBenchFiles - i);
        std::snprintf(note, sizeof note, "Imported note for file %u", i);
        std::snprintf(line, sizeof line, "%-8s %-3s %-35s imported %u\n", name,
                      i % 5 ? "DOC" : "TXT", note, i % 13);
        text += line;
        ++*lines;
    }
    return text;
}

// One import by NOTELOAD; its time, or a negative number when the
// dialogue went wrong.
double run_import(const Folder& dir, const std::string& program) {
    e2e::Pty t;
    if (!t.start({program, "*", "CAT.DIR", "NOTES.TXT"},
                 {"KRVICNF=" + (dir / "BENCH.CNF"), "KRVIDIR"}, dir.path, 24, 80))
        return -1;
    const std::vector<std::pair<const char*, const char*>> dialogue = {
        {"Strip high-bits from file? (Y/N):", "\r"},
        {"Is input format fn.ext (Y/N):", "n"},
        {"Enter starting column for filename: 1", "\r"},
        {"Enter starting column for extension: 10", "\r"},
        {"Enter starting column for comments (0 if none):", "\r"},
        {"Enter starting column for categories (or 0 if none):", "50\r"},
        {"Do you want to replace previously existing comments in database? (Y/N):", ""},
    };
    for (const auto& [prompt, keys] : dialogue) {
        if (!t.wait_for(prompt)) return -1;
        if (*keys) t.type(keys);
    }
    const Clock::time_point t0 = Clock::now();
    t.type("y");
    if (!t.wait_for("Do you want to make another pass? (Y/N):")) return -1;
    const double took = seconds_since(t0);
    if (!t.wait_for("61440 comments added to database")) return -1;
    t.type("n");
    if (!t.wait_for("Enter/edit output database file name or ESC:")) return -1;
    t.type("\x1b");  // nothing saved: the catalog stays as it is for the next round
    t.wait_exit();
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = std::string(KRV_BIN_DIR) + "/noteload";
    const std::string other = argc > 1 ? argv[1] : "";
    Folder dir("noteload_process");
    write_bench_catalog(dir / "CAT.DIR");
    write_config(dir / "BENCH.CNF");
    size_t lines;
    write_text(dir / "NOTES.TXT", comment_file(&lines));

    constexpr int kRounds = 9;
    double import = 1e9, other_import = 1e9, cat = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double took = run_import(dir, program);
        const double other_took = other.empty() ? 0 : run_import(dir, other);
        if (took < 0 || other_took < 0) {
            std::printf("the import dialogue failed\n");
            return 1;
        }
        import = std::min(import, took);
        other_import = std::min(other_import, other_took);
        cat = std::min(cat, run_cat(dir / "NOTES.TXT", dir / "CAT.TXT"));
    }
    std::printf(
        "\nNOTELOAD importing %zu lines (%.2f MB) into %u files, replacing their texts,\n"
        "from the last answer to the next question / cat of the comment file (best of %d"
        " rounds each):\n"
        "  import %8.3f ms  cat %8.3f ms  ratio %.2f (goal <= %.1f)\n",
        lines, static_cast<double>(file_size(dir / "NOTES.TXT")) / 1e6,
        static_cast<unsigned>(kBenchFiles), kRounds, import * 1e3, cat * 1e3, import / cat, kGoal);
    if (!other.empty())
        std::printf("  %s %8.3f ms  ratio %.2f\n  this one / that one %.2f (goal <= 0.5)\n",
                    other.c_str(), other_import * 1e3, other_import / cat, import / other_import);
    return 0;
}
