// krvindex: catalogs directories into a catalog database, one volume per
// directory, from the command line.
//
//   krvindex [options] CATALOG.DIR DIRECTORY [DIRECTORY...]
//
// The configuration file is found as the other programs find it (KRVICNF,
// else KORVINAL.CNF in the working directory, or --config) and read
// silently; its indexing values decide the .ID entries, the archive
// members and comments and the automatic category. Messages go to
// standard error; the exit status is 0 when the catalog was written, 1
// when nothing was.
#pragma once

namespace krvindex {

int run(int argc, char** argv);

}  // namespace krvindex
