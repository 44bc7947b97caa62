// The configuration file (default KORVINAL.CNF) and the file names every
// program starts with: getconf reads the file, save_config writes it,
// ask_cfg_name and ask_db_name are the two name prompts, and
// set_startup_names derives cfg_name and db_name from KRVICNF, KRVIDIR
// and the working directory.
//
// File layout, one item after the other (a line ends with one line feed):
//   "KRVCONfig" line; three drive-letter bytes; 26 macro lines (Alt+A
//   first); flags, one byte each ("N" 0, "Y" 1, "M" 2) and a zero byte;
//   archive-extension flags the same way and a zero byte; words, each the
//   byte "V" and a little-endian word, and a zero byte; colour_table, 30
//   bytes; the exception list, a name line and an extension line per
//   record, then two empty lines; four text lines. These are the sections
//   of KRV_CONFIG_SECTIONS (config_record.h), each read and written from
//   the rows of its table there.
// The flag, extension and word sections are open-ended on reading: a zero
// byte ends one early (the other values keep theirs), bytes beyond the
// known entries are skipped up to and including the zero byte. Words that
// index tables are brought into range as they are read.
#pragma once
#include <cstdint>
#include <cstdio>

#include "config/config_record.h"

namespace krv {

// Longest file name held in cfg_name and db_name; each is a block of
// FILE_NAME_MAX + 1 bytes (malloc), replaced as a whole when a new name is
// made. The two names are the state of this file, null at program start;
// reset_config_names frees them.
inline constexpr int FILE_NAME_MAX = 255;  // NAME_MAX_LEN of console/file_names.h
struct ConfigNames {
    char* cfg_name = nullptr;  // current configuration file name
    char* db_name = nullptr;   // current database file name
};
extern ConfigNames config_names;
void reset_config_names();
inline constexpr char*& cfg_name = config_names.cfg_name;
inline constexpr char*& db_name = config_names.db_name;

inline constexpr char DEFAULT_CFG_FILE[] = "KORVINAL.CNF";
inline constexpr char DEFAULT_DB_FILE[] = "KORVINAL.DIR";
inline constexpr char CFG_MAGIC[] = "KRVCONfig";

// Section sizes as this system writes them.
inline constexpr int CFG_FLAG_SECTION = CONFIG_FLAG_COUNT + 1;
inline constexpr int CFG_EXT_SECTION = CONFIG_ARCHIVE_COUNT + 1;
inline constexpr int CFG_WORD_SECTION = 3 * CONFIG_WORD_COUNT + 1;

// ask points to 0: first ask for the input configuration file name;
// non-zero: use cfg_name. Result 0 on success, 1 on any failure or cancel.
int getconf(const uint16_t* ask);
// Reads the file name into the configuration without a prompt, a drive
// check or a word on the screen, and without applying its colours to the
// display (programs that draw none). 0 read; 1 it cannot be opened; 2 it
// is damaged, 3 memory ran out (the values read before that point are
// kept).
int read_config_quietly(const char* name);
// Asks for the output name and writes the file. 0 saved, 1 not saved.
int save_config();
// The file itself, without prompt and drive check: 0 saved, 1 failed
// (the messages of save_config are shown).
int write_config_file(const char* name);
// dir 0 input, 1 output: edits cfg_name / db_name in place at the cursor;
// a cancel sets edit_aborted. Returns the key that ended the edit.
uint16_t ask_cfg_name(uint16_t dir);
uint16_t ask_db_name(uint16_t dir);

// Names at start-up: cfg_name from KRVICNF, db_name from KRVIDIR, each
// completed with the working directory and the default file name. When the
// working directory cannot be found, "Unable to determine current working
// directory" is shown and the names stay as they are. Returns 0, or 1 when
// the names were not set.
int set_startup_names();
// Replaces *name (cfg_name or db_name) by a copy of text (cut to
// FILE_NAME_MAX). Returns 0, or 1 when memory ran out (name unchanged).
int set_file_name(char** name, const char* text);

}  // namespace krv
