// Safe replacement of a file (safe_write.h).
//
// The new file and the backup's second name are made under random names
// in the directory of the file they will replace (a rename only stays one
// step within one file system). Their paths are kept in a small fixed
// table that a signal handler can walk, so an exit or a terminating
// signal leaves no half-written file behind; only SIGKILL or a power cut
// can, and then the file carries the ".tmp" end of its name.
//
// Two writers are kept apart by a lock on the file being replaced, taken
// only around the last check and the rename: a writer that waited for it
// finds that the name now holds another file, and keeps its own beside.
#include "platform/safe_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/backend.h"
#include "platform/core/safe_write_names.h"
#include "platform/core/stream_buffers.h"

namespace plat {

namespace {

// ---- New files not yet in place, for exit and signal handlers ----

constexpr int kSlots = 8;
constexpr size_t kSlotPath = 4096;
char g_pending[kSlots][kSlotPath];
volatile sig_atomic_t g_pending_used[kSlots];

extern "C" void remove_and_end(int sig) {
    remove_unfinished_writes();
    signal(sig, SIG_DFL);
    raise(sig);
}

// A program without handlers of its own (the command-line tools) still
// removes its new files on Ctrl-C, a hang-up or a kill.
void install_cleanup_once() {
    static bool done = false;
    if (done) return;
    done = true;
    std::atexit(remove_unfinished_writes);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sigemptyset(&sa.sa_mask);
        sa.sa_handler = remove_and_end;
        sigaction(sig, &sa, nullptr);
    }
}

int take_slot(const std::string& path) {
    install_cleanup_once();
    if (path.size() >= kSlotPath) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (g_pending_used[i]) continue;
        std::memcpy(g_pending[i], path.c_str(), path.size() + 1);
        g_pending_used[i] = 1;
        return i;
    }
    return -1;
}

void release_slot(int* slot) {
    if (*slot >= 0) g_pending_used[*slot] = 0;
    *slot = -1;
}

// ---- Paths ----

std::string dir_of(const std::string& p) {
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string base_of(const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string absolute(const std::string& p) {
    if (!p.empty() && p[0] == '/') return p;
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return p;
    std::string cwd = buf;
    if (cwd.back() != '/') cwd += '/';
    return cwd + p;
}

// The last part of path followed through its links. *foreign is set when a
// link on the way lies in a shared, sticky directory (such as /tmp) and
// belongs neither to this user nor to the directory's owner: the rule the
// kernel applies to such links (protected_symlinks), which a rename in the
// link's target directory would otherwise bypass.
std::string follow_links(const std::string& path, bool* foreign) {
    std::string p = absolute(path);
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        struct stat dir;
        if (foreign && stat(dir_of(p).c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
            (dir.st_mode & S_IWOTH) && st.st_uid != geteuid() && st.st_uid != dir.st_uid)
            *foreign = true;
        char buf[PATH_MAX];
        ssize_t n = readlink(p.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return p;
        std::string to(buf, static_cast<size_t>(n));
        p = to[0] == '/' ? to : dir_of(p) + "/" + to;
    }
    return p;
}

// Random letters and digits for a name nobody can guess.
std::string random_part() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[10];
    if (getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
        static unsigned counter = 0;
        unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u ^ ++counter ^
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(&counter));
        for (unsigned char& c : raw)
            c = static_cast<unsigned char>(seed = seed * 1103515245u + 12345u);
    }
    std::string s;
    for (unsigned char c : raw) s += kChars[c % (sizeof kChars - 1)];
    return s;
}

core::TempNameSource g_name_source = nullptr;
bool g_hard_links = true;

// A new name beside final: its base name (cut so that the whole stays a
// valid name), random letters, ".tmp".
std::string temp_name_for(const std::string& final) {
    if (g_name_source) return g_name_source(final);
    std::string base = base_of(final);
    if (base.size() > 200) base.resize(200);
    return dir_of(final) + "/" + base + "." + random_part() + ".tmp";
}

// fclose, and the output buffer file_set_buffer gave the stream freed.
int close_stream(FILE* fp) {
    char* buffer = core::take_stream_buffer(fp);
    const int r = std::fclose(fp);
    std::free(buffer);
    return r;
}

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

FileStamp stamp_from(const struct stat& st, const std::string& path) {
    FileStamp s;
    s.path = path;
    s.exists = true;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<uint64_t>(st.st_size);
    s.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The file at from copied to a new file at to (created exclusively, with
// from's mode and owner), on the disk. 0, or -1 with errno.
int copy_file(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return -1;
    struct stat st;
    int out = -1;
    if (fstat(in, &st) == 0)
        out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        int e = errno;
        ::close(in);
        errno = e;
        return -1;
    }
    if (fchown(out, st.st_uid, st.st_gid) != 0 && fchown(out, static_cast<uid_t>(-1), st.st_gid)) {
        // another owner cannot be given; the file stays this user's
    }
    fchmod(out, st.st_mode & 07777);
    char buf[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!write_all(out, buf, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    int e = errno;
    if (ok && fsync(out) != 0) {
        ok = false;
        e = errno;
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        unlink(to.c_str());
        errno = e;
        return -1;
    }
    return 0;
}

// Puts from in place at to only when to does not exist. 0, or -1 with
// errno (EEXIST: it does).
int rename_no_replace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    // A file system without it: a hard link never replaces either.
    if (link(from.c_str(), to.c_str()) != 0) return -1;
    unlink(from.c_str());
    return 0;
}

}  // namespace

void core::set_temp_name_source(TempNameSource source) { g_name_source = source; }
void core::set_hard_links(bool usable) { g_hard_links = usable; }

void remove_unfinished_writes() {
    for (int i = 0; i < kSlots; ++i) {
        if (!g_pending_used[i]) continue;
        unlink(g_pending[i]);
        g_pending_used[i] = 0;
    }
}

std::string link_target(const std::string& path) {
    return std::filesystem::path(follow_links(path, nullptr)).lexically_normal().string();
}

FileStamp stamp_of(FILE* fp, const std::string& path) {
    struct stat st;
    std::string real = follow_links(path, nullptr);
    int fd = fp ? fileno(fp) : -1;
    if ((fd >= 0 && fstat(fd, &st) == 0) || stat(real.c_str(), &st) == 0)
        return stamp_from(st, real);
    FileStamp none;
    none.path = real;
    return none;
}

SafeWrite::SafeWrite(std::string target, std::string backup)
    : target_(std::move(target)), backup_(std::move(backup)) {}

SafeWrite::~SafeWrite() { abandon(); }

void SafeWrite::expect(const FileStamp& loaded) {
    expected_ = loaded;
    have_expected_ = true;
}

SafeWrite::Failure SafeWrite::fail(Failure f, int err) {
    failure_ = f;
    errno_ = err;
    return f;
}

std::string SafeWrite::reason() const { return std::strerror(errno_); }

SafeWrite::Failure SafeWrite::check() {
    checked_ = false;
    bool foreign = false;
    real_ = follow_links(target_, &foreign);
    if (foreign) return fail(Failure::foreign_link, EPERM);
    struct stat st;
    if (lstat(real_.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return fail(Failure::not_regular, ELOOP);  // a loop of links
    if (stat(real_.c_str(), &st) == 0) {
        exists_ = true;
        in_place_ = false;
        if (devices_in_place_ && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
            // Nothing to replace: the bytes go to the device or pipe itself.
            if (faccessat(AT_FDCWD, real_.c_str(), W_OK, AT_EACCESS) != 0)
                return fail(Failure::write_protected, EACCES);
            in_place_ = true;
            checked_ = true;
            return fail(Failure::none, 0);
        }
        if (!S_ISREG(st.st_mode)) return fail(Failure::not_regular, EINVAL);
        // Root may write anything: a file without any write permission is
        // write-protected for root too, as a read-only file was on DOS.
        if ((st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, real_.c_str(), W_OK, AT_EACCESS) != 0)
            return fail(Failure::write_protected, EACCES);
        mode_ = st.st_mode & 07777;
        uid_ = st.st_uid;
        gid_ = st.st_gid;
        FileStamp now = stamp_from(st, real_);
        if (!have_expected_ || expected_.path != real_) expected_ = now;
    } else if (errno == ENOENT) {
        exists_ = false;
        if (!have_expected_ || expected_.path != real_) {
            expected_ = FileStamp{};
            expected_.path = real_;
        }
    } else {
        return fail(Failure::create, errno);
    }

    if (!backup_.empty()) {
        backup_ = absolute(backup_);
        struct stat b;
        backup_exists_ = lstat(backup_.c_str(), &b) == 0;
        bool is_target =
            same_text_nocase(backup_, real_) || same_text_nocase(backup_, absolute(target_));
        if (backup_exists_ && stat(backup_.c_str(), &b) == 0) {
            if (exists_ && b.st_dev == st.st_dev && b.st_ino == st.st_ino) is_target = true;
            if (!is_target && !S_ISREG(b.st_mode)) return fail(Failure::backup_not_regular, EINVAL);
        }
        if (is_target) return fail(Failure::backup_is_target, EINVAL);
    }
    checked_ = true;
    return fail(Failure::none, 0);
}

FILE* SafeWrite::open() {
    if (!checked_ || fp_) return fp_;
    if (in_place_) {
        // Never created, never truncated: a device or pipe that exists.
        fd_ = ::open(real_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        fp_ = fd_ >= 0 ? backend::output_stream(fd_) : nullptr;
        if (!fp_) {
            int e = errno;
            abandon();
            fail(Failure::create, e);
        }
        return fp_;
    }
    for (int tries = 0; tries < 100; ++tries) {
        temp_ = temp_name_for(real_);
        // O_EXCL: a name that exists, a planted link included, is refused.
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     exists_ ? 0600 : 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        fail(Failure::create, errno);
        temp_.clear();
        return nullptr;
    }
    slot_ = take_slot(temp_);
    if (exists_) {
        // Owner and group first (changing them clears set-id bits), then the
        // mode; a user who may not give the file away keeps it as their own.
        if (fchown(fd_, static_cast<uid_t>(uid_), static_cast<gid_t>(gid_)) != 0 &&
            fchown(fd_, static_cast<uid_t>(-1), static_cast<gid_t>(gid_)) != 0) {
        }
        fchmod(fd_, mode_);
    }
    fp_ = backend::output_stream(fd_);
    if (!fp_) {
        int e = errno;
        abandon();
        fail(Failure::create, e);
        return nullptr;
    }
    return fp_;
}

void SafeWrite::abandon() {
    if (fp_ && failure_ == Failure::none) fail(Failure::write, errno ? errno : EIO);
    if (fp_) close_stream(fp_);
    fp_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    release_slot(&slot_);
}

bool SafeWrite::target_unchanged(int* lock_fd) {
    struct stat st;
    if (!expected_.exists) return lstat(real_.c_str(), &st) != 0 && errno == ENOENT;
    // The lock needs the file open: for reading, or for writing (never
    // truncated) when only that is allowed. A file that cannot be opened
    // either way is compared without the lock.
    int fd = ::open(real_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(real_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        *lock_fd = fd;
    }
    if (stat(real_.c_str(), &st) != 0) return false;
    return stamp_from(st, real_).same_version(expected_);
}

int SafeWrite::make_backup() {
    std::string tmp;
    int r = -1;
    for (int tries = 0; tries < 100 && r != 0; ++tries) {
        tmp = temp_name_for(backup_);
        r = g_hard_links ? link(real_.c_str(), tmp.c_str()) : (errno = EPERM, -1);
        if (r == 0 || errno == EEXIST) continue;
        // No hard links here (another file system, FAT, a kernel rule):
        // a full copy, made as carefully.
        if (errno == EXDEV || errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK ||
            errno == ENOSYS || errno == EACCES) {
            r = copy_file(real_, tmp);
            if (r != 0 && errno == EEXIST) continue;
        }
        if (r != 0) return -1;
    }
    if (r != 0) return -1;
    int slot = take_slot(tmp);
    if (rename(tmp.c_str(), backup_.c_str()) != 0) {
        int e = errno;
        unlink(tmp.c_str());
        release_slot(&slot);
        errno = e;
        return -1;
    }
    release_slot(&slot);
    backup_made_ = true;
    backup_replaced_ = backup_exists_;
    return 0;
}

// The new file under the first free name "<stem>-<n><ext>" beside the
// target; when none can be had it stays under its own name.
int SafeWrite::keep_beside() {
    std::string base = base_of(real_);
    size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) dot = base.size();
    std::string stem = dir_of(real_) + "/" + base.substr(0, dot), ext = base.substr(dot);
    for (int n = 1; n < 1000; ++n) {
        std::string name = stem + "-" + std::to_string(n) + ext;
        if (rename_no_replace(temp_, name) == 0) {
            kept_as_ = name;
            temp_.clear();
            release_slot(&slot_);
            return 0;
        }
        if (errno != EEXIST) break;
    }
    kept_as_ = temp_;
    temp_.clear();
    release_slot(&slot_);
    return 0;
}

SafeWrite::Failure SafeWrite::commit() {
    if (!fp_) return failure_ == Failure::none ? fail(Failure::create, EBADF) : failure_;
    int err = 0;
    bool write_failed = std::fflush(fp_) != 0 || std::ferror(fp_);
    if (write_failed) err = errno ? errno : EIO;
    // A pipe or a terminal cannot be synced (EINVAL): its bytes are gone.
    if (!write_failed && fsync(fd_) != 0 && !(in_place_ && (errno == EINVAL || errno == EROFS))) {
        write_failed = true;
        err = errno;
    }
    int closed = close_stream(fp_);
    int close_err = errno;
    fp_ = nullptr;
    if (::close(fd_) != 0 && closed == 0) {
        closed = -1;
        close_err = errno;
    }
    fd_ = -1;
    if (write_failed || closed != 0) {
        abandon();
        return write_failed ? fail(Failure::write, err) : fail(Failure::close, close_err);
    }
    if (in_place_) return fail(Failure::none, 0);

    int lock = -1;
    auto unlock = [&lock] {
        if (lock >= 0) ::close(lock);
        lock = -1;
    };
    if (!target_unchanged(&lock)) {
        unlock();
        keep_beside();
        return fail(Failure::changed, EBUSY);
    }
    if (exists_ && !backup_.empty() && make_backup() != 0) {
        int e = errno;
        unlock();
        abandon();
        return fail(Failure::backup, e);
    }
    int r =
        expected_.exists ? rename(temp_.c_str(), real_.c_str()) : rename_no_replace(temp_, real_);
    if (r != 0) {
        int e = errno;
        unlock();
        if (e == EEXIST) {  // created by another program meanwhile
            keep_beside();
            return fail(Failure::changed, EBUSY);
        }
        abandon();
        return fail(Failure::replace, e);
    }
    temp_.clear();
    release_slot(&slot_);
    sync_directory(dir_of(real_));
    if (backup_made_ && dir_of(backup_) != dir_of(real_)) sync_directory(dir_of(backup_));
    unlock();
    return fail(Failure::none, 0);
}

}  // namespace plat
