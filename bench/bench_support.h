// Shared pieces of the benchmarks: the best time of several runs of some work, and a scratch
// folder in memory (tmpfs) where there is one, so that the disk's pace does not hide the work's.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace bench {

template <typename Work>
double BestSeconds(int repeats, Work work) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Made when missing.
inline std::filesystem::path ScratchFolder(const char* name) {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / name;
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace bench
