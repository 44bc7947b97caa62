// Disk covers: report kind 2 of the listing engine. Every selected disk
// gets boxed pages of the printer definition's cover size, its files in
// columns inside the box. A page begins with the top of the box and the
// disk's head (label, sizes, date indexed, counts and the volume's
// comments); every line inside the box is framed by box_side; the page
// ends with the bottom of the box and the cover page advance.
//
// The head lists the comments of the disk's volume entries (no name,
// directory field 0) in subset order, up to the first one without a
// comment, wherever the sort put them, so every page of a disk - a second
// boxed page included - carries the same head. The volume entries
// themselves are not listed in the columns.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "console/dates.h"
#include "console/screen.h"
#include "disk_reports.h"
#include "file_selection.h"
#include "output.h"
#include "printer_def.h"
#include "sort_keys.h"

namespace listmakr {

namespace {

inline bool has_text(const char* s) { return s != nullptr && s[0] != 0; }

inline uint16_t entry_disk(uint16_t e) { return krv::file_disk(krv::file_table[e]); }

// A volume's own entry: no name, not an archive member, directory field 0.
inline bool volume_entry(const krv::FileEntry& f) { return krv::is_id_entry(f) && f.dir == 0; }

// The top or bottom edge of the box.
void box_edge(const uint8_t* left, const uint8_t* right, uint16_t to_screen) {
    krv::scr_spaces(static_cast<int16_t>(out_margin), to_screen);
    send_box(left, to_screen);
    for (uint32_t i = 0; i < static_cast<uint32_t>(total_width) + 2; ++i)
        send_box(box_top, to_screen);
    send_box(right, to_screen);
    krv::scr_newline(to_screen);
}

// One line of the head, framed like the lines of the columns.
void head_line(const char* text, size_t length, uint16_t to_screen) {
    krv::scr_spaces(static_cast<int16_t>(out_margin), to_screen);
    cover_side_left(to_screen);
    out_text(text, length, to_screen);
    cover_side_right(static_cast<uint16_t>(length), to_screen);
    krv::scr_newline(to_screen);
}

void cover_geometry() {
    page_lines = static_cast<uint16_t>(cover_length - 2);
    out_margin = cover_margin;
    out_width = static_cast<uint16_t>(cover_width - 4 - cover_margin);
}

uint16_t select_and_sort_covers() {
    if (select_disks() != 0) return 1;
    const krv::sort_key head[] = {{krv::SORT_DISK, 1}};
    set_sort_keys(head, 1);
    if (sort_setup(SORT_FIXED_HEAD) != 0) return 1;
    // The user's first key forms the groups within a disk; a change of
    // disk starts a new cover whatever the keys.
    if (krv::sort_key_count > 1) {
        krv::sort_key_count = 2;
        group_key_index = 1;
    } else {
        group_key_index = 0;
    }
    return 0;
}

uint16_t skip_volume_entry(uint16_t pos) {
    const krv::FileEntry& f = krv::file_table[krv::sel_index[pos]];
    return volume_entry(f) && std::strcmp(f.ext, "ID") == 0 ? 1 : 0;
}

// A change of disk ends the cover being filled; the entry is then taken
// again at the top of a new one.
uint16_t cover_group_break(uint16_t pos) {
    if (previous_entry == krv::NO_FILE) return 0;
    if (entry_disk(previous_entry) == entry_disk(krv::sel_index[pos])) return 0;
    finish_page_early(cover_listing_kind, out_dest == 'S' ? 1 : 0);
    return 1;
}

void cover_page_start(uint16_t pos, uint16_t to_screen) {
    if (out_dest == 'P' && cover_page_advance[0] == 0) ready_printer();
    box_edge(box_upper_left, box_upper_right, to_screen);
    header_lines = 0;
    std::memset(page_buffer, 0, page_buffer_size);
    if (print_headers) {
        const uint16_t disk = entry_disk(krv::sel_index[pos]);
        char text[krv::DB_TEXT_MAX + 80];
        for (int line = 0; line < 2; ++line) {
            disk_summary(disk, line, text, sizeof text);
            head_line(text, std::strlen(text), to_screen);
        }
        head_line("", 0, to_screen);
        header_lines = 3;
        // Each comment takes two head lines; at least one line of the box
        // is kept for the files.
        for (uint16_t i = 0; i < sel_index_count; ++i) {
            const krv::FileEntry& f = krv::file_table[krv::sel_index[i]];
            if (krv::file_disk(f) != disk || !volume_entry(f)) continue;
            if (!has_text(f.comment)) break;
            if (header_lines + 2 > page_lines - 1) break;
            size_t length = std::strlen(f.comment);
            if (length > total_width) length = total_width;
            head_line(f.comment, length, to_screen);
            head_line("", 0, to_screen);
            header_lines = static_cast<uint16_t>(header_lines + 2);
        }
    }
    ++page_number;
}

void cover_page_end(uint16_t to_screen) {
    box_edge(box_lower_left, box_lower_right, to_screen);
    // One zero byte means single sheets without a pause: nothing is sent.
    const bool nothing = cover_page_advance[0] == 1 && cover_page_advance[1] == 0;
    if (!to_screen && !nothing) send_ctl(cover_page_advance, 0);
}

}  // namespace

const ListingKind cover_listing_kind = {
    "disk covers",
    prn_cover_init,
    0,  // the volume column is never printed
    1,  // asks for the blank lines between groups
    0,  // the page is the cover's, not the paper's
    cover_geometry,
    select_and_sort_covers,
    skip_volume_entry,
    cover_group_break,
    cover_page_start,
    nullptr,
    cover_side_left,
    cover_side_right,
    cover_page_end,
};

void cover_side_left(uint16_t to_screen) {
    send_box(box_side, to_screen);
    krv::scr_spaces(1, to_screen);
}

void cover_side_right(uint16_t length, uint16_t to_screen) {
    const int32_t blanks = static_cast<int32_t>(total_width) + 1 - length;
    if (blanks > 0) krv::scr_spaces(static_cast<int16_t>(blanks), to_screen);
    send_box(box_side, to_screen);
}

void disk_summary(uint16_t disk, int line, char* out, size_t size) {
    const krv::DiskEntry& d = krv::disk_table[disk];
    if (line == 0) {
        char label[krv::DB_LABEL_FIELD];
        krv::label_padded(d, label);
        std::snprintf(out, size, "%11s  %ldK, %ldK free", label,
                      static_cast<long>(d.total_bytes / 1000),
                      static_cast<long>(d.free_bytes / 1000));
        return;
    }
    krv::unpack_date(d.date_indexed);
    const int n = krv::format_date(out, size, "%u/%2u/%2u", "%2u-%.3s-%2u");
    if (n < 0 || static_cast<size_t>(n) >= size) return;
    int m = std::snprintf(out + n, size - n, "  %u files", static_cast<unsigned>(d.file_count));
    if (m < 0 || static_cast<size_t>(n + m) >= size) return;
    if (d.subdir_count > 0) {
        std::snprintf(out + n + m, size - n - m, ",  %u subdirs",
                      static_cast<unsigned>(d.subdir_count));
    }
}

}  // namespace listmakr
