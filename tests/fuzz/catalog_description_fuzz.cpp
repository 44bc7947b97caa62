// Fuzz target: the catalog tool's two readers. The input is tried both as
// a catalog description (the text users write for krvcat build) and as a
// database file (what krvcat dump reads).
//
// Checked: a description that parses gives bytes that read back as a
// database and, described again, give the same bytes; a database that
// reads is described so that building the description gives the bytes of
// what was read (the tool's dump-then-build promise). Errors name a line
// or a place and never crash.
#include <cstdint>
#include <string>

#include "catalog/db_format.h"
#include "catdesc.h"

namespace {

// describe, parse, write: the bytes of cat once more.
std::string round_trip(const krvcat::Catalog& cat) {
    krvcat::Catalog again;
    std::string error;
    if (!krvcat::parse_description(krvcat::describe(cat), &again, &error)) __builtin_trap();
    return krvcat::catalog_bytes(again);
}

bool has_short_raw_label(const krvcat::Catalog& cat) {
    for (const krvcat::Disk& d : cat.disks)
        if (d.label.size() < static_cast<size_t>(krv::DB_LABEL_MAX) &&
            (d.label.empty() || d.label.back() != '\n'))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);

    krvcat::Catalog cat;
    std::string error;
    if (krvcat::parse_description(input, &cat, &error)) {
        const std::string bytes = krvcat::catalog_bytes(cat);
        krvcat::Catalog read;
        if (!krvcat::read_catalog_bytes(bytes, &read, &error)) {
            // Only a catalog damaged on purpose may fail to read back:
            // header counts that claim more records than written, or a raw
            // label shorter than 11 characters (the reader takes the bytes
            // behind it for the rest of the label).
            if (!cat.header_disks && !cat.header_subdirs && !cat.header_files &&
                !has_short_raw_label(cat))
                __builtin_trap();
        } else if (round_trip(read) != krvcat::catalog_bytes(read)) {
            __builtin_trap();
        }
        if (round_trip(cat) != bytes) __builtin_trap();
        krvcat::catalog_csv(cat);
    } else if (error.empty()) {
        __builtin_trap();
    }

    krvcat::Catalog db;
    if (krvcat::read_catalog_bytes(input, &db, &error)) {
        if (round_trip(db) != krvcat::catalog_bytes(db)) __builtin_trap();
        krvcat::catalog_csv(db);
    }
    return 0;
}
