// Walking one directory tree into a Volume: the subdirectory list in the
// order of a depth-first walk (names sorted), and per directory its
// group of file entries - the .ID entry first when there is one, then its
// files in name order, each ZIP archive followed by its members.
//
// Subdirectories keep their names (as code page 437 text); files get 8.3
// names (short_names.h). Symbolic links are not followed, other file
// systems mounted inside the tree are not entered, and a directory that
// cannot be read is reported and left out.
#pragma once
#include <cstdint>
#include <string>

#include "catalog_image.h"

namespace krvindex {

struct WalkSettings {
    bool make_id_entries = true;    // an .ID entry for the volume and every subdirectory
    uint16_t zip_mode = 0;          // 0 files only, 1 members, 2 only the archive's comment
    bool extract_comments = false;  // archive and member comments into the comments
    std::string auto_category;      // the category of every file; empty: none
    bool long_names_as_comments = false;
    const KeptTexts* kept = nullptr;  // texts of an earlier index of the volume
};

// Counts of what a walk saw; a walk adds to them, so they can run over
// several volumes (the progress line shows the running totals).
struct WalkCounts {
    uint32_t files = 0;       // ordinary files indexed
    uint32_t dirs = 0;        // subdirectories indexed
    uint32_t members = 0;     // archive members indexed
    uint32_t links = 0;       // symbolic links not followed
    uint32_t others = 0;      // devices, pipes, sockets
    uint32_t mounts = 0;      // directories of other file systems not entered
    uint32_t unreadable = 0;  // directories that could not be read
    uint32_t lossy = 0;       // names (of files, subdirectories, members) with characters
                              // code page 437 lacks
};

// File entries one volume may have (the catalog's counts are 16 bits).
inline constexpr size_t MAX_ENTRIES = 65535;

// Walks the directory at root (an absolute host path) into v: subdirs,
// files, and the file and subdirectory counts of v->disk (the caller sets
// the other disk fields). Returns 0, or 1 with *error when the tree cannot
// be indexed: the root cannot be read, a path is longer than a catalog
// line, or the volume has more entries than a catalog can hold.
int walk_volume(const std::string& root, const WalkSettings& settings, Volume* v,
                WalkCounts* counts, std::string* error);

// A modification time (seconds since 1970 UTC) as a packed DOS date and
// time in local time: before 1980 gives 1 January 1980 00:00:00, after
// 2107 the last moment DOS can hold.
void dos_stamp(int64_t t, uint16_t* date, uint16_t* time);

}  // namespace krvindex
