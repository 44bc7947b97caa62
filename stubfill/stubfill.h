// STUBFILL: copies a catalog database and gives every volume and every
// subdirectory that has files an .ID entry where it has none, so that they
// can carry comments and categories.
//
// run() is the whole program (start-up, the two name prompts, the copy);
// the copy itself is copy_with_id_entries, usable on any pair of streams.
#pragma once
#include <cstdint>
#include <cstdio>

#include "catalog/db_format.h"

namespace stubfill {

enum class CopyResult { ok, read_error, write_error };

// Copies the database whose header h has just been read by in (the reader
// stands at the first disk entry) to out: the header with version "5.05"
// and the counts unchanged, the disk and subdirectory tables as read, and
// the file table with the .ID entries inserted and the archive indexes
// shifted past them. *inserted gets the number of entries inserted, also
// when the copy fails. The file count in out's header is left as it was
// read; patch_file_count puts in the new one.
//
// A copy that would hold more than 65535 file entries is a write error.
CopyResult copy_with_id_entries(krv::DbReader& in, const krv::DbHeader& h, FILE* out,
                                uint16_t* inserted);

// Writes files as the file count of out's header ("5.05" header).
// 0 done, 1 the position could not be reached, 2 a write (or the flush of
// what was buffered before it) failed.
int patch_file_count(FILE* out, uint16_t files);

// The program: 0 after a normal end or a cancel, 1 after a failure.
int run(int argc, char** argv);

}  // namespace stubfill
