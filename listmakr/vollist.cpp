// The volume listing: one line per disk (label, free and total bytes, file
// and subdirectory counts, date indexed, bootable mark), optionally with
// the volume's comment and category, sorted four ways or unsorted, to the
// printer, the screen (a page at a time, with screen_pager), a disk file
// or an export file of separated fields.
//
// An export record is the disk's fields (the label always quoted), then,
// when comments were chosen, the two note fields - for every disk, an
// absent note as the separator alone - so every record has the same
// number of fields.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/sort.h"
#include "disk_reports.h"
#include "list_files.h"
#include "output.h"

namespace listmakr {

namespace {

constexpr uint16_t NO_VOLUME_ENTRY = 0xFFFF;
constexpr uint16_t DISK_NUMBER_MASK = 0x7FFF;
// Room for a disk's line with both notes on one line of the widest paper.
constexpr size_t VOL_LINE_SIZE = 1024;

char vol_line[VOL_LINE_SIZE];

inline uint16_t disk_of(uint16_t entry) { return static_cast<uint16_t>(entry & DISK_NUMBER_MASK); }

int16_t sign(int v) { return static_cast<int16_t>(v < 0 ? -1 : v > 0 ? 1 : 0); }

// The sort option prompt; false after Esc.
bool ask_sort_option() {
    for (;;) {
        krv::scr_puts(
            "\nAvailable sorting options:\n"
            "   \f0\t - volume name\n"
            "   \f1\t - free space\n"
            "   \f2\t - date indexed\n"
            "   \f3\t - number in label\n"
            "   \fU\t - unsorted\n"
            "Enter option 0,1,2,3,U or ");
        krv::scr_puts(krv::cancel_key_name);
        krv::scr_puts(": ");
        const uint16_t key = krv::ask_key(krv::ASK_NO_DEFAULT);
        if (key == krv::KEY_ESC) return false;
        if (key >= '0' && key <= '3') {
            vol_sort_option = static_cast<uint16_t>(key - '0');
            return true;
        }
        if (key == 'U') {
            vol_sort_option = VOL_UNSORTED;
            return true;
        }
        krv::scr_message("Invalid sort option", krv::MSG_NO_WAIT);
    }
}

// sel_index becomes the volume entry of each disk: the last entry without
// a name in its root that has a comment or a category.
void find_volume_entries(bool wanted) {
    for (uint16_t d = 0; d < krv::n_disks; ++d) krv::sel_index[d] = NO_VOLUME_ENTRY;
    krv::have_subset = 0;
    if (!wanted) return;
    for (uint16_t e = 0; e < krv::n_files; ++e) {
        const krv::FileEntry& f = krv::file_table[e];
        if (!krv::is_id_entry(f) || f.dir != 0) continue;
        if (f.comment == nullptr && f.category == nullptr) continue;
        krv::sel_index[krv::file_disk(f)] = e;
    }
}

// The disk's fields in vol_line; returns the length.
size_t disk_line(uint16_t disk) {
    const krv::DiskEntry& d = krv::disk_table[disk];
    char label[krv::DB_LABEL_FIELD];
    krv::label_padded(d, label);
    krv::unpack_date(d.date_indexed);
    const unsigned long free_bytes = d.free_bytes;
    const unsigned long total_bytes = d.total_bytes;
    const unsigned files = d.file_count;
    const unsigned subdirs = d.subdir_count;
    int n = 0;
    if (export_mode) {
        const char s = field_sep;
        // The label is always quoted, its own quotes doubled.
        n = std::snprintf(vol_line, sizeof vol_line, "%s%c%lu%c%lu%c%u%c%u%c%u%c%u%c%u%c%c",
                          quoted_field(label).c_str(), s, free_bytes, s, total_bytes, s, files, s,
                          subdirs, s, static_cast<unsigned>(*krv::date_field1), s,
                          static_cast<unsigned>(*krv::date_field2), s,
                          static_cast<unsigned>(*krv::date_field3), s, d.bootable);
    } else if (krv::cfg_date_style == krv::DATE_NAMED) {
        n = std::snprintf(vol_line, sizeof vol_line, "%11s%11lu%13lu%9u%9u%6u-%.3s-%2u     %c",
                          label, free_bytes, total_bytes, files, subdirs,
                          static_cast<unsigned>(krv::date_day), krv::month_name(krv::date_month),
                          static_cast<unsigned>(krv::date_year), d.bootable);
    } else {
        n = std::snprintf(vol_line, sizeof vol_line, "%11s%11lu%13lu%9u%9u%6u/%2u/%2u      %c",
                          label, free_bytes, total_bytes, files, subdirs,
                          static_cast<unsigned>(*krv::date_field1),
                          static_cast<unsigned>(*krv::date_field2),
                          static_cast<unsigned>(*krv::date_field3), d.bootable);
    }
    // The line is a text: a bootable byte of 0 ends it there.
    return n < 0 ? 0 : std::strlen(vol_line);
}

// Adds the volume entry's notes to the disk's line (not an export); returns
// the line breaks added. Continuation lines are built with an indent of 4;
// the margin is put in front of them when the line is written.
uint16_t append_notes(uint16_t entry, size_t length) {
    const krv::FileEntry& f = krv::file_table[entry];
    const bool comment_first = krv::cfg_comments_before_categories != 0;
    const char* first = comment_first ? f.comment : f.category;
    const char* second = comment_first ? f.category : f.comment;
    note_target = {vol_line, sizeof vol_line, length, 0, 4};
    const uint16_t same_line = krv::cfg_newline_comment;
    uint16_t breaks = append_note(first, krv::cfg_category_delim, 1, same_line, 0,
                                  static_cast<int16_t>(krv::cfg_width_comment));
    breaks = static_cast<uint16_t>(breaks + append_note(second, 0, 1, same_line, 0, 0));
    return breaks;
}

// Writes the built text without its trailing blanks, the margin in front
// of its first line and of every continuation line.
void write_vol_text(size_t length, uint16_t to_screen) {
    while (length > 0 && vol_line[length - 1] == ' ') --length;
    krv::scr_spaces(static_cast<int16_t>(out_margin), to_screen);
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (vol_line[i] != '\n') continue;
        out_text(vol_line + start, i - start, to_screen);
        krv::scr_newline(to_screen);
        start = i + 1;
        // A last line left empty by the notes carries no margin either.
        if (start < length) krv::scr_spaces(static_cast<int16_t>(out_margin), to_screen);
    }
    out_text(vol_line + start, length - start, to_screen);
}

void write_export_notes(uint16_t entry, uint16_t to_screen) {
    const char* comment = nullptr;
    const char* category = nullptr;
    if (entry != NO_VOLUME_ENTRY) {
        comment = krv::file_table[entry].comment;
        category = krv::file_table[entry].category;
    }
    const bool comment_first = krv::cfg_comments_before_categories != 0;
    for (const char* note :
         {comment_first ? comment : category, comment_first ? category : comment}) {
        if (note != nullptr) export_field(note, to_screen);
        else out_text(&field_sep, 1, to_screen);
    }
}

void output_error() { krv::scr_message("Output error (full disk?)", 0); }

// The pager between screen pages over vol_order; *pos as the listing
// keeps it. 1 to leave the listing.
uint16_t page_prompt(int32_t* pos, uint16_t* next_page, uint16_t at_end) {
    int16_t p = static_cast<int16_t>(*pos > INT16_MAX ? INT16_MAX : *pos);
    const uint16_t leave = screen_pager(&p, next_page, at_end, vol_order);
    *pos = p;
    return leave;
}

// The listing from the first page head to the end; returns when it is
// done, abandoned or failed (the output is still open unless it ended).
void run_vollist(bool with_notes, uint16_t to_screen) {
    const int32_t n = krv::n_disks;
    uint16_t next_page = 1;
    uint16_t lines_used = 0;
    vol_page_head(to_screen, &next_page, &lines_used);
    if (std::ferror(krv::list_stream)) {
        output_error();
        return;
    }
    vol_order[0] |= PAGE_START_MARK;
    for (int32_t pos = 0;; ++pos) {
        if (pos >= n) {
            if (!to_screen) {
                if (print_headers && !krv::cfg_pause_page_breaks && krv::cfg_use_formfeeds) {
                    out_text("\f", 1, 0);
                }
                close_output(0, DEINIT_NEVER);
                return;
            }
            pos = n;
            if (page_prompt(&pos, &next_page, 1) != 0) return;
            vol_page_head(to_screen, &next_page, &lines_used);
            continue;
        }
        if (krv::break_request) {
            krv::scr_puts("Abort printing (Y/N)? ");
            if (krv::ask_yes_no(-1)) return;
            krv::break_request = 0;
            krv::scr_goto(0, static_cast<int16_t>(lines_used));
        }
        const uint16_t kept = lines_used;
        const uint16_t disk = disk_of(vol_order[pos]);
        size_t length = disk_line(disk);
        uint16_t lines = 1;
        const uint16_t entry = with_notes ? krv::sel_index[disk] : NO_VOLUME_ENTRY;
        if (!export_mode && entry != NO_VOLUME_ENTRY) {
            lines = static_cast<uint16_t>(lines + append_notes(entry, length));
            length = note_target.length;
        }
        lines_used = static_cast<uint16_t>(lines_used + lines);
        if (lines_used <= page_lines) {
            write_vol_text(length, to_screen);
            if (export_mode && with_notes) write_export_notes(entry, to_screen);
            krv::scr_newline(to_screen);
            krv::poll_output_keys();
            if (std::ferror(krv::list_stream)) {
                output_error();
                return;
            }
            continue;
        }
        // The disk does not fit: it begins the next page.
        vol_order[pos] |= PAGE_START_MARK;
        lines_used = kept;
        if (to_screen) {
            if (page_prompt(&pos, &next_page, 0) != 0) return;
        } else {
            --pos;
        }
        vol_page_head(to_screen, &next_page, &lines_used);
    }
}

}  // namespace

int16_t compare_disks(const uint16_t* a, const uint16_t* b) {
    const krv::DiskEntry& x = krv::disk_table[disk_of(*a)];
    const krv::DiskEntry& y = krv::disk_table[disk_of(*b)];
    int16_t r = 0;
    switch (vol_sort_option) {
        case VOL_BY_FREE:
            r = x.free_bytes > y.free_bytes ? -1 : x.free_bytes < y.free_bytes ? 1 : 0;
            break;
        case VOL_BY_DATE:
            r = x.date_indexed > y.date_indexed ? -1 : x.date_indexed < y.date_indexed ? 1 : 0;
            break;
        case VOL_BY_NUMBER: {
            const int32_t p = krv::name_number(x.label);
            const int32_t q = krv::name_number(y.label);
            r = p < q ? -1 : p > q ? 1 : 0;
            break;
        }
        default: break;
    }
    if (r != 0) return r;
    return sign(std::strcmp(x.label, y.label));
}

void vol_page_head(uint16_t to_screen, uint16_t* next_page, uint16_t* lines_used) {
    begin_page(lines_used, next_page, " Volume Listing", to_screen);
    if (!print_headers) return;
    krv::scr_puts_nl("  Volume     bytes free   bytes total   files   subdirs   indexed   bootable",
                     to_screen);
    header_done(lines_used, to_screen, 0);
}

void vollist(uint16_t* quick_arg) {
    const bool quick = quick_arg != nullptr && *quick_arg != 0;
    krv::below_menu_used = 1;
    if (krv::require_disks() != 0) return;
    if (!quick && !ask_sort_option()) return;

    vol_order = static_cast<uint16_t*>(std::calloc(krv::n_disks, sizeof(uint16_t)));
    if (vol_order == nullptr) {
        krv::scr_message("Out of memory in routine vollist", 0);
        return;
    }
    for (uint16_t d = 0; d < krv::n_disks; ++d) vol_order[d] = d;
    if (vol_sort_option != VOL_UNSORTED) krv::qsort(vol_order, krv::n_disks, compare_disks);

    bool with_notes = false;
    if (!quick) {
        krv::scr_puts("Print volume comments and categories? ");
        find_volume_entries(false);
        with_notes = krv::ask_yes_no(0) != 0;
        find_volume_entries(with_notes);
    }

    if (select_output(quick ? 1 : 0, 1, 1) == 0) run_vollist(with_notes, out_dest == 'S' ? 1 : 0);
    release_output();
    std::free(vol_order);
    vol_order = nullptr;
}

void quick_vollist() {
    vol_sort_option = VOL_BY_NAME;
    uint16_t quick = 1;
    vollist(&quick);
}

}  // namespace listmakr
