// krvcat: writes a catalog database from a readable description, writes
// any catalog back as a description, and lists a catalog's files as CSV.
//
//   krvcat build DESC OUT.DIR   description -> database ("-": standard input)
//   krvcat dump CAT.DIR         database -> description on standard output
//   krvcat csv CAT.DIR          database -> CSV on standard output
//
// dump followed by build gives the same bytes. The description syntax is
// given in catdesc.h and in the README.
#include <cstdio>
#include <cstring>
#include <string>

#include "catdesc.h"
#include "platform/files.h"

namespace {

const char* const usage =
    "usage: krvcat build DESC OUT.DIR   write a catalog from a description\n"
    "       krvcat dump CAT.DIR         write a catalog's description\n"
    "       krvcat csv CAT.DIR          list a catalog's files as CSV\n";

int fail(const std::string& msg) {
    fprintf(stderr, "krvcat: %s\n", msg.c_str());
    return 1;
}

int build(const char* desc_name, const char* out_name) {
    bool from_stdin = strcmp(desc_name, "-") == 0;
    FILE* in = from_stdin ? stdin : plat::file_open(desc_name, "rb");
    if (!in) return fail(std::string("cannot open ") + desc_name);
    krvcat::Catalog cat;
    std::string err;
    bool ok = krvcat::parse_description(in, &cat, &err);
    if (!from_stdin) plat::file_close(in);
    if (!ok)
        return fail(std::string(desc_name) + ":" + err.substr(5));  // "line N: ..." -> "N: ..."
    plat::FileKind kind = plat::file_kind(out_name);
    if (kind == plat::FileKind::directory) return fail(std::string(out_name) + " is a directory");
    if (!krvcat::save_catalog(cat, plat::host_path(out_name), &err)) return fail(err);
    return 0;
}

int read_db(const char* name, krvcat::Catalog* cat) {
    if (plat::file_kind(name) != plat::FileKind::regular)
        return fail(std::string(name) + ": no such catalog file");
    FILE* in = plat::file_open(name, "rb");
    if (!in) return fail(std::string("cannot open ") + name);
    std::string err;
    bool ok = krvcat::read_catalog(in, cat, &err);
    plat::file_close(in);
    if (!ok) return fail(std::string(name) + ": " + err);
    return 0;
}

int write_stdout(const std::string& s) {
    if (fwrite(s.data(), 1, s.size(), stdout) != s.size() || fflush(stdout) != 0)
        return fail("error writing standard output");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0))
        return write_stdout(usage);
    if (argc == 2 && strcmp(argv[1], "--version") == 0) return write_stdout("krvcat 5.05\n");
    if (argc == 4 && strcmp(argv[1], "build") == 0) return build(argv[2], argv[3]);
    if (argc == 3 && (strcmp(argv[1], "dump") == 0 || strcmp(argv[1], "csv") == 0)) {
        krvcat::Catalog cat;
        if (int r = read_db(argv[2], &cat)) return r;
        return write_stdout(strcmp(argv[1], "dump") == 0 ? krvcat::describe(cat)
                                                         : krvcat::catalog_csv(cat));
    }
    fputs(usage, stderr);
    return 2;
}
