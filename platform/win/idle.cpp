// Waiting until every queue has run dry (for tests).
#include <thread>

#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Polls until no queue has work left: its thread waits, nothing sent or posted is pending, and no
// window on its two paint lists has an area to update. Handles whose window is gone don't count.
bool IsIdle(const Lock& held, const Queue& q) {
    if (!q.waiting || !q.sent.empty() || !q.posted.empty()) return false;
    for (HWND hwnd : q.syncPaint) {
        const Window* w = FindWindow(held, hwnd);
        if (w && !w->update.empty()) return false;
    }
    for (HWND hwnd : q.invalid) {
        const Window* w = FindWindow(held, hwnd);
        if (w && !w->update.empty()) return false;
    }
    return true;
}

bool AllIdle() {
    Lock held(Manager().lock);
    for (const auto& q : Manager().queues) {
        if (!IsIdle(held, *q)) return false;
    }
    return true;
}

}  // namespace
}  // namespace platform::win

namespace platform {

bool WaitUntilIdle(uint32_t timeoutMs) {
    auto limit = win::Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tested before the limit, so a timeout of 0 still checks once. The lock is free between
        // polls, which lets the queues proceed.
        if (win::AllIdle()) return true;
        if (win::Clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace platform
