// The per-thread record behind a ThreadId: shared by the thread start, thread control and the
// mutexes (which track the mutexes a thread owns so they can be marked owner-died at its end).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sys/sys.h"

namespace platform::sys_detail {

struct ThreadRecord {
    ThreadId id = 0;

    // Guards tid, alive and the priority fields; `changed` is signalled when the pause gate
    // opens, an abort arrives or the thread ends.
    std::mutex lock;
    std::condition_variable changed;
    pid_t tid = 0;  // kernel thread id, 0 until the thread runs
    bool alive = true;
    int priorityClass = PRTYC_REGULAR;
    int priorityLevel = 0;
    bool priorityPending = false;  // set before the thread ran; applied when it starts

    // Read at every control point without the lock.
    std::atomic<bool> pauseRequested{false};
    std::atomic<bool> abortRequested{false};

    // Mutexes this thread owns; touched only by the thread itself.
    std::vector<HSEM> ownedMutexes;
};

// The calling thread's record; a thread not started by StartThread gets one on first use.
ThreadRecord& CurrentThreadRecord();

// The record of a running thread, or null when no such thread runs.
std::shared_ptr<ThreadRecord> FindThreadRecord(ThreadId id);

// Applies the record's priority to the kernel thread; call with the record's lock held and a
// known tid. Returns NO_ERROR or ERROR_ACCESS_DENIED.
int ApplyThreadPriority(ThreadRecord& record);

// Marks the mutexes the ending thread still owns as owner-died (defined with the mutexes).
void AbandonOwnedMutexes(ThreadRecord& record);

}  // namespace platform::sys_detail
