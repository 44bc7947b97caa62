// The listing engine and report kind 0, the multi-column listing.
//
// Each entry is built whole (its first line cut to the column width, then
// its notes) where it would go in the page buffer, and kept there only
// when it fits the column, so the page buffer never holds more than its
// columns: the buffer has room beyond its size for the one entry being
// built. An entry re-taken at the top of a fresh column is always placed
// there: without its group's blank lines when they leave no room for it,
// and cut to the column's height when it is taller than a column.
#include "list_files.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "disk_reports.h"
#include "file_selection.h"
#include "output.h"
#include "printer_def.h"
#include "sort_keys.h"

namespace listmakr {

ListingEngineState listing_engine_state;

void reset_listing_engine_state() {
    std::free(page_buffer);
    listing_engine_state = ListingEngineState{};
}

namespace {

// Where each column of the page begins in page_buffer, and the next free
// byte.
std::vector<size_t> column_start;
// The length of every line each column holds, in order (a blank line's
// is 0): print_page takes the lines by these, without looking for their
// ends. Each line is followed by its line feed or zero in page_buffer.
std::vector<std::vector<uint16_t>> column_lines;
// Where append_note put the line feeds of the entry being built, and
// whether its first line holds a line feed of its own (a
// name of a foreign catalog may): then its lines are found by looking.
std::vector<size_t> entry_breaks;
bool raw_line_feed = false;
size_t write_pos = 0;
// The entry being built, in page_buffer at write_pos, and the room it has
// there; the composed page line.
char* entry = nullptr;
size_t entry_capacity = 0;
std::vector<char> line_text;
// A page's lines for a disk file or printer, composed one behind the other
// and written together (held_lines bytes of it): when the keyboard is due
// to be looked at, so that what was written is what a stop would find, and
// at the page's end.
std::vector<char> page_text;
size_t held_lines = 0;
// Set when the stream failed: the listing stops and its end reports it.
bool listing_stopped = false;
// Bytes of the line being built that its length does not count (the
// margin part of a continuation line's indent).
size_t note_uncounted = 0;

const char* const delimiter_open[4] = {"", "(", "<", "["};
const char* const delimiter_close[4] = {"", ")", ">", "]"};

// ---- Fast fixed-width formatting of the first line's fields ----

char* put_text(char* p, const char* s) {
    const size_t n = std::strlen(s);
    std::memcpy(p, s, n);
    return p + n;
}
char* put_blanks(char* p, int n) {
    for (; n > 0; --n) *p++ = ' ';
    return p;
}
// "%*lu": right-aligned in width places. The digits are made two at a
// time, from the back, into blanks. A width up to 16 writes sixteen bytes
// at p, a copy of fixed size: the entry has room beyond its first line,
// and what follows the number is written over the rest.
char* put_number(char* p, uint32_t v, int width) {
    if (width == 2 && v < 100) {  // the date and time fields: no loop
        static const char pairs[] =
            " 0 1 2 3 4 5 6 7 8 9"
            "10111213141516171819202122232425262728293031323334353637383940414243444546474849"
            "50515253545556575859606162636465666768697071727374757677787980818283848586878889"
            "90919293949596979899";
        std::memcpy(p, pairs + 2 * v, 2);
        return p + 2;
    }
    static const char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    constexpr int kRoom = 16;
    char digits[2 * kRoom];
    std::memset(digits, ' ', sizeof digits);
    char* const end = digits + kRoom;
    char* d = end;
    while (v >= 100) {
        const uint32_t two = v % 100;
        v /= 100;
        d -= 2;
        d[0] = pairs[2 * two];
        d[1] = pairs[2 * two + 1];
    }
    if (v >= 10) {
        d -= 2;
        d[0] = pairs[2 * v];
        d[1] = pairs[2 * v + 1];
    } else {
        *--d = static_cast<char>('0' + v);
    }
    const int n = static_cast<int>(end - d);
    if (width <= kRoom) {
        const int shown = std::max(n, width);
        std::memcpy(p, end - shown, kRoom);
        return p + shown;
    }
    p = put_blanks(p, width - n);
    std::memcpy(p, d, static_cast<size_t>(n));
    return p + n;
}
// "%02u".
char* put_two_digits(char* p, uint32_t v) {
    if (v < 10) *p++ = '0';
    return put_number(p, v, 0);
}

// The time words from a packed file time.
void unpack_file_time(uint16_t time) {
    time_hours = static_cast<uint16_t>(time >> 11);
    time_minutes = static_cast<uint16_t>((time >> 5) & 0x3F);
    time_seconds = static_cast<uint16_t>(2 * (time & 0x1F));
}

// ---- Names ----

constexpr uint64_t BYTE_ONES = 0x0101010101010101ULL;
constexpr uint64_t BYTE_HIGHS = 0x8080808080808080ULL;

// Of the bytes of w, as many as come before the first zero byte (8 when
// there is none), least significant first.
int bytes_before_zero(uint64_t w) {
    const uint64_t zero = (w - BYTE_ONES) & ~w & BYTE_HIGHS;  // exact up to the first zero
    return zero == 0 ? 8 : std::countr_zero(zero) / 8;
}

// The eight bytes of a zero-terminated field as in memory (a shorter
// field's are zeros), blanks from its first zero on; sets raw_line_feed
// when the bytes before the zero hold a line feed.
uint64_t blank_padded(uint64_t w) {
    const int kept = bytes_before_zero(w);
    if (bytes_before_zero(w ^ (BYTE_ONES * '\n')) < kept) raw_line_feed = true;
    const uint64_t keep = kept == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * kept)) - 1;
    return (w & keep) | (BYTE_ONES * ' ' & ~keep);
}

// A catalog name, "%-9s%-3s" (style 0) or "%s.%s" (style 1), not ended,
// at p; returns the end. The fields hold at most DB_NAME_FIELD - 1 and
// DB_EXT_FIELD - 1 characters, so style 0 is always 12 characters: on a
// little-endian machine the fields are padded a word at a time.
char* put_name(char* p, const char* name, const char* extension, uint16_t style) {
    static_assert(krv::DB_NAME_FIELD == 9 && krv::DB_EXT_FIELD == 4);
    if (style != 1 && std::endian::native == std::endian::little) {
        uint64_t w;
        std::memcpy(&w, name, 8);
        w = blank_padded(w);
        std::memcpy(p, &w, 8);
        p[8] = ' ';
        uint32_t x;
        std::memcpy(&x, extension, 4);
        w = blank_padded(x);
        std::memcpy(p + 9, &w, 3);
        return p + 12;
    }
    auto put = [&](const char* s, int width) {
        int n = 0;
        for (; s[n] != 0; ++n) {
            raw_line_feed |= s[n] == '\n';
            *p++ = s[n];
        }
        for (; n < width; ++n) *p++ = ' ';
    };
    put(name, style == 1 ? 0 : 9);
    if (style == 1) *p++ = '.';
    put(extension, style == 1 ? 0 : 3);
    return p;
}

// The padded label of the disk last asked for: the files of a listing
// mostly come disk by disk. Forgotten at the start of every listing.
struct PaddedLabel {
    uint32_t disk = UINT32_MAX;
    size_t length = 0;
    char text[krv::DB_LABEL_FIELD] = {};
};
PaddedLabel last_label;

char* put_padded_label(char* p, uint16_t disk) {
    if (last_label.disk != disk) {
        krv::label_padded(krv::disk_table[disk], last_label.text);
        last_label.length = std::strlen(last_label.text);
        last_label.disk = disk;
    }
    std::memcpy(p, last_label.text, last_label.length);
    return p + last_label.length;
}

// The length of the subdirectory path last asked for, as the label's.
struct SubdirLength {
    uint32_t dir = UINT32_MAX;
    size_t length = 0;
};
SubdirLength last_subdir;

char* put_subdir(char* p, uint16_t dir) {
    const char* const path = krv::subdir_names[dir];
    if (last_subdir.dir != dir) last_subdir = {dir, std::strlen(path)};
    std::memcpy(p, path, last_subdir.length);
    return p + last_subdir.length;
}

// The file date last formatted, as the label's: the files of a directory
// mostly share a few dates. It stands while the date words still hold that
// date (a page heading puts today's into them), so the words are always
// what unpacking the file's date would leave. Forgotten at the start of
// every listing.
struct FileDateText {
    uint32_t packed = UINT32_MAX;
    uint16_t day = 0;
    uint16_t month = 0;
    uint16_t year = 0;
    size_t length = 0;
    char text[32] = {};  // room for put_number's sixteen bytes
};
FileDateText last_date;

char* put_file_date(char* p, uint16_t packed) {
    FileDateText& c = last_date;
    if (c.packed != packed || c.day != krv::date_day || c.month != krv::date_month ||
        c.year != krv::date_year) {
        krv::unpack_date(packed);
        char* q = c.text;
        if (krv::cfg_date_style == krv::DATE_NAMED) {
            q = put_number(q, krv::date_day, 2);
            *q++ = '-';
            const char* month = krv::month_name(krv::date_month);
            for (int i = 0; i < 3 && month[i]; ++i) *q++ = month[i];
            *q++ = '-';
            q = put_number(q, krv::date_year, 2);
        } else {
            q = put_number(q, *krv::date_field1, 2);
            *q++ = '/';
            q = put_number(q, *krv::date_field2, 2);
            *q++ = '/';
            q = put_number(q, *krv::date_field3, 2);
        }
        c.packed = packed;
        c.day = krv::date_day;
        c.month = krv::date_month;
        c.year = krv::date_year;
        c.length = static_cast<size_t>(q - c.text);
    }
    // All sixteen bytes, a copy of fixed size: the entry has room beyond
    // its first line, and what follows the date is written over them.
    std::memcpy(p, c.text, 16);
    return p + c.length;
}

void release_page_buffer() {
    std::free(page_buffer);
    page_buffer = nullptr;
    page_buffer_size = 0;
    entry = nullptr;
}

void abandon() {
    release_output();
    release_page_buffer();
}

void compute_fixed_width() {
    fixed_width = 12;
    if (krv::cfg_dup_flag) fixed_width += 1;
    if (krv::cfg_print_size) fixed_width += 8;
    if (krv::cfg_print_date) {
        fixed_width += krv::cfg_date_style == krv::DATE_NAMED ? 11 : 10;
        if (krv::cfg_print_time) {
            fixed_width += 7;
            if (krv::cfg_print_seconds) fixed_width += 3;
        }
    }
}

// The first line of an entry without a name that is not an archive member.
char* id_entry_line(char* p, const krv::FileEntry& f) {
    int w = fixed_width;
    char text[krv::DB_TEXT_MAX + 64];
    if (f.dir == 0) {
        bool written = false;
        if (w > 23 || print_volume) {
            p = put_text(p, "Volume label");
            w -= 12;
            written = true;
        }
        if (!print_volume) {
            if (written) {
                *p++ = ' ';
                --w;
            }
            char label[krv::DB_LABEL_FIELD];
            krv::label_padded(krv::disk_table[krv::file_disk(f)], label);
            std::snprintf(text, sizeof text, "%-*.*s", w, w, label);
            p = put_text(p, text);
            w = 0;
        }
    } else {
        const char* path = krv::subdir_names[f.dir];
        bool written = false;
        if (static_cast<int>(std::strlen(path)) + 12 < w || krv::cfg_print_subdir) {
            p = put_text(p, "Subdirectory");
            w -= 12;
            written = true;
        }
        if (!krv::cfg_print_subdir) {
            if (written) {
                *p++ = ' ';
                --w;
            }
            std::snprintf(text, sizeof text, "%-*.*s", w, w, path);
            p = put_text(p, text);
            w = 0;
        }
    }
    return put_blanks(p, w);
}

// Builds the first line of file entry e at entry; returns its
// length, cut to col_width.
size_t first_line(uint16_t e) {
    const krv::FileEntry& f = krv::file_table[e];
    const krv::FileEntry& ref = krv::is_member(f) ? krv::file_table[f.dir] : f;
    char* const start = entry;
    char* p = start;
    if (f.name[0] != 0 || krv::is_member(f)) {
        char* const q = put_name(p, f.name, f.ext, krv::cfg_filename_style);
        p = put_blanks(q, 12 - static_cast<int>(q - p));
        if (krv::cfg_dup_flag) {
            bool dup = false;
            if (previous_entry != krv::NO_FILE) {
                const krv::FileEntry& prev = krv::file_table[previous_entry];
                dup = std::strcmp(prev.name, f.name) == 0 && std::strcmp(prev.ext, f.ext) == 0;
            }
            *p++ = dup ? '*' : ' ';
        }
        if (krv::cfg_print_size) p = put_number(p, f.size, 8);
        if (krv::cfg_print_date) {
            p = put_blanks(p, 2);
            p = put_file_date(p, f.date);
            unpack_file_time(f.time);
            if (krv::cfg_print_time) {
                p = put_blanks(p, 2);
                p = put_number(p, time_hours, 2);
                *p++ = ':';
                p = put_two_digits(p, time_minutes);
                if (krv::cfg_print_seconds) {
                    *p++ = ':';
                    p = put_two_digits(p, time_seconds);
                }
            }
        }
    } else {
        p = id_entry_line(p, f);
    }
    if (print_volume) {
        p = put_blanks(p, 2);
        p = put_padded_label(p, krv::file_disk(f));
    }
    if (krv::cfg_print_subdir) {
        *p++ = ' ';
        p = put_subdir(p, ref.dir);
    }
    if (krv::cfg_print_archive_name && krv::is_member(f)) {
        if (!krv::cfg_print_subdir) p = put_blanks(p, 2);
        *p++ = '[';
        p = put_name(p, ref.name, ref.ext, 1);
        *p++ = ']';
    }
    size_t len = static_cast<size_t>(p - start);
    if (len > col_width) len = col_width;
    start[len] = 0;
    return len;
}

// Builds the whole entry (first line and notes) at write_pos; returns
// its length and sets *lines.
size_t build_entry(uint16_t e, uint16_t* lines) {
    const krv::FileEntry& f = krv::file_table[e];
    entry_breaks.clear();
    raw_line_feed = false;
    entry = page_buffer + write_pos;
    note_target = {entry, entry_capacity, first_line(e), 0, 4};
    note_uncounted = 0;
    const bool comment_first = krv::cfg_comments_before_categories != 0;
    const char* first = comment_first ? f.comment : f.category;
    const char* second = comment_first ? f.category : f.comment;
    const uint16_t first_on = comment_first ? krv::cfg_print_comment : krv::cfg_print_category;
    const uint16_t second_on = comment_first ? krv::cfg_print_category : krv::cfg_print_comment;
    const uint16_t same_line = krv::cfg_newline_comment;
    uint16_t n = 1;
    n = static_cast<uint16_t>(n + append_note(first, krv::cfg_category_delim, first_on, same_line,
                                              0, static_cast<int16_t>(krv::cfg_width_comment)));
    n = static_cast<uint16_t>(n + append_note(second, 0, second_on, same_line, 0, 0));
    *lines = n;
    return note_target.length;
}

// Keeps the first max_lines lines of the entry.
size_t cut_entry(size_t len, uint16_t* lines, uint16_t max_lines) {
    uint16_t seen = 1;
    for (size_t i = 0; i < len; ++i) {
        if (entry[i] == '\n') {
            if (seen == max_lines) {
                entry[i] = 0;
                *lines = max_lines;
                return i;
            }
            ++seen;
        }
    }
    return len;
}

// Column c begins at byte at of page_buffer, holding no line yet.
void begin_column(uint16_t c, size_t at) {
    column_start[c] = at;
    column_lines[c].clear();
}

// The lengths of the lines of the entry just placed (its first len bytes
// at entry), behind the lines of column c.
void record_entry_lines(uint16_t c, size_t len) {
    std::vector<uint16_t>& lines = column_lines[c];
    size_t start = 0;
    if (raw_line_feed) {
        for (size_t i = 0; i < len; ++i) {
            if (entry[i] != '\n') continue;
            lines.push_back(static_cast<uint16_t>(i - start));
            start = i + 1;
        }
    } else {
        for (const size_t at : entry_breaks) {
            if (at >= len) break;  // cut off with the rest of the entry
            lines.push_back(static_cast<uint16_t>(at - start));
            start = at + 1;
        }
    }
    lines.push_back(static_cast<uint16_t>(len - start));
}

void close_column() {
    page_buffer[write_pos] = 0;
    page_buffer[write_pos + 1] = 0;
    write_pos += 2;
    ++column_index;
    lines_used = 0;
}

// Places the entry at subset position pos, going on to further columns
// and pages until it fits.
void place_entry(const ListingKind& kind, uint16_t pos, uint16_t to_screen) {
    const uint16_t e = krv::sel_index[pos];
    for (;;) {
        if (column_index == 0 && lines_used == 0) {
            start_listing_page(kind, &page_number, pos, to_screen);
            write_pos = 0;
            begin_column(0, 0);
        }
        const bool fresh = lines_used == 0;
        const size_t blanks_start = write_pos;
        const size_t lines_before = column_lines[column_index].size();
        if (krv::group_changed(previous_entry, e)) {
            if (kind.group_break != nullptr && kind.group_break(pos)) {
                if (listing_aborted || listing_stopped) return;
                continue;
            }
            for (uint16_t k = 0; k < group_blank_lines && lines_used <= page_lines; ++k) {
                page_buffer[write_pos++] = 0;
                column_lines[column_index].push_back(0);
                ++lines_used;
            }
        }
        uint16_t lines = 1;
        size_t len = build_entry(e, &lines);
        int32_t height = static_cast<int32_t>(page_lines) - header_lines;
        if (height < 1) height = 1;
        const bool no_room = write_pos + len + 3 > page_buffer_size;
        if (lines_used + lines > height || no_room) {
            if (!fresh) {
                close_column();
                if (column_index == ncols) {
                    print_page(kind, to_screen);
                    column_index = 0;
                    if (listing_aborted || listing_stopped) return;
                } else {
                    begin_column(column_index, write_pos);
                }
                continue;
            }
            if (write_pos != blanks_start) {  // the blank lines go: the entry moves up
                std::memmove(page_buffer + blanks_start, entry, len);
                entry = page_buffer + blanks_start;
                write_pos = blanks_start;
            }
            column_lines[column_index].resize(lines_before);
            lines_used = 0;
            if (lines > height) len = cut_entry(len, &lines, static_cast<uint16_t>(height));
            if (write_pos + len + 3 > page_buffer_size) {
                len = page_buffer_size > write_pos + 3 ? page_buffer_size - write_pos - 3 : 0;
            }
        }
        entry[len] = 0;
        record_entry_lines(column_index, len);
        write_pos += len + 1;
        lines_used = static_cast<uint16_t>(lines_used + lines);
        previous_entry = e;
        return;
    }
}

// "NAME File Listing" of the catalog being listed, made once per listing,
// and a page's title line.
std::string listing_title;
std::string page_title;
// The line of column heads, made again when the page's column count is
// not the one it was made for (0: not made in this listing).
std::string column_heads;
uint16_t column_heads_columns = 0;

void write_title_line(uint16_t to_screen) {
    // The date is read again for every page, as a listing may run past
    // midnight.
    char date[40];
    format_today(date, sizeof date, "%3u/%2u/%2u", "%3u-%.3s-%2u");
    std::string& title = page_title;
    title.assign(listing_title);
    title += date;
    const int blanks = static_cast<int>(total_width) - static_cast<int>(title.size() + 8);
    if (!to_screen) {
        // What the writes below give, composed whole and written at once.
        std::string line(static_cast<int16_t>(out_margin) > 0 ? out_margin : 0, ' ');
        line += title;
        if (blanks > 0 && blanks <= INT16_MAX) line.append(static_cast<size_t>(blanks), ' ');
        char number[16];
        std::snprintf(number, sizeof number, "page%4d\n",
                      static_cast<int>(static_cast<int16_t>(page_number)));
        line += number;
        out_text(line.data(), line.size(), 0);
        return;
    }
    krv::scr_spaces(static_cast<int16_t>(out_margin), to_screen);
    out_text(title.data(), title.size(), to_screen);
    if (blanks > 0) krv::scr_spaces(static_cast<int16_t>(blanks), to_screen);
    out_text("page", 4, to_screen);
    krv::scr_print_int(static_cast<int16_t>(page_number), 4, to_screen);
    krv::scr_newline(to_screen);
}

// The column heads of a page of ncols columns.
std::string column_heads_line() {
    std::string head = "  File name ";
    if (krv::cfg_dup_flag) head += " ";
    if (krv::cfg_print_size) head += "    Size";
    if (krv::cfg_print_date) {
        if (krv::cfg_print_time) {
            head += krv::cfg_print_seconds ? "     Last updated   " : "    Last updated ";
        } else {
            head += "   Updated";
        }
        if (krv::cfg_date_style == krv::DATE_NAMED) head += " ";
    }
    if (print_volume) head += "  Disk volume";
    if (krv::cfg_print_subdir) head += " Subdirectory";
    if (head.size() > col_width) head.resize(col_width);
    std::string line;
    for (uint16_t c = 0; c < ncols; ++c) {
        line += head;
        if (c + 1 < ncols) line.append(col_width - head.size() + 2, ' ');
    }
    return line;
}

void write_column_heads(uint16_t to_screen) {
    if (column_heads_columns != ncols) {
        column_heads = column_heads_line();
        column_heads_columns = ncols;
    }
    out_line(column_heads.data(), column_heads.size(), to_screen);
}

// Before a listing: how many blank lines go between groups.
void ask_blank_lines(const ListingKind& kind, uint16_t to_screen) {
    const uint16_t key =
        krv::sort_key_count > group_key_index ? krv::sort_keys[group_key_index].key : 0;
    group_blank_lines =
        (key == krv::SORT_EXT || key == krv::SORT_DISK || key == krv::SORT_DISK_NUMBER ||
         key == krv::SORT_SUBDIR || key == krv::SORT_CATEGORY)
            ? 1
            : 0;
    if (key == krv::SORT_NONE || to_screen || !kind.ask_blank_lines) return;
    krv::scr_puts("How many blank lines do you want when first sort key changes? ");
    krv::scr_print_int(static_cast<int16_t>(group_blank_lines), -2);
    krv::scr_spaces(-2);
    const int32_t n = krv::get_number(group_blank_lines, 2);
    group_blank_lines = n < 0 ? 0 : static_cast<uint16_t>(n);
}

// The column question; a count below 1 is refused and asked again.
void ask_columns(const ListingKind& kind) {
    for (;;) {
        krv::scr_puts("How many columns for ");
        krv::scr_puts(kind.name);
        krv::scr_puts(": ");
        krv::scr_print_int(static_cast<int16_t>(ncols_answer), -2);
        krv::scr_spaces(-2);
        const int32_t n = krv::get_number(ncols_answer, 2);
        if (n >= 1) {
            ncols_answer = static_cast<uint16_t>(n);
            ncols = ncols_answer;
            return;
        }
        krv::scr_message("The number of columns must be at least 1\n", krv::MSG_NO_WAIT);
    }
}

bool columns_fit() {
    const int32_t width = (static_cast<int32_t>(out_width) + 2) / (ncols ? ncols : 1) - 2;
    if (ncols == 0 || width < MIN_COLUMN_WIDTH) return false;
    col_width = static_cast<uint16_t>(width);
    total_width = static_cast<uint16_t>((col_width + 2) * ncols - 2);
    return true;
}

// Columns narrower than a file name are refused: the count is asked
// again, naming the most the line allows. 1 when not even one column fits.
uint16_t fit_columns(const ListingKind& kind) {
    for (;;) {
        if (columns_fit()) return 0;
        const int32_t most = (static_cast<int32_t>(out_width) + 2) / (MIN_COLUMN_WIDTH + 2);
        char text[160];
        if (most < 1) {
            std::snprintf(
                text, sizeof text, "A line of %u characters is too narrow for a column of %u",
                static_cast<unsigned>(out_width), static_cast<unsigned>(MIN_COLUMN_WIDTH));
            krv::scr_message(text, 0);
            return 1;
        }
        std::snprintf(text, sizeof text,
                      "Too many columns: %u characters hold at most %ld columns of %u or more\n",
                      static_cast<unsigned>(out_width), static_cast<long>(most),
                      static_cast<unsigned>(MIN_COLUMN_WIDTH));
        krv::scr_message(text, krv::MSG_NO_WAIT);
        ask_columns(kind);
    }
}

uint16_t allocate_page() {
    release_page_buffer();
    const size_t size = (static_cast<size_t>(total_width) + ncols) * page_lines + 100u * ncols;
    // An entry is built behind the blank lines before it (at most
    // page_lines + 1), which may lie behind the page's size.
    entry_capacity = 1024 + 4 * (static_cast<size_t>(col_width) + 8);
    page_buffer = static_cast<char*>(std::calloc(size + page_lines + 2 + entry_capacity, 1));
    if (page_buffer == nullptr) return 1;
    page_buffer_size = size;
    column_start.assign(ncols, 0);
    column_lines.assign(ncols, {});
    line_text.assign(static_cast<size_t>(out_margin) + total_width + ncols * 2 + 8, 0);
    page_text.assign(line_text.size() * std::max<size_t>(page_lines, 1), 0);
    held_lines = 0;
    return 0;
}

uint16_t select_and_sort_listing() {
    if (select_files() != 0) return 1;
    if (sort_setup(SORT_INTERACTIVE) != 0) return 1;
    krv::sort_key_count = 1;
    return 0;
}

}  // namespace

const ListingKind multi_column_kind = {
    "multi-column listing",
    prn_list_init,
    1,  // the configured "Volume" field
    1,  // asks for the blank lines between groups
    2,  // title and column heads
    nullptr,
    select_and_sort_listing,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

void unpack_file_date(uint16_t file) {
    const krv::FileEntry& f = krv::file_table[file];
    krv::unpack_date(f.date);
    unpack_file_time(f.time);
}

namespace {

// Ends the line being built (its trailing blanks cut) and begins the next
// one with the target's indent, as far as the target has room (it keeps
// two bytes free). Works on copies of the target's fields: a write of a
// character could otherwise change them, for all the compiler knows.
void begin_note_line(NoteTarget& t) {
    char* const text = t.text;
    const size_t capacity = t.capacity;
    size_t n = t.length;
    while (n > t.line_start && text[n - 1] == ' ') --n;
    if (n + 2 < capacity) {
        if (text == entry) entry_breaks.push_back(n);
        text[n++] = '\n';
    }
    t.line_start = n;
    for (uint16_t i = 0; i < t.indent && n + 2 < capacity; ++i) text[n++] = ' ';
    note_uncounted = t.indent > 4 ? t.indent - 4u : 0u;
    text[n] = 0;
    t.length = n;
}

}  // namespace

uint16_t append_note(const char* text, uint16_t delimiter, uint16_t enabled, uint16_t same_line,
                     uint16_t truncate, int16_t width) {
    if (!enabled) return 0;
    if (krv::cfg_truncate_one_line) truncate = 1;
    NoteTarget& t = note_target;
    int32_t len = 0;
    int32_t need = 0;
    uint16_t delim = delimiter & 3;
    if (text == nullptr || text[0] == 0) {
        if (!same_line) return 0;
        delim = 0;
    } else {
        len = static_cast<int32_t>(std::strlen(text));
        need = len + 2 + (delim ? 2 : 0);
    }
    if (width > 0) need = width + 2;
    uint16_t breaks = 0;
    bool new_line = !same_line;
    for (;;) {
        if (new_line) {
            truncate = 1;
            begin_note_line(t);
            ++breaks;
            new_line = false;
        }
        const int32_t line_len = static_cast<int32_t>(t.length - t.line_start - note_uncounted);
        if (line_len + need > out_width) {
            if (!truncate) {
                new_line = true;
                continue;
            }
            const int32_t excess = line_len + need - out_width;
            need -= excess;
            len = len > excess ? len - excess : 0;
        }
        if (len > 0 && need == len + 2 + (delim ? 2 : 0) && t.length + need + 2 < t.capacity) {
            // The usual case: the whole (or cut) text and its delimiters
            // are need bytes and the target has room. What the general
            // writing below gives then, without its checks.
            char* p = t.text + t.length;
            *p++ = ' ';
            *p++ = ' ';
            if (delim) *p++ = delimiter_open[delim][0];
            std::memcpy(p, text, static_cast<size_t>(len));
            p += len;
            if (delim) *p++ = delimiter_close[delim][0];
            *p = 0;
            t.length = static_cast<size_t>(p - t.text);
            return breaks;
        }
        if (need > 0) {
            // "  ", the delimiters around the text, cut to need and padded
            // with blanks to it, written as far as the target has room.
            size_t left = static_cast<size_t>(need);
            // Characters the target still takes: it keeps two bytes free.
            auto space = [&]() {
                return t.length + 2 < t.capacity ? t.capacity - 2 - t.length : 0;
            };
            auto put = [&](const char* s, size_t n) {
                n = std::min({n, left, space()});
                std::memcpy(t.text + t.length, s, n);
                t.length += n;
                left -= n;
            };
            put("  ", 2);
            if (len > 0) {
                put(delimiter_open[delim], std::strlen(delimiter_open[delim]));
                put(text, static_cast<size_t>(len));
                put(delimiter_close[delim], std::strlen(delimiter_close[delim]));
            }
            const size_t blanks = std::min(left, space());
            std::memset(t.text + t.length, ' ', blanks);
            t.length += blanks;
            t.text[t.length] = 0;
        }
        return breaks;
    }
}

void start_listing_page(const ListingKind& kind, uint16_t* page, uint16_t pos, uint16_t to_screen) {
    if (kind.start_page != nullptr) {
        kind.start_page(pos, to_screen);
        return;
    }
    if (!to_screen) end_previous_page(*page <= 1, krv::cfg_bottom_margin, 0);
    header_lines = 0;
    if (print_headers) {
        write_title_line(to_screen);
        header_done(&header_lines, to_screen, 1);
        if (kind.extra_heading != nullptr) kind.extra_heading(to_screen);
        write_column_heads(to_screen);
        header_done(&header_lines, to_screen, 0);
    }
    ++*page;
}

namespace {

void write_held_lines() {
    if (held_lines > 0) out_text(page_text.data(), held_lines, 0);
    held_lines = 0;
}

// After a page line: 1 when the output stops there (listing_aborted or
// listing_stopped set). Held lines are written before the keyboard is
// looked at.
uint16_t stopped_after_line(bool held) {
    uint16_t stop = 0;
    if (!held) {
        stop = output_interrupted();
    } else if (krv::output_keys_due()) {
        write_held_lines();
        stop = output_interrupted_now();
    }
    if (!stop) return 0;
    if (output_aborted) listing_aborted = 1;
    else listing_stopped = true;
    return 1;
}

}  // namespace

namespace {

// A column's lines not yet on the page: the next one's bytes in
// page_buffer, and the lengths of it and of those after it.
struct ColumnCursor {
    const char* at;
    const uint16_t* length;
    const uint16_t* end;
};

// The next line of the page, composed at body from the columns (each but
// the last padded to its width, the last line of each taken); returns its
// end, its trailing blanks cut.
char* compose_line(char* const body, ColumnCursor* columns, uint16_t count, int cell_width) {
    char* p = body;
    // Whether the line ends in a blank: the last column's text is looked
    // at where it is, not in the copy just written.
    bool blank_end = true;
    for (uint16_t c = 0; c < count; ++c) {
        ColumnCursor& column = columns[c];
        char* const cell = p;
        const bool last = c + 1 == count;
        if (column.length != column.end) {
            const size_t n = *column.length++;
            std::memcpy(p, column.at, n);
            p += n;
            if (last && n > 0) blank_end = column.at[n - 1] == ' ';
            column.at += n + 1;
        }
        // The last column needs no blanks: the line's are cut below.
        if (!last) p = put_blanks(p, cell_width - static_cast<int>(p - cell));
    }
    if (blank_end) {
        while (p > body && p[-1] == ' ') --p;
    }
    return p;
}

}  // namespace

void print_page(const ListingKind& kind, uint16_t to_screen) {
    const int32_t height = static_cast<int32_t>(page_lines) - header_lines;
    std::vector<ColumnCursor> columns(ncols);
    for (uint16_t c = 0; c < ncols; ++c) {
        const std::vector<uint16_t>& lines = column_lines[c];
        columns[c] = {page_buffer + column_start[c], lines.data(), lines.data() + lines.size()};
    }
    const bool framed = kind.line_begin != nullptr || kind.line_end != nullptr;
    // Lines to a disk file or printer are held in page_text (it has room
    // for page_lines lines of line_text's size).
    const bool held = !framed && !to_screen;
    for (int32_t line = 0; line < height; ++line) {
        char* const start = held ? page_text.data() + held_lines : line_text.data();
        char* const body = framed ? start : put_blanks(start, out_margin);
        char* p = compose_line(body, columns.data(), ncols, col_width + 2);
        if (framed) {
            krv::scr_spaces(static_cast<int16_t>(out_margin), to_screen);
            if (kind.line_begin != nullptr) kind.line_begin(to_screen);
            out_text(body, static_cast<size_t>(p - body), to_screen);
            if (kind.line_end != nullptr) {
                kind.line_end(static_cast<uint16_t>(p - body), to_screen);
            }
            krv::scr_newline(to_screen);
        } else {
            if (p == body) p = start;  // an empty line carries no margin
            if (to_screen) {
                out_line(start, static_cast<size_t>(p - start), to_screen);
            } else {
                *p++ = '\n';
                held_lines = static_cast<size_t>(p - page_text.data());
            }
        }
        if (stopped_after_line(held)) return;
    }
    write_held_lines();
    if (kind.page_end != nullptr) kind.page_end(to_screen);
}

uint16_t finish_page_early(const ListingKind& kind, uint16_t to_screen) {
    previous_entry = krv::NO_FILE;
    for (uint16_t c = static_cast<uint16_t>(column_index + 1); c < ncols; ++c)
        begin_column(c, write_pos);
    print_page(kind, to_screen);
    column_index = 0;
    lines_used = 0;
    return listing_stopped ? 1 : listing_aborted;
}

uint16_t setup_columns() {
    if (!columns_fit()) return 1;
    return allocate_page();
}

void run_listing(const ListingKind& kind, uint16_t to_screen) {
    listing_aborted = 0;
    listing_stopped = false;
    column_index = 0;
    lines_used = 0;
    page_number = 1;
    previous_entry = krv::NO_FILE;
    write_pos = 0;
    last_label = PaddedLabel{};
    last_subdir = SubdirLength{};
    last_date = FileDateText{};
    char name[krv::NAME_BUF_SIZE];
    db_title_name(name, sizeof name);
    listing_title = std::string(name) + " File Listing";
    column_heads_columns = 0;
    compute_fixed_width();
    if (out_dest == 'P') ready_printer();
    if (print_headers && !to_screen) send_ctl(kind.start_ctl, 0);

    const uint16_t count = sel_index_count;
    for (uint16_t pos = 0; pos < count; ++pos) {
        // The entries of a sorted subset lie all over the file table, and
        // their notes all over the catalog's texts: the table row a few
        // entries on, and the notes of a nearer one, are fetched into the
        // cache now, so that they are there when their turn comes. (Written
        // here, in the loop: GCC drops the prefetches of a function of
        // their own, which it takes for one without effect.)
        constexpr uint16_t row_ahead = 16, notes_ahead = 8;
        if (pos + row_ahead < count)
            __builtin_prefetch(&krv::file_table[krv::sel_index[pos + row_ahead]]);
        if (pos + notes_ahead < count) {
            const krv::FileEntry& next = krv::file_table[krv::sel_index[pos + notes_ahead]];
            if (next.comment != nullptr) __builtin_prefetch(next.comment);
            if (next.category != nullptr) __builtin_prefetch(next.category);
        }
        if (kind.skip != nullptr && kind.skip(pos)) continue;
        place_entry(kind, pos, to_screen);
        if (listing_aborted) {
            abandon();
            return;
        }
        if (listing_stopped) break;
    }
    if (!listing_stopped && (lines_used > 0 || column_index > 0)) {
        ncols = static_cast<uint16_t>(column_index + 1);
        print_page(kind, to_screen);
    }
    close_output(krv::MSG_LAST_ROW, DEINIT_WITH_HEADERS);
    release_page_buffer();
}

void list_files(uint16_t* kind_arg) {
    const uint16_t kind_number = kind_arg != nullptr ? *kind_arg : uint16_t{KIND_LISTING};
    const ListingKind* kind = kind_number == KIND_BACKUP   ? &backup_listing_kind
                              : kind_number == KIND_COVERS ? &cover_listing_kind
                                                           : &multi_column_kind;
    if (krv::require_files() != 0) return;
    krv::scr_clear();
    uint16_t ask = 0;
    if (load_printer_def(&ask) != 0) return;

    ask_columns(*kind);
    report_heading_lines = kind->heading_lines;
    const uint16_t opened = select_output(0, 0, 0);
    report_heading_lines = 2;
    if (opened != 0) return;
    const uint16_t to_screen = out_dest == 'S' ? 1 : 0;

    if (kind->set_geometry != nullptr) kind->set_geometry();
    print_volume = kind->print_volume ? krv::cfg_print_volume : 0;
    if (fit_columns(*kind) != 0) {
        abandon();
        return;
    }
    if (allocate_page() != 0) {
        krv::scr_message("Not enough memory to format page", 0);
        abandon();
        return;
    }
    out_width = col_width;

    backup_mode = 0;
    group_key_index = 0;
    if (kind->select_and_sort() != 0) {
        abandon();
        return;
    }
    ask_blank_lines(*kind, to_screen);
    run_listing(*kind, to_screen);
}

}  // namespace listmakr
