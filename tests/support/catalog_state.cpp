#include "support/catalog_state.h"

#include "catalog/compare_files.h"
#include "catalog/db_saver.h"

namespace krv::test {

void reset_catalog() {
    reset_catalog_state();
    reset_sort_state();
    reset_saver_state();
}

}  // namespace krv::test
