// plat::file_open for the programs: fopen of the resolved host path.
#include <cerrno>
#include <string>

#include "platform/files.h"

namespace plat {

FILE* file_open(const char* name, const char* mode) {
    std::string path = host_path(name);
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    return std::fopen(path.c_str(), mode);
}

}  // namespace plat
