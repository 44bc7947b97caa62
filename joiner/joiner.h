// JOINER: merges two catalog databases into a third: the volumes,
// subdirectories and files of the first input followed by those of the
// second, whose disk, subdirectory and archive indexes are shifted past
// the first's. Files of an input that have no category may receive a
// common category given for that input. Only the volume labels are held
// in memory, to find labels that occur twice.
#pragma once
#include <cstdint>
#include <cstdio>

#include "catalog/db_format.h"

namespace joiner {
// Longest common category.
inline constexpr int CATEGORY_MAX = 64;

// One input: its stream, the reader over it and its header.
struct Input {
    krv::DbReader* reader;
    krv::DbHeader h;
};

// A volume label as read (line feed kept when present), zero-terminated.
using Label = char[krv::DB_LABEL_FIELD];

enum class MergeResult { ok, read_error, write_error };

// False when the merged counts do not fit their words: more than 32767
// disks (the disk field holds 15 bits) or more than 65535 subdirectories
// or files.
bool sums_fit(const krv::DbHeader& a, const krv::DbHeader& b);

// Writes the merged header and both volume tables to out, input 1's
// first, and stores every label in labels (room for the disks of both).
// *failed gets the input (0, 1) that a read error happened in.
MergeResult merge_volumes(Input in[2], FILE* out, Label* labels, int* failed);

// Sorts the n labels and calls report once for every label that occurs
// more than once (labels are compared as stored, line feed included).
void find_duplicates(Label* labels, uint16_t n, void (*report)(const char* label));

// Writes both subdirectory tables (input 2's root dropped) and both file
// tables with their shifts; category[i] (null: none) is given to input i's
// files that have no category.
MergeResult merge_tables(Input in[2], FILE* out, const char* const category[2], int* failed);

// The program: 0 after a normal end or a cancel, 1 after a failure.
int run(int argc, char** argv);

}  // namespace joiner
