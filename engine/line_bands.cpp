/*
 * Hands out line chunks from one shared counter, so a thread with quick lines comes back sooner
 * for more, while the calling thread works alongside its helpers and does the reporting and the
 * kill check.
 */
#include "engine/line_bands.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/sys/sys.h"

namespace engine {

namespace {

constexpr int32_t kMostThreads = 64;

// Kept per thread: a helper starts at 1, so a pass begun inside its work adds no threads.
thread_local int32_t tThreads = 1;

}  // namespace

void SetTransformThreadCount(int32_t threads) {
    tThreads = std::clamp(threads, 1, kMostThreads);
}

int32_t TransformThreadCount() {
    return tThreads;
}

bool RunLinesInBands(int32_t lines, int32_t chunk, const LineChunkWork& work, const LinesDoneReport& report) {
    chunk = std::max(chunk, 1);
    std::atomic<int32_t> next{0}, done{0};
    std::atomic<bool> stop{false};
    // One chunk after another until none is left or the pass is stopped; answers whether it did one.
    const auto takeChunk = [&] {
        if (stop.load(std::memory_order_relaxed)) return false;
        const int32_t first = next.fetch_add(chunk);
        if (first >= lines) return false;
        const int32_t end = std::min(first + chunk, lines);
        work(first, end);
        done.fetch_add(end - first);
        return true;
    };
    // The caller counts as one: 100 lines in chunks of 40 give 3 chunks, so at most 2 helpers.
    const int32_t helpers = std::min(TransformThreadCount(), (lines + chunk - 1) / chunk) - 1;
    std::vector<std::thread> threads;
    threads.reserve(std::max(helpers, 0));
    for (int32_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back([&] {
                while (takeChunk()) {
                }
            });
        } catch (const std::system_error&) {
            break;  // the threads there are do the pass
        }
    }
    report(0);
    while (takeChunk()) {
        report(done.load());
        if (platform::CheckThreadControl()) stop.store(true);
    }
    // The helpers use this frame's counters by reference, so they must end before it does.
    for (std::thread& thread : threads) thread.join();
    return !stop.load() && !platform::IsAbortRequested();
}

}  // namespace engine
