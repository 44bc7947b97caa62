// The database saver: writes the in-memory catalog to a database file
// after asking for its name, keeping the previous file under the backup
// name (extension .BAK) when cfg_create_bak is set.
//
// Only regular files are ever renamed or erased: a database name that is a
// directory, a device or a pipe is refused before anything is touched, and
// so is a backup name that is one.
#pragma once

namespace krv {

// No result; every outcome is reported on the screen. After a successful
// save unsaved_changes is clear; after a failed one it is kept.
void save_database();

// The save itself, without the name prompt: used by save_database after
// the prompt, and by callers that already hold the name in db_name.
// Returns 0 when the file was written and closed, 1 otherwise.
int save_database_as_named();

}  // namespace krv
