// Output buffers that file_set_buffer gave to streams (files.h), kept
// until the stream is closed by file_close or printer_close.
#pragma once
#include <cstdio>

namespace plat::core {

// The buffer given to fp (null when none), forgotten here: the caller
// frees it once fp is closed.
char* take_stream_buffer(FILE* fp);

}  // namespace plat::core
