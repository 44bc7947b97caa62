// The output databases of the stream utilities (HALVER, JOINER, STUBFILL)
// through the platform's safe write: the output is written beside its
// name and takes the name only once it is complete, so an existing file
// of that name stays as it was until then, and after any failure.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/safe_write.h"

namespace krv {

// The new file for the output name (a DOS name) that out was made for
// (plat::SafeWrite(plat::host_path(name))). On a refusal (not a regular
// file, write-protected, a link another user made) shows why (scr_message
// with flags) and returns null; a failed create returns null silently, for
// the caller's own message.
FILE* open_output_file(plat::SafeWrite& out, const char* name, uint16_t flags);

// How placing the finished output ended.
enum class OutputEnd {
    placed,       // the output holds the new file
    write_error,  // the last writes failed: the caller shows its message
    close_error,  // closing failed: the caller shows its message
    not_placed,   // it could not take its name; the message is shown here
};
OutputEnd place_output_file(plat::SafeWrite& out, const char* name, uint16_t flags);

}  // namespace krv
