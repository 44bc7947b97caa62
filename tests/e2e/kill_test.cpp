// Saves killed at random moments (SIGKILL: no handler runs, nothing is
// cleaned up): the database saver on a catalog of 65535 files, with .BAK
// files on, and the configuration writer. After every kill the catalog's
// name holds a complete catalog, the old or the new, and so does the .BAK;
// the configuration's name holds the old or the new file. Only the
// unfinished new file (".tmp") may be left beside them.
//
// The program killed is tests/e2e/programs/save_loop, which saves in a
// loop, so a kill lands anywhere in a save: the moments come from a fixed
// seed, and the trials run in parallel to keep the test short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reliability_fixtures.h"

namespace {

using stream_test::TempDir;

const std::string kSaveLoop = std::string(KRV_TEST_BIN_DIR) + "/save_loop";

// Starts save_loop mode path in dir, waits until its loop has begun, lets
// it run for delay and kills it. False when it never got ready.
bool run_and_kill(const std::string& mode, const std::string& path,
                  std::chrono::microseconds delay) {
    int err[2];
    if (pipe(err) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        FILE* null = std::freopen("/dev/null", "w", stdout);
        (void)null;
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        close(err[1]);
        execl(kSaveLoop.c_str(), kSaveLoop.c_str(), mode.c_str(), path.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    std::string said;
    char buf[64];
    ssize_t n;
    while (said.find("ready\n") == std::string::npos && (n = read(err[0], buf, sizeof buf)) > 0)
        said.append(buf, static_cast<size_t>(n));
    const bool ready = said.find("ready\n") != std::string::npos;
    if (ready) std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(err[0]);
    return ready;
}

// Runs trials on threads, trial(i) for i in 0 .. count - 1.
void in_parallel(int count, const std::function<void(int)>& trial) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    const unsigned n = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < n; ++t)
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;) trial(i);
        });
    for (std::thread& t : threads) t.join();
}

// Only the names given, and unfinished new files, are in dir.
void expect_only(const std::string& dir, const std::vector<std::string>& names, int trial) {
    for (const std::string& name : stream_test::names_in(dir)) {
        bool known = std::find(names.begin(), names.end(), name) != names.end();
        EXPECT_TRUE(known || name.ends_with(".tmp")) << "trial " << trial << ": " << name;
    }
}

TEST(Kill, CatalogSavesKilledAtRandomMomentsLeaveCompleteCatalogs) {
    const std::string old_bytes = reliability_test::big_catalog(65535);
    krvcat::Catalog cat;
    std::string error;
    ASSERT_TRUE(krvcat::read_catalog_bytes(old_bytes, &cat, &error)) << error;
    cat.files[0].size ^= 1;
    const std::string new_bytes = krvcat::catalog_bytes(cat);
    ASSERT_NE(old_bytes, new_bytes);

    constexpr int kTrials = 200;
    std::vector<std::chrono::microseconds> delays;
    std::mt19937 random(14);
    for (int i = 0; i < kTrials; ++i)
        delays.emplace_back(std::uniform_int_distribution<int>(0, 300000)(random));
    std::atomic<int> not_ready{0};
    in_parallel(kTrials, [&](int i) {
        TempDir dir;
        stream_test::write_file(dir / "CAT.DIR", old_bytes);
        stream_test::write_file(dir / "CAT.BAK", old_bytes);
        if (!run_and_kill("catalog", dir / "CAT.DIR", delays[i])) ++not_ready;
        const std::string now = stream_test::read_file(dir / "CAT.DIR");
        const std::string bak = stream_test::read_file(dir / "CAT.BAK");
        EXPECT_TRUE(now == old_bytes || now == new_bytes)
            << "trial " << i << ": the catalog has " << now.size() << " bytes";
        EXPECT_TRUE(bak == old_bytes || bak == new_bytes)
            << "trial " << i << ": the .BAK has " << bak.size() << " bytes";
        expect_only(dir.path(), {"CAT.DIR", "CAT.BAK"}, i);
    });
    EXPECT_EQ(not_ready, 0);
}

TEST(Kill, ConfigurationSavesKilledHalfWayLeaveTheOldOrTheNewFile) {
    constexpr int kTrials = 100;
    std::mt19937 random(14);
    std::vector<std::chrono::microseconds> delays;
    for (int i = 0; i < kTrials; ++i)
        delays.emplace_back(std::uniform_int_distribution<int>(0, 20000)(random));
    std::atomic<int> not_ready{0};
    in_parallel(kTrials, [&](int i) {
        TempDir dir;
        if (!run_and_kill("config", dir / "TEST.CNF", delays[i])) ++not_ready;
        const std::string a = stream_test::read_file(dir / "TEST.CNF.A");
        const std::string b = stream_test::read_file(dir / "TEST.CNF.B");
        ASSERT_NE(a, b);
        const std::string now = stream_test::read_file(dir / "TEST.CNF");
        EXPECT_TRUE(now == a || now == b) << "trial " << i << ": " << now.size() << " bytes";
        expect_only(dir.path(), {"TEST.CNF", "TEST.CNF.A", "TEST.CNF.B"}, i);
    });
    EXPECT_EQ(not_ready, 0);
}

}  // namespace
