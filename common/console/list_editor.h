// The list editor GET_LIST and the file-specification lists it edits.
//
// A list is a pointer to its first spec_node (null: the empty list); the
// nodes are allocated one by one with std::malloc (spec_node_new) and
// released with std::free (list_free, list_compact), so any code that
// builds or frees a list may use these routines or the C heap directly.
// A node whose name and ext are both empty is a deleted entry: it shows as
// "(deleted)" and list_compact removes it.
//
// GET_LIST has two faces: line mode, where specifications are typed one
// per line under the caller's prompt (Tab or the 100th entry switch to
// full screen), and full-screen mode, where up to 100 entries stand in 5
// columns of 20 rows, 15 cells apart, and are edited in place.
#pragma once
#include <cstdint>

namespace krv {

inline constexpr int SPEC_NAME_MAX = 8;  // characters of the name pattern
inline constexpr int SPEC_EXT_MAX = 3;   // characters of the extension pattern

struct spec_node {
    char name[SPEC_NAME_MAX + 1];  // base name pattern, zero-terminated
    char ext[SPEC_EXT_MAX + 1];    // extension pattern without the full stop
    spec_node* next;               // null at the end
};

// Screen layout of the full-screen editor.
inline constexpr int LIST_COLUMNS = 5;
inline constexpr int LIST_ROWS = 20;
inline constexpr int LIST_MAX_SHOWN = LIST_COLUMNS * LIST_ROWS;
inline constexpr int LIST_COLUMN_STEP = 15;
inline constexpr int LIST_FIELD_LEN = 12;  // "NNNNNNNN.EEE"

// A new node holding name and ext (either may be null: empty), cut to 8
// and 3 characters, next null; null when memory ran out.
spec_node* spec_node_new(const char* name, const char* ext);

// True for a deleted entry (name and ext both empty).
bool spec_deleted(const spec_node* node);

// Edits the list held in *list_var; *mode 0 starts in line mode, 1 in full
// screen. The list given belongs to GET_LIST from the call on: nodes it no
// longer needs are freed. Returns the new list (compacted) and also stores
// it into *list_var, so the caller's variable never holds freed nodes.
// edit_aborted is set when the user left with Esc or memory ran out.
spec_node* GET_LIST(spec_node** list_var, uint16_t* mode);

// The n-th node (0-based), following next n times (null past the end);
// n < 0 shows "find_list called with n < 0" and returns the list itself.
spec_node* find_list(int16_t n, spec_node* list);
// Number of nodes.
uint16_t list_length(const spec_node* list);
// Frees every node.
void list_free(spec_node* list);
// Frees every deleted node; returns the new first node (null when nothing
// is left).
spec_node* list_compact(spec_node* list);
// Copies every node into a newly allocated node, links the copies in the
// same order and frees the old nodes; returns the new first node (null for
// null). Should memory run out, the nodes not yet moved stay where they
// are, still linked in order, so the list is never broken.
spec_node* list_relocate(spec_node* list);
// Full-screen display of the list with the key line on the last row.
void list_redraw(const spec_node* list);
// Splits a typed specification into name (9 bytes) and ext (4 bytes):
// at most 8 characters up to a ".", at most 3 after it; a name with a "*"
// typed without "." and without extension gets the extension "*".
void split_spec(const char* spec, char* name, char* ext);

}  // namespace krv
