// Line editor and prompts: edit_line edits a string in place on one screen
// row, and the small prompts built on it (getname for a text with a
// default, get_number for a number). The flags describe the last edit only
// and are read by the callers right after it.
#pragma once
#include <cstdint>

namespace krv {

// The line editor's program-wide state, one object that
// reset_line_editor_state puts back to a program's start; each value keeps
// its own name, a reference into the object.
struct LineEditorState {
    // 0 overwrite (the start), 1 insert; toggled by Ins and kept between
    // edits.
    uint16_t insert_mode = 0;
    // Set when the last edit ended with Esc, or when getname ran out of
    // memory; cleared at the start of each edit.
    uint16_t edit_aborted = 0;
    // Set when get_number was given text that is not a number.
    uint16_t number_error = 0;
};
extern LineEditorState line_editor_state;
void reset_line_editor_state();
inline constexpr uint16_t& insert_mode = line_editor_state.insert_mode;
inline constexpr uint16_t& edit_aborted = line_editor_state.edit_aborted;
inline constexpr uint16_t& number_error = line_editor_state.number_error;

// Characters that separate words for Ctrl-Left and Ctrl-Right.
inline constexpr char word_delimiters[] = " .,;-\\/";

// Flag bits of edit_line.
enum : uint16_t {
    EDIT_MACROS = 0x01,       // Alt+letter appends that letter's keyboard macro
    EDIT_UPPER = 0x02,        // typed letters (and appended macros) upper-cased
    EDIT_BLANK_FIRST = 0x04,  // blank the field at the first typed key if the text is empty
    EDIT_EDGES = 0x08,        // Up/Down and moves at an edge return the key
    EDIT_ALARM = 0x10,        // unused keys sound the alarm instead of ending the edit
    EDIT_RETURN_EXT = 0x20,   // unused extended keys are returned before macro lookup
    EDIT_AT_END = 0x40,       // the cursor starts after the last character
};

// Flag sets used throughout the programs.
inline constexpr uint16_t EDIT_FILE_NAME = 0x13;  // configuration, database, printer names
inline constexpr uint16_t EDIT_OPTIONS = 0x11;    // option lists, non-empty menu strings
inline constexpr uint16_t EDIT_PROMPT = 0x15;     // getname, get_number, empty menu strings

// Edits str (room for len + 1 bytes, at most len characters) at (col, row);
// col < 0 starts at the current cursor position. Returns the key that ended
// the edit: 13 for Enter or Line feed, 0x12 for Ctrl-R (the caller redraws),
// 0x1B for Esc (edit_aborted set), or a key handed back as the flags say.
uint16_t edit_line(int16_t len, int16_t col, int16_t row, char* str, uint16_t flags);

// Writes " INSERT  ON " or " INSERT OFF " in the status role at column
// screen_cols - 13 of the last row, selects the role that was in force
// before and puts the cursor back at (col, row).
void show_insert_state(uint16_t on, int16_t col, int16_t row);

// Edits a text of at most len characters at the cursor, starting from dflt
// (null: empty), upper-cased when upper is 1. Returns a copy the caller
// releases with free(), or null when the text is empty or the edit was
// cancelled (edit_aborted tells which; it is also set when memory ran out).
char* getname(int16_t len, uint16_t upper, const char* dflt);

// Reads a number of at most width characters at the cursor. Returns it, or
// dflt for an empty answer, after Esc (edit_aborted set), or for one that
// is not a number (then number_error is set and the alarm sounded).
int32_t get_number(int32_t dflt, int16_t width);

// Reads a number of at most width characters at the cursor as get_number
// does, without narrowing it to 32 bits: true with *value set when a
// number was typed; false for an empty answer, after Esc, or for one that
// is not a number (then number_error is set and the alarm sounded).
bool read_number(int64_t* value, int16_t width);

}  // namespace krv
