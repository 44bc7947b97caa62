// Loading a catalog of 65535 files, each with a comment and a category
// (written with the catalog record writers, as krvcat writes it), against
// reading the same file's bytes into memory. Each load starts from an
// empty catalog (the release of the previous one is not timed). Both run
// in the same process;
// the summary prints load time / raw read time. Goal: at most 3.
#include <benchmark/benchmark.h>

#include "bench_catalog.h"
#include "best_time.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/db_format.h"
#include "catalog/text_store.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/screen.h"
#include "platform/testing.h"

namespace {

constexpr uint32_t kFiles = 65535;
constexpr uint16_t kDisks = 100;
constexpr uint16_t kSubdirs = 1000;

const std::string& catalog_path() {
    static const std::string path = [] {
        const std::string p = scratch_name("load.dir");
        FILE* fp = std::fopen(p.c_str(), "wb");
        krv::write_db_header(fp, "5.05", kDisks, kSubdirs, kFiles);
        for (uint16_t d = 0; d < kDisks; ++d) {
            krv::DiskEntry e{};
            std::snprintf(e.label, sizeof e.label, "VOLUME_%04u", d);
            e.total_bytes = 1457664;
            e.file_count = static_cast<uint16_t>(kFiles / kDisks);
            krv::write_disk(fp, e);
        }
        krv::write_subdir(fp, 0, "Root");
        for (uint16_t s = 1; s < kSubdirs; ++s) {
            char name[64];
            std::snprintf(name, sizeof name, "\\PROJECTS\\GROUP%03u\\SUB%u", s / 10, s);
            krv::write_subdir(fp, static_cast<uint16_t>(s * kDisks / kSubdirs), name);
        }
        for (uint32_t i = 0; i < kFiles; ++i) {
            krv::FileEntry f{};
            std::snprintf(f.name, sizeof f.name, "F%07u", i);
            std::strcpy(f.ext, "DOC");
            f.size = i * 37;
            f.date = 0x155F;
            uint16_t sub = static_cast<uint16_t>(static_cast<uint64_t>(i) * kSubdirs / kFiles);
            f.disk = static_cast<uint16_t>(sub * kDisks / kSubdirs);
            f.dir = sub;
            char comment[64], category[32];
            std::snprintf(comment, sizeof comment, "Comment of file number %u, kept in the catalog", i);
            std::snprintf(category, sizeof category, "category %u", i % 17);
            krv::write_file(fp, f, comment, category);
        }
        std::fclose(fp);
        return p;
    }();
    return path;
}

void setup_catalog() {
    static bool done = false;
    if (done) return;
    done = true;
    size_bench_catalog(kDisks, kSubdirs);
    krv::set_file_name(&krv::db_name, catalog_path().c_str());
}

void load_catalog() {
    krv::load_without_prompt = 1;
    const uint16_t zero = 0;
    krv::getkrv(&zero);
    plat::testing::clear_stdout();
    if (krv::n_files != kFiles) std::abort();
}

// The baseline: the file's bytes read into a block of memory of their own,
// as the load puts them into blocks of its own.
void read_raw() {
    FILE* fp = std::fopen(catalog_path().c_str(), "rb");
    std::fseek(fp, 0, SEEK_END);
    long n = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    char* buf = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
    if (std::fread(buf, 1, static_cast<size_t>(n), fp) != static_cast<size_t>(n)) std::abort();
    std::fclose(fp);
    benchmark::DoNotOptimize(buf);
    std::free(buf);
}

// The catalog in memory is released before each timed load: the time of
// a load into an empty catalog, as at program start.
void release() {
    krv::release_catalog_text();
    krv::make_empty_catalog();
    plat::testing::clear_stdout();
}

// The record reader alone, as the loader uses it (the file read into a
// text store as large as the file, every text left in place) but without
// the tables and the index checks: what the file format itself costs.
void parse_only() {
    FILE* fp = std::fopen(catalog_path().c_str(), "rb");
    std::fseek(fp, 0, SEEK_END);
    const long size = std::ftell(fp);
    std::rewind(fp);
    krv::TextStore store;
    {
        krv::DbReader in(fp, &store, static_cast<size_t>(size));
        krv::DbHeader h;
        if (in.read_header(&h)) std::abort();
        krv::DiskEntry d;
        for (uint32_t i = 0; i < h.n_disks; ++i) in.read_disk(&d);
        uint16_t disk;
        char* name;
        for (uint32_t i = 0; i < h.n_subdirs; ++i) in.read_subdir_text(&disk, &name);
        static krv::FileEntry files[kFiles];
        if (in.read_file_table(files, h.n_files, false) != h.n_files) std::abort();
    }
    std::fclose(fp);
}

void BM_LoadCatalog(benchmark::State& state) {
    setup_catalog();
    for (auto _ : state) {
        state.PauseTiming();
        release();
        state.ResumeTiming();
        load_catalog();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
void BM_ReadBytes(benchmark::State& state) {
    catalog_path();
    for (auto _ : state) read_raw();
}
BENCHMARK(BM_LoadCatalog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!run_registered_benchmarks(&argc, argv)) return 1;
    setup_catalog();
    // Nine runs of each in a row (so that each finds the memory it uses as
    // it left it), three times over: a busy spell of the machine then
    // seldom falls on one of them only.
    double load = 1e9, raw = 1e9, parse = 1e9;
    for (int turn = 0; turn < 3; ++turn) {
        load = std::min(load, best_time(load_catalog, 9, release));
        raw = std::min(raw, best_time(read_raw, 9));
        parse = std::min(parse, best_time(parse_only, 9));
    }
    std::printf("\nLoading %u files with comments and categories / reading the file's bytes"
                " (best of 27 runs each):\n"
                "  load %8.3f ms  read %8.3f ms  ratio %.2f (goal <= 3)\n"
                "  of which the record reader alone %8.3f ms  ratio %.2f; the rest is the\n"
                "  tables, the index checks and the messages\n",
                static_cast<unsigned>(kFiles), load * 1e3, raw * 1e3, load / raw, parse * 1e3,
                parse / raw);
    std::remove(catalog_path().c_str());
    return 0;
}
