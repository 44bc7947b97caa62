// The best wall-clock time of several runs of a routine: the benchmarks'
// summaries compare such best times, since other work on the machine only
// ever adds to a run.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

inline double best_time(void (*fn)(), int runs, void (*prepare)() = nullptr) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        if (prepare) prepare();
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

// Runs the registered Google Benchmark cases, before a benchmark prints
// its own summary; false when the command line holds flags it does not
// know (they have been reported).
inline bool run_registered_benchmarks(int* argc, char** argv) {
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// A name under $TMPDIR (else /tmp) for a scratch file or folder of a
// benchmark: one random tag per run, then what, so that runs side by side
// never share one.
inline std::string scratch_name(const std::string& what) {
    static const std::string tag = std::to_string(std::random_device{}());
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/krv_bench_" + tag + "_" + what;
}
