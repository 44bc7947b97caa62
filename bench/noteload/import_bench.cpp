// Importing a 20000-line comment file into a catalog of 65535 files, in
// process, against reading the same file line by line with fgets. Prints
// the time per line of both and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "import_pass.h"

namespace {

constexpr uint16_t kFiles = 65535;
constexpr int kLines = 20000;

std::string comment_file_path() { return "/tmp/krv_noteload_bench.txt"; }

void make_catalog() {
    using namespace krv;
    if (cap_files) return;
    file_table = static_cast<FileEntry*>(calloc(kFiles, sizeof(FileEntry)));
    sel_index = static_cast<uint16_t*>(calloc(kFiles, sizeof(uint16_t)));
    cap_files = n_files = kFiles;
    for (uint32_t i = 0; i < kFiles; ++i) {
        FileEntry& f = file_table[i];
        // Names spread over the alphabet, 32768 distinct names on two disks.
        snprintf(f.name, sizeof f.name, "%c%06u", 'A' + static_cast<int>(i % 26),
                 static_cast<unsigned>(i / 2 % 100000));
        snprintf(f.ext, sizeof f.ext, "TXT");
        f.disk = static_cast<uint16_t>(i % 2);
    }
    FILE* fp = fopen(comment_file_path().c_str(), "wb");
    for (int i = 0; i < kLines; ++i) {
        unsigned n = static_cast<unsigned>(i * 3);
        fprintf(fp, "%c%06u TXT  comment number %d for this file       category%d\n",
                'A' + static_cast<int>(n % 26), n / 2 % 100000, i, i % 7);
    }
    fclose(fp);
}

void BM_ImportPass(benchmark::State& state) {
    make_catalog();
    noteload::Layout lay;
    lay.name_col = 0;
    lay.ext_col = 8;
    lay.comment_col = 13;
    lay.category_col = 50;
    lay.comment_end = 49;
    lay.first_text_col = 13;
    lay.replace = true;
    static noteload::LetterTable letters;
    noteload::build_index(&letters);
    for (auto _ : state) {
        // Each pass into a catalog without texts, as after a load of one:
        // the texts of earlier passes are released first (not timed).
        state.PauseTiming();
        krv::release_catalog_text();
        krv::n_files = kFiles;
        state.ResumeTiming();
        FILE* fp = fopen(comment_file_path().c_str(), "rb");
        static noteload::ImportReader* in;
        delete in;
        in = new noteload::ImportReader(fp);
        noteload::Counts c = noteload::process_file(*in, lay, letters);
        benchmark::DoNotOptimize(c);
        fclose(fp);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PlainRead(benchmark::State& state) {
    make_catalog();
    char line[256];
    for (auto _ : state) {
        // Each pass into a catalog without texts, as after a load of one:
        // the texts of earlier passes are released first (not timed).
        state.PauseTiming();
        krv::release_catalog_text();
        krv::n_files = kFiles;
        state.ResumeTiming();
        FILE* fp = fopen(comment_file_path().c_str(), "rb");
        long n = 0;
        while (fgets(line, sizeof line, fp)) n += static_cast<long>(strlen(line));
        benchmark::DoNotOptimize(n);
        fclose(fp);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_ImportPass)->Unit(benchmark::kMillisecond)->Repetitions(7);

// Collects the two results to print their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The best of the repetitions: the machine's other work only adds.
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            double t = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_PlainRead" && (plain_ == 0 || t < plain_))
                plain_ = t;
            if (r.run_name.function_name == "BM_ImportPass" && (pass_ == 0 || t < pass_)) pass_ = t;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (plain_ > 0)
            printf(
                "import per line / plain read per line (best of 7 runs each): %.2f (goal: at most "
                "5)\n",
                pass_ / plain_);
    }

private:
    double plain_ = 0, pass_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    remove(comment_file_path().c_str());
    return 0;
}
