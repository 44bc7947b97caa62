// Read-ahead threads (read_ahead.h). The block is cut into pieces that
// READERS threads read side by side at positions of their own (pread),
// reader k taking pieces k, k + READERS, ...: one thread alone copies
// from the system's file cache more slowly than the caller works through
// the bytes. The bytes in are the pieces done from the start without a
// gap, up to where the file was found to end. The caller first watches
// the count for a while, since a piece usually comes sooner than a
// sleeping thread would be woken; only then does it sleep.
#include "platform/read_ahead.h"

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace plat {

namespace {
constexpr size_t PIECE = 256 * 1024;
constexpr int READERS = 3;
constexpr int WATCH_ROUNDS = 2000;  // looks before the caller sleeps
constexpr size_t NO_END = ~size_t{0};
}  // namespace

struct ReadAhead::State {
    FILE* fp;
    int fd;
    off_t start;  // the file position of buf[0]
    unsigned char* buf;
    size_t size;
    size_t pieces;
    std::atomic<size_t> next[READERS];       // reader k's first piece not done
    std::atomic<size_t> file_end{NO_END};    // bytes of the block the file holds, once known
    std::atomic<int> running{READERS};
    std::atomic<bool> stop{false};
    std::mutex lock;  // for the caller's sleep only
    std::condition_variable changed;
    std::thread threads[READERS];

    State(FILE* file, off_t at, unsigned char* b, size_t n)
        : fp(file), fd(fileno(file)), start(at), buf(b), size(n), pieces((n + PIECE - 1) / PIECE) {
        for (int k = 0; k < READERS; ++k) next[k].store(static_cast<size_t>(k));
    }

    void notify() {
        // Taking the lock orders the change before a caller's check and
        // its sleep, so that the wake-up cannot fall between them.
        { std::lock_guard<std::mutex> hold(lock); }
        changed.notify_all();
    }

    // Reads piece j whole; false when the file ended in it (or a read
    // failed), with file_end lowered to where it ended.
    bool read_piece(size_t j) {
        const size_t from = j * PIECE;
        const size_t len = size - from < PIECE ? size - from : PIECE;
        size_t done = 0;
        while (done < len) {
            const ssize_t got = pread(fd, buf + from + done, len - done,
                                      start + static_cast<off_t>(from + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        if (done == len) return true;
        size_t end = file_end.load();
        while (from + done < end && !file_end.compare_exchange_weak(end, from + done)) {
        }
        return false;
    }

    void run(int k) {
        for (size_t j = static_cast<size_t>(k); j < pieces; j += READERS) {
            if (stop.load(std::memory_order_acquire) || j * PIECE >= file_end.load()) break;
            const bool whole = read_piece(j);
            next[k].store(j + READERS, std::memory_order_release);
            notify();
            if (!whole) break;
        }
        // next[k] stays at the first piece not done: past the last piece
        // when all were read, else where the reading stopped or the file
        // ended (file_end then tells how far).
        running.fetch_sub(1, std::memory_order_acq_rel);
        notify();
    }

    // Bytes in from the start without a gap; *ended once every reader is done.
    size_t in(bool* ended) const {
        *ended = running.load(std::memory_order_acquire) == 0;
        size_t first_missing = NO_END;
        for (int k = 0; k < READERS; ++k) {
            const size_t n = next[k].load(std::memory_order_acquire);
            if (n < first_missing) first_missing = n;
        }
        size_t bytes = first_missing >= pieces ? size : first_missing * PIECE;
        const size_t end = file_end.load(std::memory_order_acquire);
        return bytes < end ? bytes : end;
    }
};

ReadAhead::ReadAhead(FILE* fp, unsigned char* buf, size_t size) {
    const int fd = fileno(fp);
    const off_t at = fd >= 0 ? ftello(fp) : -1;
    if (at < 0) return;
    State* s = new (std::nothrow) State(fp, at, buf, size);
    if (!s) return;
    // The threads start with every signal blocked: they inherit the mask
    // in force while they are made.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    int made = 0;
    try {
        for (; made < READERS; ++made) s->threads[made] = std::thread([s, made] { s->run(made); });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (made < READERS) {
        // The pieces of a reader that was never made would be missing:
        // no reading ahead at all (the file is where it was).
        s->stop.store(true, std::memory_order_release);
        for (int k = 0; k < made; ++k) s->threads[k].join();
        delete s;
        return;
    }
    state_ = s;
}

ReadAhead::~ReadAhead() {
    if (!state_) return;
    state_->stop.store(true, std::memory_order_release);
    for (std::thread& t : state_->threads) t.join();
    // The file goes on after the bytes read, as if they had been read
    // through it.
    bool ended;
    fseeko(state_->fp, state_->start + static_cast<off_t>(state_->in(&ended)), SEEK_SET);
    delete state_;
}

size_t ReadAhead::wait_beyond(size_t have, bool* ended) {
    if (!state_) {
        *ended = true;
        return 0;
    }
    State& s = *state_;
    size_t n = 0;
    for (int round = 0; round < WATCH_ROUNDS; ++round) {
        n = s.in(ended);
        if (n > have || *ended) return n;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> hold(s.lock);
    s.changed.wait(hold, [&] {
        n = s.in(ended);
        return n > have || *ended;
    });
    return n;
}

}  // namespace plat
