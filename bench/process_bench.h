// What the benchmarks of the programs as processes share: a scratch
// folder, whole files written and read, the configuration the programs
// start with, another program run as a process of its own with its
// standard output into a file made afresh, and LISTMAKR, NOTELOAD and the
// stream utilities run in a pseudo-terminal.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_catalog.h"
#include "best_time.h"
#include "config/config_file.h"
#include "config/config_record.h"

extern char** environ;

namespace process_bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Folder {
    std::string path;
    explicit Folder(const std::string& what) : path(scratch_name(what)) {
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline void write_text(const std::string& path, const std::string& text) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp || std::fwrite(text.data(), 1, text.size(), fp) != text.size() || std::fclose(fp) != 0)
        std::abort();
}

inline std::string read_text(const std::string& path) {
    std::string text;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return text;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) text.append(buf, n);
    std::fclose(fp);
    return text;
}

inline size_t file_size(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<size_t>(n);
}

// The configuration the programs start with: the plain screen of 24 x 80,
// tables as large as the benchmarks' catalog.
inline void write_config(const std::string& path) {
    krv::reset_config_defaults();
    krv::cur_method = 0;
    krv::screen_rows = 24;
    krv::screen_cols = 80;
    krv::cfg_max_files = 65535;
    krv::cfg_max_subdirs = kBenchSubdirs;
    krv::cfg_max_disks = kBenchDisks;
    if (krv::write_config_file(path.c_str()) != 0) std::abort();
}

// argv as a process of its own, its standard output into `out` (made
// afresh; "" leaves it as it is): the time from the start to its end.
// Aborts when it cannot start or fails.
inline double run_process(const std::vector<std::string>& argv, const std::string& out = "") {
    if (!out.empty()) std::remove(out.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const Clock::time_point t0 = Clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return seconds_since(t0);
}

// `cat from > to` as a process of its own, to a file made afresh.
inline double run_cat(const std::string& from, const std::string& to) {
    return run_process({"cat", from}, to);
}

// `cp from to`, to a file made afresh.
inline double run_cp(const std::string& from, const std::string& to) {
    std::remove(to.c_str());
    return run_process({"cp", from, to});
}

}  // namespace process_bench
