// File names in four parts, the checks before a file is written, and the
// text line reader and writer.
#include "console/file_names.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/drive_check.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/files.h"

namespace krv {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Copies at most n characters of src into a part of NAME_BUF_SIZE bytes.
void copy_part(char* part, const char* src, size_t n) {
    if (n > NAME_MAX_LEN) n = NAME_MAX_LEN;
    std::memcpy(part, src, n);
    part[n] = 0;
}

// Appends src to out (NAME_BUF_SIZE bytes) as far as it fits.
void append_cut(char* out, const char* src) {
    size_t used = std::strlen(out);
    while (*src && used < NAME_MAX_LEN) out[used++] = *src++;
    out[used] = 0;
}

const char* pick(const char* mine, const char* other) { return mine[0] ? mine : other; }

}  // namespace

void split_name(const char* spec, name_parts* parts) {
    std::memset(parts, 0, sizeof *parts);
    if (spec == nullptr) return;
    const char* s = spec;
    if (s[0] != 0 && s[1] == ':') {
        parts->drive[0] = s[0];
        parts->drive[1] = ':';
        s += 2;
    }
    // The directory is everything up to and including the last separator.
    const char* file = s;
    for (const char* p = s; *p; ++p) {
        if (is_separator(*p)) file = p + 1;
    }
    copy_part(parts->dir, s, static_cast<size_t>(file - s));
    // The extension begins at the last full stop that has another character
    // in front of it (so ".korvinal" and ".." have none).
    const char* dot = std::strrchr(file, '.');
    bool has_ext = false;
    if (dot != nullptr) {
        for (const char* p = file; p < dot; ++p) {
            if (*p != '.') {
                has_ext = true;
                break;
            }
        }
    }
    if (has_ext) {
        copy_part(parts->base, file, static_cast<size_t>(dot - file));
        copy_part(parts->ext, dot, std::strlen(dot));
    } else {
        copy_part(parts->base, file, std::strlen(file));
    }
}

void merge_name(const char* name, const char* dflt, char* out) {
    name_parts mine;
    name_parts other;
    split_name(name, &mine);
    split_name(dflt, &other);
    char result[NAME_BUF_SIZE] = {0};
    append_cut(result, pick(mine.drive, other.drive));
    append_cut(result, pick(mine.dir, other.dir));
    append_cut(result, pick(mine.base, other.base));
    append_cut(result, pick(mine.ext, other.ext));
    std::memcpy(out, result, std::strlen(result) + 1);
}

char* complete_name(const char* a, const char* b, const char* fallback, uint16_t free_a,
                    uint16_t free_b) {
    const char* first = a != nullptr ? a : b;
    char merged[NAME_BUF_SIZE];
    merge_name(first, a != nullptr ? b : first, merged);
    merge_name(merged, fallback, merged);
    if (free_a) std::free(const_cast<char*>(a));
    if (free_b && !(free_a && b == a)) std::free(const_cast<char*>(b));
    char* copy = static_cast<char*>(std::malloc(NAME_BUF_SIZE));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, merged, std::strlen(merged) + 1);
    return copy;
}

int16_t strip_trailing_blanks(char* s) {
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') --n;
    s[n] = 0;
    return static_cast<int16_t>(n);
}

uint16_t name_has_blank(char* name) {
    strip_trailing_blanks(name);
    return 0;
}

uint16_t check_new_file(char* name) {
    if (name_has_blank(name)) return 1;
    if (check_drive(name)) return 1;
    const plat::FileKind kind = plat::file_kind(name);
    if (kind == plat::FileKind::missing) return 0;
    // The messages name the file the name resolves to, whose case may
    // differ from the name as typed.
    const std::string shown = plat::resolved_name(name);
    // A device or a pipe can take a report (the printer is a device); a
    // directory or a socket cannot.
    if (kind == plat::FileKind::directory || kind == plat::FileKind::other) {
        const std::string text = shown + " is not a regular file, choose another name";
        scr_message(text.c_str(), 0);
        return 1;
    }
    scr_puts_n(3, 1, "File ", shown.c_str(), " already exists, OK to overwrite it (Y/N)? ");
    return ask_yes_no(-1) == 1 ? 0 : 1;
}

int32_t first_number(const char* s) {
    while (*s && (*s < '0' || *s > '9')) ++s;
    if (*s == 0) return 0;
    const long long value = std::strtoll(s, nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

char* read_line(char* buf, int16_t len, FILE* fp, uint16_t strip) {
    if (len <= 0) return nullptr;
    int16_t i = 0;
    for (;;) {
        const int ch = std::fgetc(fp);
        if (ch == EOF) {
            buf[i] = 0;
            return nullptr;
        }
        if (ch == '\n') {
            buf[i] = 0;
            return buf;
        }
        buf[i++] = static_cast<char>(strip ? (ch & 0x7F) : ch);
        if (i == len) {
            buf[len - 1] = 0;
            return buf;
        }
    }
}

int16_t write_line(const char* s, FILE* fp) {
    const bool text_ok = std::fputs(s, fp) >= 0;
    const bool end_ok = std::fputc('\n', fp) != EOF;
    return (text_ok && end_ok) ? 0 : -1;
}

void scr_puts_n(int16_t n, unsigned to_screen, ...) {
    va_list args;
    va_start(args, to_screen);
    for (int16_t i = 0; i < n; ++i) {
        const char* s = va_arg(args, const char*);
        if (s != nullptr) scr_puts(s, to_screen);
    }
    va_end(args);
}

}  // namespace krv
