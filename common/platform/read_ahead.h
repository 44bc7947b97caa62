// Read-ahead service: a file's bytes read into a block of memory by
// threads of the platform's own, a piece at a time, while the caller uses
// the bytes already in. Loading a large catalog then costs the reading of
// the file or the work on its bytes, whichever is longer, not both; and
// since the threads read side by side, the reading is the shorter.
//
// The threads read through the file's descriptor at positions of their
// own and have every signal blocked, so signals still go to the program's
// own thread. The caller must not touch the FILE* nor the bytes of the
// block past those reported in until the ReadAhead is gone; then the
// FILE* stands after the bytes read, as if they had been read through it.
#pragma once
#include <cstddef>
#include <cstdio>

namespace plat {

class ReadAhead {
public:
    // Starts reading fp, from its current position, into [buf, buf+size).
    // running() is false when the reading could not start (no threads,
    // or fp is not a file with a descriptor): nothing was read.
    ReadAhead(FILE* fp, unsigned char* buf, size_t size);
    // Stops after the pieces being read, waits for the threads, and puts
    // fp after the bytes in.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    bool running() const { return state_ != nullptr; }

    // Waits until more than have bytes are in, or the reading has ended;
    // returns the number of bytes in (from the start of the block, without
    // a gap). *ended is set when no more will come: the file ended, a read
    // failed, or the block is full.
    size_t wait_beyond(size_t have, bool* ended);

private:
    struct State;
    State* state_ = nullptr;
};

}  // namespace plat
