// The system's word sort (krv::qsort) against std::sort on the same 65535
// words: random, already sorted, reverse-sorted and all equal. Each pair
// runs in the same process; the summary prints qsort time / std::sort time
// for every input shape.
#include <benchmark/benchmark.h>

#include "best_time.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "console/sort.h"

namespace {

// Runs both sorts through one shared comparator on copies of the same fixed inputs. The registered
// benchmarks go first; main then times both sorts again with best_time, and the printed ratios
// come from that second measurement alone.
constexpr uint16_t kWords = 65535;

// The values double as indexes into kShapeNames and as the benchmark argument, so they must stay
// contiguous from 0 and in the order of the names.
enum Shape { kRandom, kSorted, kReversed, kEqual };
const char* const kShapeNames[] = {"random", "sorted", "reverse-sorted", "all-equal"};

std::vector<uint16_t> make_words(Shape shape) {
    std::vector<uint16_t> w(kWords);
    // The fixed seed gives every call the same random words, so separately built inputs still
    // match.
    std::mt19937 rng(12345);
    // The count must stay within uint16_t: i stops at 65535, while a bound of 65536 would never be
    // reached.
    for (uint16_t i = 0; i < kWords; ++i) {
        switch (shape) {
            case kRandom: w[i] = static_cast<uint16_t>(rng()); break;
            case kSorted: w[i] = i; break;
            case kReversed: w[i] = static_cast<uint16_t>(kWords - 1 - i); break;
            case kEqual: w[i] = 7; break;
        }
    }
    return w;
}

// Compares instead of subtracting: 65535 - 0 narrowed to int16_t would give -1, the wrong order.
int16_t compare_words(const uint16_t* x, const uint16_t* y) {
    return static_cast<int16_t>(*x < *y ? -1 : (*x > *y ? 1 : 0));
}

void run_qsort(std::vector<uint16_t>& w) { krv::qsort(w.data(), kWords, compare_words); }
void run_std_sort(std::vector<uint16_t>& w) {
    std::sort(w.begin(), w.end(), [](uint16_t a, uint16_t b) { return compare_words(&a, &b) < 0; });
}

template <void (*Sort)(std::vector<uint16_t>&)>
void BM_Sort(benchmark::State& state) {
    const std::vector<uint16_t> input = make_words(static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        // Sorting works in place, so each iteration needs a fresh unsorted copy, made while the
        // clock is stopped.
        state.PauseTiming();
        std::vector<uint16_t> w = input;
        state.ResumeTiming();
        Sort(w);
        benchmark::DoNotOptimize(w.data());
    }
    state.SetLabel(kShapeNames[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * kWords);
}

BENCHMARK_TEMPLATE(BM_Sort, run_qsort)->DenseRange(kRandom, kEqual)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Sort, run_std_sort)
    ->DenseRange(kRandom, kEqual)
    ->Unit(benchmark::kMillisecond);

// Best of several runs of one sort on fresh copies of the input, in seconds.
double best_time(void (*sort)(std::vector<uint16_t>&), const std::vector<uint16_t>& input) {
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
        std::vector<uint16_t> w = input;
        const auto t0 = std::chrono::steady_clock::now();
        sort(w);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(w.data());
        // The minimum is kept because interference from other work lengthens a run.
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (!run_registered_benchmarks(&argc, argv)) return 1;

    std::printf("\nkrv::qsort / std::sort on %u 16-bit words (best of 7 runs each):\n",
                static_cast<unsigned>(kWords));
    for (int s = kRandom; s <= kEqual; ++s) {
        const std::vector<uint16_t> input = make_words(static_cast<Shape>(s));
        const double ours = best_time(run_qsort, input);
        const double theirs = best_time(run_std_sort, input);
        // A ratio above 1 means qsort was slower: 6 ms against 4 ms prints 1.50.
        std::printf("  %-15s qsort %8.3f ms  std::sort %8.3f ms  ratio %.2f\n", kShapeNames[s],
                    ours * 1e3, theirs * 1e3, ours / theirs);
    }
    return 0;
}
