// The report routines the main menu calls: "Multi-column printing", "List
// files not Backed up" and "Disk Covers" (list_files with kinds 0, 1, 2),
// "Disk Labels" (print_labels), "List Volumes" (vollist with 0), "^V quick
// volume list" (quick_vollist) and "Read printer configuration file"
// (load_printer_def with 1).
#pragma once
#include <cstdint>

#include "list_files.h"
#include "printer_def.h"

namespace listmakr {

// Disk labels, the volume listing and the quick volume list.
void print_labels();
void vollist(uint16_t* quick);
void quick_vollist();

}  // namespace listmakr
