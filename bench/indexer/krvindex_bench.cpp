// Indexing a tree of 65,000 files against walking the same tree with stat
// calls alone: a readdir and one lstat per entry, the work of
// `find -printf '%s %T@'`, measured in process and as find itself.
//
// The index is measured twice: in process (the walk into a volume, the
// catalog built and written to a file: the indexing itself, the goal's
// measure) and as the program (a new catalog each time, with its start,
// the configuration look-up and the flush of the new catalog to the disk
// before it is renamed into place). Prints the ratios of both to the
// in-process walk (goal: at most 1.3 for the index; that ratio is taken
// from rounds of one walk and one index each) and to find.
//
// The tree (260 directories of 250 empty files, dated) is made once under
// $TMPDIR and removed at the end; every run reads it from a warm cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../best_time.h"
#include "catalog_image.h"
#include "platform/dirwalk.h"
#include "volume_walk.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDirs = 260;
constexpr int kFilesPerDir = 250;  // 65,000 files

const std::string& base() {
    static const std::string dir = scratch_name("krvindex");
    return dir;
}
std::string tree() { return base() + "/tree"; }

void make_tree() {
    static bool made = false;
    if (made) return;
    made = true;
    for (int d = 0; d < kDirs; ++d) {
        const std::string dir = tree() + "/folder" + std::to_string(d);
        fs::create_directories(dir);
        for (int f = 0; f < kFilesPerDir; ++f) {
            // Long and short names, as a real tree has both.
            std::string name = f % 2 ? "file" + std::to_string(f) + ".txt"
                                     : "A longer file name " + std::to_string(f) + ".text";
            FILE* fp = std::fopen((dir + "/" + name).c_str(), "wb");
            if (fp) std::fclose(fp);
        }
    }
}

// readdir and lstat of every entry, descending into directories.
uint64_t stat_walk(const std::string& path) {
    std::vector<plat::DirItem> items;
    std::string error;
    if (plat::list_directory(path, &items, &error)) return 0;
    uint64_t sum = 0;
    for (const plat::DirItem& it : items) {
        sum += it.size + static_cast<uint64_t>(it.mtime);
        if (it.type == plat::EntryType::directory) sum += stat_walk(path + "/" + it.name);
    }
    return sum;
}

void BM_StatWalk(benchmark::State& state) {
    make_tree();
    for (auto _ : state) benchmark::DoNotOptimize(stat_walk(tree()));
    state.SetItemsProcessed(state.iterations() * kDirs * kFilesPerDir);
}

void BM_FindPrintf(benchmark::State& state) {
    make_tree();
    const std::string cmd = "find '" + tree() + "' -printf '%s %T@\\n' > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("find failed");
    state.SetItemsProcessed(state.iterations() * kDirs * kFilesPerDir);
}

// One in-process index of the tree into a catalog file; an error text, or
// empty.
std::string index_in_process() {
    krvindex::CatalogImage cat;
    krvindex::Volume v;
    krvindex::WalkCounts counts;
    std::string error;
    if (krvindex::walk_volume(tree(), krvindex::WalkSettings{}, &v, &counts, &error)) return error;
    krvindex::append_volume(&cat, std::move(v));
    FILE* fp = std::fopen((base() + "/inprocess.dir").c_str(), "wb");
    if (!fp || krvindex::write_catalog_image(fp, cat) != 0 || std::fclose(fp) != 0)
        return "writing the catalog failed";
    return "";
}

void BM_IndexInProcess(benchmark::State& state) {
    make_tree();
    for (auto _ : state) {
        const std::string error = index_in_process();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kDirs * kFilesPerDir);
}

void BM_Krvindex(benchmark::State& state) {
    make_tree();
    const std::string catalog = base() + "/bench.dir";
    // No configuration file: the defaults (an .ID entry per directory).
    const std::string cmd =
        "cd '" + base() + "' && env -u KRVICNF '" KRV_BIN_DIR "/krvindex' -q bench.dir tree";
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(catalog.c_str());
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("krvindex failed");
    }
    state.SetItemsProcessed(state.iterations() * kDirs * kFilesPerDir);
}

// Each is repeated and judged by its fastest repetition: the machine's
// other work only ever adds time, and the walk and the index see the same
// cache.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define KRV_BENCH_CASE(fn)                  \
    BENCHMARK(fn)                           \
        ->Unit(benchmark::kMillisecond)     \
        ->Repetitions(5)                    \
        ->ComputeStatistics("min", fastest) \
        ->ReportAggregatesOnly(true)
KRV_BENCH_CASE(BM_StatWalk);
KRV_BENCH_CASE(BM_FindPrintf);
KRV_BENCH_CASE(BM_IndexInProcess);
KRV_BENCH_CASE(BM_Krvindex);

// The fastest walk and the fastest in-process index of rounds that run one
// of each, in seconds.
std::pair<double, double> walk_and_index_in_turns(int rounds) {
    double walk = 1e9, index = 1e9;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(stat_walk(tree()));
        auto t1 = std::chrono::steady_clock::now();
        if (!index_in_process().empty()) break;
        auto t2 = std::chrono::steady_clock::now();
        walk = std::min(walk, std::chrono::duration<double>(t1 - t0).count());
        index = std::min(index, std::chrono::duration<double>(t2 - t1).count());
    }
    return {walk, index};
}

// Collects the fastest repetition of each to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.aggregate_name != "min") continue;
            const std::string name = r.run_name.function_name;
            if (name == "BM_StatWalk") walk_ = r.GetAdjustedRealTime();
            if (name == "BM_FindPrintf") find_ = r.GetAdjustedRealTime();
            if (name == "BM_IndexInProcess") inproc_ = r.GetAdjustedRealTime();
            if (name == "BM_Krvindex") index_ = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (walk_ > 0 && inproc_ > 0) {
            // The goal's ratio from rounds of one walk and one index each:
            // a busy spell of the machine then falls on both alike.
            const auto [walk, index] = walk_and_index_in_turns(7);
            std::printf(
                "index / stat-only walk: %.2f (goal: at most 1.3; best of 7 rounds of one"
                " each: %.1f ms and %.1f ms)\n",
                index / walk, index * 1e3, walk * 1e3);
        }
        if (walk_ > 0 && index_ > 0)
            std::printf("krvindex program / stat-only walk: %.2f\n", index_ / walk_);
        if (find_ > 0 && index_ > 0)
            std::printf("krvindex program / find -printf '%%s %%T@': %.2f\n", index_ / find_);
    }

private:
    double walk_ = 0, find_ = 0, inproc_ = 0, index_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(base(), ec);
    return 0;
}
