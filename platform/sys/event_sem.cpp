// Event semaphores: posted while their post count since the last reset is above 0.

#include <limits>
#include <utility>

#include "platform/sys/sem_table.h"

namespace platform {

using sys_detail::LockedSem;
using sys_detail::SemKind;
using sys_detail::SemSlot;

// Creates, posts, resets, waits on, queries and closes event semaphores held in shared slots. Each
// call reaches its slot through a LockedSem that checks handle and kind. A post raises the count,
// signals the watchers and wakes the waiters; a reset returns the count and puts it back to 0.
int CreateEventSem(HSEM* sem, bool initiallyPosted) {
    return sys_detail::CreateSem(SemKind::kEvent, sem,
                                 [&](SemSlot& slot) { slot.postCount = initiallyPosted ? 1 : 0; });
}

int PostEventSem(HSEM sem) {
    LockedSem event(sem, SemKind::kEvent);
    if (!event) return ERROR_INVALID_HANDLE;
    SemSlot& slot = event.slot();
    const bool wasPosted = slot.postCount > 0;
    // Stops at the maximum, since wrapping round to 0 would make a posted semaphore look reset.
    if (slot.postCount < std::numeric_limits<uint32_t>::max()) ++slot.postCount;
    ++slot.postEpoch;
    for (sys_detail::MuxWatcher* watcher : slot.watchers) watcher->Signal();
    // Waiters need waking only on the change from reset to posted.
    const bool wake = !wasPosted && slot.waiters > 0;
    // Unlocked first so that woken threads can take the lock at once.
    event.lock().unlock();
    if (wake) slot.changed.notify_all();
    return wasPosted ? ERROR_ALREADY_POSTED : NO_ERROR;
}

int ResetEventSem(HSEM sem, uint32_t* postCount) {
    LockedSem event(sem, SemKind::kEvent);
    if (!event) return ERROR_INVALID_HANDLE;
    const uint32_t count = std::exchange(event.slot().postCount, 0);
    if (postCount) *postCount = count;
    return count > 0 ? NO_ERROR : ERROR_ALREADY_RESET;
}

int WaitEventSem(HSEM sem, uint32_t timeoutMs) {
    LockedSem event(sem, SemKind::kEvent);
    if (!event) return ERROR_INVALID_HANDLE;
    SemSlot& slot = event.slot();
    // Remembered so that a post followed by a quick reset still releases this waiter: the count is
    // 0 again, but the epoch has moved on.
    const uint32_t epoch = slot.postEpoch;
    return event.WaitFor(timeoutMs, [&] { return slot.postCount > 0 || slot.postEpoch != epoch; });
}

int QueryEventSem(HSEM sem, uint32_t* postCount) {
    if (!postCount) return ERROR_INVALID_PARAMETER;
    LockedSem event(sem, SemKind::kEvent);
    if (!event) return ERROR_INVALID_HANDLE;
    *postCount = event.slot().postCount;
    return NO_ERROR;
}

int CloseEventSem(HSEM sem) {
    LockedSem event(sem, SemKind::kEvent);
    if (!event) return ERROR_INVALID_HANDLE;
    event.Close();
    return NO_ERROR;
}

}  // namespace platform
