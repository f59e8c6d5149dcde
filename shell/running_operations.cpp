// The running-operations list, its queries, the cooperative control of operation threads and the
// Status Indicator hand-shake.
#include "shell/running_operations.h"

#include <atomic>

#include "canvas/canvas_frame.h"
#include "engine/memory.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/operation_list.h"
#include "shell/status_indicator.h"
#include "shell/thread_wrappers.h"

namespace shell {

namespace {

constexpr int kIdlePriorityLevel = 31;
constexpr int kRegularPriorityLevel = 0;

// Oldest record first: registration appends at the tail, so a search for the first record of a
// canvas finds its earliest registered operation.
RunningOperationRecord* gFirstRecord = nullptr;

platform::HSEM ListMutex() {
    return gOperationParameterBlock.runningOperationsMutex;
}

// Holds the running-operations mutex for a scope; the mutex is recursive.
class ListLock : public platform::MutexHold {
  public:
    ListLock() : MutexHold(ListMutex()) {}
};

platform::HWND StatusDialogOf(const canvas::CanvasRecord* canvas) {
    // The load is atomic because operation threads read the handle too. atomic_ref needs a
    // non-const object, hence the cast; nothing is written through it.
    return std::atomic_ref<platform::HWND>(const_cast<platform::HWND&>(canvas->statusDialog)).load();
}

RunningOperationRecord* FirstRecordOf(const canvas::CanvasRecord* canvas) {
    for (RunningOperationRecord* r = gFirstRecord; r != nullptr; r = r->next) {
        if (r->canvas == canvas) return r;
    }
    return nullptr;
}

// Calls act for the operation thread and every band thread of the record. Band thread ids are
// written by the band splitter while the operation runs, so they are read atomically.
template <typename Act>
void ForEachThread(RunningOperationRecord* record, Act act) {
    act(record->threadId);
    for (platform::ThreadId& slot : record->bands.threads) {
        const platform::ThreadId band = std::atomic_ref<platform::ThreadId>(slot).load();
        // The filled slots stand at the front, so the first zero ends them.
        if (band == 0) break;
        act(band);
    }
}

void SetPriority(platform::ThreadId thread, int32_t lowPriority) {
    if (lowPriority != 0) {
        platform::SetThreadPriority(thread, platform::PRTYC_IDLETIME, kIdlePriorityLevel);
    } else {
        platform::SetThreadPriority(thread, platform::PRTYC_REGULAR, kRegularPriorityLevel);
    }
}

// Call with the mutex held: one caller has just acquired it by a try, the other holds a ListLock.
void StopCanvasRecords(const canvas::CanvasRecord* canvas) {
    for (RunningOperationRecord* r = gFirstRecord; r != nullptr; r = r->next) {
        if (r->canvas == canvas) StopOperation(r);
    }
}

// Runs on the short thread that KillCanvasOperations starts when the mutex is taken. The canvas
// pointer is only compared with those in the list and not followed, so the canvas may already be
// closed by then.
void KillCanvasOperationsThread(void* canvas) {
    ListLock lock;
    StopCanvasRecords(static_cast<canvas::CanvasRecord*>(canvas));
}

// Taken at registration: the operation may free its private context before it unlists itself.
const uint8_t* ClonePixelsOf(const OperationParameterBlock* block) {
    const engine::EngineContext* context = block->engineContext;
    if (context == nullptr || context->effects.clone.active == 0) return nullptr;
    const engine::EngineImage* source = context->effects.clone.sourceImage;
    return source != nullptr ? source->pixels : nullptr;
}

// True when test holds for the canvas of one of the workspace's canvas windows.
template <typename Test>
bool AnyWorkspaceCanvas(Test test) {
    platform::HWND clients[canvas::kMostCanvasWindows];
    const int32_t count = canvas::ListCanvasClients(clients, canvas::kMostCanvasWindows);
    // The second bound keeps the loop inside clients whatever count comes back.
    for (int32_t i = 0; i < count && i < canvas::kMostCanvasWindows; ++i) {
        if (test(canvas::GetCanvasOfWindow(clients[i]))) return true;
    }
    return false;
}

// Compares pointers without following the argument, so it can be asked about a canvas that may
// already be closed; SetCanvasOperationPriority depends on that.
bool IsWorkspaceCanvas(const canvas::CanvasRecord* canvas) {
    return AnyWorkspaceCanvas([canvas](const canvas::CanvasRecord* listed) { return listed == canvas; });
}

// The canvas's operation mutex is held by a thread other than this one.
bool IsHeldByAnotherThread(const canvas::CanvasRecord* canvas) {
    platform::ThreadId owner = 0;
    uint32_t requests = 0;
    if (platform::QueryMutexSem(canvas->operationMutex, &owner, &requests) != platform::NO_ERROR)
        return false;
    // A hold by the calling thread itself does not count, so an operation does not find its own
    // canvas busy.
    return owner != 0 && owner != platform::QueryCurrentThreadId();
}

// The record stays in the list, and its band record in place, until its own thread unlists it.
canvas::BandThreads* BandsOfCurrentOperation() {
    ListLock lock;
    RunningOperationRecord* record = FindRunningOperationByThread(platform::QueryCurrentThreadId());
    return record != nullptr ? &record->bands : nullptr;
}

}  // namespace

int RegisterCurrentOperation(canvas::CanvasRecord* canvas, OperationParameterBlock* privateBlock) {
    // Allocated before the lock is taken, so the error is shown without holding the mutex. Zeroed
    // memory gives the record a null next, no abort request and empty band slots, which the list
    // walks and ForEachThread rely on.
    auto* record =
        static_cast<RunningOperationRecord*>(engine::AllocateZeroedMemory(sizeof(RunningOperationRecord)));
    if (record == nullptr) {
        ShowErrorFromWorker(engine::kOutOfMemory);
        return -1;
    }
    ListLock lock;
    record->privateBlock = privateBlock;
    record->canvas = canvas;
    record->threadId = platform::QueryCurrentThreadId();
    record->state = kOperationWaiting;
    record->lowPriority = canvas->lowPriority;
    record->kind = static_cast<uint8_t>(privateBlock->operationKind);
    record->clonePixels = ClonePixelsOf(privateBlock);
    // Walks the links rather than the records, so that an empty list needs no case of its own.
    RunningOperationRecord** tail = &gFirstRecord;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = record;
    // Only a Low canvas changes the thread's priority here; otherwise the thread keeps the one it
    // started with.
    if (canvas->lowPriority != 0) SetPriority(record->threadId, 1);
    const platform::HWND dialog = StatusDialogOf(canvas);
    if (privateBlock->settings.statusIndicatorDisplay == 0 ||
        (dialog != 0 && platform::IsWindowVisible(dialog))) {
        // The record is already complete and linked, because the window's thread reads the list
        // while it handles this message. The mutex stays held until that thread has answered.
        PostMessageAndWait(canvas->frameWindow, canvas::kShowStatusIndicatorMessage, 0, 0);
    }
    return 0;
}

void MarkCurrentOperationRunning(canvas::CanvasRecord* canvas) {
    ListLock lock;
    RunningOperationRecord* record = FindRunningOperationByThread(platform::QueryCurrentThreadId());
    if (record == nullptr) return;
    record->state = kOperationRunning;
    PostMessageAndWait(StatusDialogOf(canvas), kRefreshStatusIndicatorMessage, 0, 0);
}

void UnregisterCurrentOperation(canvas::CanvasRecord* canvas) {
    ListLock lock;
    const platform::ThreadId self = platform::QueryCurrentThreadId();
    // link ends on the pointer that leads to the record, either the list head or the next field of
    // its predecessor, so removing the first record needs no special case.
    RunningOperationRecord** link = &gFirstRecord;
    while (*link != nullptr && (*link)->threadId != self) link = &(*link)->next;
    RunningOperationRecord* record = *link;
    // A thread without a record, for example after a failed registration, leaves with no redraw
    // and no hand-shake.
    if (record == nullptr) return;
    *link = record->next;
    engine::FreeMemory(&record);
    canvas::DrawScrollBarCorner(canvas->frameWindow, 0);
    // Comes after the unlinking, so the dialog reads a list that no longer holds the freed record.
    PostMessageAndWait(StatusDialogOf(canvas), kRefreshStatusIndicatorMessage, 0, 0);
}

RunningOperationRecord* FindRunningOperationByThread(platform::ThreadId thread) {
    for (RunningOperationRecord* r = gFirstRecord; r != nullptr; r = r->next) {
        if (r->threadId == thread) return r;
    }
    return nullptr;
}

RunningOperationRecord* FindCanvasOperation(const canvas::CanvasRecord* canvas) {
    ListLock lock;
    // The lock ends with the return, and the record can be freed by its own thread afterwards. A
    // caller that goes on to use it should hold the mutex around the call, which works because the
    // mutex is recursive.
    return FirstRecordOf(canvas);
}

RunningOperationRecord* FindStatusDialogOperation(platform::HWND dialog, int32_t n) {
    for (RunningOperationRecord* r = gFirstRecord; r != nullptr; r = r->next) {
        // The tests stop at the first false one, so n counts down only on records of this dialog:
        // with n = 1 the first match lowers it to 0 and the second match is returned.
        if (dialog != 0 && StatusDialogOf(r->canvas) == dialog && n-- == 0) return r;
    }
    return nullptr;
}

int32_t IsCanvasUsedByOperation(const canvas::CanvasRecord* canvas) {
    ListLock lock;
    for (const RunningOperationRecord* r = gFirstRecord; r != nullptr; r = r->next) {
        // The null test comes first because an operation without a clone source would otherwise
        // match a canvas whose pixelRows is null.
        if (r->canvas == canvas || (r->clonePixels != nullptr && r->clonePixels == canvas->pixelRows))
            return 1;
    }
    return 0;
}

int32_t IsCanvasBusy(canvas::CanvasRecord* canvas) {
    // Answers 0 before touching the canvas when the workspace has no canvas windows.
    if (canvas == nullptr || canvas::ListCanvasClients(nullptr, 0) == 0) return 0;
    return IsHeldByAnotherThread(canvas) ? 1 : 0;
}

int32_t IsAnyCanvasBusy() {
    const bool busy = AnyWorkspaceCanvas([](const canvas::CanvasRecord* listed) {
        return listed != nullptr && IsHeldByAnotherThread(listed);
    });
    return busy ? 1 : 0;
}

void KillCanvasOperations(canvas::CanvasRecord* canvas) {
    // A holder of the mutex may be waiting for this thread to answer a hand-shake, so the mutex
    // is only tried here; when it is taken, a short thread waits for it.
    if (platform::RequestMutexSem(ListMutex(), platform::SEM_IMMEDIATE_RETURN) == platform::NO_ERROR) {
        StopCanvasRecords(canvas);
        platform::ReleaseMutexSem(ListMutex());
        return;
    }
    platform::ThreadId thread = 0;
    StartThread(&thread, KillCanvasOperationsThread, canvas, kThreadStackBytes);
}

void StopOperation(RunningOperationRecord* record) {
    record->abortRequest = 1;
    ForEachThread(record, [](platform::ThreadId thread) {
        // The abort is requested before the resume, so a paused thread finds it as soon as it
        // wakes. Without the resume, a paused thread would not get to the control point where it
        // acts on the abort.
        platform::RequestThreadAbort(thread);
        platform::RequestThreadResume(thread);
    });
}

int PauseCanvasOperation(canvas::CanvasRecord* canvas, bool pause) {
    ListLock lock;
    RunningOperationRecord* record = FirstRecordOf(canvas);
    if (record == nullptr) return -1;
    ForEachThread(record, [pause](platform::ThreadId thread) {
        if (pause) {
            platform::RequestThreadPause(thread);
        } else {
            platform::RequestThreadResume(thread);
        }
    });
    record->state = pause ? kOperationPaused : kOperationRunning;
    // The new state is stored before this, since the dialog reads the record during the
    // hand-shake.
    PostMessageAndWait(StatusDialogOf(canvas), kRefreshStatusIndicatorMessage, 0, 0);
    return 0;
}

void SetCanvasOperationPriority(canvas::CanvasRecord* canvas, int32_t lowPriority) {
    ListLock lock;
    // The request may come in after its canvas was closed.
    if (IsWorkspaceCanvas(canvas)) canvas->lowPriority = lowPriority;
    // Runs even when the canvas is no longer in the workspace, because its operations may still be
    // unwinding. Only the pointer is compared, so a closed canvas is not touched.
    for (RunningOperationRecord* r = gFirstRecord; r != nullptr; r = r->next) {
        if (r->canvas != canvas) continue;
        ForEachThread(r, [lowPriority](platform::ThreadId thread) { SetPriority(thread, lowPriority); });
        r->lowPriority = lowPriority;
    }
}

void PostMessageAndWait(platform::HWND window, uint32_t msg, platform::MPARAM mp1, platform::MPARAM mp2) {
    if (window == 0) return;
    // One event serves all hand-shakes. The callers here hold the list mutex throughout, which
    // keeps a second hand-shake from resetting the event or waking on an answer meant for the
    // first.
    const platform::HSEM event = gOperationParameterBlock.handshakeEvent;
    uint32_t posts = 0;
    // Must come before the post: a later reset could wipe out a quick answer and leave the wait
    // below without an end.
    platform::ResetEventSem(event, &posts);
    // A message dropped with its window posts the event, so the wait never outlives the window.
    const bool posted = platform::PostMessageWithDropEvent(window, msg, mp1, mp2, event);
    YieldTimeSlice();
    if (posted) {
        platform::WaitEventSem(event, platform::SEM_INDEFINITE_WAIT);
    } else {
        // No message went out, so nobody will answer; the event is put back into its posted state
        // instead of being waited for.
        platform::PostEventSem(event);
    }
}

// Having a thread of its own keeps the wait away from the thread that owns the frame, which must
// stay free to answer. The argument is a window handle carried in a pointer and is not followed.
void RequestStatusIndicatorThread(void* frame) {
    ListLock lock;
    PostMessageAndWait(static_cast<platform::HWND>(reinterpret_cast<uintptr_t>(frame)),
                       canvas::kShowStatusIndicatorMessage, 0, 0);
}

void InstallRunningOperations() {
    // The entries are matched by position, so their order must follow the members of
    // gOperationList. Exchanging two functions of the same signature, such as
    // MarkCurrentOperationRunning and UnregisterCurrentOperation, would still compile.
    gOperationList = {RegisterCurrentOperation,
                      MarkCurrentOperationRunning,
                      UnregisterCurrentOperation,
                      IsCanvasUsedByOperation,
                      IsCanvasBusy,
                      IsAnyCanvasBusy,
                      KillCanvasOperations,
                      RequestStatusIndicatorThread,
                      ShowStatusIndicator,
                      BandsOfCurrentOperation};
}

}  // namespace shell
