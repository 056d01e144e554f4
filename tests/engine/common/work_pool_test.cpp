// The shared pool the whole-file passes run on: every part exactly once,
// failures, runs inside runs and from several threads, threads kept.

#include "engine/common/work_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vek {
namespace {

TEST(WorkPool, RunsEveryPartExactlyOnceOnAnyNumberOfThreads) {
    TWorkPool pool;
    struct Case {
        size_t parts;
        int threads;
    } cases[] = {{0, 4}, {1, 4}, {5, 1}, {5, 8}, {100, 3}, {1000, 8}, {3, 64}, {7, 0}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> runs(c.parts);
        pool.Run(c.parts, c.threads, [&](size_t p) { runs[p].fetch_add(1); });
        for (size_t p = 0; p < c.parts; ++p) EXPECT_EQ(runs[p].load(), 1) << c.parts << "/" << c.threads << " part " << p;
    }
}

TEST(WorkPool, KeepsItsThreadsFromRunToRun) {
    TWorkPool pool;
    for (int run = 0; run < 200; ++run) pool.Run(16, 4, [](size_t) {});
    EXPECT_EQ(pool.Started(), 3) << "three helpers beside the caller, started once";
    pool.Run(16, 2, [](size_t) {});
    EXPECT_EQ(pool.Started(), 3);
}

TEST(WorkPool, AFailingPartIsThrownToTheCallerAfterTheOthersEnded) {
    TWorkPool pool;
    for (int threads : {1, 4}) {
        std::atomic<int> running{0};
        std::atomic<int> maxAfter{0};
        std::atomic<bool> thrown{false};
        EXPECT_THROW(pool.Run(400, threads,
                              [&](size_t p) {
                                  running.fetch_add(1);
                                  if (p == 3) {
                                      thrown = true;
                                      running.fetch_sub(1);
                                      throw std::runtime_error("part 3");
                                  }
                                  std::this_thread::yield();
                                  running.fetch_sub(1);
                              }),
                     std::runtime_error)
            << threads;
        EXPECT_TRUE(thrown.load());
        EXPECT_EQ(running.load(), 0) << "every part had ended when Run returned";
    }
    // The pool works on after a failure.
    std::atomic<int> done{0};
    pool.Run(10, 4, [&](size_t) { done.fetch_add(1); });
    EXPECT_EQ(done.load(), 10);
}

TEST(WorkPool, RunsFromInsideAPartAndFromOtherThreadsFinish) {
    TWorkPool pool;
    // A run inside a part runs on that part's thread instead of waiting for
    // threads that are busy with its caller.
    std::atomic<int> inner{0};
    pool.Run(8, 4, [&](size_t) { pool.Run(5, 4, [&](size_t) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 40);

    // Two callers at once: both runs complete, each part once.
    std::vector<std::atomic<int>> a(500), b(500);
    std::thread other([&] {
        for (int i = 0; i < 20; ++i) pool.Run(25, 4, [&](size_t p) { b[static_cast<size_t>(i) * 25 + p]++; });
    });
    for (int i = 0; i < 20; ++i) pool.Run(25, 4, [&](size_t p) { a[static_cast<size_t>(i) * 25 + p]++; });
    other.join();
    for (size_t i = 0; i < 500; ++i) {
        EXPECT_EQ(a[i].load(), 1);
        EXPECT_EQ(b[i].load(), 1);
    }
}

TEST(WorkPool, ParallelRangesCoverTheRangeOnceAndPassFailuresOn) {
    for (int threads : {1, 3, 8}) {
        std::vector<std::atomic<int>> seen(100000);
        ParallelRanges(10, 100000, threads, [&](size_t a, size_t b) {
            for (size_t i = a; i < b; ++i) seen[i]++;
        });
        for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), i >= 10 ? 1 : 0) << threads << " " << i;
        EXPECT_THROW(ParallelRanges(0, 50000, threads,
                                    [](size_t, size_t b) {
                                        if (b > 20000) throw std::runtime_error("block");
                                    }),
                     std::runtime_error);
    }
}

TEST(WorkPool, PassThreadCount) {
    struct Case {
        bool safe;
        int wanted;
        size_t count;
        int want;
    } cases[] = {
        {false, 8, 1000000, 1},  // a filter that is not thread-safe
        {true, 8, 1000000, 8},   {true, 3, 1000000, 3},
        {true, 8, 5000, 2},      // one thread per 2,000 records at least
        {true, 8, 100, 1},       {true, 500, 1000000, TWorkPool::kMaxThreads},
    };
    for (const Case& c : cases) EXPECT_EQ(PassThreadCount(c.safe, c.wanted, c.count), c.want) << c.count;
    EXPECT_GE(PassThreadCount(true, 0, 1000000), 1);
}

// A run held to one core (as under taskset) starts one thread, not one per
// core of the machine.
TEST(WorkPool, ThreadsFollowTheCoresTheProcessMayUse) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableProcessors(), CPU_COUNT(&all));
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int usable = UsableProcessors();
    const int threads = PassThreadCount(true, 0, 1000000);
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(usable, 1);
    EXPECT_EQ(threads, 1);
}

}  // namespace
}  // namespace vek
