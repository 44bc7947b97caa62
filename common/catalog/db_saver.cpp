// The database saver (db_saver.h).
#include "catalog/db_saver.h"

#include "catalog/catalog.h"
