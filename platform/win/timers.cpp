// Window timers, delivered as WM_TIMER when the queue has nothing else to do.
#include <algorithm>

#include "platform/win/internal.h"

namespace platform::win {

// The unused Lock parameter makes callers show that they hold the manager's lock.
void RemoveTimers(const Lock&, Queue& queue, HWND hwnd) {
    auto& t = queue.timers;
    t.erase(std::remove_if(t.begin(), t.end(), [hwnd](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

bool TakeDueTimer(const Lock& held, Queue& queue, QMSG* message, Clock::time_point* nextDue) {
    Clock::time_point now = Clock::now();
    Timer* due = nullptr;
    for (Timer& t : queue.timers) {
        // The strict comparison lets the timer listed first win a tie.
        if (due == nullptr || t.due < due->due) due = &t;
    }
    if (due == nullptr) return false;
    // nextDue is written just when a timer exists but is not due yet. With no timers it keeps the
    // caller's value, so the caller must set it beforehand.
    if (due->due > now) {
        *nextDue = due->due;
        return false;
    }
    *message = QMSG{due->hwnd, WM_TIMER, due->id, 0, MessageTime(), PointerPosition(held)};
    // Counts from now, not from the missed time, so lost periods are not made up: a 100 ms timer
    // due at 1000 and taken at 1350 gives one message and is next due at 1450.
    due->due = now + std::chrono::milliseconds(due->periodMs);
    return true;
}

}  // namespace platform::win

namespace platform {

using namespace win;

uint32_t StartTimer(HWND window, uint32_t id, uint32_t periodMs) {
    // 0 is the failure result, so it cannot serve as an id.
    if (id == 0 || periodMs == 0) return 0;
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || w->destroying || !w->queue) return 0;
    Queue& q = *w->queue;
    auto same = [&](const Timer& t) { return t.hwnd == window && t.id == id; };
    q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), same), q.timers.end());
    q.timers.push_back(Timer{window, id, periodMs, Clock::now() + std::chrono::milliseconds(periodMs)});
    // The owner may be sleeping until a later due time and has to work out its wait again.
    q.wake.notify_all();
    return id;
}

bool StopTimer(HWND window, uint32_t id) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || !w->queue) return false;
    auto& t = w->queue->timers;
    auto same = [&](const Timer& x) { return x.hwnd == window && x.id == id; };
    auto end = std::remove_if(t.begin(), t.end(), same);
    // Must be compared before the erase, which invalidates both iterators.
    bool found = end != t.end();
    t.erase(end, t.end());
    return found;
}

}  // namespace platform
