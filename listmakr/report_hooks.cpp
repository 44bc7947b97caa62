// Report routines that do nothing, until reports.cpp brings them.
#include "report_hooks.h"

namespace listmakr {

void list_files(uint16_t*) {}
void print_labels() {}
void vollist(uint16_t*) {}
void quick_vollist() {}

}  // namespace listmakr
