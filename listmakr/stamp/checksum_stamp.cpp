// Build step of LISTMAKR: stores the expected integrity checksum in the
// linked executable. It finds the one IntegrityStamp marker in the file,
// computes the checksum the program's check computes (every byte except
// the four value bytes after the marker) and writes it into those bytes.
//
//   listmakr_stamp EXECUTABLE
#include <cstdio>
#include <cstring>
#include <vector>

#include "../integrity.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: listmakr_stamp EXECUTABLE\n");
        return 2;
    }
    FILE* fp = std::fopen(argv[1], "r+b");
    if (fp == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    listmakr::IntegrityScan scan(LISTMAKR_STAMP_MARKER);
    std::vector<uint8_t> block(1 << 16);
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), fp)) > 0) scan.feed(block.data(), n);
    if (std::ferror(fp) || scan.markers() != 1) {
        std::fprintf(stderr, "listmakr_stamp: %s: expected one checksum marker, found %d\n",
                     argv[1], scan.markers());
        std::fclose(fp);
        return 1;
    }
    const uint32_t sum = scan.checksum();
    uint8_t bytes[4];
    std::memcpy(bytes, &sum, sizeof bytes);  // the program reads it as a native word
    if (std::fseek(fp, static_cast<long>(scan.value_offset()), SEEK_SET) != 0 ||
        std::fwrite(bytes, 1, sizeof bytes, fp) != sizeof bytes || std::fclose(fp) != 0) {
        std::fprintf(stderr, "listmakr_stamp: %s: cannot write the checksum\n", argv[1]);
        return 1;
    }
    return 0;
}
