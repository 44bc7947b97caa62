// The program integrity check's checksum, shared by the check in LISTMAKR
// and the build step that stores the expected value in the executable.
//
// The executable holds one IntegrityStamp: a 16-byte marker and, right
// after it, the expected 32-bit value. The checksum is the CRC-32 (IEEE
// 802.3, as zip uses) of every byte of the file except the four bytes that
// follow the marker, which hold the value itself. Both sides feed the file
// through the same IntegrityScan, so they leave out the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace listmakr {

// The marker's first byte occurs nowhere else in it, so a failed partial
// match can restart at the current byte.
#define LISTMAKR_STAMP_MARKER "@LMK-CHECKSUM-1"
inline constexpr size_t STAMP_MARKER_LEN = 16;  // with its zero byte
inline constexpr size_t STAMP_VALUE_LEN = 4;

struct IntegrityStamp {
    char marker[STAMP_MARKER_LEN];
    uint32_t expected;
};

// The CRC-32 table of the reflected polynomial 0xEDB88320.
struct Crc32Table {
    uint32_t entry[256];
    constexpr Crc32Table() : entry() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[i] = c;
        }
    }
};
inline constexpr Crc32Table crc_table{};

// Streaming checksum over a file's bytes, leaving out the value bytes that
// follow each marker found.
class IntegrityScan {
public:
    explicit IntegrityScan(const char* marker) {
        for (size_t i = 0; i < STAMP_MARKER_LEN; ++i) marker_[i] = marker[i];
    }

    void feed(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i, ++offset_) {
            const uint8_t b = p[i];
            if (skip_ > 0) {
                --skip_;
                continue;
            }
            crc_ = crc_table.entry[(crc_ ^ b) & 0xFF] ^ (crc_ >> 8);
            if (b == static_cast<uint8_t>(marker_[matched_])) {
                if (++matched_ == STAMP_MARKER_LEN) {
                    matched_ = 0;
                    skip_ = STAMP_VALUE_LEN;
                    value_offset_ = offset_ + 1;
                    ++markers_;
                }
            } else {
                matched_ = b == static_cast<uint8_t>(marker_[0]) ? 1 : 0;
            }
        }
    }

    uint32_t checksum() const { return crc_ ^ 0xFFFFFFFFu; }
    // Markers seen, and the file offset of the value after the last one.
    int markers() const { return markers_; }
    uint64_t value_offset() const { return value_offset_; }

private:
    char marker_[STAMP_MARKER_LEN];
    uint32_t crc_ = 0xFFFFFFFFu;
    size_t matched_ = 0;
    size_t skip_ = 0;
    uint64_t offset_ = 0;
    uint64_t value_offset_ = 0;
    int markers_ = 0;
};

}  // namespace listmakr
