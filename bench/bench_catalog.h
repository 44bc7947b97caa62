// The benchmarks' catalogs: tables sized for 65535 files in memory (the
// test back end, the plain DOS screen), and a catalog file of 65535 files
// written with the catalog record writers, as krvcat writes one.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "catalog/catalog.h"
#include "catalog/db_format.h"
#include "config/config_record.h"
#include "console/screen.h"
#include "dialogue/catalog_setup.h"
#include "platform/testing.h"

inline void size_bench_catalog(uint16_t disks, uint16_t subdirs) {
    plat::testing::reset();
    uint16_t m = krv::METHOD_DOS;
    krv::display_setup(&m);
    krv::cfg_max_files = 65535;
    krv::cfg_max_subdirs = subdirs;
    krv::cfg_max_disks = disks;
    const uint16_t op = krv::SETUP_REALLOC;
    krv::catalog_setup(&op);
}

// The shape of the benchmarks' catalog file.
inline constexpr uint32_t kBenchFiles = 65535;
inline constexpr uint16_t kBenchDisks = 100;
inline constexpr uint16_t kBenchSubdirs = 1000;

// Writes the catalog file: 65535 files on 100 disks in 1000
// subdirectories, about two files in three with a comment and one in four
// with a category (a catalog made from a real disk has about as many);
// within a subdirectory the names run backwards, so a sort has work.
// Aborts when the file cannot be written.
inline void write_bench_catalog(const std::string& path) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) std::abort();
    int failed = krv::write_db_header(fp, "5.05", kBenchDisks, kBenchSubdirs, kBenchFiles);
    for (uint16_t d = 0; d < kBenchDisks; ++d) {
        krv::DiskEntry e{};
        std::snprintf(e.label, sizeof e.label, "VOLUME_%04u", d);
        e.total_bytes = 1457664;
        e.file_count = static_cast<uint16_t>(kBenchFiles / kBenchDisks);
        failed |= krv::write_disk(fp, e);
    }
    failed |= krv::write_subdir(fp, 0, "Root");
    for (uint16_t s = 1; s < kBenchSubdirs; ++s) {
        char name[64];
        std::snprintf(name, sizeof name, "\\PROJECTS\\GROUP%03u\\SUB%u", s / 10, s);
        failed |=
            krv::write_subdir(fp, static_cast<uint16_t>(s * kBenchDisks / kBenchSubdirs), name);
    }
    for (uint32_t i = 0; i < kBenchFiles; ++i) {
        krv::FileEntry f{};
        std::snprintf(f.name, sizeof f.name, "F%07u", kBenchFiles - i);
        std::strcpy(f.ext, i % 5 ? "DOC" : "TXT");
        f.size = i * 37;
        f.date = 0x155F;
        f.time = static_cast<uint16_t>(i);
        const uint16_t sub =
            static_cast<uint16_t>(static_cast<uint64_t>(i) * kBenchSubdirs / kBenchFiles);
        f.disk = static_cast<uint16_t>(sub * kBenchDisks / kBenchSubdirs);
        f.dir = sub;
        char comment[64], category[32];
        std::snprintf(comment, sizeof comment, "Comment of file number %u, kept in the catalog", i);
        std::snprintf(category, sizeof category, "category %u", i % 17);
        failed |= krv::write_file(fp, f, i % 3 ? comment : nullptr, i % 4 ? nullptr : category);
    }
    if (std::fclose(fp) != 0 || failed) std::abort();
}

// The catalog's entries as a tree of empty files under root, for the
// programs of other systems that work on a disk: root/VOLUME_0000/PROJECTS/
// GROUP000/SUB1/F0065534.DOC and so on (the root subdirectory's files
// straight in their volume's folder). Aborts when a file cannot be made.
inline void write_bench_tree(const std::string& root) {
    for (uint32_t i = 0; i < kBenchFiles; ++i) {
        const uint16_t sub =
            static_cast<uint16_t>(static_cast<uint64_t>(i) * kBenchSubdirs / kBenchFiles);
        char path[160];
        if (sub == 0) std::snprintf(path, sizeof path, "%s/VOLUME_0000", root.c_str());
        else
            std::snprintf(path, sizeof path, "%s/VOLUME_%04u/PROJECTS/GROUP%03u/SUB%u",
                          root.c_str(), static_cast<unsigned>(sub * kBenchDisks / kBenchSubdirs),
                          sub / 10u, static_cast<unsigned>(sub));
        std::filesystem::create_directories(path);
        char file[200];
        std::snprintf(file, sizeof file, "%s/F%07u.%s", path, kBenchFiles - i,
                      i % 5 ? "DOC" : "TXT");
        FILE* fp = std::fopen(file, "wb");
        if (!fp || std::fclose(fp) != 0) std::abort();
    }
}
