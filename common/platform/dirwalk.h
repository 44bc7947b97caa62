// Directory walking service: what an indexing program needs from the host
// file system to catalog a directory tree as a volume - directory listings
// with each entry's type, size and modification time (symbolic links are
// reported as links, never followed), the space and label of the file
// system a directory lives on (safe_write.h replaces catalog files).
//
// Paths here are host paths (UTF-8 bytes, "/" separators), not DOS names;
// names in the catalog are code page 437, and utf8_to_cp437 is the one
// place that turns host names into catalog text.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

enum class EntryType { file, directory, symlink, other };

// One entry of a directory, as lstat sees it.
struct DirItem {
    std::string name;  // host bytes, never "." or ".."
    EntryType type;
    uint64_t size;    // bytes (files; 0 for the rest)
    int64_t mtime;    // modification time, seconds since 1970-01-01 UTC
    uint64_t device;  // the file system it is on
};

// The entries of directory path in the order the host gives them. Returns
// 0, or 1 with *error set to the host's reason (opening or reading the
// directory failed). An entry that vanishes between the listing and its
// stat is left out.
int list_directory(const std::string& path, std::vector<DirItem>* items, std::string* error);

// The entry at path itself, following a symbolic link (a directory given
// by the user may be a link). Returns 0, or 1 with *error set.
int path_item(const std::string& path, DirItem* item, std::string* error);

// A time (seconds since 1970 UTC) in the host's local time zone. Reading
// the zone once, not per call: a walk converts a time for every file.
struct LocalTime {
    int year;   // e.g. 2026
    int month;  // 1-12
    int day;    // 1-31
    int hour, minute, second;
};
// false when the host cannot convert t.
bool local_time(int64_t t, LocalTime* out);

// Absolute path with every link and "."/".." resolved; empty when path
// does not exist (*error set).
std::string resolve_path(const std::string& path, std::string* error);

// True when the directory at an absolute path is the top directory of the
// file system it is on (a mount point or "/").
bool is_filesystem_root(const std::string& path);

// Size and available space of the file system holding path, in bytes.
// Returns 0, or 1 when the host cannot tell.
int volume_space(const std::string& path, uint64_t* total, uint64_t* available);

// The label of the file system holding path, when the host tells it (the
// block device named under /dev/disk/by-label); empty otherwise.
std::string volume_label(const std::string& path);

// Host name text (UTF-8) as code page 437: every character that code page
// 437 holds becomes its byte, any other character and any byte that is not
// valid UTF-8 becomes "?". *lossy (if given) tells whether that happened.
std::string utf8_to_cp437(const std::string& text, bool* lossy = nullptr);

// fopen of a host path as it stands (a name from a listing, whose bytes
// need not be UTF-8), without the DOS name rules of plat::file_open.
FILE* host_file_open(const std::string& path, const char* mode);

// True when standard error is a terminal.
bool stderr_is_terminal();

}  // namespace plat
