// The in-memory catalog and its loader (catalog.h).
#include "catalog/catalog.h"

namespace krv {

DiskEntry* disk_table = nullptr;
FileEntry* file_table = nullptr;
char** subdir_names = nullptr;
uint16_t* subdir_disks = nullptr;
uint16_t* sel_index = nullptr;
uint16_t n_disks = 0;
uint16_t n_subdirs = 0;
uint16_t n_files = 0;
uint16_t cap_disks = 0;
uint16_t cap_subdirs = 0;
uint16_t cap_files = 0;
uint16_t unsaved_changes = 0;
uint16_t load_without_prompt = 0;
uint16_t have_subset = 0;

}  // namespace krv
