// Feeds arbitrary bytes to the comment-file line reader and runs the name
// and field extraction over every line with layouts taken from the input.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "import_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // The first bytes choose the layout; the rest is the file.
    bool strip = data[0] & 1;
    bool dotted = data[0] & 2;
    int name_col = data[1] % 40;
    int ext_col = data[2] % 60;
    int comment_col = data[3] % 100 - 1;
    FILE* fp = fmemopen(const_cast<uint8_t*>(data + 4), size - 4, "rb");
    if (!fp) return 0;
    // The buffered reader and the byte-by-byte one give the same lines.
    FILE* fp2 = fmemopen(const_cast<uint8_t*>(data + 4), size - 4, "rb");
    if (!fp2) {
        fclose(fp);
        return 0;
    }
    static noteload::ImportReader* buffered;
    delete buffered;
    buffered = new noteload::ImportReader(fp2);
    {
        char a[noteload::IMPORT_LINE_MAX + 1], b[noteload::IMPORT_LINE_MAX + 1];
        for (;;) {
            int la = noteload::read_import_line(fp, strip, a);
            int lb = buffered->read_line(strip, b);
            if (la != lb || (la > 0 && memcmp(a, b, static_cast<size_t>(la)) != 0))
                __builtin_trap();
            if (la < 0) break;
        }
        rewind(fp);
    }
    char line[noteload::IMPORT_LINE_MAX + 1];
    char field[noteload::FIELD_MAX + 1];
    char name[9], ext[4];
    int len;
    while ((len = noteload::read_import_line(fp, strip, line)) >= 0) {
        if (len > noteload::IMPORT_LINE_MAX || strlen(line) > static_cast<size_t>(len))
            __builtin_trap();
        noteload::extract_name(line, len, dotted, name_col, ext_col, name, ext);
        if (strlen(name) > 8 || strlen(ext) > 3) __builtin_trap();
        int n = noteload::extract_field(line, len, comment_col, 9999, field);
        if (n > noteload::FIELD_MAX) __builtin_trap();
        noteload::extract_field(line, len, comment_col, comment_col + 5, field);
    }
    fclose(fp);
    fclose(fp2);
    return 0;
}
