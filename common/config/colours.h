// The colour editor: for each colour-table entry (normal text, highlights,
// status info, selector bar, border) a style, a foreground and a
// background colour, edited in place in colour_table with every row drawn
// in the colours it describes. The attributes are recomputed after every
// key; the values are saved with the configuration file.
#pragma once
#include <cstdint>

namespace krv {

inline constexpr int COLOUR_ENTRIES = 5;
inline constexpr int COLOUR_FIRST_ROW = 7;   // screen row of the first entry
inline constexpr int COLOUR_FIRST_COL = 19;  // screen column of the style field
inline constexpr int COLOUR_COL_STEP = 12;

// Style names (0-3), colour names (0-7) and the 15-character row labels.
extern const char* const colour_style_names[4];
extern const char* const colour_names[8];
extern const char* const colour_row_labels[COLOUR_ENTRIES];

// The entries the editor shows in the method in force, in screen order:
// normal text, highlights and status info always, the selector bar unless
// the method is "DOS", the border unless it is "MDA". Returns how many
// (the cursor rows 0 .. count - 1 stand for out[0 .. count - 1]).
int colour_rows(uint16_t method, int out[COLOUR_ENTRIES]);

// The editor. Starts the display with menu_method, ends on Enter with the
// cursor at column 0 of row 12.
void colour_editor();

}  // namespace krv
