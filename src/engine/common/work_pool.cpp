#include "engine/common/work_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vek {

namespace {

// Set while a thread runs a part: a run started from inside one must not wait
// for the threads that are busy running its caller.
thread_local bool t_inPart = false;

struct TPartGuard {
    TPartGuard() : was(t_inPart) { t_inPart = true; }
    ~TPartGuard() { t_inPart = was; }
    bool was;
};

}  // namespace

struct TWorkPool::State {
    // One run at a time holds the pool.
    std::mutex runLock;

    std::mutex lock;
    std::condition_variable wake;   // workers wait here for a run
    std::condition_variable ended;  // the caller waits here for the workers
    std::vector<std::thread> threads;
    bool quit = false;

    // The run being worked on; `generation` tells workers a new one began.
    uint64_t generation = 0;
    const std::function<void(size_t)>* job = nullptr;
    size_t parts = 0;
    int helpers = 0;   // workers that take part in this run
    int joined = 0;    // of them, those that picked the run up
    int finished = 0;  // of them, those that are done with it
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;

    // Takes parts until none is left.
    void Work() {
        TPartGuard inPart;
        for (;;) {
            if (failed.load(std::memory_order_relaxed)) return;
            const size_t part = next.fetch_add(1);
            if (part >= parts) return;
            try {
                (*job)(part);
            } catch (...) {
                std::lock_guard g(lock);
                if (!error) error = std::current_exception();
                failed.store(true);
            }
        }
    }

    void WorkerLoop(int index) {
        uint64_t seen = 0;
        std::unique_lock l(lock);
        for (;;) {
            wake.wait(l, [&] { return quit || (generation != seen && index < helpers && joined < helpers); });
            if (quit) return;
            seen = generation;
            ++joined;
            l.unlock();
            Work();
            l.lock();
            if (++finished == helpers) ended.notify_one();
        }
    }
};

TWorkPool& TWorkPool::Shared() {
    static TWorkPool pool;
    return pool;
}

TWorkPool::TWorkPool() : m_state(new State) {}

TWorkPool::~TWorkPool() {
    {
        std::lock_guard g(m_state->lock);
        m_state->quit = true;
    }
    m_state->wake.notify_all();
    for (auto& t : m_state->threads) t.join();
    delete m_state;
}

int TWorkPool::Started() const {
    std::lock_guard g(m_state->lock);
    return static_cast<int>(m_state->threads.size());
}

void TWorkPool::Run(size_t parts, int threads, const std::function<void(size_t)>& job) {
    if (parts == 0) return;
    const int helpers = static_cast<int>(
        std::min<size_t>(parts, static_cast<size_t>(std::clamp(threads, 1, kMaxThreads))) - 1);
    std::unique_lock run(m_state->runLock, std::defer_lock);
    if (helpers == 0 || t_inPart || !run.try_lock()) {
        // Alone: in order on this thread.
        TPartGuard inPart;
        for (size_t p = 0; p < parts; ++p) job(p);
        return;
    }

    State& s = *m_state;
    {
        std::lock_guard g(s.lock);
        while (static_cast<int>(s.threads.size()) < helpers) {
            const int index = static_cast<int>(s.threads.size());
            s.threads.emplace_back([&s, index] { s.WorkerLoop(index); });
        }
        s.job = &job;
        s.parts = parts;
        s.helpers = helpers;
        s.joined = 0;
        s.finished = 0;
        s.next.store(0);
        s.failed.store(false);
        s.error = nullptr;
        ++s.generation;
    }
    s.wake.notify_all();
    s.Work();
    std::exception_ptr error;
    {
        std::unique_lock l(s.lock);
        s.ended.wait(l, [&] { return s.finished == s.helpers; });
        s.job = nullptr;
        s.helpers = 0;
        error = s.error;
        s.error = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

int UsableProcessors() {
    // A process held to some cores (taskset, a container's cpuset) gains
    // nothing from more threads than it may run at once.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int PassThreadCount(bool threadSafe, int wanted, size_t count, size_t perThread) {
    if (!threadSafe) return 1;
    int n = wanted > 0 ? wanted : UsableProcessors();
    n = std::clamp(n, 1, TWorkPool::kMaxThreads);
    const size_t most = std::max<size_t>(1, count / std::max<size_t>(perThread, 1));
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(n), most));
}

void ParallelRanges(size_t first, size_t last, int threads, const std::function<void(size_t, size_t)>& f) {
    const size_t count = last > first ? last - first : 0;
    const size_t workers = std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), count);
    if (workers <= 1) {
        if (count > 0) f(first, last);
        return;
    }
    // Small blocks taken in turn: a thread the machine holds back for a
    // while leaves its share to the others instead of keeping them waiting.
    const size_t grain = std::max<size_t>(1024, count / (workers * 8));
    const size_t blocks = (count + grain - 1) / grain;
    TWorkPool::Shared().Run(blocks, static_cast<int>(workers), [&](size_t b) {
        const size_t a = first + b * grain;
        f(a, std::min(last, a + grain));
    });
}

}  // namespace vek
