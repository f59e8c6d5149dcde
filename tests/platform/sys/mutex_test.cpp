// Mutex semaphores: contention, recursion, time-outs, owner-died and closing under waiters.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/sys/sys.h"
#include "tests/platform/sys/task.h"

namespace platform {
namespace {

using test::JoinTask;
using test::StartTask;

// The result of a zero-time-out request made on another thread (released again at once).
int ProbeFromOtherThread(HSEM mutex) {
    // No caller expects -1, so a probe that never ran cannot pass for a real answer.
    int result = -1;
    // A request by the owner itself would nest and succeed, so only another thread can tell
    // whether the mutex is held. The join also makes it sound to read the plain int afterwards.
    EXPECT_TRUE(JoinTask(StartTask([&] {
        result = RequestMutexSem(mutex, SEM_IMMEDIATE_RETURN);
        // Both results mean that the probe now owns the mutex. If its thread ended without the
        // release, the next requester would be told that the owner died.
        if (result == NO_ERROR || result == ERROR_SEM_OWNER_DIED) ReleaseMutexSem(mutex);
    })));
    return result;
}

TEST(MutexSem, SerialisesManyThreads) {
    HSEM mutex;
    ASSERT_EQ(CreateMutexSem(&mutex, false), NO_ERROR);
    constexpr int kThreads = 8, kRounds = 20000;
    long counter = 0;  // deliberately not atomic: the mutex alone must protect it
    std::vector<ThreadId> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(StartTask([&] {
            for (int i = 0; i < kRounds; ++i) {
                ASSERT_EQ(RequestMutexSem(mutex, SEM_INDEFINITE_WAIT), NO_ERROR);
                ++counter;
                ASSERT_EQ(ReleaseMutexSem(mutex), NO_ERROR);
            }
        }));
    }
    for (ThreadId id : threads) ASSERT_TRUE(JoinTask(id));
    // 8 * 20000 = 160000. Two threads inside the lock together could lose an increment and leave
    // the total lower.
    EXPECT_EQ(counter, long{kThreads} * kRounds);
    EXPECT_EQ(CloseMutexSem(mutex), NO_ERROR);
}

TEST(MutexSem, RecursiveRequestsNeedAsManyReleases) {
    HSEM mutex;
    // Creating it owned counts as the first request, so the two below bring the count to 3.
    ASSERT_EQ(CreateMutexSem(&mutex, true), NO_ERROR);
    ASSERT_EQ(RequestMutexSem(mutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    ASSERT_EQ(RequestMutexSem(mutex, 0), NO_ERROR);  // held three times now
    ThreadId owner = 0;
    uint32_t requests = 0;
    ASSERT_EQ(QueryMutexSem(mutex, &owner, &requests), NO_ERROR);
    EXPECT_EQ(owner, QueryCurrentThreadId());
    EXPECT_EQ(requests, 3u);
    // After one or two of the three releases the mutex is still held, so the probe times out
    // before each release here and once more after the loop. Only the third release frees it.
    for (int release = 0; release < 2; ++release) {
        EXPECT_EQ(ProbeFromOtherThread(mutex), ERROR_TIMEOUT);
        ASSERT_EQ(ReleaseMutexSem(mutex), NO_ERROR);
    }
    EXPECT_EQ(ProbeFromOtherThread(mutex), ERROR_TIMEOUT);
    ASSERT_EQ(ReleaseMutexSem(mutex), NO_ERROR);
    EXPECT_EQ(ProbeFromOtherThread(mutex), NO_ERROR);
    EXPECT_EQ(ReleaseMutexSem(mutex), ERROR_NOT_OWNER);
    ASSERT_EQ(QueryMutexSem(mutex, &owner, &requests), NO_ERROR);
    // 0 stands for no owner, which cannot clash with a thread, as thread ids are greater than 0.
    EXPECT_EQ(owner, 0);
    EXPECT_EQ(requests, 0u);
    CloseMutexSem(mutex);
    EXPECT_EQ(QueryMutexSem(mutex, &owner, &requests), ERROR_INVALID_HANDLE);
}

TEST(MutexSem, ReleaseByAnotherThreadIsRefused) {
    HSEM mutex;
    ASSERT_EQ(CreateMutexSem(&mutex, true), NO_ERROR);
    int result = 0;
    ASSERT_TRUE(JoinTask(StartTask([&] { result = ReleaseMutexSem(mutex); })));
    EXPECT_EQ(result, ERROR_NOT_OWNER);
    EXPECT_EQ(ReleaseMutexSem(mutex), NO_ERROR);
    CloseMutexSem(mutex);
}

TEST(MutexSem, ZeroAndFiniteTimeOuts) {
    HSEM mutex, done;
    ASSERT_EQ(CreateMutexSem(&mutex, false), NO_ERROR);
    ASSERT_EQ(CreateEventSem(&done, false), NO_ERROR);
    // Keeps the mutex until done is posted, so the time-outs below do not depend on how long a
    // sleep lasts.
    const ThreadId holder = StartTask([&] {
        RequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
        WaitEventSem(done, SEM_INDEFINITE_WAIT);
        ReleaseMutexSem(mutex);
    });
    while (ProbeFromOtherThread(mutex) == NO_ERROR) YieldTimeSlice();  // until the holder has it

    uint64_t start = QueryMilliseconds();
    EXPECT_EQ(RequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    EXPECT_LT(QueryMilliseconds() - start, 75u);  // well below the finite wait below
    start = QueryMilliseconds();
    EXPECT_EQ(RequestMutexSem(mutex, 80), ERROR_TIMEOUT);
    // One millisecond less than the 80 asked for is tolerated.
    EXPECT_GE(QueryMilliseconds() - start, 79u);

    PostEventSem(done);
    // Succeeds whether the holder has already released the mutex or does so during this wait.
    EXPECT_EQ(RequestMutexSem(mutex, 10000), NO_ERROR);
    EXPECT_EQ(ReleaseMutexSem(mutex), NO_ERROR);
    ASSERT_TRUE(JoinTask(holder));
    CloseMutexSem(mutex);
    CloseEventSem(done);
}

// Runs `body` to completion on a thread started through the layer or on a plain std::thread.
void RunOnThread(bool throughLayer, const std::function<void()>& body) {
    // Either way the thread has ended on return, which the caller relies on, since it examines
    // what a dead owner leaves behind.
    if (throughLayer) {
        ASSERT_TRUE(JoinTask(StartTask(body)));
    } else {
        std::thread(body).join();
    }
}

// True runs the owner on a thread started through the layer, false on a plain std::thread, so the
// death of an owner must be noticed for both.
class MutexOwnerDied : public testing::TestWithParam<bool> {};

TEST_P(MutexOwnerDied, NextRequesterIsToldAndOwnsTheMutex) {
    HSEM mutex;
    ASSERT_EQ(CreateMutexSem(&mutex, false), NO_ERROR);
    RunOnThread(GetParam(), [mutex] {
        RequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
        RequestMutexSem(mutex, SEM_INDEFINITE_WAIT);  // ends holding it twice
    });
    // ERROR_SEM_OWNER_DIED still grants the mutex, as the time-out of the probe shows. The two
    // holds of the dead thread are not inherited: the new owner starts with one.
    EXPECT_EQ(RequestMutexSem(mutex, 0), ERROR_SEM_OWNER_DIED);
    EXPECT_EQ(ProbeFromOtherThread(mutex), ERROR_TIMEOUT);
    EXPECT_EQ(ReleaseMutexSem(mutex), NO_ERROR);  // a single release frees it
    // The death is reported once; after a normal release the next request gives plain NO_ERROR.
    EXPECT_EQ(RequestMutexSem(mutex, 0), NO_ERROR);
    EXPECT_EQ(ReleaseMutexSem(mutex), NO_ERROR);
    CloseMutexSem(mutex);
}

INSTANTIATE_TEST_SUITE_P(StartedThroughLayerOrNot, MutexOwnerDied, testing::Bool());

TEST(MutexSem, WaiterIsWokenWhenTheOwnerEnds) {
    HSEM mutex, taken;
    ASSERT_EQ(CreateMutexSem(&mutex, false), NO_ERROR);
    ASSERT_EQ(CreateEventSem(&taken, false), NO_ERROR);
    const ThreadId owner = StartTask([&] {
        RequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
        PostEventSem(taken);
        // Ends without a release. The sleep gives the main thread time to block in its request, so
        // that the owner's end has to wake it.
        SleepMilliseconds(50);
    });
    // Makes sure the owner has the mutex first; otherwise the request below could take it while it
    // was free.
    ASSERT_EQ(WaitEventSem(taken, 10000), NO_ERROR);
    EXPECT_EQ(RequestMutexSem(mutex, 10000), ERROR_SEM_OWNER_DIED);
    EXPECT_TRUE(JoinTask(owner));
    EXPECT_EQ(ReleaseMutexSem(mutex), NO_ERROR);
    CloseMutexSem(mutex);
    CloseEventSem(taken);
}

TEST(MutexSem, CloseWakesEveryWaiterWithInvalidHandle) {
    HSEM mutex;
    // Owned by the main thread from the start, so every waiter has to block.
    ASSERT_EQ(CreateMutexSem(&mutex, true), NO_ERROR);
    constexpr int kWaiters = 4;
    std::atomic<int> results[kWaiters];
    std::vector<ThreadId> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        results[i] = -1;
        waiters.push_back(StartTask([&, i] { results[i] = RequestMutexSem(mutex, SEM_INDEFINITE_WAIT); }));
    }
    SleepMilliseconds(50);  // lets them block
    for (int i = 0; i < kWaiters; ++i) EXPECT_EQ(results[i], -1);
    ASSERT_EQ(CloseMutexSem(mutex), NO_ERROR);
    for (int i = 0; i < kWaiters; ++i) {
        ASSERT_TRUE(JoinTask(waiters[i]));
        EXPECT_EQ(results[i], ERROR_INVALID_HANDLE);
    }
    // The closing owner's release of the stale handle is refused.
    EXPECT_EQ(ReleaseMutexSem(mutex), ERROR_INVALID_HANDLE);
}

TEST(SemHandles, StaleAndForeignHandlesAreRefused) {
    HSEM old, fresh, event;
    ASSERT_EQ(CreateMutexSem(&old, false), NO_ERROR);
    ASSERT_EQ(CloseMutexSem(old), NO_ERROR);
    ASSERT_EQ(CreateMutexSem(&fresh, false), NO_ERROR);  // may reuse the slot, never the value
    ASSERT_EQ(CreateEventSem(&event, false), NO_ERROR);
    EXPECT_NE(old, fresh);
    EXPECT_EQ(RequestMutexSem(old, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ReleaseMutexSem(old), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CloseMutexSem(old), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RequestMutexSem(0, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RequestMutexSem(0xFFFFFFFFu, 0), ERROR_INVALID_HANDLE);
    // A live handle of another kind is refused just like a stale one, and this holds in both
    // directions: a mutex function given an event, and an event function given a mutex.
    EXPECT_EQ(RequestMutexSem(event, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(PostEventSem(fresh), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CloseEventSem(fresh), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CloseMuxWaitSem(event), ERROR_INVALID_HANDLE);
    // The refused calls through the old handle and the wrong functions must not have touched the
    // new mutex, which can still be taken and released.
    EXPECT_EQ(RequestMutexSem(fresh, 0), NO_ERROR);
    EXPECT_EQ(ReleaseMutexSem(fresh), NO_ERROR);
    CloseMutexSem(fresh);
    CloseEventSem(event);
}

TEST(SemHandles, AreNeverReusedEvenAfterASlotRunsThroughItsGenerations) {
    std::unordered_set<HSEM> seen;
    // Each semaphore is closed before the next is created, so the same slot can come round again
    // and again. The insertion fails at the first handle value seen twice.
    for (int i = 0; i < 70000; ++i) {
        HSEM sem;
        ASSERT_EQ(CreateEventSem(&sem, false), NO_ERROR);
        ASSERT_TRUE(seen.insert(sem).second) << "handle reused after " << i << " semaphores";
        ASSERT_EQ(CloseEventSem(sem), NO_ERROR);
    }
}

TEST(TestAndSetBit, ExactlyOneThreadWinsABit) {
    // Bits 0 and 31 are set and bit 5 is clear. TestAndSetBit returns the bit's old value, so only
    // the thread that finds it clear counts as a winner, and the word becomes 0x80000001 + 0x20 =
    // 0x80000021.
    uint32_t word = 0x80000001u;
    std::atomic<int> winners{0};
    std::vector<ThreadId> threads;
    for (int t = 0; t < 16; ++t) {
        threads.push_back(StartTask([&] {
            if (!TestAndSetBit(&word, 5)) ++winners;
        }));
    }
    for (ThreadId id : threads) ASSERT_TRUE(JoinTask(id));
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(word, 0x80000021u);
    EXPECT_TRUE(TestAndSetBit(&word, 31));
    // Bit numbers outside 0 to 31 give false and leave the word alone, so false by itself does not
    // prove that a bit was set.
    EXPECT_FALSE(TestAndSetBit(&word, 32));
    EXPECT_FALSE(TestAndSetBit(&word, -1));
    EXPECT_EQ(word, 0x80000021u);
}

}  // namespace
}  // namespace platform
