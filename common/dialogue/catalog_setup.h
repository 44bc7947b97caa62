// The catalog's dialogue, above the catalog and configuration layers:
// catalog_setup (start-up, the configuration file, the table sizes with
// the question before a catalog in memory is lost) and getkrv (the
// database prompt, the load and its messages). Menu records call both
// with a pointer to their 16-bit argument.
#pragma once
#include <cstdint>

namespace krv {

// ---- State ----
// The dialogue's state, one object; reset_dialogue_state puts back what a
// program starts with. Each value keeps its own name, a reference into
// the object.
struct DialogueState {
    uint16_t load_without_prompt = 0;  // next getkrv loads db_name without asking
};
extern DialogueState dialogue_state;
void reset_dialogue_state();
inline constexpr uint16_t& load_without_prompt = dialogue_state.load_without_prompt;

// Operation codes of catalog_setup.
enum : uint16_t {
    SETUP_START = 0,    // defaults, configuration file, tables, database load
    SETUP_REALLOC = 1,  // reallocate if the limits changed
    SETUP_NOTHING = 2,
    SETUP_CNF_AND_DB = 3,    // configuration file, then the database named after it
    SETUP_START_NO_DB = 4,   // as 0 without the database load
    SETUP_REALLOC_STATS = 5  // reallocate if the limits changed, then statistics
};

// Result 0, or 1 when memory could not be allocated and the user chose to
// stay (answering Yes ends the program with exit status 1).
int catalog_setup(const uint16_t* op);
// which 0: ask for a database name (unless load_without_prompt) and load
// it; non-zero: ask for an input configuration file name and run
// catalog_setup operation 3. Always returns 0.
int getkrv(const uint16_t* which);

}  // namespace krv
