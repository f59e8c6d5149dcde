// Queues, sending and posting within and across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "platform/display/display.h"
#include "tests/platform/win/ui_thread.h"

namespace wintest {
namespace {

constexpr uint32_t kDouble = WM_USER + 1;       // answers mp1 * 2
constexpr uint32_t kSendToOther = WM_USER + 2;  // sends kDouble to the window in mp1
constexpr uint32_t kCounted = WM_USER + 5;
constexpr uint32_t kDestroySelf = WM_USER + 7;
constexpr uint32_t kWatched = WM_USER + 8;
constexpr uint32_t kEndQueueSlowly = WM_USER + 9;  // waits 50 ms, then destroys its queue

// Counts the kSendToOther handlers that have started; each of them spins until it reads 2. SetUp
// puts it back to 0, because a count left at 2 would let the next pair go through without meeting.
std::atomic<int> g_meeting{0};
// Set on the thread whose queue was destroyed and read by the test thread, hence atomic.
std::atomic<bool> g_afterQueueEnd{false};

// Returning true marks the message as handled here, false leaves it to the caller. Only kDouble
// and kSendToOther write *result; the other cases leave whatever the caller put there.
bool Handle(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM, MRESULT* result) {
    switch (msg) {
        case kDouble:
            *result = mp1 * 2;
            return true;
        case kSendToOther:
            // Meeting point: the first thread to arrive spins until the second has raised the
            // count to 2. Both are then busy inside a handler when they send, so the answers can
            // only come from threads that serve sends while waiting for their own. It takes two
            // posts of kSendToOther to two threads; with one, the spin would not end.
            ++g_meeting;
            while (g_meeting.load() < 2) std::this_thread::yield();
            *result = SendMessage(static_cast<HWND>(mp1), kDouble, 21, 0);
            return true;
        case kDestroySelf:
            DestroyWindow(hwnd);
            return true;
        case kEndQueueSlowly:
            // Keeps the handler busy long enough for another thread's send, started about 10 ms
            // in, to be waiting when the queue is destroyed.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            DestroyMessageQueue(QueryCurrentQueue());
            g_afterQueueEnd = true;  // the handler goes on after the queue is gone
            return true;
        default:
            return false;
    }
}

class MessagingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The journal, the extra handler and the two globals outlive a single test, so each test
        // starts by resetting them.
        TheJournal().Clear();
        SetExtraHandler(Handle);
        g_meeting = 0;
        g_afterQueueEnd = false;
    }
    void TearDown() override { SetExtraHandler(nullptr); }
};

TEST_F(MessagingTest, SendFromThreadsWithoutQueueRunsOnTheOwnerThread) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    ASSERT_NE(w, 0u);
    std::vector<std::thread> senders;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the thread is already running;
        // w and wrong outlive the join and can go by reference.
        senders.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Each sender uses its own range of numbers: thread 3 with i = 199 sends 3199 and
                // must get 6398. An answer handed to the wrong sender would therefore show up as a
                // mismatch.
                if (SendMessage(w, kDouble, t * 1000 + i, 0) != static_cast<MRESULT>(2 * (t * 1000 + i)))
                    ++wrong;
            }
        });
    }
    for (auto& s : senders) s.join();
    EXPECT_EQ(wrong.load(), 0);
    auto seen = TheJournal().Of(w, kDouble);
    ASSERT_EQ(seen.size(), 800u);
    for (const auto& r : seen) EXPECT_EQ(r.thread, a.Id());
}

TEST_F(MessagingTest, SendWithinTheThreadIsADirectCall) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    MRESULT answer = 0;
    size_t seenBeforeReturn = 0;
    a.Run([&] {
        answer = SendMessage(w, kDouble, 4, 0);
        // Counted inside the lambda, before the thread gets back to its message loop, so a message
        // that had merely been queued would not be in the journal yet.
        seenBeforeReturn = TheJournal().Of(w, kDouble).size();
    });
    EXPECT_EQ(answer, 8u);
    EXPECT_EQ(seenBeforeReturn, 1u);
}

TEST_F(MessagingTest, TwoThreadsSendingToEachOtherAtOnceBothGetAnswers) {
    UiThread a, b;
    HWND wa = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    HWND wb = MakeRecorder(b, HWND_OBJECT, 0, 0, 0, 0, false);
    // Posted rather than sent, so that the test thread does not block and both handlers can run at
    // once. If a thread waiting in SendMessage did not serve incoming sends, the two would wait
    // for each other and WaitUntilIdle would fail.
    ASSERT_TRUE(PostMessage(wa, kSendToOther, wb, 0));
    ASSERT_TRUE(PostMessage(wb, kSendToOther, wa, 0));
    ASSERT_TRUE(WaitUntilIdle(5000));
    auto atA = TheJournal().Of(wa, kDouble);
    auto atB = TheJournal().Of(wb, kDouble);
    ASSERT_EQ(atA.size(), 1u);
    ASSERT_EQ(atB.size(), 1u);
    EXPECT_EQ(atA[0].thread, a.Id());
    EXPECT_EQ(atB[0].thread, b.Id());
}

TEST_F(MessagingTest, PostsFromManyThreadsKeepEachSendersOrder) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            // The low word carries the position and the high word the sender: the seventh post of
            // thread 2 is MakeParam(6, 2). The check below takes them apart again.
            for (int i = 0; i < 500; ++i) ASSERT_TRUE(PostMessage(w, kCounted, MakeParam(i, t), 0));
        });
    }
    for (auto& p : posters) p.join();
    ASSERT_TRUE(WaitUntilIdle(5000));
    auto seen = TheJournal().Of(w, kCounted);
    ASSERT_EQ(seen.size(), 2000u);
    std::map<int, int> last;
    for (const auto& r : seen) {
        int t = HighWord(r.mp1), i = LowWord(r.mp1);
        // A sender's first record must be 0 and each later one its predecessor plus 1, so a lost,
        // doubled or swapped post is noticed, while different senders may interleave freely.
        // count() looks the sender up without creating an entry.
        EXPECT_EQ(i, last.count(t) ? last[t] + 1 : 0);
        last[t] = i;
    }
}

TEST_F(MessagingTest, PostToAWindowThatIsGoneFails) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(PostMessage(w, kCounted, 0, 0));
    EXPECT_FALSE(PostMessage(0, kCounted, 0, 0));
    // The handler would answer 2 here, so 0 shows that it did not run.
    EXPECT_EQ(SendMessage(w, kDouble, 1, 0), 0u);
}

// Owns an event semaphore for the length of one test. Pass on drop.sem and not a copy of the
// struct, since each copy would close the same handle.
struct DropEvent {
    HSEM sem = 0;
    DropEvent() { CreateEventSem(&sem, false); }
    ~DropEvent() { CloseEventSem(sem); }
    uint32_t Posts() const {
        uint32_t count = 0;
        QueryEventSem(sem, &count);
        return count;
    }
};

TEST_F(MessagingTest, DropEventIsPostedWhenTheWindowDiesBeforeDispatch) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    DropEvent drop;
    a.Run([&] {  // both queued before the thread looks at its queue again
        PostMessage(w, kDestroySelf, 0, 0);
        PostMessageWithDropEvent(w, kWatched, 0, 0, drop.sem);
    });
    EXPECT_EQ(WaitEventSem(drop.sem, 2000), NO_ERROR);
    // Looked at only after the event has arrived, when the fate of the watched message is settled:
    // dropped, not dispatched.
    EXPECT_TRUE(TheJournal().Of(w, kWatched).empty());
}

TEST_F(MessagingTest, DropEventIsPostedWhenTheQueueEndsAndTheHandlerGoesOn) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    DropEvent drop;
    a.Run([&] {
        PostMessage(w, kEndQueueSlowly, 0, 0);
        PostMessageWithDropEvent(w, kWatched, 0, 0, drop.sem);
    });
    EXPECT_EQ(WaitEventSem(drop.sem, 2000), NO_ERROR);
    // Stop also has to come before the check of g_afterQueueEnd: the event can be posted while the
    // handler is still inside DestroyMessageQueue, with the flag not yet set.
    a.Stop();  // returns because GetMessage gave false after the handler
    EXPECT_TRUE(g_afterQueueEnd.load());
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(MessagingTest, DropEventIsNotPostedForADispatchedMessage) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    DropEvent drop;
    ASSERT_TRUE(PostMessageWithDropEvent(w, kWatched, 0, 0, drop.sem));
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(TheJournal().Of(w, kWatched).size(), 1u);
    // The count is read instead of waiting on the semaphore, because a wait could only show a
    // missing post by running into its timeout.
    EXPECT_EQ(drop.Posts(), 0u);
}

TEST_F(MessagingTest, SendWaitingWhenTheQueueEndsGetsZero) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    ASSERT_TRUE(PostMessage(w, kEndQueueSlowly, 0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the handler is running now
    // Sent about 10 ms into the handler's 50 ms sleep, so it is still waiting when the queue goes.
    // It must come back with 0, not with the 10 that kDouble would answer for 5.
    EXPECT_EQ(SendMessage(w, kDouble, 5, 0), 0u);
}

// The sender posts the event only once its send is answered: a thread waiting on the event
// without answering would run out of time.
TEST_F(MessagingTest, AThreadWaitingOnAnEventAnswersSendsMeanwhile) {
    UiThread a;
    HWND w = MakeRecorder(a, HWND_OBJECT, 0, 0, 0, 0, false);
    HSEM event = 0;
    ASSERT_EQ(CreateEventSem(&event, false), NO_ERROR);
    // Holds the sender back until the owner thread is inside Run, away from its message loop, so
    // that the send has to be answered by the wait itself.
    std::atomic<bool> waiting{false};
    std::atomic<MRESULT> answer{0};
    std::thread sender([&] {
        while (!waiting.load()) std::this_thread::yield();
        answer = SendMessage(w, kDouble, 21, 0);
        PostEventSem(event);
    });
    // Starts at a value other than NO_ERROR, so a lambda that did not run cannot pass for a
    // successful wait.
    int rc = -1;
    a.Run([&] {
        waiting = true;
        rc = WaitEventSemHandlingSends(event, 5000);
    });
    sender.join();
    EXPECT_EQ(rc, NO_ERROR);
    EXPECT_EQ(answer.load(), 42u);
    ASSERT_EQ(TheJournal().Of(w, kDouble).size(), 1u);
    EXPECT_EQ(TheJournal().Of(w, kDouble)[0].thread, a.Id());

    // The event is still posted from the first wait; without the reset the second wait would
    // succeed at once instead of timing out.
    uint32_t posts = 0;
    ResetEventSem(event, &posts);
    a.Run([&] { rc = WaitEventSemHandlingSends(event, 20); });
    EXPECT_EQ(rc, ERROR_TIMEOUT) << "nobody posts it";
    CloseEventSem(event);
}

TEST_F(MessagingTest, WorkerQueueOnAThreadWithAQueueReusesIt) {
    UiThread a;
    HMQ own = 0, worker = 0, after = 0;
    bool destroyed = false;
    a.Run([&] {
        own = QueryCurrentQueue();
        worker = CreateWorkerMessageQueue();
        // The thread had a queue before, so this call must report success and still leave that
        // queue in place; the current queue and the runner window are checked for it below.
        destroyed = DestroyWorkerMessageQueue(worker);
        after = QueryCurrentQueue();
    });
    EXPECT_NE(own, 0u);
    EXPECT_EQ(worker, own);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(after, own);
    EXPECT_NE(a.Runner(), 0u);
    EXPECT_TRUE(IsWindow(a.Runner()));
}

TEST_F(MessagingTest, WorkerQueueOnAPlainThreadIsMadeAndDestroyed) {
    std::thread worker([] {
        HMQ q = CreateWorkerMessageQueue();
        EXPECT_NE(q, 0u);
        EXPECT_EQ(QueryCurrentQueue(), q);
        EXPECT_TRUE(DestroyWorkerMessageQueue(q));
        // The thread is back to having no queue, so GetMessage has to fail at once rather than
        // block.
        EXPECT_EQ(QueryCurrentQueue(), 0u);
        QMSG m;
        EXPECT_FALSE(GetMessage(&m));
    });
    worker.join();
}

TEST_F(MessagingTest, ShutdownQuitSkipsQueuesThatTakeNoPart) {
    std::atomic<bool> sawQuit{false};
    std::atomic<bool> ready{false}, checked{false};
    std::thread worker([&] {
        HMQ q = CreateWorkerMessageQueue();
        // Set only once the queue exists, so the broadcast cannot miss it by coming too early. The
        // worker then leaves its queue untouched until checked is set, and only afterwards drains
        // it in search of WM_QUIT.
        ready = true;
        while (!checked) std::this_thread::yield();
        QMSG m;
        while (PeekMessage(&m, true)) sawQuit = sawQuit || m.msg == WM_QUIT;
        DestroyWorkerMessageQueue(q);
    });
    UiThread a;
    while (!ready) std::this_thread::yield();
    BroadcastShutdown();
    a.Stop();  // would hang if the quit had not reached the normal queue
    checked = true;
    worker.join();
    EXPECT_FALSE(sawQuit.load());
}

TEST_F(MessagingTest, QueueCallsFailWithoutAQueue) {
    std::thread plain([] {
        QMSG m;
        EXPECT_FALSE(GetMessage(&m));
        EXPECT_FALSE(PeekMessage(&m, true));
        EXPECT_EQ(QueryCurrentQueue(), 0u);
        EXPECT_EQ(CreateWindow(HWND_DESKTOP, "Recorder", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr), 0u);
        HAB anchor = InitializeAnchorBlock();
        EXPECT_NE(anchor, 0u);
        HMQ q = CreateMessageQueue(anchor, 30);
        EXPECT_NE(q, 0u);
        // A thread can have one queue at a time: the second request fails and q stays valid, as
        // its destruction below shows.
        EXPECT_EQ(CreateMessageQueue(anchor, 30), 0u);
        EXPECT_FALSE(DestroyMessageQueue(q + 1000));
        EXPECT_TRUE(DestroyMessageQueue(q));
        EXPECT_EQ(TerminateAnchorBlock(anchor), 1);
        EXPECT_EQ(TerminateAnchorBlock(0), 0);
    });
    plain.join();
}

TEST_F(MessagingTest, AThreadEndingWithAQueueReleasesItsSenders) {
    HWND w = 0;
    std::atomic<bool> made{false}, release{false};
    std::thread owner([&] {
        CreateMessageQueue(InitializeAnchorBlock(), 0);
        w = CreateWindow(HWND_OBJECT, "Recorder", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr);
        // w is a plain variable; writing it before this atomic store is what lets the test thread
        // read it once it has seen made.
        made = true;
        while (!release) std::this_thread::yield();
    });  // ends without destroying its queue
    while (!made) std::this_thread::yield();
    std::thread sender([&] { EXPECT_EQ(SendMessage(w, kDouble, 3, 0), 0u); });
    // Gives the sender time to be waiting in SendMessage before the owner ends. Should it come
    // later, it finds the window gone and gets 0 as well, so the test does not depend on the exact
    // timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    owner.join();
    sender.join();
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
}  // namespace wintest
