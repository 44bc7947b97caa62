// Fuzz target: the file-name routines on any text, as names arrive from
// the environment (KRVICNF, KRVIDIR, KRVPRINT), the command line and the
// name prompts: the four-part split, merging and completing names part by
// part, and the host path of a DOS-style name.
//
// Input layout: up to three names separated by zero bytes (name, default,
// fallback), each of any length.
//
// Checked: every part and every merged or completed name stays inside its
// buffer (at most 255 characters), and a name split and merged with
// nothing gives its own parts back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/file_names.h"
#include "platform/files.h"

namespace {

void check_parts(const krv::name_parts& p) {
    if (strnlen(p.drive, sizeof p.drive) >= sizeof p.drive ||
        strnlen(p.dir, sizeof p.dir) >= sizeof p.dir ||
        strnlen(p.base, sizeof p.base) >= sizeof p.base ||
        strnlen(p.ext, sizeof p.ext) >= sizeof p.ext)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string names[3];
    size_t start = 0;
    for (int i = 0; i < 3 && start <= text.size(); ++i) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        names[i] = text.substr(start, end - start);
        start = end + 1;
    }
    const char* a = names[0].c_str();
    const char* b = names[1].c_str();
    const char* c = names[2].c_str();

    krv::name_parts p;
    krv::split_name(a, &p);
    check_parts(p);

    char out[krv::NAME_BUF_SIZE + 16];
    memset(out, 0x55, sizeof out);
    krv::merge_name(a, b, out);
    if (strnlen(out, krv::NAME_BUF_SIZE) > krv::NAME_MAX_LEN) __builtin_trap();
    krv::merge_name(out, c, out);
    if (strnlen(out, krv::NAME_BUF_SIZE) > krv::NAME_MAX_LEN) __builtin_trap();

    // A name that fits is its own parts: merging it with nothing keeps it.
    if (names[0].size() <= krv::NAME_MAX_LEN) {
        krv::merge_name(a, nullptr, out);
        krv::name_parts q;
        krv::split_name(out, &q);
        if (strcmp(p.drive, q.drive) != 0 || strcmp(p.dir, q.dir) != 0 ||
            strcmp(p.base, q.base) != 0 || strcmp(p.ext, q.ext) != 0)
            __builtin_trap();
    }

    char* a_copy = strdup(a);
    // complete_name releases a_copy (free_a is 1); the analyzer takes a
    // const char* argument as still the caller's.
    // NOLINTNEXTLINE(clang-analyzer-unix.Malloc)
    char* done = krv::complete_name(a_copy, b, c, 1, 0);
    if (done) {
        if (strnlen(done, krv::NAME_BUF_SIZE) > krv::NAME_MAX_LEN) __builtin_trap();
        free(done);
    }

    char blank[krv::NAME_BUF_SIZE];
    strncpy(blank, a, sizeof blank - 1);
    blank[sizeof blank - 1] = 0;
    krv::name_has_blank(blank);
    krv::first_number(a);
    plat::host_path(a);
    return 0;
}
