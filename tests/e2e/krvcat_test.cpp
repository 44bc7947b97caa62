// krvcat build on descriptions that never end, are garbage or hold an
// oversized line: each ends with status 1 and one message that names the
// line and shows at most a screen line of it, in bounded memory, and
// writes no catalog.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "stream_fixtures.h"

namespace {

using stream_test::TempDir;

struct Outcome {
    int status = -1;
    std::string err;
    long max_rss_kb = 0;
};

// krvcat build input OUT.DIR in dir, its error output caught; the address
// space is limited (unless a sanitizer needs it whole), so a reader that
// grows without limit fails here rather than on the machine.
// The most a description read may take: a sanitizer's shadow memory and
// kept allocations multiply what 65535 entries hold.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kMaxRssKb = 400 * 1024;
#else
constexpr long kMaxRssKb = 100 * 1024;
#endif

Outcome build(const TempDir& dir, const std::string& input) {
    const std::string err_file = dir / "err.txt";
    const std::string bin = std::string(KRV_BIN_DIR) + "/krvcat";
    pid_t pid = fork();
    if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        struct rlimit as = {1L << 30, 1L << 30};
        setrlimit(RLIMIT_AS, &as);
#endif
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
        dup2(err, 2);
        alarm(60);
        execl(bin.c_str(), bin.c_str(), "build", input.c_str(), "OUT.DIR",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    Outcome r;
    int st = 0;
    struct rusage use = {};
    if (pid > 0 && wait4(pid, &st, 0, &use) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.max_rss_kb = use.ru_maxrss;
    r.err = stream_test::read_file(err_file);
    return r;
}

TEST(Krvcat, EndlessGarbageAndOversizedDescriptionsEndWithOneShortMessage) {
    TempDir dir;
    std::string long_line = "version 5.05\nroot Root\n" + std::string(10000, 'x') + "\n";
    stream_test::write_file(dir / "long.txt", long_line);
    std::string many = "version 5.05\nroot Root\ndisk A\n";
    for (int i = 0; i < 70000; ++i) many += "file F.DAT 1 1990-01-01 00:00:00\n";
    stream_test::write_file(dir / "many.txt", many);
    const struct {
        std::string input;
        std::string message;  // the start of the message
    } cases[] = {
        {"/dev/zero", "krvcat: /dev/zero:1: line longer than 4096 bytes: \\x00\\x00"},
        {"/dev/urandom", "krvcat: /dev/urandom:"},
        {"long.txt", "krvcat: long.txt:3: line longer than 4096 bytes: xxxxxxxx"},
        {"many.txt", "krvcat: many.txt:65539: too many files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome r = build(dir, c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        // One line; what it shows of the input (after its last ": ") is
        // no longer than a screen line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_LE(r.err.size() - r.err.rfind(": "), 80u) << r.err;
        EXPECT_LT(r.max_rss_kb, kMaxRssKb);
        EXPECT_FALSE(stream_test::exists(dir / "OUT.DIR"));
    }
    for (const std::string& name : stream_test::names_in(dir.path()))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
