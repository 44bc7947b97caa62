// Safe replacement of a file: the one way every program writes a catalog,
// a configuration or any other output that takes the place of a file.
//
// The new bytes go to a new file beside the target, created exclusively
// (a name that exists, a planted link among them, is never opened) under
// a name nobody can guess, with the target's mode, owner and group applied
// before the first byte is written. Only when every byte is on the disk
// does the new file take the target's name, in one rename; the directory
// is flushed after. Until then the target is untouched, and a failure, an
// exit or a terminating signal removes the new file.
//
// A target that is a symbolic link is written through: the link stays a
// link and the file it names is replaced. A backup, when asked for, is
// made only from a complete save: a second name (hard link) of the old
// file is put in place of the backup name, then the new file is renamed
// over the target, so the target's name always holds a complete file.
//
// Two writers: the target must still be the file the writer read (by
// default, the file found when the save began). If another program has
// replaced or changed it meanwhile, nothing is overwritten and the new
// file is kept under a free name beside it (commit reports it).
//
// Paths here are host paths (see files.h host_path for DOS names).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// What identifies one version of a file: where it is and what the host
// knows of its contents. Two stamps differ when the file was replaced,
// written or removed in between.
struct FileStamp {
    std::string path;  // absolute host path of the file itself (links resolved)
    bool exists = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t mtime_ns = 0;

    bool same_version(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               mtime_ns == o.mtime_ns;
    }
};

// The stamp of the file open as fp, which was opened as host path path.
FileStamp stamp_of(FILE* fp, const std::string& path);

// The file a host path names when every symbolic link of its last part is
// followed, as an absolute path without "." and ".." (it need not exist).
std::string link_target(const std::string& path);

class SafeWrite {
public:
    enum class Failure {
        none,
        not_regular,         // the target is a directory, device, pipe...
        write_protected,     // the target may not be written (no write permission)
        foreign_link,        // a link another user made in a shared directory
        backup_not_regular,  // the backup name is a directory, device, pipe...
        backup_is_target,    // the backup name is the target itself
        create,              // the new file could not be created
        write,               // a write, the flush or the sync failed
        close,               // closing the new file failed
        backup,              // the backup could not be put in place
        replace,             // the new file could not take the target's name
        changed,             // another program changed the target: kept_as() holds the new file
    };

    // target: the file to write; backup: its backup name, "" for none.
    explicit SafeWrite(std::string target, std::string backup = "");
    ~SafeWrite();  // an unfinished new file is removed
    SafeWrite(const SafeWrite&) = delete;
    SafeWrite& operator=(const SafeWrite&) = delete;

    // A target that is a device or a pipe is written as it is (opened for
    // writing, never created, truncated or replaced) instead of refused:
    // there is no file to keep. Off by default.
    void write_devices_in_place() { devices_in_place_ = true; }

    // The target as it was read: a commit refuses to replace any other
    // version of it. Ignored unless the stamp names the target's file.
    void expect(const FileStamp& loaded);

    // Looks at the target and the backup name before anything is written.
    Failure check();
    // After a check that passed: the new file, open for reading and
    // writing. Null on failure (failure() is create).
    FILE* open();
    // Puts the written file in place (with the backup first). The stream
    // from open is closed in every case.
    Failure commit();
    // Gives up: the new file is closed and removed, the target untouched.
    // Before a commit this counts as a failed write (failure() is write,
    // with errno as the reason).
    void abandon();

    Failure failure() const { return failure_; }
    // The host's reason for the failure ("No space left on device").
    std::string reason() const;
    bool target_existed() const { return exists_; }
    // After a commit with a backup: whether an older backup was replaced.
    bool backup_replaced() const { return backup_replaced_; }
    bool backup_made() const { return backup_made_; }
    // After Failure::changed: the name the new file is kept under.
    const std::string& kept_as() const { return kept_as_; }
    // The file that is (or would be) replaced: the target, links followed.
    const std::string& real_target() const { return real_; }

private:
    Failure fail(Failure f, int err);
    bool target_unchanged(int* lock_fd);
    int make_backup();
    int keep_beside();

    std::string target_, backup_, real_, temp_;
    FileStamp expected_;
    bool have_expected_ = false;
    bool exists_ = false;
    bool backup_exists_ = false;
    bool checked_ = false;
    bool devices_in_place_ = false, in_place_ = false;
    unsigned mode_ = 0;
    int64_t uid_ = -1, gid_ = -1;
    int fd_ = -1;
    FILE* fp_ = nullptr;
    int slot_ = -1;
    Failure failure_ = Failure::none;
    int errno_ = 0;
    bool backup_replaced_ = false, backup_made_ = false;
    std::string kept_as_;
};

// Removes every new file that is not in place yet. Safe in a signal
// handler: the terminal's handlers call it before the program ends.
void remove_unfinished_writes();

}  // namespace plat
