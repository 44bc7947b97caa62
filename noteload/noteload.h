// NOTELOAD: imports comments and categories for the files of a catalog
// from text files laid out in columns, over as many passes as the user
// wants, and saves the catalog at the end.
#pragma once

namespace noteload {

// The whole program: start-up, the passes, the final save. Returns the
// exit status.
int run(int argc, char** argv);

}  // namespace noteload
