/*
 * Hands each helper on to the modules' own reset functions, so one call covers state that lives in
 * several places.
 */
#include "support/catalog_state.h"

#include "catalog/compare_files.h"
#include "catalog/db_saver.h"
#include "dialogue/catalog_setup.h"
#include "dialogue/config_menus.h"

namespace krv::test {

void reset_catalog() {
    reset_catalog_state();
    reset_sort_state();
    reset_saver_state();
}

void reset_dialogue() {
    reset_dialogue_state();
    reset_config_menus();
}

}  // namespace krv::test
