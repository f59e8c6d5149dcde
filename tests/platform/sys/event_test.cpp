// Event and mux-wait semaphores.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/sys/sys.h"
#include "tests/platform/sys/task.h"

namespace platform {
namespace {

using test::JoinTask;
using test::StartTask;

// Exercises event semaphores, whose posts are counted and stay in force until a reset, and
// mux-wait sets, which wait for one or all of up to 64 events. Tests that need a blocked waiter
// start it with StartTask, keep its result in an atomic that begins at -1, sleep so that it can
// block, then post or close from the main thread and join before checking the final result.
// EventSet supplies the events for the mux tests, and a set built from it refers to those same
// handles, so closing one of them also affects the set.
TEST(EventSem, CountsPostsUntilReset) {
    HSEM event;
    ASSERT_EQ(CreateEventSem(&event, false), NO_ERROR);
    // Starts at a value the query should not give, so the 0 below must have been written by the
    // call.
    uint32_t count = 99;
    EXPECT_EQ(QueryEventSem(event, &count), NO_ERROR);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(WaitEventSem(event, 0), ERROR_TIMEOUT);
    EXPECT_EQ(PostEventSem(event), NO_ERROR);
    // Only the first post after a reset gives NO_ERROR. Later posts report ERROR_ALREADY_POSTED
    // but are still counted, so three posts make 3.
    EXPECT_EQ(PostEventSem(event), ERROR_ALREADY_POSTED);
    EXPECT_EQ(PostEventSem(event), ERROR_ALREADY_POSTED);
    QueryEventSem(event, &count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(WaitEventSem(event, 0), NO_ERROR);
    EXPECT_EQ(WaitEventSem(event, 0), NO_ERROR);  // a wait does not consume the post
    EXPECT_EQ(ResetEventSem(event, &count), NO_ERROR);
    EXPECT_EQ(count, 3u);
    // The count still holds 3 from the first reset, so the 0 below shows that a reset with nothing
    // to clear writes its output too.
    EXPECT_EQ(ResetEventSem(event, &count), ERROR_ALREADY_RESET);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(WaitEventSem(event, 0), ERROR_TIMEOUT);
    EXPECT_EQ(CloseEventSem(event), NO_ERROR);
}

TEST(EventSem, InitiallyPostedCountsAsOnePost) {
    HSEM event;
    ASSERT_EQ(CreateEventSem(&event, true), NO_ERROR);
    EXPECT_EQ(WaitEventSem(event, 0), NO_ERROR);
    uint32_t count = 0;
    EXPECT_EQ(ResetEventSem(event, &count), NO_ERROR);
    EXPECT_EQ(count, 1u);
    CloseEventSem(event);
}

TEST(EventSem, OnePostReleasesEveryWaiterAndTimeOutsExpire) {
    HSEM event;
    ASSERT_EQ(CreateEventSem(&event, false), NO_ERROR);
    const uint64_t start = QueryMilliseconds();
    EXPECT_EQ(WaitEventSem(event, 60), ERROR_TIMEOUT);
    EXPECT_GE(QueryMilliseconds() - start, 59u);

    constexpr int kWaiters = 4;
    // Atomic because the main thread reads the slots while the waiters may still write them; -1
    // marks a wait that has not returned.
    std::atomic<int> results[kWaiters];
    std::vector<ThreadId> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        results[i] = -1;
        // The index is captured by value, since the loop moves on before the thread need have run.
        waiters.push_back(StartTask([&, i] { results[i] = WaitEventSem(event, SEM_INDEFINITE_WAIT); }));
    }
    // Gives the waiters time to block. Without it, -1 below could merely mean that a thread had
    // not started yet.
    SleepMilliseconds(30);
    for (int i = 0; i < kWaiters; ++i) EXPECT_EQ(results[i], -1);
    ASSERT_EQ(PostEventSem(event), NO_ERROR);
    for (int i = 0; i < kWaiters; ++i) {
        ASSERT_TRUE(JoinTask(waiters[i]));
        EXPECT_EQ(results[i], NO_ERROR);
    }
    CloseEventSem(event);
}

// The waiter may run again only after the event is already reset, so a wait that looked just at
// the state on waking would miss the post. The 5000 ms limit turns such a miss into ERROR_TIMEOUT
// well before the ten seconds of JoinTask are over.
TEST(EventSem, APostReleasesWaitersEvenWhenAResetFollowsAtOnce) {
    HSEM event;
    ASSERT_EQ(CreateEventSem(&event, false), NO_ERROR);
    std::atomic<int> result{-1};
    const ThreadId waiter = StartTask([&] { result = WaitEventSem(event, 5000); });
    SleepMilliseconds(50);
    ASSERT_EQ(PostEventSem(event), NO_ERROR);
    ASSERT_EQ(ResetEventSem(event, nullptr), NO_ERROR);
    ASSERT_TRUE(JoinTask(waiter));
    EXPECT_EQ(result, NO_ERROR);
    CloseEventSem(event);
}

// A set of reset event semaphores with user values 100 + index.
struct EventSet {
    explicit EventSet(int count) {
        for (int i = 0; i < count; ++i) {
            HSEM sem;
            EXPECT_EQ(CreateEventSem(&sem, false), NO_ERROR);
            // Index 1 carries 101, for example, so a user value cannot be mistaken for an index or
            // for the 0 that a test starts from.
            records.push_back({sem, static_cast<uintptr_t>(100 + i)});
        }
    }
    ~EventSet() {
        // The result is ignored because a test may already have closed one of the events itself,
        // as MuxWaitClose does.
        for (const SemRecord& r : records) CloseEventSem(r.sem);
    }
    HSEM MakeMuxWait(uint32_t flags) const {
        HSEM mux = 0;
        EXPECT_EQ(CreateMuxWaitSem(&mux, records.data(), static_cast<uint32_t>(records.size()), flags),
                  NO_ERROR);
        return mux;
    }
    std::vector<SemRecord> records;
};

TEST(MuxWaitSem, WaitAllOverSixtyFourEventsPostedBySixtyFourThreads) {
    EventSet events(kMaxMuxWaitEntries);
    const HSEM all = events.MakeMuxWait(DCMW_WAIT_ALL);
    HSEM go, goLast;
    ASSERT_EQ(CreateEventSem(&go, false), NO_ERROR);
    ASSERT_EQ(CreateEventSem(&goLast, false), NO_ERROR);
    std::vector<ThreadId> posters;
    for (uint32_t i = 0; i < kMaxMuxWaitEntries; ++i) {
        // Thread 63 gets a gate of its own. Opening go lets the other 63 post, which leaves the
        // set exactly one event short until goLast is posted.
        const HSEM start = i + 1 == kMaxMuxWaitEntries ? goLast : go;
        const HSEM mine = events.records[i].sem;
        // Both handles are copied, since these loop locals are gone by the time the thread may
        // run.
        posters.push_back(StartTask([start, mine] {
            WaitEventSem(start, SEM_INDEFINITE_WAIT);
            PostEventSem(mine);
        }));
    }
    PostEventSem(go);
    uintptr_t user = 7;
    EXPECT_EQ(WaitMuxWaitSem(all, 50, &user), ERROR_TIMEOUT);  // one event is still reset
    PostEventSem(goLast);
    EXPECT_EQ(WaitMuxWaitSem(all, 10000, &user), NO_ERROR);
    for (const SemRecord& r : events.records) {
        uint32_t count = 0;
        QueryEventSem(r.sem, &count);
        // Still 1 for every event: the satisfied wait-all neither consumed nor reset a post.
        EXPECT_EQ(count, 1u);
    }
    for (ThreadId id : posters) ASSERT_TRUE(JoinTask(id));
    EXPECT_EQ(CloseMuxWaitSem(all), NO_ERROR);
    CloseEventSem(go);
    CloseEventSem(goLast);
}

TEST(MuxWaitSem, WaitAnyGivesTheUserValueOfAPostedEvent) {
    EventSet events(3);
    const HSEM any = events.MakeMuxWait(DCMW_WAIT_ANY);
    uintptr_t user = 0;
    EXPECT_EQ(WaitMuxWaitSem(any, 0, &user), ERROR_TIMEOUT);

    const HSEM second = events.records[1].sem;
    const ThreadId poster = StartTask([second] {
        SleepMilliseconds(30);
        PostEventSem(second);
    });
    EXPECT_EQ(WaitMuxWaitSem(any, 10000, &user), NO_ERROR);
    EXPECT_EQ(user, 101u);
    ASSERT_TRUE(JoinTask(poster));

    // Without this reset events 1 and 2 would both be posted, and 101 would be as good an answer
    // as 102.
    ResetEventSem(second, nullptr);
    PostEventSem(events.records[2].sem);
    EXPECT_EQ(WaitMuxWaitSem(any, 0, &user), NO_ERROR);
    EXPECT_EQ(user, 102u);
    CloseMuxWaitSem(any);
}

// The parameter picks what is closed under a blocked wait-all: true closes the set itself, false
// its first event.
class MuxWaitClose : public testing::TestWithParam<bool> {};

TEST_P(MuxWaitClose, ClosingAnEventOrTheSetWakesTheWaiter) {
    const bool closeSet = GetParam();
    EventSet events(2);
    const HSEM all = events.MakeMuxWait(DCMW_WAIT_ALL);
    std::atomic<int> result{-1};
    const ThreadId waiter = StartTask([&] { result = WaitMuxWaitSem(all, SEM_INDEFINITE_WAIT, nullptr); });
    SleepMilliseconds(50);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(closeSet ? CloseMuxWaitSem(all) : CloseEventSem(events.records[0].sem), NO_ERROR);
    ASSERT_TRUE(JoinTask(waiter));
    EXPECT_EQ(result, ERROR_INVALID_HANDLE);
    if (!closeSet) {
        EXPECT_EQ(WaitMuxWaitSem(all, 0, nullptr), ERROR_INVALID_HANDLE);  // the set now names a closed event
        CloseMuxWaitSem(all);
    }
}

INSTANTIATE_TEST_SUITE_P(SetOrEvent, MuxWaitClose, testing::Bool());

TEST(EventSem, CloseWakesWaitersWithInvalidHandle) {
    HSEM event;
    ASSERT_EQ(CreateEventSem(&event, false), NO_ERROR);
    std::atomic<int> result{-1};
    const ThreadId waiter = StartTask([&] { result = WaitEventSem(event, SEM_INDEFINITE_WAIT); });
    // Lets the waiter block first. A close that came earlier would also give ERROR_INVALID_HANDLE,
    // but without having woken anyone.
    SleepMilliseconds(50);
    ASSERT_EQ(CloseEventSem(event), NO_ERROR);
    ASSERT_TRUE(JoinTask(waiter));
    EXPECT_EQ(result, ERROR_INVALID_HANDLE);
}

TEST(MuxWaitSem, CreationRefusesBadSets) {
    EventSet events(2);
    HSEM mutex, closed;
    ASSERT_EQ(CreateMutexSem(&mutex, false), NO_ERROR);
    ASSERT_EQ(CreateEventSem(&closed, false), NO_ERROR);
    CloseEventSem(closed);
    // Copies of one valid record, so that only the count can be the reason for the refusal.
    std::vector<SemRecord> tooMany(kMaxMuxWaitEntries + 1, events.records[0]);
    const SemRecord withMutex[] = {events.records[0], {mutex, 1}};
    const SemRecord withClosed[] = {events.records[0], {closed, 1}};
    // A bad count, pointer or mode gives ERROR_INVALID_PARAMETER; a record whose handle is not a
    // live event gives ERROR_INVALID_HANDLE.
    struct Case {
        const char* what;
        const SemRecord* records;
        uint32_t count, flags;
        int expected;
    } cases[] = {
        {"no records", events.records.data(), 0, DCMW_WAIT_ALL, ERROR_INVALID_PARAMETER},
        {"null records", nullptr, 2, DCMW_WAIT_ALL, ERROR_INVALID_PARAMETER},
        {"65 records", tooMany.data(), kMaxMuxWaitEntries + 1, DCMW_WAIT_ALL, ERROR_INVALID_PARAMETER},
        {"no mode", events.records.data(), 2, 0, ERROR_INVALID_PARAMETER},
        {"both modes", events.records.data(), 2, DCMW_WAIT_ALL | DCMW_WAIT_ANY, ERROR_INVALID_PARAMETER},
        {"a mutex", withMutex, 2, DCMW_WAIT_ANY, ERROR_INVALID_HANDLE},
        {"a closed event", withClosed, 2, DCMW_WAIT_ALL, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        HSEM mux = 0;
        EXPECT_EQ(CreateMuxWaitSem(&mux, c.records, c.count, c.flags), c.expected) << c.what;
        EXPECT_EQ(mux, 0u) << c.what;
    }
    CloseMutexSem(mutex);
}

}  // namespace
}  // namespace platform
