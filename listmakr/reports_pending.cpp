// The label and volume-listing reports are built with the cover code; until
// those sources are part of the program, their menu items return at once.
// This file leaves the program when they arrive.
#include "reports.h"

namespace listmakr {

void print_labels() {}
void vollist(uint16_t*) {}
void quick_vollist() {}

}  // namespace listmakr
