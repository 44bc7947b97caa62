// The directory walking service (dirwalk.h) on POSIX: readdir with
// fstatat relative to the open directory (no path lookups per entry, the
// same cost as find's own walk), statvfs for the space and the udev links
// under /dev/disk/by-label for the label.
#include "platform/dirwalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/cp437.h"

namespace plat {
namespace {

// Reads directories, single paths and volumes from the host and turns them into the walker's
// items, times and labels. Listing and single lookup fill their items through the same stat
// conversion, but a listing describes links themselves while a path looked up alone is followed to
// its target. Failures come back in the return value, with errno's text where there is a string
// for it. The time conversion alone keeps state between calls, a cache of zone offsets.
EntryType type_of(mode_t mode) {
    if (S_ISREG(mode)) return EntryType::file;
    if (S_ISDIR(mode)) return EntryType::directory;
    if (S_ISLNK(mode)) return EntryType::symlink;
    return EntryType::other;
}

// Leaves the name to the caller. Directories, links and devices get size 0, so sums of sizes count
// regular files only.
void fill_item(const struct stat& st, DirItem* item) {
    item->type = type_of(st.st_mode);
    item->size = item->type == EntryType::file ? static_cast<uint64_t>(st.st_size) : 0;
    item->mtime = static_cast<int64_t>(st.st_mtime);
    item->device = static_cast<uint64_t>(st.st_dev);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// udev writes the bytes of a label that do not belong in a file name as
// \xHH (a blank is \x20).
std::string udev_unescape(const char* name) {
    std::string out;
    for (size_t i = 0; name[i];) {
        // The tests run left to right and stop at the terminating zero, so a cut-off escape is
        // never read past its end. "A\x20B" gives "A B"; a malformed escape is copied as it
        // stands.
        if (name[i] == '\\' && name[i + 1] == 'x' && name[i + 2] && name[i + 3]) {
            int hi = hex_digit(name[i + 2]), lo = hex_digit(name[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 4;
                continue;
            }
        }
        out += name[i++];
    }
    return out;
}

// Days since 1970-01-01 to a civil date (the proleptic Gregorian
// calendar), after Howard Hinnant's civil_from_days.
void civil_from_days(int64_t z, int* y, int* m, int* d) {
    // Moves day 0 to 0000-03-01: with years starting in March the leap day comes last. Day 0
    // becomes 719468, era 4, day 135080 of the era, year 369, day 306, month index 10: January 1,
    // 1970.
    z += 719468;
    // An era is 400 years, 146097 days; the adjustment rounds down for negative days, keeping doe
    // within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

}  // namespace

int list_directory(const std::string& path, std::vector<DirItem>* items, std::string* error) {
    items->clear();
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return 1;
    }
    DIR* d = fdopendir(fd);
    if (!d) {
        *error = std::strerror(errno);
        close(fd);
        return 1;
    }
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before the
        // call, tells them apart.
        errno = 0;
        dirent* e = readdir(d);
        if (!e) break;
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        struct stat st;
        // Needs fd still open; once fdopendir has succeeded the stream owns it, and closedir
        // closes it.
        if (fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        DirItem item;
        item.name = n;
        fill_item(st, &item);
        items->push_back(std::move(item));
    }
    // Saved before closedir can change errno. After a read error the items gathered so far stay in
    // the list.
    int read_errno = errno;
    closedir(d);
    if (read_errno != 0) {
        *error = std::strerror(read_errno);
        return 1;
    }
    return 0;
}

int path_item(const std::string& path, DirItem* item, std::string* error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = std::strerror(errno);
        return 1;
    }
    size_t slash = path.find_last_of('/');
    // "/a/b.txt" gives "b.txt"; a path ending in a slash gives an empty name.
    item->name = slash == std::string::npos ? path : path.substr(slash + 1);
    fill_item(st, item);
    return 0;
}

bool local_time(int64_t t, LocalTime* out) {
    // The zone's offset from UTC is the same throughout a quarter of an
    // hour unless a change of offset falls inside it; such quarters are
    // not cached. The cache saves a conversion through the zone's rules
    // (and localtime's look at /etc/localtime) for most files of a walk.
    constexpr int64_t kQuarter = 900;
    struct Slot {
        // No time divided by 900 can give this value, so an unused slot never matches.
        int64_t quarter = INT64_MIN;
        int64_t offset = 0;
    };
    static Slot cache[512];
    // localtime_r need not read the zone settings itself, so tzset runs once, before the first
    // conversion.
    static const bool zone_read = (tzset(), true);
    (void)zone_read;
    auto offset_at = [](int64_t when, int64_t* off, std::tm* tm) {
        std::time_t tt = static_cast<std::time_t>(when);
        if (!localtime_r(&tt, tm)) return false;
        *off = static_cast<int64_t>(tm->tm_gmtoff);
        return true;
    };
    // Rounds down before 1970 too: -1 and -900 both fall in quarter -1.
    const int64_t quarter = t >= 0 ? t / kQuarter : (t - kQuarter + 1) / kQuarter;
    // Quarters 512 apart (128 hours) share a slot and replace each other; the stored quarter tells
    // whose offset it is.
    Slot& slot = cache[static_cast<uint64_t>(quarter) % 512];
    int64_t offset;
    if (slot.quarter == quarter) {
        offset = slot.offset;
    } else {
        std::tm tm, edge;
        int64_t end_offset;
        if (!offset_at(t, &offset, &tm)) return false;
        // Cached only when the first and last second of the quarter have the offset of t itself.
        // Otherwise this call still uses the offset just found for t.
        if (offset_at(quarter * kQuarter, &end_offset, &edge) && end_offset == offset &&
            offset_at(quarter * kQuarter + kQuarter - 1, &end_offset, &edge) &&
            end_offset == offset)
            slot = Slot{quarter, offset};
    }
    const int64_t local = t + offset;
    // Rounded down, so that secs stays within 0 to 86399: local -1 is day -1, second 86399, or
    // 23:59:59.
    const int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const int64_t secs = local - days * 86400;
    civil_from_days(days, &out->year, &out->month, &out->day);
    out->hour = static_cast<int>(secs / 3600);
    out->minute = static_cast<int>(secs / 60 % 60);
    out->second = static_cast<int>(secs % 60);
    return true;
}

std::string resolve_path(const std::string& path, std::string* error) {
    // With a null buffer realpath allocates the result, which is freed here after the copy. It
    // fails for a path that does not exist, and the result is then empty.
    char* r = realpath(path.c_str(), nullptr);
    if (!r) {
        if (error) *error = std::strerror(errno);
        return "";
    }
    std::string out = r;
    std::free(r);
    return out;
}

bool is_filesystem_root(const std::string& path) {
    struct stat self, parent;
    if (stat(path.c_str(), &self) != 0) return false;
    std::string up = path == "/" ? "/" : path + "/..";
    if (stat(up.c_str(), &parent) != 0) return false;
    // A mount point lies on another device than its parent; "/" is its own parent, so there the
    // inodes match.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

int volume_space(const std::string& path, uint64_t* total, uint64_t* available) {
    struct statvfs v;
    if (statvfs(path.c_str(), &v) != 0) return 1;
    // statvfs counts blocks in fragments; f_bsize stands in when the fragment size is 0. The
    // available figure leaves out blocks reserved for privileged users.
    uint64_t unit = v.f_frsize ? v.f_frsize : v.f_bsize;
    *total = static_cast<uint64_t>(v.f_blocks) * unit;
    *available = static_cast<uint64_t>(v.f_bavail) * unit;
    return 0;
}

std::string volume_label(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "";
    const std::string dir = "/dev/disk/by-label";
    DIR* d = opendir(dir.c_str());
    if (!d) return "";
    std::string label;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat dev;
        if (stat((dir + "/" + e->d_name).c_str(), &dev) != 0) continue;
        // stat has followed the link to the device node, whose own number (st_rdev) must equal the
        // device holding the path (st_dev). The first match wins.
        if (S_ISBLK(dev.st_mode) && dev.st_rdev == st.st_dev) {
            label = udev_unescape(e->d_name);
            break;
        }
    }
    closedir(d);
    return label;
}

std::string utf8_to_cp437(const std::string& text, bool* lossy) {
    return cp437::from_utf8(text, lossy);
}

FILE* host_file_open(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace plat
