/*
 * Six threads, each with its own handle on one temporary profile, write 20 keys under their own
 * application name and, after each write, read the same key of the next thread's application. Once
 * they are joined, a fresh handle must list 6 applications with 20 keys apiece.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/prf/prf.h"

namespace platform {
namespace {

// Threads that each open the same profile, write their own keys and read everyone's: every key
// written is in the file afterwards, and no read sees a torn value.
TEST(ProfileThreadsTest, ConcurrentWritersAndReadersLoseNothing) {
    char pattern[] = "/tmp/tn-prf-threads-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/TN.INI";
    constexpr int kThreads = 6, kKeys = 20;

    std::vector<std::thread> threads;
    std::vector<int> torn(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it; path and torn can be captured by
        // reference since the join comes before they go out of scope.
        threads.emplace_back([&, t] {
            HINI ini = OpenProfile(path.c_str());
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "KEY" + std::to_string(k);
                const std::vector<uint8_t> value(64, static_cast<uint8_t>(t));
                WriteProfileData(ini, ("APP" + std::to_string(t)).c_str(), key.c_str(), value.data(), 64);
                std::vector<uint8_t> seen(64);
                uint32_t length = 64;
                const std::string other = "APP" + std::to_string((t + 1) % kThreads);
                // The neighbour may not have written this key yet, so a failed read is not an
                // error. A stored value is 64 equal bytes, so a byte unlike the first counts as
                // torn.
                if (QueryProfileData(ini, other.c_str(), key.c_str(), seen.data(), &length)) {
                    for (uint8_t b : seen) torn[t] += b != seen[0];
                }
            }
            CloseProfile(ini);
        });
    }
    for (auto& thread : threads) thread.join();

    HINI ini = OpenProfile(path.c_str());
    std::vector<std::string> apps;
    ASSERT_TRUE(QueryProfileApplications(ini, &apps));
    EXPECT_EQ(apps.size(), static_cast<size_t>(kThreads));
    for (int t = 0; t < kThreads; ++t) {
        std::vector<std::string> keys;
        ASSERT_TRUE(QueryProfileKeys(ini, ("APP" + std::to_string(t)).c_str(), &keys));
        EXPECT_EQ(keys.size(), static_cast<size_t>(kKeys));
        EXPECT_EQ(torn[t], 0);
    }
    CloseProfile(ini);
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace platform
