// The best wall-clock time of several runs of a routine: the benchmarks'
// summaries compare such best times, since other work on the machine only
// ever adds to a run.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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
