// The database saver: writes the in-memory catalog to a database file
// after asking for its name, keeping the previous file under the backup
// name (extension .BAK) when cfg_create_bak is set.
//
// The file is written through the platform's safe write: the previous
// file keeps its name, unchanged, until the new one is complete on the
// disk, and becomes the .BAK only then. Only regular files are ever
// replaced: a database name that is a directory, a device or a pipe is
// refused before anything is touched, and so is a backup name that is one,
// and a file without write permission.
#pragma once
#include <string>

namespace krv {

// How a save ended.
inline constexpr int SAVE_DONE = 0;      // written; unsaved_changes is clear
inline constexpr int SAVE_FAILED = 1;    // refused or failed; the file on disk is unchanged
inline constexpr int SAVE_DECLINED = 2;  // the user cancelled or declined to overwrite

// Every outcome is reported on the screen. After a successful save
// unsaved_changes is clear; otherwise it is kept.
int save_database();

// ---- State ----
// What the last save left to tell, one object; reset_saver_state puts back
// what a program starts with. Each value keeps its own name, a reference
// into the object.
struct SaverState {
    // After a save that found the file changed by another program since it
    // was read (SAVE_FAILED; the file is left as the other program wrote
    // it): the host name the catalog was saved under instead. Empty
    // otherwise.
    std::string saved_instead;
};
extern SaverState saver_state;
void reset_saver_state();
inline constexpr std::string& saved_instead = saver_state.saved_instead;

// The save itself, without the name prompt: used by save_database after
// the prompt, and by callers that already hold the name in db_name.
int save_database_as_named();

}  // namespace krv
