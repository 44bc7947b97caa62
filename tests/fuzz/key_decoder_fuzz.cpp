// Fuzz target: the key decoder on random terminal input, fed in pieces
// with pauses between them that the input itself chooses.
//
// Input layout: byte 0 is the escape timeout in milliseconds; the rest is
// what the terminal sends. Every byte below 0x08 other than NUL and Ctrl-C
// also stands for a pause of 10 x its value milliseconds after the byte.
//
// Checked: the time left never exceeds the timeout, every timeout that
// strikes settles at least one held byte (so all of them are settled
// after as many timeouts as bytes, byte by byte and all at once), mouse
// cells are never negative, every key has a name.
#include <cstddef>
#include <cstdint>

#include "platform/core/key_decoder.h"

namespace {

void check_events(plat::KeyDecoder& d) {
    while (d.has_event()) {
        plat::KeyEvent e = d.next_event();
        if (e.kind == plat::KeyEvent::Kind::mouse) {
            if (e.mouse.col < 0 || e.mouse.row < 0 || e.mouse.button > 3) __builtin_trap();
        } else if (e.kind == plat::KeyEvent::Kind::key) {
            if (plat::KeyDecoder::key_name(e.code).empty()) __builtin_trap();
        }
    }
}

void settle(plat::KeyDecoder& d, size_t bytes) {
    for (size_t round = 0; d.holding(); ++round) {
        if (round > bytes) __builtin_trap();
        d.elapse(d.escape_timeout());
        check_events(d);
    }
    if (d.ms_until_timeout() != -1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const int timeout = 1 + data[0];
    ++data;
    --size;

    plat::KeyDecoder d(timeout);
    for (size_t i = 0; i < size; ++i) {
        d.feed(data[i]);
        if (data[i] > 0 && data[i] < 8 && data[i] != 3) d.elapse(10 * data[i]);
        if (d.ms_until_timeout() > d.escape_timeout()) __builtin_trap();
        check_events(d);
    }
    settle(d, size);

    plat::KeyDecoder all(timeout);
    all.feed(reinterpret_cast<const char*>(data), size);
    settle(all, size);
    return 0;
}
