// File names and text lines: the four-part split of a file name (drive,
// directory, base name, extension), merging and completing names part by
// part, the checks made before a file is written, and the line reader and
// writer used for text files.
//
// Names hold up to NAME_MAX_LEN characters and their parts are never cut to
// DOS sizes: on this system a shortened name would open another file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace krv {

inline constexpr size_t NAME_MAX_LEN = 255;
// Bytes of a buffer that holds any file name (the result of merge_name and
// complete_name).
inline constexpr size_t NAME_BUF_SIZE = NAME_MAX_LEN + 1;

// A file name in parts; zero-filled by split_name before it fills it.
struct name_parts {
    char drive[3];             // letter, colon and a zero byte, or empty
    char dir[NAME_BUF_SIZE];   // directory with its separators ("\" or "/")
    char base[NAME_BUF_SIZE];  // base name
    char ext[NAME_BUF_SIZE];   // extension with its full stop, or empty
};

// Fills parts from spec; a null spec gives four empty parts. The extension
// is the final component's text from its last full stop; a leading full
// stop belongs to the base name (".korvinal"), as do names made only of
// full stops ("..").
void split_name(const char* spec, name_parts* parts);

// out (NAME_BUF_SIZE bytes) = each part (drive, directory, base,
// extension) taken from name where name has it, else from dflt; the result
// is cut at NAME_MAX_LEN characters. name or dflt may be null; out may be
// the same buffer as name or dflt.
void merge_name(const char* name, const char* dflt, char* out);

// The file name made of a (if given), then b, then fallback, part by part.
// Releases a and b with free() when free_a / free_b are non-zero. Returns a
// new NAME_BUF_SIZE-byte copy (release with free()), or null when memory is
// short.
char* complete_name(const char* a, const char* b, const char* fallback, uint16_t free_a,
                    uint16_t free_b);

// Strips trailing blanks from name in place. Blanks inside a name are
// ordinary in host paths and are accepted, so the result is always 0.
uint16_t name_has_blank(char* name);

// 0 when name may be written; 1 when not: the drive does not answer, the
// name is a directory or a socket (a message says so), or the file, device
// or pipe exists and the user does not want to overwrite it (the question
// names the file as the name resolves).
uint16_t check_new_file(char* name);

// Removes trailing blanks in place; returns the new length.
int16_t strip_trailing_blanks(char* s);

// The first decimal number in s, read from its first digit on; 0 if none.
int32_t first_number(const char* s);

// Reads one line into buf: until "\n" (replaced by the terminating 0) or
// until len characters were read (the last of them is then replaced by the
// terminating 0 and the rest of the line stays in the file). With strip,
// bit 7 of every character is cleared. Returns buf, or null at end of file
// (the text read so far is still terminated).
char* read_line(char* buf, int16_t len, FILE* fp, uint16_t strip);

// Writes s and "\n"; 0 on success, -1 if either write fails.
int16_t write_line(const char* s, FILE* fp);

// Writes n strings (const char*) one after the other with scr_puts.
void scr_puts_n(int16_t n, unsigned to_screen, ...);  // to_screen as a 0 or 1

}  // namespace krv
