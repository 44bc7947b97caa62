// DOS file names on the host file system (files.h): drive letters mapped
// through KRVDRIVE_<letter>, both slash kinds, and case-insensitive
// matching of the path components that exist. file_open, which the test
// back end wraps with a write budget, lives in each back end.
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/stream_buffers.h"
#include "platform/safe_write.h"

namespace plat {
namespace {

// Host directory of drive letter d ('A'-'Z'); empty when unmapped.
std::string drive_root(char d) {
    std::string var = "KRVDRIVE_";
    var += d;
    const char* v = std::getenv(var.c_str());
    if (v && *v) return v;
    if (d == 'C') return "/";
    return "";
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool ascii_equal_nocase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The host name in directory dir that matches name without regard to
// case: the first in sorted order; empty when none does.
std::string match_in_directory(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::vector<std::string> found;
    while (dirent* e = readdir(d)) {
        if (ascii_equal_nocase(name, e->d_name)) found.emplace_back(e->d_name);
    }
    closedir(d);
    if (found.empty()) return "";
    return *std::min_element(found.begin(), found.end());
}

// Program names are code page 437 bytes, host names UTF-8: a byte above
// 0x7F that is not part of a valid UTF-8 character (a typed "é" is the
// single byte 0x82) becomes the UTF-8 of its glyph; valid UTF-8, such as a
// host path the program was given, passes unchanged.
std::string to_host_bytes(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        const size_t len = cp437::utf8_decode(s.data() + i, s.size() - i, &cp);
        if (len > 0) {
            out.append(s, i, len);
            i += len;
        } else {
            cp437::append_utf8(out, cp437::glyph(static_cast<unsigned char>(s[i])));
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string name_text(const std::string& name) { return to_host_bytes(name); }

std::string host_path(const char* name) {
    if (!name) return "";
    std::string s = name;
    std::string path;
    if (s.size() >= 2 && s[1] == ':' &&
        ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        char d = static_cast<char>(s[0] & ~0x20);
        std::string root = drive_root(d);
        if (root.empty()) return "";
        path = root;
        if (path.back() != '/') path += '/';
        size_t start = 2;
        while (start < s.size() && (s[start] == '\\' || s[start] == '/')) ++start;
        path += s.substr(start);
    } else {
        path = s;
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    path = to_host_bytes(path);
    if (path.empty()) return path;

    // Walk the components; each that does not exist as spelled is matched
    // without regard to case; from the first that matches nothing on, the
    // rest is taken as given.
    std::string out = path[0] == '/' ? "/" : "";
    size_t i = 0;
    bool matching = true;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') ++i;
        if (i >= path.size()) break;
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string comp = path.substr(i, j - i);
        std::string candidate = out + comp;
        if (matching && comp != "." && comp != ".." && !exists(candidate)) {
            std::string found = match_in_directory(out, comp);
            if (found.empty()) {
                matching = false;
            } else {
                candidate = out + found;
            }
        }
        out = candidate;
        if (j < path.size()) out += '/';
        i = j;
    }
    return out;
}

std::string resolved_name(const char* name) {
    const std::string path = host_path(name);
    if (path.empty()) return name ? name : "";
    return cp437::from_utf8(path);
}

namespace {

// The streams that have a buffer of their own, and the buffers. A program
// has one or two such streams open at a time.
struct StreamBuffer {
    FILE* fp;
    char* buffer;
};
std::vector<StreamBuffer>& stream_buffers() {
    static std::vector<StreamBuffer> v;
    return v;
}

}  // namespace

bool file_set_buffer(FILE* fp, size_t bytes) {
    if (!fp || bytes == 0) return false;
    char* buffer = static_cast<char*>(std::malloc(bytes));
    if (!buffer) return false;
    if (std::setvbuf(fp, buffer, _IOFBF, bytes) != 0) {
        std::free(buffer);
        return false;
    }
    stream_buffers().push_back({fp, buffer});
    return true;
}

namespace core {

char* take_stream_buffer(FILE* fp) {
    std::vector<StreamBuffer>& v = stream_buffers();
    for (size_t i = v.size(); i-- > 0;) {
        if (v[i].fp != fp) continue;
        char* buffer = v[i].buffer;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        return buffer;
    }
    return nullptr;
}

}  // namespace core

size_t stream_write(FILE* fp, const void* bytes, size_t n) {
    return fwrite_unlocked(bytes, 1, n, fp);
}

int file_close(FILE* fp) {
    if (!fp) return EOF;
    char* buffer = core::take_stream_buffer(fp);
    const int r = std::fclose(fp) == 0 ? 0 : EOF;
    std::free(buffer);
    return r;
}

FileKind file_kind(const char* name) {
    std::string p = host_path(name);
    struct stat st;
    if (p.empty() || stat(p.c_str(), &st) != 0) return FileKind::missing;
    if (S_ISREG(st.st_mode)) return FileKind::regular;
    if (S_ISDIR(st.st_mode)) return FileKind::directory;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::device;
    if (S_ISFIFO(st.st_mode)) return FileKind::pipe;
    return FileKind::other;
}

bool same_file(const char* a, const char* b) {
    std::string pa = host_path(a), pb = host_path(b);
    struct stat sa, sb;
    if (pa.empty() || pb.empty() || stat(pa.c_str(), &sa) != 0 || stat(pb.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool same_file_name(const char* a, const char* b) {
    if (same_file(a, b)) return true;
    std::string pa = host_path(a), pb = host_path(b);
    if (pa.empty() || pb.empty()) return false;
    pa = link_target(pa);
    pb = link_target(pb);
    return pa.size() == pb.size() && ascii_equal_nocase(pa, pb.c_str());
}

int file_rename(const char* from, const char* to) {
    std::string pf = host_path(from), pt = host_path(to);
    if (pf.empty() || pt.empty()) {
        errno = ENOENT;
        return -1;
    }
    return std::rename(pf.c_str(), pt.c_str()) == 0 ? 0 : -1;
}

int file_remove(const char* name) {
    std::string p = host_path(name);
    if (p.empty()) {
        errno = ENOENT;
        return -1;
    }
    return unlink(p.c_str()) == 0 ? 0 : -1;
}

DiskFree disk_free(int drive, bool* crit_error) {
    DiskFree r{0xFFFF, 0, 0};
    if (crit_error) *crit_error = false;
    if (drive == 0) drive = current_drive() + 1;
    if (drive < 1 || drive > 26) return r;
    std::string root = drive_root(static_cast<char>('A' + drive - 1));
    if (root.empty()) return r;  // no such drive
    struct stat st;
    struct statvfs vfs;
    DIR* d = nullptr;
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !(d = opendir(root.c_str())) ||
        statvfs(root.c_str(), &vfs) != 0) {
        if (d) closedir(d);
        if (crit_error) *crit_error = true;  // the drive does not answer
        return r;
    }
    closedir(d);
    unsigned long long unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    unsigned long long free_bytes = static_cast<unsigned long long>(vfs.f_bavail) * unit;
    unsigned long long total = static_cast<unsigned long long>(vfs.f_blocks) * unit;
    unsigned long long spc = unit / 512;
    r.ax = static_cast<uint16_t>(spc < 1 ? 1 : spc > 0xFFFE ? 0xFFFE : spc);
    r.free_bytes = static_cast<uint32_t>(std::min<unsigned long long>(free_bytes, 0xFFFFFFFFull));
    r.total_bytes = static_cast<uint32_t>(std::min<unsigned long long>(total, 0xFFFFFFFFull));
    return r;
}

int current_drive() { return 2; }
void disk_reset() {}

std::string current_directory() {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return "";
        buf.resize(buf.size() * 2);
    }
    std::string s = buf.data();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string program_path() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "";
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string installed_file(const char* name) {
    std::string path = program_path();
    for (int up = 0; up < 2; ++up) {  // PREFIX/bin/program -> PREFIX
        size_t slash = path.rfind('/');
        if (slash == std::string::npos) return "";
        path.resize(slash);
    }
    path += std::string("/share/korvinal/") + name;
    struct stat sb;
    if (stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return "";
    return path;
}

}  // namespace plat
