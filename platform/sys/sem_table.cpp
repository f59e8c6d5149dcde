// The semaphore handle table: slots in chunks that are allocated on demand and never freed.

#include "platform/sys/sem_table.h"

#include <atomic>
#include <new>

namespace platform::sys_detail {
namespace {

constexpr uint32_t kSlotsPerChunk = 256;
constexpr uint32_t kChunkCount = 256;
constexpr uint32_t kSlotCount = kSlotsPerChunk * kChunkCount;

class SemTable {
  public:
    SemTable() { free_.reserve(kSlotCount); }

    SemSlot* Find(uint32_t index) const {
        SemSlot* chunk = chunks_[index / kSlotsPerChunk].load(std::memory_order_acquire);
        return chunk ? &chunk[index % kSlotsPerChunk] : nullptr;
    }

    int Acquire(SemSlot** slot, uint32_t* index) {
        std::lock_guard guard(lock_);
        if (!free_.empty()) {
            *index = free_.back();
            free_.pop_back();
        } else {
            if (used_ == kSlotCount) return ERROR_TOO_MANY_SEMAPHORES;
            if (used_ % kSlotsPerChunk == 0) {
                SemSlot* chunk = new (std::nothrow) SemSlot[kSlotsPerChunk];
                if (!chunk) return ERROR_NOT_ENOUGH_MEMORY;
                chunks_[used_ / kSlotsPerChunk].store(chunk, std::memory_order_release);
            }
            *index = used_++;
        }
        *slot = Find(*index);
        return NO_ERROR;
    }

    void Release(uint32_t index) {
        std::lock_guard guard(lock_);
        free_.push_back(static_cast<uint16_t>(index));
    }

  private:
    std::mutex lock_;  // guards the free list and chunk creation, never held while waiting
    std::vector<uint16_t> free_;
    uint32_t used_ = 0;
    std::atomic<SemSlot*> chunks_[kChunkCount] = {};
};

// Never destroyed: semaphores may be touched by threads that end while the process exits.
SemTable& Table() {
    static SemTable& table = *new SemTable;
    return table;
}

}  // namespace

void MuxWatcher::Signal() {
    {
        std::lock_guard guard(lock);
        ++signals;
    }
    wake.notify_one();
}

SemSlot* FindSlot(HSEM handle) {
    return Table().Find(SlotIndex(handle));
}

LockedSem::LockedSem(HSEM handle, SemKind kind) : handle_(handle), slot_(FindSlot(handle)) {
    if (!slot_) return;
    lock_ = std::unique_lock(slot_->lock);
    live_ = slot_->kind == kind && StillLive();
}

void LockedSem::Close() {
    SemSlot& slot = *slot_;
    ++slot.generation;
    const bool reusable = slot.generation != 0;
    slot.kind = SemKind::kFree;
    slot.owner = 0;
    slot.requestCount = 0;
    slot.ownerDied = false;
    slot.wakePending = false;  // the waiters' own wake-up below; the next semaphore starts afresh
    slot.postCount = 0;
    slot.muxFlags = 0;
    slot.muxRecords.clear();
    for (MuxWatcher* watcher : slot.watchers) watcher->Signal();
    slot.watchers.clear();
    lock_.unlock();
    slot.changed.notify_all();
    live_ = false;
    if (reusable) Table().Release(SlotIndex(handle_));
}

int AcquireSlot(SemSlot** slot, uint32_t* index) {
    return Table().Acquire(slot, index);
}

}  // namespace platform::sys_detail
