// The stream utilities' benchmark catalogs: every volume group opens
// with its .ID entry and every subdirectory run with its own, so that
// STUBFILL copies them as they are.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/db_format.h"

// A catalog of `entries` file entries on `disks` volumes of 10
// subdirectories each: every volume group opens with its .ID entry, every
// subdirectory run with its own, and every tenth file is an archive with
// one member behind it. Labels carry `first_disk` on, so two catalogs made
// with different first disks have no label in common.
// Written to path, which it returns.
inline std::string make_catalog(const std::string& path, uint32_t entries, uint16_t disks,
                                uint16_t first_disk) {
    const uint16_t subdirs_per_disk = 10;
    const uint16_t n_subdirs = static_cast<uint16_t>(1 + disks * subdirs_per_disk);
    FILE* fp = std::fopen(path.c_str(), "wb");
    krv::write_db_header(fp, "5.05", disks, n_subdirs, static_cast<uint16_t>(entries));
    for (uint16_t d = 0; d < disks; ++d) {
        krv::DiskEntry e{};
        std::snprintf(e.label, sizeof e.label, "VOLUME_%04u", first_disk + d);
        e.total_bytes = 1457664;
        e.free_bytes = static_cast<uint32_t>(d) * 1000;
        krv::write_disk(fp, e);
    }
    krv::write_subdir(fp, 0, "Root");
    for (uint16_t d = 0; d < disks; ++d)
        for (uint16_t s = 0; s < subdirs_per_disk; ++s) {
            char name[64];
            std::snprintf(name, sizeof name, "\\PROJECTS\\GROUP%03u\\SUB%u", d, s);
            krv::write_subdir(fp, d, name);
        }
    // Entries per subdirectory run; the rest go to the last volume's root.
    const uint32_t per_run = entries / (disks * (subdirs_per_disk + 1u));
    uint32_t written = 0;
    auto put = [&](krv::FileEntry& f, bool texts) {
        char comment[64], category[32];
        std::snprintf(comment, sizeof comment, "Comment of entry number %u, kept in the catalog",
                      written);
        std::snprintf(category, sizeof category, "category %u", written % 17);
        krv::write_file(fp, f, texts ? comment : nullptr, texts ? category : nullptr);
        ++written;
    };
    for (uint16_t d = 0; d < disks; ++d) {
        for (uint16_t s = 0; s <= subdirs_per_disk; ++s) {  // s 0: the root
            const uint16_t dir =
                s == 0 ? 0 : static_cast<uint16_t>(1 + d * subdirs_per_disk + s - 1);
            uint32_t n = per_run;
            if (d == disks - 1 && s == 0) n += entries - per_run * disks * (subdirs_per_disk + 1u);
            for (uint32_t i = 0; i < n; ++i) {
                krv::FileEntry f{};
                f.disk = d;
                f.dir = dir;
                if (i == 0) {
                    std::strcpy(f.ext, "ID");  // the volume's or subdirectory's entry
                    put(f, true);
                    continue;
                }
                std::snprintf(f.name, sizeof f.name, "F%07u", written);
                std::strcpy(f.ext, i % 10 == 1 && i + 1 < n ? "ZIP" : "DOC");
                f.size = written * 37;
                f.date = 0x155F;
                const bool archive = std::strcmp(f.ext, "ZIP") == 0;
                const uint16_t archive_index = static_cast<uint16_t>(written);
                put(f, true);
                if (archive) {
                    krv::FileEntry m{};
                    std::snprintf(m.name, sizeof m.name, "M%07u", written);
                    std::strcpy(m.ext, "TXT");
                    m.disk = static_cast<uint16_t>(d | krv::DB_MEMBER_BIT);
                    m.dir = archive_index;
                    put(m, false);
                    ++i;
                }
            }
        }
    }
    std::fclose(fp);
    if (written != entries) std::abort();
    return path;
}
