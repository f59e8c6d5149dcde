// Thread start, ids, per-thread random state, cooperative control and priorities.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

#include "platform/sys/sys.h"
#include "tests/platform/sys/task.h"

namespace platform {
namespace {

using test::JoinTask;
using test::StartTask;

// Tests how threads are started, told apart, paused, aborted and given priorities, and that each
// has its own random state. A thread gets its id when the layer starts it, or else when it first
// asks for it. Worker loops over CheckThreadControl, so pause and abort take effect at that call,
// while ParkedThread stands still between its two events so that its kernel scheduling can be
// read. Both end and join their thread in the destructor, because the thread uses the object.
TEST(StartThread, GivesEachThreadItsOwnIdAndMarksOtherThreadsOnFirstQuery) {
    constexpr int kThreads = 8;
    ThreadId seen[kThreads] = {};
    std::vector<ThreadId> started;
    for (int i = 0; i < kThreads; ++i)
        started.push_back(StartTask([&seen, i] { seen[i] = QueryCurrentThreadId(); }));
    for (ThreadId id : started) ASSERT_TRUE(JoinTask(id));

    const ThreadId mainId = QueryCurrentThreadId();
    EXPECT_EQ(mainId, QueryCurrentThreadId());
    ThreadId outsider = 0;
    bool outsiderAlive = false;
    std::thread([&] {
        outsider = QueryCurrentThreadId();
        outsiderAlive = IsThreadAlive(outsider);
    }).join();

    std::set<ThreadId> ids(started.begin(), started.end());
    ids.insert(mainId);
    ids.insert(outsider);
    // Eight started threads, the main thread and the std::thread make ten different ids; a
    // repeated one would shrink the set.
    EXPECT_EQ(ids.size(), kThreads + 2u);
    EXPECT_GT(*ids.begin(), 0);
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(seen[i], started[i]);
    EXPECT_TRUE(outsiderAlive);
    EXPECT_FALSE(IsThreadAlive(outsider));
    EXPECT_TRUE(IsThreadAlive(mainId));
}

TEST(StartThread, GivesAtLeastTheMinimumStack) {
    size_t stackBytes = 0;
    ASSERT_TRUE(JoinTask(StartTask([&] {
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        pthread_attr_getstacksize(&attributes, &stackBytes);
        pthread_attr_destroy(&attributes);
    })));
    EXPECT_GE(stackBytes, kMinimumStack);
}

#ifndef TN_SANITIZED
// Limits the address space to what is mapped now, so that no thread stack fits, and starts a
// thread: 0 when the start failed as it should.
int StartUnderAddressLimit() {
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    // The first number in statm is the size of the whole address space in pages. Codes 2 and 3
    // mark a failed preparation, as against 1 for a wrong answer from StartThread.
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) return 2;
    std::fclose(statm);
    // Half of the smallest stack is left as headroom: small allocations can still succeed, but a
    // thread stack cannot.
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + kMinimumStack / 2;
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) return 3;
    ThreadId id = 5;
    const int result = StartThread(
        &id, [](void*) {}, nullptr, kProgramStack);
    return result == -1 && id == -1 ? 0 : 1;
}
#endif

TEST(StartThread, ReportsMinusOneWhenTheThreadCannotStart) {
    // Not -1, so the check below proves that a failed start writes the id.
    ThreadId id = 5;
    EXPECT_EQ(StartThread(&id, nullptr, nullptr, kProgramStack), -1);
    EXPECT_EQ(id, -1);
#ifdef TN_SANITIZED
    GTEST_SKIP() << "address-space limits break the sanitizers' own mappings";
#else
    // In a child process: the limit must not reach this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's exit status carries the function's result, so 0 means that the start failed in
    // the expected way.
    EXPECT_EXIT(_exit(StartUnderAddressLimit()), testing::ExitedWithCode(0), "");
#endif
}

// Works out the sequence independently of the layer. The state wraps at 32 bits and each value is
// its upper half cut to 0..32767. From state 1 the next state is 1103527590, whose upper half is
// 16838.
std::vector<int> ExpectedRandoms(uint32_t state, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        values.push_back(static_cast<int>((state >> 16) % 32768));
    }
    return values;
}

std::vector<int> DrawRandoms(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(NextRandom());
    return values;
}

TEST(Random, EachThreadStartsItsOwnSequenceFromOne) {
    SeedRandom(777);  // the main thread's seed must not reach other threads
    std::vector<int> fresh, seeded;
    ASSERT_TRUE(JoinTask(StartTask([&] {
        fresh = DrawRandoms(6);
        SeedRandom(0xDEADBEEFu);
        seeded = DrawRandoms(6);
    })));
    EXPECT_EQ(fresh.front(), 16838);  // the classic first value from state 1
    EXPECT_EQ(fresh, ExpectedRandoms(1, 6));
    EXPECT_EQ(seeded, ExpectedRandoms(0xDEADBEEFu, 6));
    // The other thread has seeded and drawn in the meantime, yet the main thread still starts from
    // its own 777.
    EXPECT_EQ(DrawRandoms(4), ExpectedRandoms(777, 4));
}

// A worker loop with a control point per step, as the engine's row loops have.
struct Worker {
    std::atomic<int> steps{0};
    std::atomic<bool> sawAbort{false};
    // Must stay the last data member: its initialiser starts the thread, which uses steps and
    // sawAbort at once, and members are initialised in the order they are declared.
    ThreadId id = StartTask([this] {
        // A paused worker stays inside this call; an abort makes it return true and ends the loop.
        while (!CheckThreadControl()) {
            ++steps;
            YieldTimeSlice();
        }
        sawAbort = IsAbortRequested();
    });

    ~Worker() {
        // Also correct after a test has already ended the worker: the refusal is ignored, and
        // JoinTask takes an unknown thread as ended.
        RequestThreadAbort(id);
        JoinTask(id);
    }

    // True once the loop has stopped stepping (it reached its control point), within 5 s.
    bool Stopped() {
        for (int tries = 0; tries < 100; ++tries) {
            // A pause takes effect only at the next control point, so a step may still follow the
            // request. A window of 50 ms without one is taken as stopped.
            if (StepsOver(50) == 0) return true;
        }
        return false;
    }

    // Steps made over `ms` milliseconds.
    int StepsOver(uint32_t ms) {
        const int before = steps;
        SleepMilliseconds(ms);
        return steps - before;
    }
};

TEST(ThreadControl, PauseResumeAndAbortAWorkerLoop) {
    Worker worker;
    ASSERT_GT(worker.id, 0);
    EXPECT_GT(worker.StepsOver(30), 0);

    ASSERT_EQ(RequestThreadPause(worker.id), NO_ERROR);
    ASSERT_TRUE(worker.Stopped());
    EXPECT_EQ(worker.StepsOver(100), 0);
    EXPECT_TRUE(IsThreadAlive(worker.id));

    ASSERT_EQ(RequestThreadResume(worker.id), NO_ERROR);
    EXPECT_GT(worker.StepsOver(50), 0);

    ASSERT_EQ(RequestThreadAbort(worker.id), NO_ERROR);
    ASSERT_TRUE(JoinTask(worker.id));
    EXPECT_TRUE(worker.sawAbort);
    EXPECT_FALSE(IsThreadAlive(worker.id));
}

TEST(ThreadControl, AbortReleasesAPausedWorker) {
    Worker worker;
    ASSERT_EQ(RequestThreadPause(worker.id), NO_ERROR);
    ASSERT_TRUE(worker.Stopped());
    // No resume is sent, so the abort itself has to wake the worker out of its pause.
    ASSERT_EQ(RequestThreadAbort(worker.id), NO_ERROR);
    ASSERT_TRUE(JoinTask(worker.id));
    EXPECT_TRUE(worker.sawAbort);
}

TEST(ThreadControl, RefusesThreadsThatDoNotRun) {
    const ThreadId ended = StartTask([] {});
    ASSERT_TRUE(JoinTask(ended));
    // An ended thread, zero, a negative id and a large id that no thread here has are all treated
    // alike.
    for (ThreadId id : {ended, ThreadId{0}, ThreadId{-1}, ThreadId{0x7FFFFFF0}}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsThreadAlive(id));
        EXPECT_EQ(RequestThreadPause(id), ERROR_THREAD_NOT_FOUND);
        EXPECT_EQ(RequestThreadResume(id), ERROR_THREAD_NOT_FOUND);
        EXPECT_EQ(RequestThreadAbort(id), ERROR_THREAD_NOT_FOUND);
        EXPECT_EQ(SetThreadPriority(id, PRTYC_IDLETIME, 31), ERROR_THREAD_NOT_FOUND);
        int priorityClass, level;
        EXPECT_EQ(QueryThreadPriority(id, &priorityClass, &level), ERROR_THREAD_NOT_FOUND);
        // Not a time-out, even with a zero wait. JoinTask depends on this answer to recognise a
        // thread that ended before it was asked.
        EXPECT_EQ(WaitThreadEnd(id, 0), ERROR_THREAD_NOT_FOUND);
    }
}

TEST(ThreadControl, WaitThreadEndTimesOutWhileTheThreadRuns) {
    HSEM go;
    ASSERT_EQ(CreateEventSem(&go, false), NO_ERROR);
    const ThreadId id = StartTask([go] { WaitEventSem(go, SEM_INDEFINITE_WAIT); });
    const uint64_t start = QueryMilliseconds();
    EXPECT_EQ(WaitThreadEnd(id, 40), ERROR_TIMEOUT);
    EXPECT_GE(QueryMilliseconds() - start, 39u);
    ASSERT_EQ(PostEventSem(go), NO_ERROR);
    EXPECT_TRUE(JoinTask(id));
    CloseEventSem(go);
}

// A thread that reports its kernel id and waits until released.
struct ParkedThread {
    explicit ParkedThread(std::function<void()> whileParked = [] {}) {
        CreateEventSem(&ready, false);
        CreateEventSem(&release, false);
        // The thread sets tid and runs whileParked before it posts ready, and the constructor
        // waits for that post, so a test can read tid and whatever whileParked wrote without a
        // lock.
        id = StartTask([this, whileParked] {
            tid = gettid();
            whileParked();
            PostEventSem(ready);
            WaitEventSem(release, SEM_INDEFINITE_WAIT);
        });
        WaitEventSem(ready, 10000);
    }
    ~ParkedThread() {
        PostEventSem(release);
        JoinTask(id);
        // Closed only after the join, since the thread waits on release until it is posted.
        CloseEventSem(ready);
        CloseEventSem(release);
    }
    HSEM ready, release;
    ThreadId id = -1;
    pid_t tid = 0;
};

TEST(ThreadPriority, IdleClassUsesSchedIdleAndIsInheritedByNewThreads) {
    ParkedThread parked;
    ASSERT_EQ(SetThreadPriority(parked.id, PRTYC_IDLETIME, 31), NO_ERROR);
    // Asks the kernel as well, since the layer's own record could say idle without the policy
    // having changed.
    EXPECT_EQ(sched_getscheduler(parked.tid), SCHED_IDLE);
    int priorityClass = 0, level = 0;
    ASSERT_EQ(QueryThreadPriority(parked.id, &priorityClass, &level), NO_ERROR);
    EXPECT_EQ(priorityClass, PRTYC_IDLETIME);
    EXPECT_EQ(level, 31);

    // A band thread started by a lowered operation thread is lowered too.
    pid_t childTid = 0;
    int childClass = 0;
    {
        // The callback lowers its own thread and then starts the child from it, so the child can
        // only have the idle class by inheritance. The child is gone when the callback ends, which
        // is why its values are copied out.
        ParkedThread idleParent([&] {
            SetThreadPriority(QueryCurrentThreadId(), PRTYC_IDLETIME, 31);
            ParkedThread child;
            childTid = child.tid;
            QueryThreadPriority(child.id, &childClass, nullptr);
            EXPECT_EQ(sched_getscheduler(child.tid), SCHED_IDLE);
        });
    }
    EXPECT_NE(childTid, 0);
    EXPECT_EQ(childClass, PRTYC_IDLETIME);
}

TEST(ThreadPriority, ReturningToRegularEitherAppliesOrIsRefusedWithoutChange) {
    ParkedThread parked;
    ASSERT_EQ(SetThreadPriority(parked.id, PRTYC_IDLETIME, 31), NO_ERROR);
    const int result = SetThreadPriority(parked.id, PRTYC_REGULAR, 0);
    int priorityClass = 0;
    QueryThreadPriority(parked.id, &priorityClass, nullptr);
    // Either outcome is accepted, but the kernel's policy and the layer's record must agree in
    // both.
    if (result == NO_ERROR) {
        EXPECT_EQ(sched_getscheduler(parked.tid), SCHED_OTHER);
        EXPECT_EQ(priorityClass, PRTYC_REGULAR);
    } else {
        // Without CAP_SYS_NICE the kernel keeps the thread idle; the record must say so.
        EXPECT_EQ(result, ERROR_ACCESS_DENIED);
        EXPECT_EQ(sched_getscheduler(parked.tid), SCHED_IDLE);
        EXPECT_EQ(priorityClass, PRTYC_IDLETIME);
    }
}

TEST(ThreadPriority, NoChangeKeepsTheClassAndBadArgumentsAreRefused) {
    ParkedThread parked;
    ASSERT_EQ(SetThreadPriority(parked.id, PRTYC_IDLETIME, 31), NO_ERROR);
    // Keeps the idle class but still takes the new level, 7 in place of 31.
    ASSERT_EQ(SetThreadPriority(parked.id, PRTYC_NOCHANGE, 7), NO_ERROR);
    int priorityClass = 0, level = 0;
    QueryThreadPriority(parked.id, &priorityClass, &level);
    EXPECT_EQ(priorityClass, PRTYC_IDLETIME);
    EXPECT_EQ(level, 7);
    // 4 is no known class. Level 31 was accepted above, so 32 lies just past the upper end and -1
    // just below 0.
    EXPECT_EQ(SetThreadPriority(parked.id, 4, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetThreadPriority(parked.id, PRTYC_REGULAR, 32), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetThreadPriority(parked.id, PRTYC_REGULAR, -1), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace platform
