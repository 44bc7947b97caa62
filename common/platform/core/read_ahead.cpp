// Read-ahead thread (read_ahead.h). The first piece is small, so that the
// caller soon has bytes to work on; the later ones are large, so that the
// thread costs few calls. The count of bytes in is an atomic that the
// caller first watches for a while, since a piece usually comes sooner
// than a sleeping thread would be woken; only then does it sleep.
#include "platform/read_ahead.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace plat {

namespace {
constexpr size_t FIRST_PIECE = 64 * 1024;
constexpr size_t PIECE = 256 * 1024;
constexpr int WATCH_ROUNDS = 2000;  // looks before the caller sleeps
}  // namespace

struct ReadAhead::State {
    FILE* fp;
    unsigned char* buf;
    size_t size;
    std::atomic<size_t> in{0};        // bytes read so far
    std::atomic<bool> ended{false};   // no more will come (set after the last in)
    std::atomic<bool> stop{false};    // the owner asks the thread to end
    std::mutex lock;                  // for the caller's sleep only
    std::condition_variable changed;
    std::thread thread;

    State(FILE* f, unsigned char* b, size_t n) : fp(f), buf(b), size(n) {}

    void publish(size_t n, bool last) {
        in.store(n, std::memory_order_release);
        if (last) ended.store(true, std::memory_order_release);
        // Taking the lock orders this change before a caller's check and
        // its sleep, so that the wake-up cannot fall between them.
        { std::lock_guard<std::mutex> hold(lock); }
        changed.notify_all();
    }

    void run() {
        size_t at = 0;
        while (!stop.load(std::memory_order_acquire)) {
            size_t want = size - at;
            const size_t piece = at == 0 ? FIRST_PIECE : PIECE;
            if (want > piece) want = piece;
            const size_t got = want ? fread(buf + at, 1, want, fp) : 0;
            at += got;
            const bool last = got < want || at == size;
            publish(at, last);
            if (last) return;
        }
        publish(at, true);
    }

    bool ready(size_t have, size_t* n, bool* e) const {
        *e = ended.load(std::memory_order_acquire);
        *n = in.load(std::memory_order_acquire);
        return *n > have || *e;
    }
};

ReadAhead::ReadAhead(FILE* fp, unsigned char* buf, size_t size) {
    State* s = new (std::nothrow) State(fp, buf, size);
    if (!s) return;
    // The thread starts with every signal blocked: it inherits the mask
    // in force while it is made.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        s->thread = std::thread([s] { s->run(); });
    } catch (const std::system_error&) {
        delete s;
        s = nullptr;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    state_ = s;
}

ReadAhead::~ReadAhead() {
    if (!state_) return;
    state_->stop.store(true, std::memory_order_release);
    state_->thread.join();
    delete state_;
}

size_t ReadAhead::wait_beyond(size_t have, bool* ended) {
    size_t n = 0;
    if (!state_) {
        *ended = true;
        return n;
    }
    State& s = *state_;
    for (int round = 0; round < WATCH_ROUNDS; ++round) {
        if (s.ready(have, &n, ended)) return n;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> hold(s.lock);
    s.changed.wait(hold, [&] { return s.ready(have, &n, ended); });
    return n;
}

}  // namespace plat
