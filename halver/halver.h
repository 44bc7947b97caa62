// HALVER: splits one catalog database into two by the volumes the user
// marks on a full-screen list. Each output gets its own volumes with their
// subdirectories and files, every disk, subdirectory and archive index
// renumbered for the smaller tables.
//
// The volume table is held in memory (vol_table) for the marking screen;
// the subdirectory and file tables are streamed from the input to the two
// outputs by split_database.
#pragma once
#include <cstdint>
#include <cstdio>

#include "catalog/db_format.h"

namespace halver {

// ---- Program-wide state ----
// With the values before the input is read; reset_halver_state frees the
// tables and puts them back.
struct HalverState {
    uint16_t n_volumes = 0;               // disks of the input
    krv::DiskEntry* vol_table = nullptr;  // the volume entries as read
    uint16_t* display_order = nullptr;    // volume index per screen position
    uint16_t* half_mark = nullptr;        // per volume: 0 first output, 1 second
    uint16_t sort_option = 0;             // key of display_order, 0-3
};
extern HalverState halver_state;
void reset_halver_state();
inline constexpr uint16_t& n_volumes = halver_state.n_volumes;
inline constexpr krv::DiskEntry*& vol_table = halver_state.vol_table;
inline constexpr uint16_t*& display_order = halver_state.display_order;
inline constexpr uint16_t*& half_mark = halver_state.half_mark;
inline constexpr uint16_t& sort_option = halver_state.sort_option;

// ---- The copy ----

enum class SplitResult { ok, read_error, write_error, seek_error, no_memory };

// Reads n volume entries into vols. false on a read error.
bool read_volumes(krv::DbReader& in, uint16_t n, krv::DiskEntry* vols);

// Writes both outputs from the input whose header h and volume table vols
// have been read (in stands at the first subdirectory entry): header,
// the volumes of each output in input order, the subdirectory and file
// tables renumbered, and the three counts patched into each header. mark
// gives the output (0 or 1) of every volume. The outputs are left open.
//
// The renumbering relies on the order of the tables: subdirectories by
// disk, the file table grouped by disk 0, 1, 2 ... with the runs of the
// subdirectories 1, 2, 3 ... in turn, archive members behind their archive
// (an entry that is no member itself) in the same group. An index that
// breaks this order (or points past its table) is a read error.
SplitResult split_database(krv::DbReader& in, const krv::DbHeader& h, const krv::DiskEntry* vols,
                           const uint16_t* mark, FILE* const out[2]);

// ---- The marking screen ----

enum class MarkResult { write, abort };

// Fills display_order (sorted by sort_option 0), clears every half_mark
// and runs the marking screen until W or A.
MarkResult mark_volumes();

// Sorts display_order by sort_option after setting it to 0 ... n - 1.
void sort_volumes();

// The program: 0 after a normal end, 1 after a failure or an abort.
int run(int argc, char** argv);

}  // namespace halver
