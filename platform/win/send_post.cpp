// Posting and sending messages, within and across threads.
#include <algorithm>
#include <thread>
#include <utility>

#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Most answers come within microseconds; looking for a short while before sleeping saves the
// sender a wake-up.
constexpr auto kReplySpin = std::chrono::microseconds(20);

// Must be entered with the lock held and returns with it held, whether or not the answer came, so
// the caller has to look at done again. The lock is given up meanwhile so that other threads can
// take it; done is therefore read as an atomic.
void SpinForReply(Lock& held, const SentMessage& message) {
    held.unlock();
    auto until = Clock::now() + kReplySpin;
    while (!message.done.load(std::memory_order_acquire) && Clock::now() < until) std::this_thread::yield();
    held.lock();
}

// Waits until the owner of target has answered, handling sends made to the caller meanwhile
// so that two threads sending to each other never deadlock.
MRESULT WaitForReply(Lock& held, Queue& target, SentMessage& message) {
    std::shared_ptr<Queue> mine = CurrentQueue();
    // A thread without a queue has no wake of its own to sleep on. Being thread_local, this one
    // outlives the single call.
    thread_local std::condition_variable withoutQueue;
    message.wake = mine ? &mine->wake : &withoutQueue;
    // The queue stores a plain pointer to a message on the sender's stack, so this function must
    // not return before done is set.
    target.sent.push_back(&message);
    target.wake.notify_all();
    // An owner inside WaitEventSemHandlingSends sleeps on semaphores, not on wake, and would miss
    // the notification above.
    if (target.sendArrived != 0) PostEventSem(target.sendArrived);
    bool spun = false;
    while (!message.done) {
        if (mine && !mine->destroyed && !mine->sent.empty()) {
            HandleSent(held, *mine);
            continue;
        }
        if (!spun) {
            spun = true;
            SpinForReply(held, message);
            // The lock was released during the spin, so a notification may have come while nobody
            // slept on it. Both conditions are checked again before the first real wait.
            continue;
        }
        message.wake->wait(held);
    }
    return message.result;
}

// Whether a message for w must travel to another thread's queue.
bool CrossesThreads(const Window& w) {
    // A window without a live queue counts as local: no loop would ever answer, so the caller runs
    // the procedure itself.
    return w.queue && !w.queue->destroyed && !OwnedByCaller(w);
}

}  // namespace

MRESULT RunOnOwnerThread(HWND hwnd, std::function<MRESULT()> action) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, hwnd);
    if (w == nullptr) return 0;
    if (!CrossesThreads(*w)) {
        // The lock is dropped before the action runs, so the action can make window calls that
        // take it.
        held.unlock();
        return action();
    }
    SentMessage message;
    message.hwnd = hwnd;
    message.action = std::move(action);
    // Shared ownership keeps the queue alive through the wait, even if the window goes away
    // meanwhile.
    std::shared_ptr<Queue> target = w->queue;
    return WaitForReply(held, *target, message);
}

void Notify(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, hwnd);
    if (w == nullptr) return;
    if (CrossesThreads(*w)) {
        Enqueue(held, *w->queue,
                PostedMessage{QMSG{hwnd, msg, mp1, mp2, MessageTime(), PointerPosition(held)}});
        return;
    }
    // Copied while the lock is held, because w may no longer be valid once it is released. On this
    // path the procedure has run when Notify returns; on the queued path it has not.
    WindowProc proc = w->proc;
    held.unlock();
    if (proc) proc(hwnd, msg, mp1, mp2);
}

}  // namespace platform::win

namespace platform {

using namespace win;

bool PostMessage(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return PostMessageWithDropEvent(window, msg, mp1, mp2, 0);
}

bool PostMessageWithDropEvent(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2, HSEM event) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || w->destroying || !w->queue || w->queue->destroyed) return false;
    PostedMessage pm{QMSG{window, msg, mp1, mp2, MessageTime(), PointerPosition(held)}, event, false};
    Enqueue(held, *w->queue, pm);
    return true;
}

int WaitEventSemHandlingSends(HSEM event, uint32_t timeoutMs) {
    std::shared_ptr<Queue> mine = CurrentQueue();
    HSEM arrived = 0;
    // Without a queue nobody can send to this thread, so a plain wait is enough. It is also the
    // fallback when a semaphore cannot be made.
    if (!mine || CreateEventSem(&arrived, false) != NO_ERROR) return WaitEventSem(event, timeoutMs);
    const SemRecord records[2] = {{event, 0}, {arrived, 1}};
    HSEM either = 0;
    if (CreateMuxWaitSem(&either, records, 2, DCMW_WAIT_ANY) != NO_ERROR) {
        CloseEventSem(arrived);
        return WaitEventSem(event, timeoutMs);
    }
    Lock held(Manager().lock);
    const HSEM outer = std::exchange(mine->sendArrived, arrived);  // a wait inside a handled send
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int rc = NO_ERROR;
    for (;;) {
        uint32_t posts = 0;
        // The reset comes before the queue is emptied. A send that arrives during the emptying
        // posts the semaphore again and costs at most an extra round; resetting afterwards could
        // wipe out its signal.
        ResetEventSem(arrived, &posts);
        while (!mine->destroyed && !mine->sent.empty()) HandleSent(held, *mine);
        held.unlock();
        uint32_t wait = timeoutMs;
        if (timeoutMs != SEM_INDEFINITE_WAIT) {
            // Rounds up, so 0.4 ms left waits 1 ms instead of polling with 0. Once the limit has
            // passed, the negative rest becomes 0 and the event is still checked once.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - Clock::now()).count();
            wait = static_cast<uint32_t>(std::max<int64_t>(left, 0));
        }
        uintptr_t which = 0;
        rc = WaitMuxWaitSem(either, wait, &which);
        held.lock();
        // Record 0 is the caller's event and record 1 the arrival of a send. Just the latter goes
        // round again; a timeout or an error ends the wait and is returned.
        if (rc != NO_ERROR || which == 0) break;
    }
    // Restored under the lock and before the semaphore is closed, so no sender can post to a
    // closed handle, and an outer wait gets its own semaphore back.
    mine->sendArrived = outer;
    held.unlock();
    CloseMuxWaitSem(either);
    CloseEventSem(arrived);
    return rc;
}

MRESULT SendMessage(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr) return 0;
    if (!CrossesThreads(*w)) {
        WindowProc proc = w->proc;
        held.unlock();
        return proc ? proc(window, msg, mp1, mp2) : 0;
    }
    SentMessage message;
    message.hwnd = window;
    message.msg = msg;
    message.mp1 = mp1;
    message.mp2 = mp2;
    std::shared_ptr<Queue> target = w->queue;
    return WaitForReply(held, *target, message);
}

}  // namespace platform
