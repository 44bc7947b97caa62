// The printer definition: the control strings sent before and after a
// report, the geometry of disk labels and disk covers and the characters
// of a cover's box, read from a text file the user writes (default
// KRVPRINT.DEF, or the name KRVPRINT gives).
//
// The file: comment lines up to the first line beginning with "----"; a
// caption line and the printer name; a caption line and the label id;
// then twenty fields, each a caption line and a value line (which may
// continue on the next line after a backslash at its end). A value is a
// list of items separated by blanks or commas, each one byte: decimal,
// octal (leading 0) or hexadecimal (0x) numbers, escapes (\N \R \S \T \B
// \C \E \F \\, a backslash and a digit for that digit), and any other
// character as itself.
//
// A counted string holds its length (0-50) in its first byte and the
// bytes behind it, any value zero included; send_ctl writes it unchanged.
#pragma once
#include <cstdint>
#include <cstdio>

#include "console/file_names.h"

namespace listmakr {

inline constexpr int CTL_MAX = 50;
using counted_string = uint8_t[CTL_MAX + 1];

// ---- The printer definition record ----
// Everything read from a definition and the names around it, with the
// values in force at start-up; reset_printer_definition puts them back
// (and frees a label id that was read).
struct PrinterDefinition {
    counted_string prn_list_init = {};   // start of a file listing or backup report
    counted_string prn_label_init = {};  // start of a label run
    counted_string prn_cover_init = {};  // start of a cover run
    counted_string prn_deinit = {};      // end of a report
    uint8_t label_margin = 0;
    uint8_t label_columns = 0;
    uint8_t label_width = 0;
    uint8_t label_separation = 0;
    uint8_t label_length = 0;
    uint8_t label_printable_length = 0;
    uint8_t cover_margin = 0;
    uint8_t cover_width = 0;
    uint8_t cover_length = 0;
    // Empty: single sheets (the "Ready printer" pause before each cover); one
    // zero byte: nothing sent and no pause; else sent after every cover.
    counted_string cover_page_advance = {};
    counted_string box_side = {};
    counted_string box_top = {};
    counted_string box_upper_left = {};
    counted_string box_upper_right = {};
    counted_string box_lower_left = {};
    counted_string box_lower_right = {};
    // Printed on every label when not empty; never null (the definition
    // starts it at an empty text of its own).
    char* label_id = nullptr;
    // Set once a whole definition has been read; never cleared.
    uint16_t printer_def_loaded = 0;
    // The definition file's name, offered again at the next prompt.
    char printer_def_path[krv::NAME_BUF_SIZE] = {};
    // The file the definition in use was read from; empty before one was read.
    char printer_def_file[krv::NAME_BUF_SIZE] = {};
};
extern PrinterDefinition printer_definition;
void reset_printer_definition();
inline constexpr counted_string& prn_list_init = printer_definition.prn_list_init;
inline constexpr counted_string& prn_label_init = printer_definition.prn_label_init;
inline constexpr counted_string& prn_cover_init = printer_definition.prn_cover_init;
inline constexpr counted_string& prn_deinit = printer_definition.prn_deinit;
inline constexpr uint8_t& label_margin = printer_definition.label_margin;
inline constexpr uint8_t& label_columns = printer_definition.label_columns;
inline constexpr uint8_t& label_width = printer_definition.label_width;
inline constexpr uint8_t& label_separation = printer_definition.label_separation;
inline constexpr uint8_t& label_length = printer_definition.label_length;
inline constexpr uint8_t& label_printable_length = printer_definition.label_printable_length;
inline constexpr uint8_t& cover_margin = printer_definition.cover_margin;
inline constexpr uint8_t& cover_width = printer_definition.cover_width;
inline constexpr uint8_t& cover_length = printer_definition.cover_length;
inline constexpr counted_string& cover_page_advance = printer_definition.cover_page_advance;
inline constexpr counted_string& box_side = printer_definition.box_side;
inline constexpr counted_string& box_top = printer_definition.box_top;
inline constexpr counted_string& box_upper_left = printer_definition.box_upper_left;
inline constexpr counted_string& box_upper_right = printer_definition.box_upper_right;
inline constexpr counted_string& box_lower_left = printer_definition.box_lower_left;
inline constexpr counted_string& box_lower_right = printer_definition.box_lower_right;
inline constexpr char*& label_id = printer_definition.label_id;
inline constexpr uint16_t& printer_def_loaded = printer_definition.printer_def_loaded;
inline constexpr char (&printer_def_path)[krv::NAME_BUF_SIZE] = printer_definition.printer_def_path;
inline constexpr char (&printer_def_file)[krv::NAME_BUF_SIZE] = printer_definition.printer_def_file;

// *ask 0: return 0 at once when a definition is loaded; otherwise (and
// always when *ask is non-zero) ask for the file name and read it.
// 0 when a definition is in force, 1 when the user cancelled or the file
// could not be used (the message has been shown).
uint16_t load_printer_def(uint16_t* ask);

// Reads one field (caption line, value line and its continuations) from
// file into field: size 1 for a byte field, CTL_MAX for a counted string.
// 0 when it was read; 1 after an error (the message has been shown).
uint16_t read_printer_field(FILE* file, uint8_t* field, uint16_t size, const char* caption);

// Reads a whole definition from an open file (everything after the name
// prompt): the comments, the printer name ("Configured for ..."), the
// label id and the twenty fields, then checks the geometry. 0 on success
// (printer_def_loaded set); 1 after a failure. Does not close the file.
uint16_t read_printer_def(FILE* file);

}  // namespace listmakr
