// read_key_list: the tokens of a sort-key list and their checks.
#include "selection/key_list.h"

#include <cstdio>

#include "selection/file_match.h"

namespace listmakr {

namespace {

// Turns a typed sort-key list into key and direction pairs, in two passes. read_key_list first
// collects all numbers, then checks and stores them, so a bad token or an excess key is reported
// before any duplicate: "1,1,x" gives bad_token. Each fault ends the reading with its message set
// and *count untouched.
KeyListFault fault(KeyListFault kind, const char* format, long value, std::string* message) {
    char text[80];
    std::snprintf(text, sizeof text, format, value);
    *message = text;
    return kind;
}

}  // namespace

KeyListFault read_key_list(const char* text, krv::sort_key* keys, uint16_t head,
                           bool one_when_empty, uint16_t* count, std::string* message) {
    int32_t typed[krv::SORT_KEYS_MAX];
    uint16_t n = head;
    const char* p = text;
    std::string token;
    while (next_option_token(p, token)) {
        if (n == krv::SORT_KEYS_MAX) {
            *message = "Too many sort keys";
            return KeyListFault::too_many;
        }
        int32_t value = 0;
        if (!option_number(token, &value)) {
            *message = "Error, bad sort option " + token;
            return KeyListFault::bad_token;
        }
        typed[n++] = value;
    }
    // n starts at head, so key 0 is supplied only when no earlier entries exist either.
    if (n == 0 && one_when_empty) typed[n++] = 0;

    for (uint16_t i = head; i < n; ++i) {
        const int32_t v = typed[i];
        // Widened before negating, since -INT32_MIN does not fit in 32 bits.
        const uint32_t key =
            v < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(v)) : static_cast<uint32_t>(v);
        // Starts at 0 to include the head entries; signs are ignored, so "3,-3" is a duplicate.
        for (uint16_t j = 0; j < i; ++j) {
            if (keys[j].key == key)
                return fault(KeyListFault::duplicate, "Duplicate sort option %ld",
                             static_cast<long>(key), message);
        }
        if (key > krv::SORT_KEY_LAST_OFFERED)
            return fault(KeyListFault::illegal, "Illegal sort option %ld", static_cast<long>(v),
                         message);
        // "-6" is stored as {6, -1}; "-0" counts as increasing.
        keys[i] = {static_cast<uint16_t>(key), static_cast<int16_t>(v < 0 ? -1 : 1)};
    }
    *count = n;
    return KeyListFault::none;
}

}  // namespace listmakr
