// The per-disk reports of LISTMAKR and the disk selection they share.
//
// select_disks chooses disks by label pattern and date indexed and puts
// every file entry of the chosen disks into sel_index, in table order.
// Disk labels (print_labels) print several small labels side by side per
// row; disk covers are kind 2 of the listing engine (cover_listing_kind),
// a boxed page per disk with its files in columns. The volume listing
// (vollist) prints one line per disk, sorted four ways, to any
// destination, paging on the screen with screen_pager.
#pragma once
#include <cstddef>
#include <cstdint>

#include "list_files.h"

namespace listmakr {

// ---- Disk selection ----

// 0 when at least one disk was selected (its file entries are in
// sel_index); 1 when the user cancelled, an answer was refused or no disk
// matched. Clears have_subset.
uint16_t select_disks();
// 1 when the disk fails the disk options in force (label pattern of option
// 1, date range of option 2); every disk passes with no option.
uint16_t disk_rejected(uint16_t disk);

// ---- Labels ----

// "Disk Labels". Geometry, label id and control strings come from the
// printer definition; the left margin of the label lines is label_margin
// (0 on the screen).
void print_labels();
// label_buffer (below) holds the row being built.
// Writes the row held in label_buffer: each line with out_margin blanks in
// front, then the blank lines that make the row label_length lines long.
void label_row_out(uint16_t row_width, uint16_t to_screen);

// ---- Covers ----

// Report kind 2 of list_files.
extern const ListingKind cover_listing_kind;
// The left side of a line inside a cover's box: box_side and a blank.
void cover_side_left(uint16_t to_screen);
// The right side: blanks up to total_width + 1 and box_side.
void cover_side_right(uint16_t length, uint16_t to_screen);

// The first two lines that sum up a disk on its label and its cover:
// line 0 the label with total and free kilobytes, line 1 the date indexed
// and the file and subdirectory counts. Into out (size bytes).
void disk_summary(uint16_t disk, int line, char* out, size_t size);

// ---- Volume listing ----

// Values of vol_sort_option besides 0 to 3.
inline constexpr uint16_t VOL_UNSORTED = 'U';
enum : uint16_t {
    VOL_BY_NAME = 0,
    VOL_BY_FREE = 1,
    VOL_BY_DATE = 2,
    VOL_BY_NUMBER = 3,
};

// ---- State of the disk reports ----
// With the values in force at start-up; reset_disk_reports_state frees
// what a report left and puts them back.
struct DiskReportsState {
    // label_printable_length lines of row_width bytes (and 100 spare bytes);
    // null outside a label run.
    char* label_buffer = nullptr;
    // The order of the last run's choice; kept between runs.
    uint16_t vol_sort_option = VOL_BY_NAME;
    // n_disks disk numbers in listing order while a listing runs (bit 15 marks
    // the first disk of a screen page); null otherwise.
    uint16_t* vol_order = nullptr;
};
extern DiskReportsState disk_reports_state;
void reset_disk_reports_state();
inline constexpr char*& label_buffer = disk_reports_state.label_buffer;
inline constexpr uint16_t& vol_sort_option = disk_reports_state.vol_sort_option;
inline constexpr uint16_t*& vol_order = disk_reports_state.vol_order;

// "List Volumes" with *quick 0; with *quick 1 the screen, no questions,
// in the order vol_sort_option holds.
void vollist(uint16_t* quick);
// "^V quick volume list": by volume name, on the screen.
void quick_vollist();
// The order of two vol_order entries under vol_sort_option (ties by label).
int16_t compare_disks(const uint16_t* a, const uint16_t* b);
// The page heading of the volume listing and its column heads.
void vol_page_head(uint16_t to_screen, uint16_t* next_page, uint16_t* lines_used);

}  // namespace listmakr
