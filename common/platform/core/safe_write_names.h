// The seam of the safe write's new names, for tests: a test can make the
// names predictable, to plant links and files at them beforehand.
#pragma once
#include <string>

namespace plat::core {

// Gives the name of a new file beside final (the file it will replace).
using TempNameSource = std::string (*)(const std::string& final);
// Null puts back the random names.
void set_temp_name_source(TempNameSource source);

}  // namespace plat::core
