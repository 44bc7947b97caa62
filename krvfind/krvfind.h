// krvfind: searches catalogs from the command line with LISTMAKR's
// selection and sort keys, and prints the matches as aligned text, CSV or
// JSON, or their count.
//
// The catalogs are searched one after the other, each loaded whole with
// the loader's own checks; the output is written only once every catalog
// has loaded, so a damaged or missing catalog gives the loader's message
// on standard error, status 2 and no result at all. krvfind never writes
// a file. Exit status: 0 something matched, 1 nothing did, 2 an error.
#pragma once

namespace krvfind {

int run(int argc, char** argv);

}  // namespace krvfind
