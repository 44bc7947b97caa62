// Fixtures of the stream-utility tests (STUBFILL, HALVER, JOINER): a
// fresh directory per test, catalog files written from descriptions with
// the catalog tool's own code, a configuration file for the screen method
// and size a test wants, and the start of a program in the pty harness
// up to the point where its configuration has been read.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catdesc.h"
#include "config/config_file.h"
#include "console/screen.h"
#include "pty.h"

namespace stream_test {

namespace fs = std::filesystem;

// A directory of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/krv-stream-XXXXXX";
        const char* made = mkdtemp(tmpl);
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "/tmp";
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool exists(const std::string& path) { return fs::exists(path); }

// The names in a directory, sorted: a failed or cancelled write leaves no
// new file behind.
inline std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The bytes of the catalog a description describes.
inline std::string catalog(const std::string& desc) {
    krvcat::Catalog cat;
    std::string error;
    EXPECT_TRUE(krvcat::parse_description(desc, &cat, &error)) << error << "\n" << desc;
    return krvcat::catalog_bytes(cat);
}

// Writes the catalog of a description to path; returns its bytes.
inline std::string make_catalog(const std::string& path, const std::string& desc) {
    std::string bytes = catalog(desc);
    write_file(path, bytes);
    return bytes;
}

// n pseudo-random bytes from seed, the same on every run.
inline std::string random_bytes(uint32_t seed, int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245 + 12345;
        bytes += static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Little-endian word at offset.
inline unsigned word_at(const std::string& bytes, size_t offset) {
    return static_cast<unsigned char>(bytes.at(offset)) |
           (static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

// Waits until the program has written text, which may already be gone
// from the screen (the screen is cleared when a program ends).
inline bool written(e2e::Pty& t, const std::string& text) {
    return t.wait_until([&] { return t.output().find(text) != std::string::npos; },
                        "output \"" + text + "\"");
}

// A configuration file with the default values, the given screen writing
// method and screen size.
inline void make_config(const std::string& path, uint16_t method = 0, uint16_t rows = 25,
                        uint16_t cols = 80) {
    const uint16_t saved[] = {krv::cur_method, krv::screen_height, krv::screen_width};
    krv::cur_method = method;
    krv::screen_height = rows;
    krv::screen_width = cols;
    EXPECT_EQ(krv::write_config_file(path.c_str()), 0) << path;
    krv::cur_method = saved[0];
    krv::screen_height = saved[1];
    krv::screen_width = saved[2];
}

// Starts program (a name in the build's bin folder) in dir with the
// configuration dir/TEST.CNF (written when missing) and waits until it has
// been read. rows x cols is the terminal's size. KRVIDIR is unset unless
// env sets it.
inline bool start(e2e::Pty& t, const TempDir& dir, const std::string& program,
                  const std::vector<std::string>& args, int rows = 25, int cols = 80,
                  std::vector<std::string> env = {}) {
    const std::string cnf = dir / "TEST.CNF";
    if (!exists(cnf)) make_config(cnf);
    std::vector<std::string> argv = {std::string(KRV_BIN_DIR) + "/" + program};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back("KRVICNF=" + cnf);
    bool sets_dir = false;
    for (const std::string& e : env) sets_dir = sets_dir || e.rfind("KRVIDIR=", 0) == 0;
    if (!sets_dir) env.push_back("KRVIDIR");
    if (!t.start(argv, env, dir.path(), rows, cols)) return false;
    return written(t, "Configuration initialized from file");
}

// ---- Command-line programs ----

struct Outcome {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs bin with args in dir with exactly the environment env, standard
// input from /dev/null and the two output streams caught in files.
inline Outcome run_caught(const TempDir& dir, const std::string& bin,
                          const std::vector<std::string>& args, std::vector<std::string> env) {
    const std::string out_file = dir / ".run.out", err_file = dir / ".run.err";
    std::vector<std::string> argv_s = {bin};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv, envp;
        for (auto& a : argv_s) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(bin.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    Outcome r;
    int st = 0;
    if (pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.out = read_file(out_file);
    r.err = read_file(err_file);
    fs::remove(out_file);
    fs::remove(err_file);
    return r;
}

}  // namespace stream_test
