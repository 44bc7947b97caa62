// Read-ahead service: a file's bytes read into a block of memory on a
// thread of the platform's own, a piece at a time, while the caller uses
// the bytes already in. Loading a large catalog then costs the reading of
// the file or the work on its bytes, whichever is longer, not both.
//
// The thread has every signal blocked, so signals still go to the
// program's own thread. The caller must not touch the FILE* nor the bytes
// of the block past those reported in until the reading has ended (or
// the ReadAhead is gone).
#pragma once
#include <cstddef>
#include <cstdio>

namespace plat {

class ReadAhead {
public:
    // Starts reading fp, from its current position, into [buf, buf+size).
    // running() is false when no thread could be had: nothing was read.
    ReadAhead(FILE* fp, unsigned char* buf, size_t size);
    // Stops after the piece being read, and waits for the thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    bool running() const { return state_ != nullptr; }

    // Waits until more than have bytes are in, or the reading has ended;
    // returns the number of bytes in. *ended is set when no more will
    // come: the file ended, a read failed, or the block is full.
    size_t wait_beyond(size_t have, bool* ended);

private:
    struct State;
    State* state_ = nullptr;
};

}  // namespace plat
