// Keyboard macros (see macros.h).
#include "console/macros.h"

namespace krv {

char macro_table[26][MACRO_LEN + 1];
const char* macro_key_name = "Alt";
int (*macro_save_hook)() = nullptr;

}  // namespace krv
