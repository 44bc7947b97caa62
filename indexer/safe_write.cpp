// Safe replacement of a file (safe_write.h).
//
// While the new file is written and moved into place an interrupt removes
// it before the program ends, so a Ctrl-C leaves the old file and nothing
// else.
#include "safe_write.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/dirwalk.h"

namespace krvindex {

namespace {

// A signal handler receives only the signal number, so the name has to be global. There is room
// for one name, hence only one TempGuard may be alive at a time.
char g_temp[4096];  // the new file while it is not in place yet ("" otherwise)

// Restoring the default action before raising the signal again makes the program end by that
// signal, so its parent sees an interrupt and not a normal exit.
extern "C" void remove_temp_and_end(int sig) {
    if (g_temp[0]) std::remove(g_temp);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Upper-case ASCII comparison of two names, as DOS compares them.
bool same_text_nocase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string reason() { return std::strerror(errno); }

class TempGuard {
public:
    explicit TempGuard(const std::string& path) {
        // The name is stored before the handlers go in, because they read it.
        std::snprintf(g_temp, sizeof g_temp, "%s", path.c_str());
        old_int_ = std::signal(SIGINT, remove_temp_and_end);
        old_term_ = std::signal(SIGTERM, remove_temp_and_end);
    }
    ~TempGuard() {
        std::signal(SIGINT, old_int_);
        std::signal(SIGTERM, old_term_);
        if (g_temp[0]) std::remove(g_temp);
        g_temp[0] = 0;
    }
    // The new file is in place: nothing to remove any more.
    void keep() { g_temp[0] = 0; }

private:
    void (*old_int_)(int);
    void (*old_term_)(int);
};

}  // namespace

// A dot in a directory name does not count: "/a.b/cat" has its last dot at 2 and its name at 5, so
// ".BAK" is appended. "/x/disks.krv" gives "/x/disks.BAK".
std::string with_extension(const std::string& path, const std::string& ext) {
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= start) return path + ext;
    return path.substr(0, dot) + ext;
}

// Sets exists_, real_ and bak_, which commit() relies on, so it must return 0 before commit() is
// called.
int SafeWrite::prepare(std::string* error) {
    plat::DirItem item;
    std::string why;
    exists_ = plat::path_item(target_, &item, &why) == 0;
    if (!exists_ && errno != ENOENT) {
        *error = target_ + ": " + why;
        return 1;
    }
    if (exists_ && item.type != plat::EntryType::file) {
        *error = target_ + " is not a regular file";
        return 1;
    }
    // A link is followed: the file it names is the one replaced.
    real_ = exists_ ? plat::resolve_path(target_, &why) : target_;
    if (real_.empty()) {
        *error = target_ + ": " + why;
        return 1;
    }
    if (!exists_ || !backup_) return 0;
    bak_ = with_extension(real_, ".BAK");
    plat::DirItem b;
    bool bak_exists = plat::path_item(bak_, &b, &why) == 0;
    // commit() removes the old backup first, which here would delete the catalog itself. Case is
    // ignored because "c.bak" and "c.BAK" are one file on some file systems.
    if (same_text_nocase(bak_, real_) ||
        (bak_exists && plat::resolve_path(bak_, nullptr) == real_)) {
        *error = "the backup of " + target_ + " would be the file itself; give the catalog " +
                 "another extension than .BAK, or switch off \"Create .BAK files\"";
        return 1;
    }
    if (bak_exists && b.type != plat::EntryType::file) {
        *error = bak_ + " is not a regular file; the old catalog cannot be kept as its backup";
        return 1;
    }
    return 0;
}

int SafeWrite::commit(const std::function<int(FILE*)>& write, std::string* error) {
    // A new name beside the target that nothing else has.
    std::string temp;
    FILE* fp = nullptr;
    // Mode "x" refuses an existing name, so the tries run ".new", ".new1" up to ".new999". Any
    // error but EEXIST would hit the next name too and ends the search.
    for (int n = 0; n < 1000 && !fp; ++n) {
        temp = real_ + ".new" + (n ? std::to_string(n) : "");
        fp = plat::host_file_open(temp, "wbx");
        if (!fp && errno != EEXIST) break;
    }
    if (!fp) {
        *error = "cannot create " + temp + ": " + reason();
        return 1;
    }
    // Made only once the file is ours, so a file of that name belonging to something else is never
    // removed. Every return below without keep() deletes the new file.
    TempGuard guard(temp);
    std::setvbuf(fp, nullptr, _IOFBF, 1 << 16);
    int failed = write(fp);
    // Synced before any rename, or a power cut could leave the catalog's name on contents that
    // never reached the disk.
    if (!failed) failed = plat::file_sync(fp);
    // fclose runs even after a failure and may change errno, so the first cause is saved for the
    // message.
    int saved = errno;
    if (std::fclose(fp) != 0 && !failed) {
        failed = 1;
        saved = errno;
    }
    if (failed) {
        errno = saved;
        *error = "error writing " + temp + ": " + reason() + " (nothing changed)";
        return 1;
    }
    if (exists_) plat::copy_permissions(real_, temp);

    if (exists_ && backup_) {
        if (std::remove(bak_.c_str()) != 0 && errno != ENOENT) {
            *error = "cannot remove the old backup " + bak_ + ": " + reason() + " (nothing changed)";
            return 1;
        }
        if (std::rename(real_.c_str(), bak_.c_str()) != 0) {
            *error = "cannot rename " + real_ + " to " + bak_ + ": " + reason() +
                     " (nothing changed)";
            return 1;
        }
        // Until this succeeds no file has the target's name, so a failure moves the backup back.
        // The message is built first, while errno still holds the cause.
        if (std::rename(temp.c_str(), real_.c_str()) != 0) {
            *error = "cannot rename " + temp + " to " + real_ + ": " + reason();
            std::rename(bak_.c_str(), real_.c_str());
            return 1;
        }
        backup_made_ = bak_;
    } else if (std::rename(temp.c_str(), real_.c_str()) != 0) {
        *error = "cannot rename " + temp + " to " + real_ + ": " + reason() + " (nothing changed)";
        return 1;
    }
    guard.keep();
    return 0;
}

}  // namespace krvindex
