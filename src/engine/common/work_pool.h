#pragma once
// The threads every whole-file pass runs on (the filter pass, batch runs,
// validation, the win query, result statistics): started once, when a pass
// first needs them, and kept waiting between passes, so a pass over a
// million bets never pays for thread starts, and all passes share one way of
// using several cores.

#include <cstddef>
#include <functional>

namespace vek {

class TWorkPool {
public:
    // The process's pool.
    static TWorkPool& Shared();

    TWorkPool();
    ~TWorkPool();
    TWorkPool(const TWorkPool&) = delete;
    TWorkPool& operator=(const TWorkPool&) = delete;

    // Calls job(part) once for every part in [0, parts) on up to `threads`
    // threads, the caller's among them, and returns when every part has
    // ended. Parts are handed out in order to whichever thread is free, so a
    // thread the machine holds back leaves its share to the others. An
    // exception a part throws is thrown here once every running part has
    // ended; parts not yet started are then skipped.
    // A run started from inside a part, or while another thread's run holds
    // the pool, runs its parts on the calling thread alone.
    void Run(size_t parts, int threads, const std::function<void(size_t part)>& job);

    // Threads started so far (besides the callers').
    int Started() const;

    // The most threads one run uses.
    static constexpr int kMaxThreads = 64;

private:
    struct State;
    State* m_state;
};

// The processors this process may run on (its CPU affinity), at least 1.
int UsableProcessors();

// The threads a pass over `count` records uses: 1 when its filters may not
// judge from several threads (`threadSafe` false), else `wanted` (0: one per
// usable processor), fewer for a small file where a thread would cost more
// than it saves (one per `perThread` records at least).
int PassThreadCount(bool threadSafe, int wanted, size_t count, size_t perThread = 2000);

// Calls f(a, b) for blocks of [first, last) on up to `threads` threads of the
// shared pool and waits for them; an exception thrown by a block is thrown
// again here once every thread has stopped.
void ParallelRanges(size_t first, size_t last, int threads, const std::function<void(size_t, size_t)>& f);

}  // namespace vek
