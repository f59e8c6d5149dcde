// The semaphore handle table shared by mutexes, events and mux-wait semaphores.
//
// A handle is (generation << 16) | slot index. Slots live for the whole process and are never
// freed, so a stale handle always reaches valid memory; the generation, checked under the slot's
// own lock, tells a live semaphore from a closed one. Closing bumps the generation; a slot whose
// generation has run through all 65,535 values is retired, so no handle value is ever reused.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sys/deadline.h"
#include "platform/sys/sys.h"

namespace platform::sys_detail {

enum class SemKind : uint8_t { kFree, kMutex, kEvent, kMuxWait };

// A thread waiting on several events at once; each event it watches signals it on every change.
struct MuxWatcher {
    std::mutex lock;
    std::condition_variable wake;
    uint64_t signals = 0;
    // Call with the lock of the watched slot held, so the watcher cannot unregister meanwhile.
    void Signal();
};

struct SemSlot {
    std::mutex lock;
    std::condition_variable changed;  // mutex released, event posted, semaphore closed
    uint32_t waiters = 0;             // threads waiting on `changed`, so wakers can skip the notify
    bool wakePending = false;         // a waiter has been woken and has not looked yet
    uint16_t generation = 1;
    SemKind kind = SemKind::kFree;
    // Mutex.
    ThreadId owner = 0;
    uint32_t requestCount = 0;
    bool ownerDied = false;
    // Event: posted while postCount > 0; postEpoch counts posts, so that a post releases every
    // waiter even when a reset follows before they run.
    uint32_t postCount = 0;
    uint32_t postEpoch = 0;
    // Mux-wait.
    uint32_t muxFlags = 0;
    std::vector<SemRecord> muxRecords;
    // Threads in WaitMuxWaitSem watching this event or mux-wait semaphore.
    std::vector<MuxWatcher*> watchers;
};

inline uint32_t SlotIndex(HSEM handle) {
    return handle & 0xFFFFu;
}
inline uint16_t HandleGeneration(HSEM handle) {
    return static_cast<uint16_t>(handle >> 16);
}

// The slot a handle's index names, or null when that index was never handed out.
SemSlot* FindSlot(HSEM handle);

// The slot of a handle, locked; true when the handle names a live semaphore of `kind`.
class LockedSem {
  public:
    LockedSem(HSEM handle, SemKind kind);
    explicit operator bool() const { return live_; }
    SemSlot& slot() { return *slot_; }
    std::unique_lock<std::mutex>& lock() { return lock_; }
    // True while the semaphore this lock was taken for has not been closed.
    bool StillLive() const { return slot_->generation == HandleGeneration(handle_); }
    // Waits, unlocked, until `done()` holds: NO_ERROR, ERROR_TIMEOUT, or ERROR_INVALID_HANDLE
    // when the semaphore is closed meanwhile. A woken waiter clears `wakePending`, so wakers
    // need no further notify until it has looked.
    template <class Done>
    int WaitFor(uint32_t timeoutMs, Done done) {
        if (!done() && timeoutMs != SEM_IMMEDIATE_RETURN) {
            const Deadline deadline(timeoutMs);
            ++slot_->waiters;
            while (StillLive() && !done() && deadline.WaitOnce(slot_->changed, lock_)) {
                slot_->wakePending = false;
            }
            slot_->wakePending = false;
            --slot_->waiters;
        }
        if (!StillLive()) return ERROR_INVALID_HANDLE;
        return done() ? NO_ERROR : ERROR_TIMEOUT;
    }
    // Wakes one waiter unless one is already on its way.
    void WakeOne() {
        const bool wake = slot_->waiters > 0 && !slot_->wakePending;
        slot_->wakePending = slot_->wakePending || wake;
        lock_.unlock();
        if (wake) slot_->changed.notify_one();
    }

    // Closes the semaphore: wakes its waiters and watchers, clears the slot, unlocks it and
    // hands the slot back for reuse under its next generation.
    void Close();

  private:
    HSEM handle_;
    SemSlot* slot_;
    std::unique_lock<std::mutex> lock_;
    bool live_ = false;
};

// Takes a free slot; NO_ERROR, ERROR_TOO_MANY_SEMAPHORES or ERROR_NOT_ENOUGH_MEMORY.
int AcquireSlot(SemSlot** slot, uint32_t* index);

// Creates a semaphore of `kind`, letting `init` set its state before the handle is handed out.
template <class Init>
int CreateSem(SemKind kind, HSEM* handle, Init init) {
    if (!handle) return ERROR_INVALID_PARAMETER;
    SemSlot* slot;
    uint32_t index;
    const int result = AcquireSlot(&slot, &index);
    if (result != NO_ERROR) return result;
    std::lock_guard guard(slot->lock);
    slot->kind = kind;
    init(*slot);
    *handle = (static_cast<HSEM>(slot->generation) << 16) | index;
    return NO_ERROR;
}

}  // namespace platform::sys_detail
