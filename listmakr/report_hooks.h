// The report routines of the main menu, for as long as the report code
// that owns them has not landed: "Multi-column printing", "List files not
// Backed up", "Disk Covers" (list_files with kinds 0, 1, 2), "Disk Labels"
// (print_labels), "List Volumes" (vollist with 0) and "^V quick volume
// list" (quick_vollist). They do nothing yet. reports.h, once it exists,
// takes the place of this header and report_hooks.cpp leaves the build.
#pragma once
#include <cstdint>

namespace listmakr {

void list_files(uint16_t* kind);
void print_labels();
void vollist(uint16_t* quick);
void quick_vollist();

}  // namespace listmakr
