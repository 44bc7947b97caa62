// LISTMAKR's memory with the benchmarks' catalog of 65535 files loaded:
// the program started in a pseudo-terminal on the catalog, and once its
// main menu is up, the peak of its resident set (VmHWM) and the resident
// set then (VmRSS), against the catalog file's size. The same program
// with the empty catalog of a file of no files shows what the program
// itself holds. Goal: the peak at most the file's size plus 4 MB.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/db_format.h"
#include "process_bench.h"
#include "pty.h"

namespace {

using namespace process_bench;

constexpr double kMB = 1024.0 * 1024.0;
constexpr double kGoalAbove = 4 * kMB;

struct Memory {
    double peak = -1, now = -1;   // bytes
    double anon = -1, file = -1;  // of now: the program's own memory, and mapped files'
};

// A field of /proc/PID/status in kB, as bytes; -1 when missing.
double status_bytes(const std::string& status, const char* field) {
    const size_t at = status.find(field);
    if (at == std::string::npos) return -1;
    return std::atof(status.c_str() + at + std::strlen(field)) * 1024.0;
}

// LISTMAKR on catalog, up to its main menu: its memory then.
Memory listmakr_memory(const Folder& dir, const std::string& catalog) {
    Memory m;
    e2e::Pty t;
    if (!t.start({std::string(KRV_BIN_DIR) + "/listmakr", "*", catalog},
                 {"KRVICNF=" + (dir / "BENCH.CNF"), "KRVIDIR"}, dir.path, 24, 80))
        return m;
    if (!t.wait_for("Listmakr Main Menu")) return m;
    const std::string status = read_text("/proc/" + std::to_string(t.pid()) + "/status");
    m.peak = status_bytes(status, "VmHWM:");
    m.now = status_bytes(status, "VmRSS:");
    m.anon = status_bytes(status, "RssAnon:");
    m.file = status_bytes(status, "RssFile:");
    t.type("\x11");  // Ctrl-Q: leave
    t.wait_exit();
    return m;
}

}  // namespace

int main() {
    Folder dir("memory_process");
    write_bench_catalog(dir / "CAT.DIR");
    write_config(dir / "BENCH.CNF");
    {
        FILE* fp = std::fopen((dir / "EMPTY.DIR").c_str(), "wb");
        if (!fp || krv::write_db_header(fp, "5.05", 0, 0, 0) || std::fclose(fp) != 0) std::abort();
    }
    const Memory loaded = listmakr_memory(dir, "CAT.DIR");
    const Memory empty = listmakr_memory(dir, "EMPTY.DIR");
    if (loaded.peak < 0 || empty.peak < 0) {
        std::printf("LISTMAKR's memory could not be read\n");
        return 1;
    }
    const double file = static_cast<double>(file_size(dir / "CAT.DIR"));
    std::printf(
        "\nLISTMAKR with %u files loaded from a %.2f MB catalog, at its main menu:\n"
        "  peak resident %6.2f MB  file + 4 MB %6.2f MB  ratio %.2f (goal <= 1)\n"
        "  resident now  %6.2f MB (its own %.2f MB, mapped files %.2f MB);\n"
        "  with a catalog of no files: peak %.2f MB, now %.2f MB (its own %.2f MB)\n",
        static_cast<unsigned>(kBenchFiles), file / kMB, loaded.peak / kMB,
        (file + kGoalAbove) / kMB, loaded.peak / (file + kGoalAbove), loaded.now / kMB,
        loaded.anon / kMB, loaded.file / kMB, empty.peak / kMB, empty.now / kMB, empty.anon / kMB);
    return 0;
}
