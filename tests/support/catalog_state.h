// Test helpers for the state of the catalog layer and of the catalog's
// dialogue: each layer put back to a program's start in one call, and
// tables of a test's own lent to the catalog.
#pragma once
#include "catalog/catalog.h"

namespace krv::test {

// The catalog, the sort keys and the saver's state as a program starts:
// the catalog's tables and texts released, no keys, nothing to tell.
void reset_catalog();

// The dialogue as a program starts: the next getkrv asks for its name,
// and every configuration menu opens on its return item.
void reset_dialogue();

// For as long as it lives, the catalog's tables (pointers, counts and
// capacities) may be replaced by a test's own; its end puts the catalog's
// own back as they were, so that tables of the test's (vectors, arrays)
// are never released as the catalog's.
class LentTables {
public:
    LentTables() : kept_(catalog_state.tables) {}
    ~LentTables() { catalog_state.tables = kept_; }
    LentTables(const LentTables&) = delete;
    LentTables& operator=(const LentTables&) = delete;

private:
    CatalogTables kept_;
};

}  // namespace krv::test
