// Fuzz target: krvindex reading an existing catalog on any bytes, then
// re-indexing its first volume in place (or adding one) and writing the
// result. Every catalog it accepts and writes must read back, with every
// index inside its table and every member after its archive.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog_image.h"

namespace {

using namespace krvindex;

void check(const CatalogImage& c) {
    for (const Subdir& s : c.subdirs)
        if (s.disk >= c.disks.size() && !(c.disks.empty() && s.disk == 0)) __builtin_trap();
    for (size_t i = 0; i < c.files.size(); ++i) {
        const krv::FileEntry& f = c.files[i].f;
        if (krv::file_disk(f) >= c.disks.size()) __builtin_trap();
        if (krv::is_member(f)) {
            if (f.dir >= i || krv::is_member(c.files[f.dir].f)) __builtin_trap();
        } else if (f.dir >= c.subdirs.size() && !(f.dir == 0 && c.subdirs.empty())) {
            __builtin_trap();
        }
    }
}

// A small volume: an .ID entry for its subdirectory, a file there and a
// member of it.
Volume small_volume() {
    Volume v;
    std::memcpy(v.disk.label, "FUZZ       ", 12);
    v.subdirs.push_back("\\X");
    Entry id;
    std::memcpy(id.f.ext, "ID", 3);
    id.f.dir = 1;
    Entry file;
    std::memcpy(file.f.name, "A", 2);
    file.f.dir = 1;
    Entry member;
    std::memcpy(member.f.name, "M", 2);
    member.f.disk = krv::DB_MEMBER_BIT;
    member.f.dir = 1;
    v.files = {id, file, member};
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!fp) return 0;
    CatalogImage cat;
    std::string why;
    ReadResult r = read_catalog_image(fp, &cat, &why);
    std::fclose(fp);
    if (r != ReadResult::ok) return 0;
    check(cat);
    if (!cat.disks.empty()) {
        KeptTexts kept = texts_of_disk(cat, 0);
        (void)kept;
        if (replace_volume(&cat, 0, small_volume(), &why) != 0) return 0;
    } else {
        append_volume(&cat, small_volume());
    }
    check(cat);
    if (cat.files.size() > 65535 || cat.subdirs.size() > 65535) return 0;

    char* buf = nullptr;
    size_t len = 0;
    FILE* out = open_memstream(&buf, &len);
    if (!out) return 0;
    int w = write_catalog_image(out, cat);
    std::fclose(out);
    if (w == 0) {
        FILE* back = fmemopen(buf, len ? len : 1, "rb");
        CatalogImage again;
        if (back && read_catalog_image(back, &again, &why) != ReadResult::ok) __builtin_trap();
        if (back) std::fclose(back);
        if (again.files.size() != cat.files.size()) __builtin_trap();
    }
    std::free(buf);
    return 0;
}
