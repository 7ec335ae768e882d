/*
 * Runs numbered jobs on the calling thread and on helpers started for the call, all drawing the
 * next index from one atomic counter, so a slow job holds up only its own thread.
 */
#include "engine/core/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

int usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void parallelFor(size_t count, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next = 0;
    auto drain = [&] {
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
#if defined(__EMSCRIPTEN__)
    size_t helpers = 0; // built without threads
#else
    // One less than the threads wanted, as the caller works too: 3 jobs on 8 cores start 2
    // helpers, and 0 jobs give 0 rather than wrapping.
    size_t helpers = std::min(count, size_t(usableCores())) - std::min<size_t>(count, 1);
#endif
    std::vector<std::thread> threads;
    try {
        while (threads.size() < helpers)
            threads.emplace_back(drain);
    } catch (const std::system_error&) {
        // fewer helpers: this thread takes what they would have
    }
    drain();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace engine
