// Anchor blocks, per-thread message queues and the message loop.
#include <algorithm>

#include "platform/win/controls/notebook.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/controls/slider.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Gives a thread at most one message queue, hands out its messages in priority order and ends the
// queue with its thread. Posting appends to a queue and wakes its owner; the owner pulls messages
// with GetMessage or PeekMessage, which run sent messages on the way, and passes them to
// DispatchMessage. The queue list, the window table and the queues' contents are guarded by the
// manager's one lock, which is released while a window procedure or sent action runs. Ending a
// queue destroys the thread's windows first and then takes the queue off the list.
std::shared_ptr<Queue> FindQueue(const Lock&, HMQ handle) {
    for (const auto& q : Manager().queues) {
        if (q->handle == handle) return q;
    }
    return nullptr;
}

// Destroys the windows the calling thread still owns, top-most first.
void DestroyOwnedWindows(const std::shared_ptr<Queue>& queue) {
    // Each round picks one window under the lock and destroys it without the lock. The search then
    // starts afresh, since the table may have changed while the lock was free.
    for (;;) {
        HWND victim = NULLHANDLE;
        {
            Lock held(Manager().lock);
            for (const auto& [hwnd, w] : Manager().windows) {
                if (w->queue != queue || w->destroying) continue;
                Window* parent = FindWindow(held, w->parent);
                // A child whose parent is still to be destroyed by this loop is passed over. With
                // A the parent of B and B the parent of C, all on this queue, A is the victim.
                if (parent == nullptr || parent->queue != queue || parent->destroying) {
                    victim = hwnd;
                    break;
                }
            }
        }
        if (victim == NULLHANDLE) return;
        DestroyWindow(victim);
    }
}

// Ends the queue: nothing more reaches it, waiting senders get 0, posted messages are dropped.
void EndQueue(const std::shared_ptr<Queue>& queue) {
    std::vector<HSEM> dropEvents;
    {
        Lock held(Manager().lock);
        queue->destroyed = true;
        // The clear below discards the messages together with their event handles, so the handles
        // are copied out first and posted once the lock is released.
        for (const PostedMessage& pm : queue->posted) {
            if (pm.dropEvent != 0) dropEvents.push_back(pm.dropEvent);
        }
        queue->posted.clear();
        for (SentMessage* s : queue->sent) {
            s->done = true;
            s->wake->notify_all();
        }
        queue->sent.clear();
        queue->timers.clear();
        queue->invalid.clear();
        queue->syncPaint.clear();
        auto& all = Manager().queues;
        // This drops the list's reference only; the caller's shared_ptr keeps the queue alive for
        // the rest of the call.
        all.erase(std::remove(all.begin(), all.end(), queue), all.end());
    }
    PostDropEvents(dropEvents);
}

// The thread's queue stays set until its windows are gone, so code run by their destruction can
// still find it. With no queue this does nothing, so the guard may run after an explicit destroy.
void DestroyCurrentQueue() {
    std::shared_ptr<Queue> queue = CurrentQueue();
    if (!queue) return;
    DestroyOwnedWindows(queue);
    EndQueue(queue);
    CurrentQueue().reset();
}

// A queue must not outlive its thread: a thread that ends with one destroys it.
struct QueueOfThread {
    ~QueueOfThread() { DestroyCurrentQueue(); }
};

std::shared_ptr<Queue> MakeQueue(bool takesShutdown) {
    ConnectToScreen();
    CurrentQueue();  // constructed before the guard, so destroyed after it
    thread_local QueueOfThread guard;
    (void)guard;
    auto queue = std::make_shared<Queue>();
    queue->takesShutdown = takesShutdown;
    Lock held(Manager().lock);
    // The counter only moves forward here, so the handle of an ended queue is not given to the
    // next one.
    queue->handle = Manager().nextQueue++;
    Manager().queues.push_back(queue);
    return queue;
}

bool TakeSyncPaint(const Lock& held, Queue& q, QMSG* out, bool remove) {
    while (!q.syncPaint.empty()) {
        HWND hwnd = q.syncPaint.front();
        Window* w = FindWindow(held, hwnd);
        bool wanted = w && !w->update.empty();
        // An entry goes when its message is taken for good or its window is gone or has nothing to
        // paint. A peek leaves a wanted entry in front, so the next call finds the same window.
        if (remove || !wanted) q.syncPaint.erase(q.syncPaint.begin());
        if (wanted) {
            *out = QMSG{hwnd, WM_PAINT, 0, 0, MessageTime(), PointerPosition(held)};
            return true;
        }
    }
    return false;
}

// Takes no remove flag: a window stays in the invalid set until its update region is emptied, for
// example by BeginPaint. A procedure that leaves the region as it is gets WM_PAINT again, ahead of
// the timers.
bool TakePaint(const Lock& held, Queue& q, QMSG* out) {
    for (auto it = q.invalid.begin(); it != q.invalid.end();) {
        Window* w = FindWindow(held, *it);
        if (w == nullptr || w->update.empty()) {
            it = q.invalid.erase(it);
            continue;
        }
        *out = QMSG{*it, WM_PAINT, 0, 0, MessageTime(), PointerPosition(held)};
        return true;
    }
    return false;
}

// The next message in priority order; sent messages are handled on the way. False when there
// is none (nextDue then holds the next timer's time) or the queue ended meanwhile.
bool NextMessage(Lock& held, Queue& q, QMSG* out, bool remove, Clock::time_point* nextDue) {
    for (;;) {
        // Tested on each round, because HandleSent releases the lock and the code it runs may end
        // this very queue.
        if (q.destroyed) return false;
        if (!q.sent.empty()) {
            HandleSent(held, q);
            continue;
        }
        if (TakeSyncPaint(held, q, out, remove)) return true;
        if (!q.posted.empty()) {
            PostedMessage pm = q.posted.front();
            *out = pm.qmsg;
            // A peek without removal shows the message as posted. Translator and hooks run once,
            // at removal: the translator may change the caller's copy, while the hooks get the
            // posted original.
            if (!remove) return true;
            q.posted.pop_front();
            if (pm.input) {
                RunInputTranslator(held, out);
                RunInputHooks(held, q, pm.qmsg);
            }
            return true;
        }
        // Reached only when no posted message is left, so areas invalidated during a burst of
        // messages gather in one update region and cost one WM_PAINT.
        if (TakePaint(held, q, out)) return true;
        return TakeDueTimer(held, q, out, nextDue);
    }
}

}  // namespace

void Enqueue(const Lock&, Queue& queue, const PostedMessage& message) {
    queue.posted.push_back(message);
    // A thread that is not waiting in GetMessage looks at its queue before it waits again.
    if (queue.waiting) queue.wake.notify_all();
}

void DiscardPosted(const Lock&, Queue& queue, HWND hwnd, std::vector<HSEM>* dropEvents) {
    // std::remove_if applies this exactly once to each message, so no drop event is collected
    // twice. The caller posts the events later, without the lock.
    auto gone = [&](const PostedMessage& pm) {
        if (pm.qmsg.hwnd != hwnd) return false;
        if (pm.dropEvent != 0) dropEvents->push_back(pm.dropEvent);
        return true;
    };
    queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(), gone), queue.posted.end());
}

void PostDropEvents(const std::vector<HSEM>& events) {
    for (HSEM event : events) PostEventSem(event);
}

// Needs a non-empty sent list and the lock, which is held again on return. The message is popped
// before the lock is released, so a nested message loop in the procedure cannot run it a second
// time.
void HandleSent(Lock& held, Queue& queue) {
    SentMessage* s = queue.sent.front();
    queue.sent.pop_front();
    MRESULT result = 0;
    if (s->action) {
        held.unlock();
        result = s->action();
        held.lock();
    } else {
        // The procedure is copied out under the lock, as the window may vanish once it is
        // released. A window already gone leaves the result at 0.
        Window* w = FindWindow(held, s->hwnd);
        WindowProc proc = w ? w->proc : nullptr;
        held.unlock();
        if (proc) result = proc(s->hwnd, s->msg, s->mp1, s->mp2);
        held.lock();
    }
    s->result = result;
    s->done = true;
    s->wake->notify_all();
}

}  // namespace platform::win

namespace platform {

using namespace win;

HAB InitializeAnchorBlock() {
    ConnectToScreen();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEntryFieldClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterNotebookClass();
    RegisterScrollBarClass();
    RegisterSliderClass();
    RegisterSpinButtonClass();
    Lock held(Manager().lock);
    return Manager().nextAnchor++;
}

// Only checks the range and releases nothing. With nextAnchor at 3, handles 1 and 2 answer 1,
// while 0 and 3 answer 0.
int TerminateAnchorBlock(HAB anchor) {
    Lock held(Manager().lock);
    return anchor != 0 && anchor < Manager().nextAnchor ? 1 : 0;
}

HMQ CreateMessageQueue(HAB, int32_t) {
    if (CurrentQueue()) return 0;
    CurrentQueue() = MakeQueue(true);
    return CurrentQueue()->handle;
}

bool DestroyMessageQueue(HMQ queue) {
    const std::shared_ptr<Queue>& mine = CurrentQueue();
    if (!mine || mine->handle != queue) return false;
    DestroyCurrentQueue();
    return true;
}

HMQ QueryCurrentQueue() {
    const std::shared_ptr<Queue>& mine = CurrentQueue();
    return mine ? mine->handle : 0;
}

// Calls pair with DestroyWorkerMessageQueue. On a thread without a queue, two creates leave
// workerReuses at 1; the first destroy lowers it to 0 and the second ends the queue.
HMQ CreateWorkerMessageQueue() {
    std::shared_ptr<Queue>& mine = CurrentQueue();
    if (mine) {
        Lock held(Manager().lock);
        ++mine->workerReuses;
        return mine->handle;
    }
    InitializeAnchorBlock();
    mine = MakeQueue(false);
    return mine->handle;
}

bool DestroyWorkerMessageQueue(HMQ queue) {
    std::shared_ptr<Queue>& mine = CurrentQueue();
    if (!mine || mine->handle != queue) return false;
    {
        Lock held(Manager().lock);
        if (mine->workerReuses > 0) {
            --mine->workerReuses;
            return true;
        }
    }
    DestroyCurrentQueue();
    return true;
}

bool SetQueueShutdown(HMQ queue, bool takesPart) {
    Lock held(Manager().lock);
    std::shared_ptr<Queue> q = FindQueue(held, queue);
    if (!q) return false;
    q->takesShutdown = takesPart;
    return true;
}

void BroadcastShutdown() {
    Lock held(Manager().lock);
    for (const auto& q : Manager().queues) {
        if (!q->takesShutdown) continue;
        Enqueue(held, *q,
                PostedMessage{QMSG{NULLHANDLE, WM_QUIT, 0, 0, MessageTime(), PointerPosition(held)}});
    }
}

bool PostQueueMessage(HMQ queue, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    Lock held(Manager().lock);
    std::shared_ptr<Queue> q = FindQueue(held, queue);
    if (!q || q->destroyed) return false;
    Enqueue(held, *q, PostedMessage{QMSG{NULLHANDLE, msg, mp1, mp2, MessageTime(), PointerPosition(held)}});
    return true;
}

bool GetMessage(QMSG* message) {
    *message = QMSG{};
    // The copy keeps the queue alive even if a message handled below ends it and resets the
    // thread's own reference.
    std::shared_ptr<Queue> q = CurrentQueue();
    if (!q) return false;
    Lock held(Manager().lock);
    for (;;) {
        Clock::time_point due = Clock::time_point::max();
        if (NextMessage(held, *q, message, true, &due)) return message->msg != WM_QUIT;
        if (q->destroyed) return false;
        // Set under the lock that Enqueue needs, so a poster either adds its message before
        // NextMessage looks or finds this flag set and notifies. The wait gives up the lock, and
        // an early wake merely leads to another look.
        q->waiting = true;
        if (due == Clock::time_point::max()) {
            q->wake.wait(held);
        } else {
            q->wake.wait_until(held, due);
        }
        q->waiting = false;
    }
}

namespace win {

// For a loop run inside another one: a WM_QUIT that ends the inner loop is posted again, so that
// the outer loop ends too.
bool GetNestedMessage(QMSG* message) {
    if (GetMessage(message)) return true;
    if (message->msg == WM_QUIT) PostQueueMessage(QueryCurrentQueue(), WM_QUIT, message->mp1, message->mp2);
    return false;
}

}  // namespace win

bool PeekMessage(QMSG* message, bool remove) {
    *message = QMSG{};
    std::shared_ptr<Queue> q = CurrentQueue();
    if (!q) return false;
    Lock held(Manager().lock);
    Clock::time_point due;
    return NextMessage(held, *q, message, remove, &due);
}

MRESULT DispatchMessage(const QMSG& message) {
    // PaintNow counts the paint in paintDepth, which keeps DeliverSyncPaint from starting another
    // one inside it.
    if (message.msg == WM_PAINT) return PaintNow(message.hwnd, message.mp1, message.mp2);
    WindowProc proc = QueryWindowProc(message.hwnd);
    return proc ? proc(message.hwnd, message.msg, message.mp1, message.mp2) : 0;
}

}  // namespace platform
