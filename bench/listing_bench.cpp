// The multi-column listing of a 65535-file catalog, in-process: every file
// selected (option 0), sorted by disk name, subdirectory and file name
// (keys 3, 5, 1) and listed with every field in one column to a disk file
// with page headings; against formatting the same number of lines with
// snprintf into a file. Both run in the same process; the summary prints
// listing time / snprintf time. Goal: at most 4.
//
// LISTMAKR's report routines are compiled into this benchmark.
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

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/keys.h"
#include "console/screen.h"
#include "file_selection.h"
#include "list_files.h"
#include "output.h"
#include "platform/testing.h"
#include "printer_def.h"
#include "reports.h"
#include "sort_keys.h"

namespace {

constexpr uint32_t kFiles = 65535;
constexpr uint16_t kDisks = 100;
constexpr uint16_t kSubdirs = 1000;

const std::string& listing_path() {
    static const std::string p = scratch_name("listing.txt");
    return p;
}
const std::string& baseline_path() {
    static const std::string p = scratch_name("baseline.txt");
    return p;
}

char* copy_text(const char* s) {
    char* c = static_cast<char*>(std::malloc(std::strlen(s) + 1));
    std::strcpy(c, s);
    return c;
}

// A catalog of 65535 files on 100 disks in 1000 subdirectories, every
// fourth file with a comment, built straight into the tables. The files
// of a subdirectory are in descending name order, so the sort has work.
void setup_catalog() {
    static bool done = false;
    if (done) return;
    done = true;
    size_bench_catalog(kDisks, kSubdirs);
    krv::set_file_name(&krv::db_name, "BENCH.DIR");
    krv::release_catalog_text();
    for (uint16_t d = 0; d < kDisks; ++d) {
        krv::DiskEntry& e = krv::disk_table[d];
        std::snprintf(e.label, sizeof e.label, "VOLUME_%04u", d);
        e.total_bytes = 1457664;
    }
    krv::subdir_names[0] = copy_text("Root");
    krv::subdir_disks[0] = 0;
    for (uint16_t s = 1; s < kSubdirs; ++s) {
        char name[64];
        std::snprintf(name, sizeof name, "\\PROJECTS\\GROUP%03u\\SUB%u", s / 10, s);
        krv::subdir_names[s] = copy_text(name);
        krv::subdir_disks[s] = static_cast<uint16_t>(s * kDisks / kSubdirs);
    }
    for (uint32_t i = 0; i < kFiles; ++i) {
        krv::FileEntry& f = krv::file_table[i];
        std::snprintf(f.name, sizeof f.name, "F%07u", kFiles - i);
        std::strcpy(f.ext, "DOC");
        f.size = i * 37;
        f.date = 0x155F;
        f.time = static_cast<uint16_t>(i);
        const uint16_t sub = static_cast<uint16_t>(static_cast<uint64_t>(i) * kSubdirs / kFiles);
        f.dir = sub;
        f.disk = krv::subdir_disks[sub];
        if (i % 4 == 0) {
            char comment[64];
            std::snprintf(comment, sizeof comment, "Comment of file number %u", i);
            f.comment = copy_text(comment);
        }
    }
    krv::n_disks = kDisks;
    krv::n_subdirs = kSubdirs;
    krv::n_files = static_cast<uint16_t>(kFiles);
}

uint32_t listing_lines = 0;

// Select, sort and list: what "Multi-column printing" does after its
// prompts.
void list_all() {
    using namespace listmakr;
    sel_option_count = 1;
    sel_options[0] = 0;
    std::memset(option_present, 0, sizeof option_present);
    build_subset();
    const krv::sort_key keys[] = {{krv::SORT_DISK, 1}, {krv::SORT_SUBDIR, 1}, {krv::SORT_NAME, 1}};
    set_sort_keys(keys, 3);
    krv::sort_file_index(krv::sel_index, sel_index_count);
    krv::sort_key_count = 1;

    FILE* fp = std::fopen(listing_path().c_str(), "w");
    krv::list_stream = fp;
    out_dest = 'D';
    print_headers = 1;
    page_lines =
        static_cast<uint16_t>(krv::cfg_paper_length - krv::cfg_top_margin - krv::cfg_bottom_margin);
    out_margin = 0;
    out_width = krv::cfg_paper_width;
    ncols = 1;
    if (setup_columns() != 0) std::abort();
    out_width = col_width;
    group_blank_lines = 1;
    // A key typed ahead: the test back end then takes the polls that follow
    // for the listing's polls between lines, not for a wait on its script.
    plat::testing::push_input(" ");
    run_listing(multi_column_kind, 0);
    krv::pending_count = 0;
    std::fclose(fp);
}

// The baseline: the same number of lines of the same kind of fields, made
// with snprintf and written to a file.
void format_lines() {
    FILE* fp = std::fopen(baseline_path().c_str(), "w");
    char line[160];
    for (uint32_t i = 0; i < listing_lines; ++i) {
        const krv::FileEntry& f = krv::file_table[i % kFiles];
        const int n = std::snprintf(
            line, sizeof line, "%-9s%-3s%8lu  %2u/%2u/%2u  %2u:%02u:%02u  %-11s %s\n", f.name,
            f.ext, static_cast<unsigned long>(f.size), 5u, 31u, 90u, i % 24, i % 60, i % 60,
            krv::disk_table[krv::file_disk(f)].label, krv::subdir_names[f.dir]);
        std::fwrite(line, 1, static_cast<size_t>(n), fp);
    }
    std::fclose(fp);
}

uint32_t count_lines(const std::string& path) {
    FILE* fp = std::fopen(path.c_str(), "r");
    uint32_t n = 0;
    for (int c; (c = std::getc(fp)) != EOF;) n += c == '\n';
    std::fclose(fp);
    return n;
}

void prepare() {
    setup_catalog();
    if (listing_lines == 0) {
        list_all();
        listing_lines = count_lines(listing_path());
    }
}

void BM_ListAllFiles(benchmark::State& state) {
    prepare();
    for (auto _ : state) list_all();
    state.SetItemsProcessed(state.iterations() * kFiles);
}
void BM_SnprintfLines(benchmark::State& state) {
    prepare();
    for (auto _ : state) format_lines();
    state.SetItemsProcessed(state.iterations() * listing_lines);
}
BENCHMARK(BM_ListAllFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnprintfLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!run_registered_benchmarks(&argc, argv)) return 1;
    prepare();
    const double listing = best_time(list_all, 7);
    const double baseline = best_time(format_lines, 7);
    std::printf(
        "\nSelecting, sorting (keys 3, 5, 1) and listing %u files (%u lines) / formatting"
        " as many lines with snprintf (best of 7 runs each):\n"
        "  listing %8.3f ms  snprintf %8.3f ms  ratio %.2f (goal <= 4)\n",
        static_cast<unsigned>(kFiles), static_cast<unsigned>(listing_lines), listing * 1e3,
        baseline * 1e3, listing / baseline);
    std::remove(listing_path().c_str());
    std::remove(baseline_path().c_str());
    return 0;
}
