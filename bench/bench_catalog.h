// The benchmarks' catalog in memory: the test back end, the plain DOS
// screen, and tables sized for 65535 files on the given numbers of disks
// and subdirectories.
#pragma once
#include <cstdint>

#include "catalog/catalog.h"
#include "config/config_record.h"
#include "console/screen.h"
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
