// Disk labels: for each selected disk a small label (label and space, date
// indexed and counts, the comments of its .ID entries, its largest files
// and the printer definition's label id), label_columns labels side by
// side on label stock, and a sample row for aligning the stock first.
//
// A row is built in label_buffer: label_printable_length lines of
// row_width bytes. Label k begins at byte (label_width + label_separation)
// * k of each line. A text of any label but the last of the row ends in a
// blank, so each line reads as one text across the labels, and may run on
// into the next label, whose own text then overwrites it from its start;
// the last label's texts end in a zero byte, as do its empty lines. Every
// text is cut at the end of its own buffer line.
//
// The left margin of the label lines is label_margin on the printer and
// in a disk file (where the margin question asks about it), 0 on the
// screen; the configured left margin is the paper's and plays no part.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/compare_files.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/keys.h"
#include "console/screen.h"
#include "disk_reports.h"
#include "file_selection.h"
#include "output.h"
#include "platform/keyboard.h"
#include "printer_def.h"
#include "sort_keys.h"

namespace listmakr {

namespace {

constexpr size_t LABEL_SPARE_BYTES = 100;

// The row geometry of the run.
uint16_t row_width = 0;
size_t label_buffer_size = 0;
// Text lines per label before the label id.
uint16_t text_lines = 0;

inline bool has_text(const char* s) { return s != nullptr && s[0] != 0; }

inline uint16_t entry_disk(uint16_t pos) {
    return krv::file_disk(krv::file_table[krv::sel_index[pos]]);
}

inline size_t label_start(uint16_t k) {
    return (static_cast<size_t>(label_width) + label_separation) * k;
}

inline char* buffer_line(uint16_t line) {
    return label_buffer + static_cast<size_t>(line) * row_width;
}

void blank_buffer() { std::memset(label_buffer, ' ', label_buffer_size); }

// Writes the lines of label k, counting the lines used.
class LabelWriter {
public:
    explicit LabelWriter(uint16_t k) : k_(k), last_(k + 1 == label_columns) {}

    void text(const char* s) {
        if (used_ < label_printable_length) {
            char* line = buffer_line(used_);
            const size_t start = label_start(k_);
            size_t n = std::strlen(s);
            if (n > row_width - start - 1u) n = row_width - start - 1u;
            std::memcpy(line + start, s, n);
            line[start + n] = last_ ? 0 : ' ';
        }
        ++used_;
    }
    void blank() {
        if (last_ && used_ < label_printable_length) buffer_line(used_)[label_start(k_)] = 0;
        ++used_;
    }
    // The last label's lines without a text end at its start.
    void finish() {
        if (!last_) return;
        for (uint16_t line = used_; line < label_printable_length; ++line) {
            buffer_line(line)[label_start(k_)] = 0;
        }
    }
    uint16_t used() const { return used_; }

private:
    uint16_t k_;
    bool last_;
    uint16_t used_ = 0;
};

bool named_style() { return krv::cfg_date_style == krv::DATE_NAMED; }

void fill_sample(uint16_t k) {
    LabelWriter w(k);
    w.text("KORVINALSMP   360K, 123K free");
    w.text(named_style() ? "01-Jan-80  222 files, 2 subdirs" : "01/01/80  222 files, 2 subdirs");
    w.blank();
    if (w.used() < text_lines) {
        w.text("Comment about this disk");
        w.blank();
    }
    while (w.used() < text_lines) {
        w.text(named_style() ? "Filename Ext   123456  01-Jan-80"
                             : "Filename Ext   123456  01/01/80");
    }
    if (has_text(label_id)) {
        w.blank();
        if (w.used() < label_printable_length) w.text(label_id);
    }
    w.finish();
}

// Label k for the disk whose entries begin at subset position pos.
void fill_label(uint16_t k, uint16_t pos) {
    const uint16_t disk = entry_disk(pos);
    const uint16_t count = sel_index_count;
    LabelWriter w(k);
    char text[krv::DB_TEXT_MAX + 80];
    disk_summary(disk, 0, text, sizeof text);
    w.text(text);
    disk_summary(disk, 1, text, sizeof text);
    w.text(text);
    w.blank();

    bool commented = false;
    for (uint16_t i = pos; i < count && w.used() < text_lines && entry_disk(i) == disk; ++i) {
        const krv::FileEntry& f = krv::file_table[krv::sel_index[i]];
        if (f.name[0] != 0 || !has_text(f.comment)) continue;
        std::snprintf(text, sizeof text, "%.*s", static_cast<int>(label_width), f.comment);
        w.text(text);
        commented = true;
    }
    if (commented) w.blank();

    for (uint16_t i = pos; i < count && w.used() < text_lines && entry_disk(i) == disk; ++i) {
        const uint16_t e = krv::sel_index[i];
        const krv::FileEntry& f = krv::file_table[e];
        if (f.name[0] == 0) break;
        int n = std::snprintf(text, sizeof text, "%-9s%-3s %8ld", f.name, f.ext,
                              static_cast<long>(f.size));
        unpack_file_date(e);
        krv::format_date(text + n, sizeof text - static_cast<size_t>(n), "  %2u/%2u/%2u",
                         "  %2u-%.3s-%2u");
        w.text(text);
    }

    if (has_text(label_id)) {
        if (w.used() + 1 < label_printable_length) w.blank();
        if (w.used() < label_printable_length) w.text(label_id);
    }
    w.finish();
}

// A row with k labels of label_columns: each line ends just before where
// label k would begin.
void end_partial_row(uint16_t k) {
    const size_t end = label_start(k) - 1;
    for (uint16_t line = 0; line < label_printable_length; ++line) buffer_line(line)[end] = 0;
}

// The Ctrl-C and Ctrl-Break check between labels; true when the user chose
// to stop.
bool abort_wanted() {
    plat::dos_key_status();
    if (!krv::break_request) return false;
    krv::scr_message("Abort printing (Y/N)? ",
                     krv::MSG_LAST_ROW | krv::MSG_NO_ALARM | krv::MSG_NO_WAIT);
    if (krv::ask_yes_no(-1)) return true;
    krv::break_request = 0;
    return false;
}

void release_label_buffer() {
    std::free(label_buffer);
    label_buffer = nullptr;
    label_buffer_size = 0;
}

}  // namespace

void label_row_out(uint16_t width, uint16_t to_screen) {
    for (uint16_t line = 0; line < label_printable_length; ++line) {
        const char* text = buffer_line(line);
        size_t n = 0;
        while (n < width && text[n] != 0) ++n;
        krv::scr_spaces(static_cast<int16_t>(out_margin), to_screen);
        out_text(text, n, to_screen);
        krv::scr_newline(to_screen);
    }
    out_newlines(label_length - label_printable_length, to_screen);
}

void print_labels() {
    if (krv::require_files() != 0) return;
    uint16_t ask = 0;
    if (load_printer_def(&ask) != 0) return;

    row_width = static_cast<uint16_t>(label_width * label_columns +
                                      label_separation * (label_columns - 1) + 2);
    label_buffer_size = static_cast<size_t>(label_printable_length) * row_width + LABEL_SPARE_BYTES;
    label_buffer = static_cast<char*>(std::malloc(label_buffer_size));
    if (label_buffer == nullptr) {
        krv::scr_message("Not enough memory to print labels", krv::MSG_NO_ALARM);
        return;
    }
    text_lines = static_cast<uint16_t>(has_text(label_id) ? label_printable_length - 2
                                                          : label_printable_length);

    krv::scr_clear();
    if (select_disks() != 0) {
        release_label_buffer();
        return;
    }
    // label_margin is the margin select_output starts from; labels have no
    // page heading, so no page length is checked.
    const uint16_t paper_margin = krv::cfg_left_margin;
    krv::cfg_left_margin = label_margin;
    report_heading_lines = 0;
    const uint16_t opened = select_output(0, 0, 0);
    report_heading_lines = 2;
    krv::cfg_left_margin = paper_margin;
    if (opened != 0) {
        release_label_buffer();
        return;
    }
    const uint16_t to_screen = out_dest == 'S' ? 1 : 0;

    const krv::sort_key keys[] = {{krv::SORT_DISK, 1},
                                  {krv::SORT_SIZE, -1},
                                  {krv::SORT_NAME, 1},
                                  {krv::SORT_EXT, 1},
                                  {krv::SORT_SUBDIR, 1}};
    set_sort_keys(keys, 5);
    sort_setup(SORT_FIXED);

    if (out_dest == 'P') ready_printer();
    if (!to_screen) send_ctl(prn_label_init, 0);

    blank_buffer();
    for (uint16_t k = 0; k < label_columns; ++k) fill_sample(k);
    for (;;) {
        krv::scr_puts("Do you want to print an alignment record? ");
        if (!krv::ask_yes_no(1)) break;
        label_row_out(row_width, to_screen);
    }

    blank_buffer();
    uint16_t k = 0;
    bool stopped = false;
    const uint16_t count = sel_index_count;
    for (uint16_t pos = 0; pos < count;) {
        if (abort_wanted()) {
            stopped = true;
            break;
        }
        fill_label(k, pos);
        ++k;
        if (k == label_columns) {
            label_row_out(row_width, to_screen);
            blank_buffer();
            k = 0;
            // A write error (a full disk) stops the run; the end reports it.
            if (std::ferror(krv::list_stream)) {
                stopped = true;
                break;
            }
        }
        const uint16_t disk = entry_disk(pos);
        while (pos < count && entry_disk(pos) == disk) ++pos;
    }
    plat::dos_key_status();
    if (!stopped && !krv::break_request && k > 0) {
        end_partial_row(k);
        label_row_out(row_width, to_screen);
    }
    close_output(0, DEINIT_ALWAYS);
    release_label_buffer();
}

}  // namespace listmakr
