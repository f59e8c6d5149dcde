// Mux-wait semaphores: wait for all, or any, of up to 64 events.
//
// A waiter registers a watcher on the mux-wait semaphore and on each of its events; every post
// or close of one of them signals the watcher, which then checks the whole set again. No lock
// is held while it sleeps, and it holds one slot lock at a time while it checks.

#include <algorithm>
#include <array>

#include "platform/sys/deadline.h"
#include "platform/sys/sem_table.h"

namespace platform {
namespace sys_detail {
namespace {

struct MuxSet {
    uint32_t flags = 0;
    uint32_t count = 0;
    std::array<SemRecord, kMaxMuxWaitEntries> records;
};

bool IsEvent(HSEM sem) {
    return static_cast<bool>(LockedSem(sem, SemKind::kEvent));
}

bool Watch(HSEM sem, SemKind kind, MuxWatcher& watcher) {
    LockedSem locked(sem, kind);
    if (!locked) return false;
    locked.slot().watchers.push_back(&watcher);
    return true;
}

// Removes the watcher from a slot, whatever has become of the semaphore (a close clears the list).
void Unwatch(HSEM sem, MuxWatcher& watcher) {
    SemSlot* slot = FindSlot(sem);
    if (!slot) return;
    std::lock_guard guard(slot->lock);
    std::erase(slot->watchers, &watcher);
}

// Copies the set and watches the mux-wait semaphore itself, so that closing it ends the wait.
bool WatchMuxWait(HSEM sem, MuxSet& set, MuxWatcher& watcher) {
    LockedSem mux(sem, SemKind::kMuxWait);
    if (!mux) return false;
    SemSlot& slot = mux.slot();
    set.flags = slot.muxFlags;
    set.count = static_cast<uint32_t>(slot.muxRecords.size());
    std::copy(slot.muxRecords.begin(), slot.muxRecords.end(), set.records.begin());
    slot.watchers.push_back(&watcher);
    return true;
}

// NO_ERROR when the set is satisfied (storing the user value of a posted event for wait-any),
// ERROR_TIMEOUT when not yet, ERROR_INVALID_HANDLE when it or one of its events was closed.
int CheckSet(HSEM sem, const MuxSet& set, uintptr_t* user) {
    if (!LockedSem(sem, SemKind::kMuxWait)) return ERROR_INVALID_HANDLE;
    const bool waitAll = set.flags == DCMW_WAIT_ALL;
    bool allPosted = true;
    for (uint32_t i = 0; i < set.count; ++i) {
        LockedSem event(set.records[i].sem, SemKind::kEvent);
        if (!event) return ERROR_INVALID_HANDLE;
        const bool posted = event.slot().postCount > 0;
        if (posted && !waitAll) {
            if (user) *user = set.records[i].user;
            return NO_ERROR;
        }
        allPosted = allPosted && posted;
    }
    return waitAll && allPosted ? NO_ERROR : ERROR_TIMEOUT;
}

int WaitForSet(HSEM sem, const MuxSet& set, MuxWatcher& watcher, uint32_t timeoutMs, uintptr_t* user) {
    const Deadline deadline(timeoutMs);
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard guard(watcher.lock);
            seen = watcher.signals;
        }
        const int result = CheckSet(sem, set, user);
        if (result != ERROR_TIMEOUT) return result;
        std::unique_lock lock(watcher.lock);
        if (!deadline.Wait(watcher.wake, lock, [&] { return watcher.signals != seen; })) return ERROR_TIMEOUT;
    }
}

}  // namespace
}  // namespace sys_detail

using sys_detail::SemKind;
using sys_detail::SemSlot;

int CreateMuxWaitSem(HSEM* sem, const SemRecord* records, uint32_t count, uint32_t flags) {
    if (!records || count == 0 || count > kMaxMuxWaitEntries) return ERROR_INVALID_PARAMETER;
    if (flags != DCMW_WAIT_ALL && flags != DCMW_WAIT_ANY) return ERROR_INVALID_PARAMETER;
    if (!std::all_of(records, records + count,
                     [](const SemRecord& r) { return sys_detail::IsEvent(r.sem); })) {
        return ERROR_INVALID_HANDLE;
    }
    return sys_detail::CreateSem(SemKind::kMuxWait, sem, [&](SemSlot& slot) {
        slot.muxFlags = flags;
        slot.muxRecords.assign(records, records + count);
    });
}

int WaitMuxWaitSem(HSEM sem, uint32_t timeoutMs, uintptr_t* user) {
    sys_detail::MuxWatcher watcher;
    sys_detail::MuxSet set;
    if (!sys_detail::WatchMuxWait(sem, set, watcher)) return ERROR_INVALID_HANDLE;
    uint32_t watched = 0;
    while (watched < set.count && sys_detail::Watch(set.records[watched].sem, SemKind::kEvent, watcher)) {
        ++watched;
    }
    const int result = watched == set.count ? sys_detail::WaitForSet(sem, set, watcher, timeoutMs, user)
                                            : ERROR_INVALID_HANDLE;
    for (uint32_t i = 0; i < watched; ++i) sys_detail::Unwatch(set.records[i].sem, watcher);
    sys_detail::Unwatch(sem, watcher);
    return result;
}

int CloseMuxWaitSem(HSEM sem) {
    sys_detail::LockedSem mux(sem, SemKind::kMuxWait);
    if (!mux) return ERROR_INVALID_HANDLE;
    mux.Close();
    return NO_ERROR;
}

}  // namespace platform
