// Replacing a file without ever leaving it half written: the new contents
// go to a new file beside the old one, which takes the old one's name only
// when it is complete and on the disk. The old file, when asked, stays as
// the backup: the same name with the extension .BAK.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace krvindex {

class SafeWrite {
public:
    // target: host path of the file to write (it may not exist yet).
    // backup: keep an existing target under its .BAK name.
    SafeWrite(std::string target, bool backup) : target_(std::move(target)), backup_(backup) {}

    // Checks everything that can be checked before writing: the target is
    // a regular file or missing, the backup name is another file and a
    // regular file or missing. 0, or 1 with *error.
    int prepare(std::string* error);

    // Writes the new file with write (0: every byte written) and puts it
    // in place. 0, or 1 with *error; on failure the target is as it was and
    // no new file is left behind.
    int commit(const std::function<int(FILE*)>& write, std::string* error);

    // The backup name, when a backup was made.
    const std::string& backup_made() const { return backup_made_; }
    // The file actually written (the target, or where a link to it points).
    const std::string& written() const { return real_; }

private:
    std::string target_;
    bool backup_;
    bool exists_ = false;
    std::string real_;
    std::string bak_;
    std::string backup_made_;
};

// path with the extension of its last part (the text from its last dot,
// unless that dot begins the name) replaced by ext (".BAK").
std::string with_extension(const std::string& path, const std::string& ext);

}  // namespace krvindex
