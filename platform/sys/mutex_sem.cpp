// Recursive mutex semaphores with time-outs and owner-died recovery.
//
// Each thread keeps the handles of the mutexes it owns in its record; when the thread ends, those
// still owned are freed and marked, so the next requester gets ERROR_SEM_OWNER_DIED with
// ownership.

#include <algorithm>
#include <utility>

#include "platform/sys/sem_table.h"
#include "platform/sys/thread_record.h"

namespace platform {
namespace sys_detail {
namespace {

// Recursive mutexes built on the shared semaphore slots. The slot's owner and requestCount say who
// holds a mutex and how deeply, while the owning thread's record lists its handle once, however
// often it was requested. Requests and releases keep the two in step, and AbandonOwnedMutexes
// walks the list to free what a thread left behind. Slot state is read and changed only under the
// slot's lock.
constexpr uint32_t kMaxRequestCount = 0xFFFF;

// Searches from the back, where the latest mutex taken is found first. The base of a reverse
// iterator lies one element further on, hence std::next before base(). A handle not in the list is
// ignored.
void ForgetOwned(ThreadRecord& self, HSEM sem) {
    auto& owned = self.ownedMutexes;
    auto it = std::find(owned.rbegin(), owned.rend(), sem);
    if (it != owned.rend()) owned.erase(std::next(it).base());
}

}  // namespace

void AbandonOwnedMutexes(ThreadRecord& record) {
    for (HSEM sem : record.ownedMutexes) {
        LockedSem mutex(sem, SemKind::kMutex);
        // The list may hold handles of mutexes that were closed while owned; these no longer lock
        // as live and are passed over.
        if (!mutex || mutex.slot().owner != record.id) continue;
        SemSlot& slot = mutex.slot();
        slot.owner = 0;
        slot.requestCount = 0;
        slot.ownerDied = true;
        mutex.WakeOne();
    }
    record.ownedMutexes.clear();
}

}  // namespace sys_detail

using sys_detail::LockedSem;
using sys_detail::SemKind;
using sys_detail::SemSlot;
using sys_detail::ThreadRecord;

int CreateMutexSem(HSEM* sem, bool initiallyOwned) {
    ThreadRecord& self = sys_detail::CurrentThreadRecord();
    const int result = sys_detail::CreateSem(SemKind::kMutex, sem, [&](SemSlot& slot) {
        slot.owner = initiallyOwned ? self.id : 0;
        slot.requestCount = initiallyOwned ? 1 : 0;
    });
    if (result == NO_ERROR && initiallyOwned) self.ownedMutexes.push_back(*sem);
    return result;
}

int RequestMutexSem(HSEM sem, uint32_t timeoutMs) {
    ThreadRecord& self = sys_detail::CurrentThreadRecord();
    LockedSem mutex(sem, SemKind::kMutex);
    if (!mutex) return ERROR_INVALID_HANDLE;
    SemSlot& slot = mutex.slot();
    if (slot.owner == self.id) {
        if (slot.requestCount == sys_detail::kMaxRequestCount) return ERROR_TOO_MANY_SEM_REQUESTS;
        ++slot.requestCount;
        return NO_ERROR;
    }
    // WaitFor gives up the slot lock while it sleeps but holds it again on return, so no other
    // thread can take the mutex before the owner is set below.
    const int result = mutex.WaitFor(timeoutMs, [&] { return slot.owner == 0; });
    if (result != NO_ERROR) return result;
    slot.owner = self.id;
    slot.requestCount = 1;
    self.ownedMutexes.push_back(sem);
    // Clearing the mark means only the first owner after the death is told. That caller does own
    // the mutex despite the nonzero result and must release it.
    return std::exchange(slot.ownerDied, false) ? ERROR_SEM_OWNER_DIED : NO_ERROR;
}

int ReleaseMutexSem(HSEM sem) {
    ThreadRecord& self = sys_detail::CurrentThreadRecord();
    LockedSem mutex(sem, SemKind::kMutex);
    if (!mutex) {
        // The mutex was closed, perhaps while this thread owned it, so its stale handle is dropped
        // from the list.
        sys_detail::ForgetOwned(self, sem);
        return ERROR_INVALID_HANDLE;
    }
    SemSlot& slot = mutex.slot();
    if (slot.owner != self.id) return ERROR_NOT_OWNER;
    if (--slot.requestCount == 0) {
        slot.owner = 0;
        sys_detail::ForgetOwned(self, sem);
        // WakeOne also unlocks the slot, so the slot must be in its final state before this call.
        mutex.WakeOne();
    }
    return NO_ERROR;
}

int QueryMutexSem(HSEM sem, ThreadId* owner, uint32_t* requestCount) {
    LockedSem mutex(sem, SemKind::kMutex);
    if (!mutex) return ERROR_INVALID_HANDLE;
    *owner = mutex.slot().owner;
    *requestCount = mutex.slot().requestCount;
    return NO_ERROR;
}

int CloseMutexSem(HSEM sem) {
    LockedSem mutex(sem, SemKind::kMutex);
    if (!mutex) return ERROR_INVALID_HANDLE;
    mutex.Close();
    return NO_ERROR;
}

}  // namespace platform
