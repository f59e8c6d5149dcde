// Cooperative pause, resume and abort of threads, and their priorities.
//
// Pause and abort are flags in the target's record that the target reads at its control points,
// so a thread never stops while it holds a lock. Priorities map onto the kernel thread: the idle
// class is SCHED_IDLE; the regular and time-critical classes run under SCHED_OTHER at the
// process's own nice value, since an unprivileged thread cannot rise above it. Levels are kept
// for QueryThreadPriority.

#include <sched.h>
#include <sys/resource.h>

#include "platform/sys/thread_record.h"

namespace platform {
namespace sys_detail {
namespace {

// The nice value the process started with: the regular class returns to it.
int BaseNice() {
    static const int nice = getpriority(PRIO_PROCESS, 0);
    return nice;
}

template <class Change>
int ChangeThread(ThreadId thread, Change change) {
    std::shared_ptr<ThreadRecord> record = FindThreadRecord(thread);
    if (!record) return ERROR_THREAD_NOT_FOUND;
    {
        std::lock_guard guard(record->lock);
        change(*record);
    }
    record->changed.notify_all();
    return NO_ERROR;
}

}  // namespace

int ApplyThreadPriority(ThreadRecord& record) {
    sched_param parameters{};
    if (record.priorityClass == PRTYC_IDLETIME) {
        return sched_setscheduler(record.tid, SCHED_IDLE, &parameters) == 0 ? NO_ERROR : ERROR_ACCESS_DENIED;
    }
    const bool applied = sched_setscheduler(record.tid, SCHED_OTHER, &parameters) == 0 &&
                         setpriority(PRIO_PROCESS, record.tid, BaseNice()) == 0;
    return applied ? NO_ERROR : ERROR_ACCESS_DENIED;
}

}  // namespace sys_detail

using sys_detail::ThreadRecord;

int RequestThreadPause(ThreadId thread) {
    return sys_detail::ChangeThread(thread, [](ThreadRecord& r) { r.pauseRequested = true; });
}

int RequestThreadResume(ThreadId thread) {
    return sys_detail::ChangeThread(thread, [](ThreadRecord& r) { r.pauseRequested = false; });
}

int RequestThreadAbort(ThreadId thread) {
    return sys_detail::ChangeThread(thread, [](ThreadRecord& r) { r.abortRequested = true; });
}

bool CheckThreadControl() {
    ThreadRecord& self = sys_detail::CurrentThreadRecord();
    if (self.pauseRequested.load(std::memory_order_acquire) && !IsAbortRequested()) {
        std::unique_lock lock(self.lock);
        self.changed.wait(lock, [&] { return !self.pauseRequested || self.abortRequested; });
    }
    return IsAbortRequested();
}

bool IsAbortRequested() {
    return sys_detail::CurrentThreadRecord().abortRequested.load(std::memory_order_acquire);
}

int SetThreadPriority(ThreadId thread, int priorityClass, int level) {
    if (priorityClass < PRTYC_NOCHANGE || priorityClass > PRTYC_TIMECRITICAL || level < 0 || level > 31) {
        return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<ThreadRecord> record = sys_detail::FindThreadRecord(thread);
    if (!record) return ERROR_THREAD_NOT_FOUND;
    std::lock_guard guard(record->lock);
    if (!record->alive) return ERROR_THREAD_NOT_FOUND;
    const int oldClass = record->priorityClass;
    const int oldLevel = record->priorityLevel;
    if (priorityClass != PRTYC_NOCHANGE) record->priorityClass = priorityClass;
    record->priorityLevel = level;
    if (record->tid == 0) {
        record->priorityPending = true;
        return NO_ERROR;
    }
    const int result = sys_detail::ApplyThreadPriority(*record);
    if (result != NO_ERROR) {
        record->priorityClass = oldClass;
        record->priorityLevel = oldLevel;
    }
    return result;
}

int QueryThreadPriority(ThreadId thread, int* priorityClass, int* level) {
    std::shared_ptr<ThreadRecord> record = sys_detail::FindThreadRecord(thread);
    if (!record) return ERROR_THREAD_NOT_FOUND;
    std::lock_guard guard(record->lock);
    if (priorityClass) *priorityClass = record->priorityClass;
    if (level) *level = record->priorityLevel;
    return NO_ERROR;
}

}  // namespace platform
