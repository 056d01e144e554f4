// An engine test of the sanitizer build that loses a block on purpose while
// many threads hold thread-local blocks of a library loaded at run time.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "lose_block.h"

namespace {

// Threads that stay blocked until the process ends, so LeakSanitizer scans
// each one's blocks at exit. Before its first use of the library each
// thread allocates a different number of blocks of the same size, so the
// library's blocks land at every place in a page -- among them 16 bytes in,
// where the runtime without default_options.cpp misreads them and
// LeakSanitizer dies instead of reporting.
void StartThreadsHoldingLibraryBlocks(char* (*touch)(), int count) {
    std::mutex mutex;
    std::condition_variable started;
    int ready = 0;
    for (int i = 0; i < count; ++i) {
        std::thread([&, i] {
            std::vector<void*> padding;
            for (int k = 0; k < i % 64; ++k) padding.push_back(std::malloc(40));
            touch();
            for (void* p : padding) std::free(p);
            {
                std::lock_guard lock(mutex);
                ++ready;
            }
            started.notify_all();
            std::mutex never;
            std::unique_lock lock(never);
            std::condition_variable().wait(lock, [] { return false; });
        }).detach();
    }
    std::unique_lock lock(mutex);
    started.wait(lock, [&] { return ready == count; });
}

}  // namespace

TEST(PlantedLeak, BlockLostWhileThreadsHoldLoadedLibraryBlocks) {
    void* library = dlopen(VEK_SANITIZE_TLS_MODULE, RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    auto touch = reinterpret_cast<char* (*)()>(dlsym(library, "TouchThreadBlock"));
    ASSERT_NE(touch, nullptr) << dlerror();
    StartThreadsHoldingLibraryBlocks(touch, 128);
    vek::test::LoseBlock();
}
