// Loading a catalog of 65535 files (bench_catalog.h) in a fresh process,
// against reading the same file's bytes into fresh memory the plain way
// (one malloc as large as the file, one read), also in a fresh process of
// its own: the memory a program starts with has never been touched, and
// its first touch costs more than the copy of the bytes into it.
//
// The benchmark starts itself again for every measurement (--load FILE,
// --read FILE); the new process times the work alone, from the open to
// the close, and prints it. Rounds alternate the two; each figure is the
// best of its rounds, since other work on the machine only ever adds to
// one. Goal: the load at most 1.5 times the plain read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_catalog.h"
#include "best_time.h"
#include "catalog/catalog.h"
#include "config/config_file.h"
#include "dialogue/catalog_setup.h"
#include "platform/memory.h"
#include "platform/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The load as LISTMAKR's start makes it, into tables sized for the file.
double load_once(const char* path) {
    size_bench_catalog(kBenchDisks, kBenchSubdirs);
    krv::set_file_name(&krv::db_name, path);
    krv::load_without_prompt = 1;
    const uint16_t zero = 0;
    const Clock::time_point t0 = Clock::now();
    krv::getkrv(&zero);
    const double took = seconds_since(t0);
    if (krv::n_files != kBenchFiles) std::abort();
    return took;
}

// The plain way: the file's size, a block of memory as large, one read.
double read_once(const char* path) {
    const Clock::time_point t0 = Clock::now();
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) std::abort();
    const size_t n = static_cast<size_t>(st.st_size);
    char* buf = static_cast<char*>(std::malloc(n));
    if (!buf || read(fd, buf, n) != static_cast<ssize_t>(n)) std::abort();
    close(fd);
    const double took = seconds_since(t0);
    // The bytes are used, as the load uses them.
    unsigned sum = 0;
    for (size_t i = 0; i < n; i += 4096) sum += static_cast<unsigned char>(buf[i]);
    benchmark::DoNotOptimize(sum);
    std::free(buf);
    return took;
}

// The same read into a block of the platform's large blocks (large pages
// where the system has them), as the load's text block and file table
// are.
double read_large_once(const char* path) {
    const Clock::time_point t0 = Clock::now();
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) std::abort();
    const size_t n = static_cast<size_t>(st.st_size);
    char* buf = static_cast<char*>(plat::large_block_alloc(n));
    if (!buf || read(fd, buf, n) != static_cast<ssize_t>(n)) std::abort();
    close(fd);
    const double took = seconds_since(t0);
    plat::large_block_free(buf, n);
    return took;
}

// One measurement in a fresh process: this program, started again.
double in_fresh_process(const char* self, const char* what, const std::string& path) {
    const std::string command = std::string("'") + self + "' " + what + " '" + path + "'";
    FILE* p = popen(command.c_str(), "r");
    double took = -1;
    if (!p || std::fscanf(p, "%lf", &took) != 1 || pclose(p) != 0 || took < 0) {
        std::printf("%s failed\n", command.c_str());
        std::exit(1);
    }
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
        const double took = load_once(argv[2]);
        std::printf("%.9f\n", took);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0) {
        std::printf("%.9f\n", read_once(argv[2]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--read-large") == 0) {
        std::printf("%.9f\n", read_large_once(argv[2]));
        return 0;
    }
    const std::string path = scratch_name("load.dir");
    write_bench_catalog(path);
    constexpr int kRounds = 15;
    double load = 1e9, raw = 1e9, large = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        load = std::min(load, in_fresh_process(argv[0], "--load", path));
        raw = std::min(raw, in_fresh_process(argv[0], "--read", path));
        large = std::min(large, in_fresh_process(argv[0], "--read-large", path));
    }
    struct stat st;
    stat(path.c_str(), &st);
    std::printf(
        "\nLoading %u files (%.2f MB) in a fresh process / reading the file into fresh"
        " memory\n(malloc and one read, a fresh process too; best of %d rounds each):\n"
        "  load %8.3f ms  read %8.3f ms  ratio %.2f (goal <= 1.5)\n"
        "  the same read into one of the platform's large blocks   %8.3f ms\n",
        static_cast<unsigned>(kBenchFiles), static_cast<double>(st.st_size) / 1e6, kRounds,
        load * 1e3, raw * 1e3, load / raw, large * 1e3);
    std::remove(path.c_str());
    return 0;
}
