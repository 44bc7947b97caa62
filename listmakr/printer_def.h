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
extern counted_string prn_list_init;   // start of a file listing or backup report
extern counted_string prn_label_init;  // start of a label run
extern counted_string prn_cover_init;  // start of a cover run
extern counted_string prn_deinit;      // end of a report
extern uint8_t label_margin;
extern uint8_t label_columns;
extern uint8_t label_width;
extern uint8_t label_separation;
extern uint8_t label_length;
extern uint8_t label_printable_length;
extern uint8_t cover_margin;
extern uint8_t cover_width;
extern uint8_t cover_length;
// Empty: single sheets (the "Ready printer" pause before each cover); one
// zero byte: nothing sent and no pause; else sent after every cover.
extern counted_string cover_page_advance;
extern counted_string box_side;
extern counted_string box_top;
extern counted_string box_upper_left;
extern counted_string box_upper_right;
extern counted_string box_lower_left;
extern counted_string box_lower_right;
// Printed on every label when not empty; never null (empty at start).
extern char* label_id;

// Set once a whole definition has been read; never cleared.
extern uint16_t printer_def_loaded;
// The definition file's name, offered again at the next prompt.
extern char printer_def_path[krv::NAME_BUF_SIZE];
// The file the definition in use was read from; empty before one was read.
extern char printer_def_file[krv::NAME_BUF_SIZE];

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
