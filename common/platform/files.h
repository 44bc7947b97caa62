// Files and drives service: DOS file names on the host file system.
//
// A name with a drive letter ("B:DATA.DIR", "C:\CAT\X.DIR") lives in the
// host directory that KRVDRIVE_<letter> names; drive C defaults to "/".
// Other names are host paths. Backslashes and slashes both separate
// directories. Existing path components are matched without regard to case
// (exact spelling first, else the first in sorted order); from the first
// component that matches nothing on, the rest is taken as given. Names are
// code page 437: a byte above 0x7F that is not part of valid UTF-8 (a typed
// "é" is 0x82) becomes the UTF-8 of its glyph, valid UTF-8 passes as it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// Host path for a DOS-style name; empty when the drive letter has no
// mapping.
std::string host_path(const char* name);

// The file a name stands for, as messages name it: host_path's result in
// code page 437 (a character that code page lacks shows as "?"); the name
// as given when its drive has no mapping.
std::string resolved_name(const char* name);

// The host's text of a name's bytes, as host_path takes them: valid UTF-8
// as it is, any other byte above 0x7F the UTF-8 of its code page 437
// glyph; no drive mapping. Always UTF-8.
std::string name_text(const std::string& name);

// fopen through host_path. Modes as fopen ("rb", "wb", "r+b", "ab").
// Null when the file cannot be opened (errno kept).
FILE* file_open(const char* name, const char* mode);
// fclose that reports a failed flush or close as non-zero.
int file_close(FILE* fp);
// Gives a stream just opened for writing an output buffer of bytes of its
// own, in place of stdio's page-sized one, so that a long output goes out
// in a few large writes. The buffer is freed when the stream is closed by
// file_close (or printer_close). False, and the stream keeps its own
// buffer, when the memory cannot be had.
bool file_set_buffer(FILE* fp, size_t bytes);
// fwrite for a stream that only the calling thread uses: no lock is taken
// (a listing makes one such write per line). Returns the bytes taken.
size_t stream_write(FILE* fp, const void* bytes, size_t n);
// The output buffer of listings and of catalog copies.
inline constexpr size_t OUTPUT_BUFFER_BYTES = 256 * 1024;

enum class FileKind { missing, regular, directory, device, pipe, other };
FileKind file_kind(const char* name);
// True when both names exist and are the same file (device and inode).
bool same_file(const char* a, const char* b);
// True when a and b name one file, whether it exists yet or not: the same
// file, or the same path once the links of the last part and "." and ".."
// are resolved, compared without regard to case as DOS names are.
bool same_file_name(const char* a, const char* b);

int file_rename(const char* from, const char* to);  // 0 on success
int file_remove(const char* name);                  // 0 on success

// DOS function 36h for drive d (1 = A, 0 = current): AX = 0xFFFF when the
// drive does not exist; *crit_error set when a mapped drive's folder is
// missing or unreadable (the drive does not answer).
struct DiskFree {
    uint16_t ax;          // sectors per cluster, or 0xFFFF
    uint32_t free_bytes;  // capped at 0xFFFFFFFF
    uint32_t total_bytes;
};
DiskFree disk_free(int drive, bool* crit_error);
int current_drive();  // DOS function 19h: 2 (C)
void disk_reset();    // DOS function 0Dh: nothing

// Working directory with "/" at its end; empty when it cannot be found
// (it was removed, or is not readable).
std::string current_directory();
// The running executable's path.
std::string program_path();
// A data file installed with the programs: PREFIX/share/korvinal/NAME for
// a program in PREFIX/bin (the build tree has the same layout). Empty when
// there is no such regular file.
std::string installed_file(const char* name);

}  // namespace plat
