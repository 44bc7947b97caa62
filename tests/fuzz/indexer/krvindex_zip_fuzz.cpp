// Fuzz target: krvindex's ZIP central directory reader on any bytes, with
// and without members. Whatever it accepts must hold together: no member
// longer than the input, no more members than the cap.
#include <cstdint>
#include <cstdio>

#include "zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* fp = fmemopen(const_cast<uint8_t*>(data), size ? size : 1, "rb");
    if (!fp) return 0;
    if (size == 0) {
        std::fclose(fp);
        return 0;
    }
    for (bool members : {true, false}) {
        krvindex::ZipDirectory z;
        krvindex::ZipResult r = krvindex::read_zip_directory(fp, members, &z, 1000);
        if (r != krvindex::ZipResult::ok) continue;
        if (z.comment.size() > size || z.members.size() > 1000) __builtin_trap();
        if (!members && !z.members.empty()) __builtin_trap();
        for (const krvindex::ZipMember& m : z.members)
            if (m.name.size() + m.comment.size() > size) __builtin_trap();
    }
    std::fclose(fp);
    return 0;
}
