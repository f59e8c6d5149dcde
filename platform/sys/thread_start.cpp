// Starting threads, thread ids and the table of running threads.
//
// Every thread, whether started here or not, gets a ThreadRecord on its first call into the
// layer. A record stays in the table while its thread runs; at the thread's end the mutexes it
// still owns are marked owner-died and waiters in WaitThreadEnd are woken.

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/sys/deadline.h"
#include "platform/sys/thread_record.h"

namespace platform {
namespace sys_detail {
namespace {

// StartThread builds a record, enters it in the table and passes it in a StartBlock to RunThread,
// which fills in the kernel id on the new thread and binds the record to thread-local storage
// before calling the entry. A thread started elsewhere is adopted by CurrentThreadRecord instead.
// Either way the thread-local CurrentThread calls FinishThread when the thread exits. The table's
// lock covers only the map, while a record's own lock guards its state; lookups hand out shared
// pointers, so a record outlives its removal while someone still uses it.
class ThreadTable {
  public:
    void Add(const std::shared_ptr<ThreadRecord>& record) {
        std::lock_guard guard(lock_);
        records_.emplace(record->id, record);
    }
    void Remove(ThreadId id) {
        std::lock_guard guard(lock_);
        records_.erase(id);
    }
    std::shared_ptr<ThreadRecord> Find(ThreadId id) {
        std::lock_guard guard(lock_);
        auto it = records_.find(id);
        return it == records_.end() ? nullptr : it->second;
    }

  private:
    std::mutex lock_;
    std::unordered_map<ThreadId, std::shared_ptr<ThreadRecord>> records_;
};

// Never destroyed: threads may end while the process exits.
ThreadTable& Threads() {
    static ThreadTable& table = *new ThreadTable;
    return table;
}

// Relaxed order is enough for the counter: only uniqueness matters, and the record itself is
// published under the table's lock.
std::atomic<ThreadId> nextThreadId{1};

std::shared_ptr<ThreadRecord> NewRecord(int priorityClass, int priorityLevel) {
    auto record = std::make_shared<ThreadRecord>();
    record->id = nextThreadId.fetch_add(1, std::memory_order_relaxed);
    record->priorityClass = priorityClass;
    record->priorityLevel = priorityLevel;
    return record;
}

void FinishThread(ThreadRecord& record) {
    AbandonOwnedMutexes(record);
    // Removal comes before alive is cleared, so once a waiter wakes, the id is no longer found.
    // Waiters that looked the record up earlier hold their own reference and still see the change.
    Threads().Remove(record.id);
    {
        std::lock_guard guard(record.lock);
        record.alive = false;
    }
    record.changed.notify_all();
}

thread_local ThreadRecord* currentRecord = nullptr;

// Owns the calling thread's record and ends its bookkeeping when the thread exits.
struct CurrentThread {
    std::shared_ptr<ThreadRecord> record;
    ~CurrentThread() {
        if (record) FinishThread(*record);
        currentRecord = nullptr;
    }
};
thread_local CurrentThread currentThread;

void BindToCallingThread(std::shared_ptr<ThreadRecord> record) {
    currentRecord = record.get();
    currentThread.record = std::move(record);
}

ThreadRecord& AdoptCallingThread() {
    const bool idle = sched_getscheduler(0) == SCHED_IDLE;
    // The kernel shows only the scheduling policy, so the level is a chosen one: 31 for an idle
    // thread, 0 for one under another policy.
    auto record = NewRecord(idle ? PRTYC_IDLETIME : PRTYC_REGULAR, idle ? 31 : 0);
    record->tid = gettid();
    Threads().Add(record);
    BindToCallingThread(record);
    return *currentRecord;
}

struct StartBlock {
    std::shared_ptr<ThreadRecord> record;
    ThreadEntry entry;
    void* argument;
};

void* RunThread(void* raw) {
    std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(raw));
    ThreadRecord& record = *start->record;
    {
        // Setting tid and taking the pending flag under one lock leaves no gap for
        // SetThreadPriority: it either sees tid 0 and leaves the change pending for this step, or
        // sees the real tid and applies it itself.
        std::lock_guard guard(record.lock);
        record.tid = gettid();
        if (std::exchange(record.priorityPending, false)) ApplyThreadPriority(record);
    }
    const ThreadEntry entry = start->entry;
    void* const argument = start->argument;
    BindToCallingThread(std::move(start->record));
    // Frees the block before the entry runs, so it does not live as long as the thread; entry and
    // argument were copied out for this.
    start.reset();
    entry(argument);
    return nullptr;
}

// Raises the request to kMinimumStack, then rounds up to whole pages. If pages are 4096 bytes and
// the minimum is lower, 70000 becomes 73728, which is 18 pages.
size_t StackSizeFor(uint32_t stackBytes) {
    const size_t bytes = std::max<size_t>(stackBytes, kMinimumStack);
    return (bytes + kPageSize - 1) / kPageSize * kPageSize;
}

// Returns false only when RunThread never started, so the caller then still owns the block. The
// thread is detached and cannot be joined; WaitThreadEnd relies on the record instead.
bool CreateDetachedThread(StartBlock* start, uint32_t stackBytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    const bool created = pthread_attr_setstacksize(&attributes, StackSizeFor(stackBytes)) == 0 &&
                         pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                         pthread_create(&thread, &attributes, RunThread, start) == 0;
    pthread_attr_destroy(&attributes);
    return created;
}

}  // namespace

ThreadRecord& CurrentThreadRecord() {
    return currentRecord ? *currentRecord : AdoptCallingThread();
}

std::shared_ptr<ThreadRecord> FindThreadRecord(ThreadId id) {
    return Threads().Find(id);
}

}  // namespace sys_detail

using sys_detail::ThreadRecord;

int StartThread(ThreadId* id, ThreadEntry entry, void* argument, uint32_t stackBytes) {
    if (id) *id = -1;
    if (!entry) return -1;
    std::unique_ptr<sys_detail::StartBlock> start;
    try {
        // A new thread inherits its creator's scheduling, so its record does too.
        ThreadRecord& creator = sys_detail::CurrentThreadRecord();
        std::unique_lock creatorLock(creator.lock);
        auto record = sys_detail::NewRecord(creator.priorityClass, creator.priorityLevel);
        creatorLock.unlock();
        start.reset(new sys_detail::StartBlock{std::move(record), entry, argument});
        // Entered before the thread exists, so its id can be looked up at once; a failed creation
        // has to take it out again.
        sys_detail::Threads().Add(start->record);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const ThreadId newId = start->record->id;
    if (id) *id = newId;
    if (!sys_detail::CreateDetachedThread(start.get(), stackBytes)) {
        sys_detail::Threads().Remove(newId);
        if (id) *id = -1;
        return -1;
    }
    // The new thread owns the block by now and may already have deleted it, so the pointer is
    // given up without being read. That is why newId was copied earlier.
    start.release();
    return 0;
}

ThreadId QueryCurrentThreadId() {
    return sys_detail::CurrentThreadRecord().id;
}

bool IsThreadAlive(ThreadId thread) {
    return sys_detail::FindThreadRecord(thread) != nullptr;
}

int WaitThreadEnd(ThreadId thread, uint32_t timeoutMs) {
    std::shared_ptr<ThreadRecord> record = sys_detail::FindThreadRecord(thread);
    if (!record) return ERROR_THREAD_NOT_FOUND;
    std::unique_lock lock(record->lock);
    const bool ended =
        sys_detail::Deadline(timeoutMs).Wait(record->changed, lock, [&] { return !record->alive; });
    return ended ? NO_ERROR : ERROR_TIMEOUT;
}

}  // namespace platform
