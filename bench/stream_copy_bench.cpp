// The copy routines of the three stream utilities, in-process, on catalogs
// of 65535 file entries with comments and categories, each against a
// plain buffered copy of the same bytes made in the same run:
//
//   STUBFILL  copy_with_id_entries on a catalog whose volumes and
//             subdirectories all have their .ID entries (65535 entries
//             is the most a catalog holds, so nothing can be inserted);
//   HALVER    split_database with every other volume marked, into two
//             files;
//   JOINER    merge_volumes, find_duplicates and merge_tables on two
//             catalogs of 32768 and 32767 entries.
//
// The baseline reads the input(s) in 32 KB pieces and writes them through
// an output stream buffered like the utilities' (2048 bytes), so both
// make the same writes; the copy routines read through DbReader. The
// summary prints routine time / plain copy time for each. Goal: at most 2.
#include <benchmark/benchmark.h>

#include "best_time.h"
#include "stream_catalogs.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/db_format.h"
#include "halver.h"
#include "joiner.h"
#include "platform/files.h"
#include "stubfill.h"

namespace {

constexpr uint32_t kEntries = 65535;

struct Inputs {
    std::string whole = make_catalog(scratch_name("whole.dir"), kEntries, 100, 0);
    std::string first = make_catalog(scratch_name("first.dir"), 32768, 50, 0);
    std::string second = make_catalog(scratch_name("second.dir"), 32767, 50, 50);
    std::string out1 = scratch_name("out1.dir");
    std::string out2 = scratch_name("out2.dir");
    ~Inputs() {
        for (const std::string* p : {&whole, &first, &second, &out1, &out2})
            std::remove(p->c_str());
    }
};
Inputs& inputs() {
    static Inputs in;
    return in;
}

FILE* open_out(const std::string& path) {
    FILE* fp = std::fopen(path.c_str(), "w+b");
    if (!fp) std::abort();
    plat::file_set_buffer(fp, plat::OUTPUT_BUFFER_BYTES);
    return fp;
}

// The baseline: the inputs' bytes one after the other into one output.
void plain_copy(const std::vector<const std::string*>& from) {
    FILE* out = open_out(inputs().out1);
    static char buf[32768];
    for (const std::string* p : from) {
        FILE* in = std::fopen(p->c_str(), "rb");
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
            if (std::fwrite(buf, 1, n, out) != n) std::abort();
        std::fclose(in);
    }
    if (plat::file_close(out) != 0) std::abort();
}

void copy_whole() { plain_copy({&inputs().whole}); }
void copy_both() { plain_copy({&inputs().first, &inputs().second}); }

void run_stubfill() {
    FILE* in = std::fopen(inputs().whole.c_str(), "rb");
    FILE* out = open_out(inputs().out1);
    krv::DbReader reader(in);
    krv::DbHeader h;
    uint16_t inserted;
    if (reader.read_header(&h) ||
        stubfill::copy_with_id_entries(reader, h, out, &inserted) != stubfill::CopyResult::ok ||
        inserted != 0)
        std::abort();
    std::fclose(in);
    if (plat::file_close(out) != 0) std::abort();
}

void run_halver() {
    FILE* in = std::fopen(inputs().whole.c_str(), "rb");
    FILE* out[2] = {open_out(inputs().out1), open_out(inputs().out2)};
    krv::DbReader reader(in);
    krv::DbHeader h;
    if (reader.read_header(&h)) std::abort();
    std::vector<krv::DiskEntry> vols(h.n_disks);
    std::vector<uint16_t> marks(h.n_disks);
    for (size_t u = 0; u < marks.size(); ++u) marks[u] = u % 2;
    if (!halver::read_volumes(reader, h.n_disks, vols.data()) ||
        halver::split_database(reader, h, vols.data(), marks.data(), out) !=
            halver::SplitResult::ok)
        std::abort();
    std::fclose(in);
    if (plat::file_close(out[0]) != 0 || plat::file_close(out[1]) != 0) std::abort();
}

void no_report(const char*) { std::abort(); }

void run_joiner() {
    FILE* fp[2] = {std::fopen(inputs().first.c_str(), "rb"),
                   std::fopen(inputs().second.c_str(), "rb")};
    FILE* out = open_out(inputs().out1);
    krv::DbReader r0(fp[0]), r1(fp[1]);
    joiner::Input in[2] = {{&r0, {}}, {&r1, {}}};
    if (r0.read_header(&in[0].h) || r1.read_header(&in[1].h) || !joiner::sums_fit(in[0].h, in[1].h))
        std::abort();
    const uint16_t n = static_cast<uint16_t>(in[0].h.n_disks + in[1].h.n_disks);
    std::vector<joiner::Label> labels(n);
    const char* const category[2] = {"merged from the first", nullptr};
    int failed;
    if (joiner::merge_volumes(in, out, labels.data(), &failed) != joiner::MergeResult::ok)
        std::abort();
    joiner::find_duplicates(labels.data(), n, no_report);
    if (joiner::merge_tables(in, out, category, &failed) != joiner::MergeResult::ok) std::abort();
    std::fclose(fp[0]);
    std::fclose(fp[1]);
    if (plat::file_close(out) != 0) std::abort();
}

void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) copy_whole();
}
void BM_Stubfill(benchmark::State& state) {
    for (auto _ : state) run_stubfill();
    state.SetItemsProcessed(state.iterations() * kEntries);
}
void BM_Halver(benchmark::State& state) {
    for (auto _ : state) run_halver();
    state.SetItemsProcessed(state.iterations() * kEntries);
}
void BM_PlainCopyOfTwo(benchmark::State& state) {
    for (auto _ : state) copy_both();
}
void BM_Joiner(benchmark::State& state) {
    for (auto _ : state) run_joiner();
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stubfill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Halver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyOfTwo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Joiner)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!run_registered_benchmarks(&argc, argv)) return 1;
    const double plain = best_time(copy_whole, 9);
    const double plain_two = best_time(copy_both, 9);
    struct Row {
        const char* name;
        double routine, baseline;
    } rows[] = {{"STUBFILL copy_with_id_entries", best_time(run_stubfill, 9), plain},
                {"HALVER split_database, two outputs", best_time(run_halver, 9), plain},
                {"JOINER merge of 32768 + 32767", best_time(run_joiner, 9), plain_two}};
    std::printf(
        "\nCopy routines on %u file entries / plain buffered copy of the same bytes"
        " (best of 9 runs each):\n",
        static_cast<unsigned>(kEntries));
    for (const Row& r : rows)
        std::printf("  %-36s %8.3f ms  plain %8.3f ms  ratio %.2f (goal <= 2)\n", r.name,
                    r.routine * 1e3, r.baseline * 1e3, r.routine / r.baseline);
    return 0;
}
