// LISTMAKR itself, on a terminal, listing a catalog of 65535 files: every
// file, sorted by disk name, subdirectory and file name (keys 3, 5, 1),
// one column with page headings, to a disk file; timed as the user sees
// it, from the last answer (the blank lines between groups) until the
// main menu is back, the listing file closed. The program runs in a
// pseudo-terminal, so its keyboard polls and its writes are the real
// ones.
//
// Baselines of the same run:
//   cat    `cat LISTING > fresh file` as a process of its own: the plain
//          way to write the listing's bytes to a disk file (goal: the
//          listing takes at most 3 times as long);
//   write  this process writing the same bytes with one write into a
//          fresh file (what is left when no process starts).
// Rounds alternate the listing and the baselines; each figure is the best
// of its rounds, since other work on the machine only ever adds to one.
// With --tree DIR it only writes the catalog's entries as a tree of files
// under DIR (bench/peers.sh lists them with the peers).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "process_bench.h"
#include "pty.h"

namespace {

using namespace process_bench;

const char* const kPrinterDef =
    "Printer definition of the listing benchmark\n----\nprinter name\nPlain text\nlabel id\n\n"
    "printer 1,2,... init\n\nprinter label init\n\nprinter cover init\n\nprinter deinit\n\n"
    "label margin\n0\nlabel columns\n3\nlabel width\n30\nlabel separation\n2\nlabel length\n9\n"
    "label printable length\n8\ncover margin\n2\ncover width\n60\ncover length\n40\n"
    "cover page advance\n\\F\nbox side\n|\nbox top\n-\nbox upper left\n+\nbox upper right\n+\n"
    "box lower left\n+\nbox lower right\n+\n";

// One listing by LISTMAKR; its time, or a negative number when the
// dialogue went wrong.
double run_listing(const Folder& dir) {
    std::remove((dir / "LIST.TXT").c_str());
    e2e::Pty t;
    if (!t.start(
            {std::string(KRV_BIN_DIR) + "/listmakr", "*", "CAT.DIR"},
            {"KRVICNF=" + (dir / "BENCH.CNF"), "KRVIDIR", "KRVPRINT=" + (dir / "KRVPRINT.DEF")},
            dir.path, 24, 80))
        return -1;
    const std::vector<std::pair<const char*, std::string>> dialogue = {
        {"Listmakr Main Menu", "m"},
        {"Enter/edit printer configuration file name:", "\r"},
        {"How many columns for multi-column listing:", "1\r"},
        {"Output to Printer, Screen or Disk (P/S/D)? ", "d"},
        {"Enter disk file name:", "LIST.TXT\r"},
        {"Do you want headers in disk file? (Y/N)", "y"},
        {"Enter/edit list of desired options (none for all files) or ESC:", "\r"},
        {"Enter/edit options separated by commas (none for unsorted) or ESC:", "3,5,1\r"},
        {"How many blank lines do you want when first sort key changes?", ""},
    };
    for (const auto& [prompt, keys] : dialogue) {
        if (!t.wait_for(prompt)) return -1;
        if (!keys.empty()) t.type(keys);
    }
    const Clock::time_point t0 = Clock::now();
    t.type("0\r");
    if (!t.wait_for("Listmakr Main Menu")) return -1;
    const double took = seconds_since(t0);
    t.type("\x11");  // Ctrl-Q: leave
    t.wait_exit();
    return took;
}

// The same bytes written with one write into a file made afresh.
double run_one_write(const std::string& bytes, const std::string& to) {
    std::remove(to.c_str());
    const Clock::time_point t0 = Clock::now();
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        close(fd) != 0)
        std::abort();
    return seconds_since(t0);
}

}  // namespace

int main(int argc, char** argv) {
    // --tree DIR: the catalog's entries as a tree of files, for the peers.
    if (argc == 3 && std::string(argv[1]) == "--tree") {
        write_bench_tree(argv[2]);
        return 0;
    }
    Folder dir("listing_process");
    write_bench_catalog(dir / "CAT.DIR");
    write_config(dir / "BENCH.CNF");
    write_text(dir / "KRVPRINT.DEF", kPrinterDef);

    constexpr int kRounds = 7;
    double listing = 1e9, cat = 1e9, one_write = 1e9;
    std::string bytes;
    for (int round = 0; round < kRounds; ++round) {
        const double took = run_listing(dir);
        if (took < 0) {
            std::printf("the listing dialogue failed\n");
            return 1;
        }
        listing = std::min(listing, took);
        if (bytes.empty()) bytes = read_text(dir / "LIST.TXT");
        cat = std::min(cat, run_cat(dir / "LIST.TXT", dir / "CAT.TXT"));
        one_write = std::min(one_write, run_one_write(bytes, dir / "WRITE.TXT"));
    }
    size_t lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    std::printf(
        "\nLISTMAKR listing %u files (keys 3, 5, 1; one column; %zu lines, %.2f MB) to a"
        " disk file,\nfrom the last answer to the menu (best of %d rounds each):\n"
        "  listing %8.3f ms  cat %8.3f ms  ratio %.2f (goal <= 3)\n"
        "  one write of the same bytes %8.3f ms  ratio %.2f\n",
        static_cast<unsigned>(kBenchFiles), lines, static_cast<double>(bytes.size()) / 1e6, kRounds,
        listing * 1e3, cat * 1e3, listing / cat, one_write * 1e3, listing / one_write);
    return 0;
}
