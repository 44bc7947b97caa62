// The seams of the safe write, for tests: a test can make the new names
// predictable, to plant links and files at them beforehand, and can have
// the backup made as on a file system without hard links.
#pragma once
#include <string>

namespace plat::core {

// Gives the name of a new file beside final (the file it will replace).
using TempNameSource = std::string (*)(const std::string& final);
// Null puts back the random names.
void set_temp_name_source(TempNameSource source);
// False: every backup is made as a copy, as where link() is refused.
void set_hard_links(bool usable);

}  // namespace plat::core
