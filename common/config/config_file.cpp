// Configuration file reader and writer, name prompts and start-up names
// (config_file.h).
#include "config/config_file.h"

#include "config/config_record.h"

namespace krv {

char* cfg_name = nullptr;
char* db_name = nullptr;

}  // namespace krv
