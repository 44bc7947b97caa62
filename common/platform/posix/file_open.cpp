// plat::file_open for the programs: fopen of the resolved host path.
//
// The file is opened without waiting (O_NONBLOCK), then switched back to
// ordinary blocking reads and writes: a pipe given as a file name would
// otherwise hold the program in open() until another program opened its
// other end. A pipe without a writer then reads as an empty file; one
// without a reader cannot be opened for writing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/backend.h"
#include "platform/files.h"

namespace plat {

FILE* file_open(const char* name, const char* mode) {
    std::string path = host_path(name);
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    int flags;
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r': flags = update ? O_RDWR : O_RDONLY; break;
        case 'w': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
        case 'a': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
        default: errno = EINVAL; return nullptr;
    }
    int fd = open(path.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) return nullptr;
    int fl = fcntl(fd, F_GETFL);
    FILE* fp = nullptr;
    if (fl != -1 && fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != -1) fp = fdopen(fd, mode);
    if (!fp) {
        int e = errno;
        close(fd);
        errno = e;
    }
    return fp;
}

namespace backend {

FILE* output_stream(int fd) {
    int own = dup(fd);
    const bool write_only = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY;
    FILE* fp = own >= 0 ? fdopen(own, write_only ? "wb" : "w+b") : nullptr;
    if (!fp && own >= 0) close(own);
    return fp;
}

}  // namespace backend

}  // namespace plat
