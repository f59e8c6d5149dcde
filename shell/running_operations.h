// The running-operations list: every background operation of a canvas enters itself here while it
// runs. The list answers whether a canvas is busy or used, and drives the Status Indicator, which
// pauses, resumes, reprioritises and kills operations. Pause, resume and kill are requests that
// the operation's threads act on at their control points, so a stopped operation unwinds on its
// own thread and releases everything it holds.
//
// The list and every field change of a record are guarded by the running-operations mutex of the
// global block. The thread that shows the Status Indicator never takes that mutex: it reads the
// list only while handling a hand-shake message, whose sender holds the mutex and waits.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "canvas/processor_bands.h"
#include "shell/parameter_block.h"

namespace shell {

constexpr int32_t kOperationWaiting = 0;
constexpr int32_t kOperationRunning = 1;
constexpr int32_t kOperationPaused = 2;

// The hand-shake messages: 4198 to the canvas frame (canvas::kShowStatusIndicatorMessage) shows or
// refreshes the Status Indicator, 4199 to the dialog refreshes it. Both end with the receiver
// posting the hand-shake event.
constexpr uint32_t kRefreshStatusIndicatorMessage = platform::WM_USER + 103;

struct RunningOperationRecord {
    OperationParameterBlock* privateBlock;  // its engine context is the operation's private one
    canvas::CanvasRecord* canvas;
    platform::ThreadId threadId;
    int32_t state;
    int32_t lowPriority;
    RunningOperationRecord* next;
    uint8_t abortRequest;  // 1 once a kill asked the operation to stop
    uint8_t kind;
    canvas::OperationBands bands;  // filled by the band splitter while the operation runs in bands
    const uint8_t* clonePixels;    // the pixels of the clone source the operation reads, or null
};

// ---- Registration, by the operation thread on itself ----

// Appends a Waiting record for the calling thread (idle priority when the canvas is set to Low)
// and shows or refreshes the Status Indicator when the setting is automatic or the dialog is
// visible. 0, or -1 after error -2 was shown.
int RegisterCurrentOperation(canvas::CanvasRecord* canvas, OperationParameterBlock* privateBlock);
void MarkCurrentOperationRunning(canvas::CanvasRecord* canvas);
// Unlinks and frees the calling thread's record, redraws the status button and refreshes the dialog.
void UnregisterCurrentOperation(canvas::CanvasRecord* canvas);

// ---- Queries ----

// The record of a thread that registered itself, or null. Call with the mutex held.
RunningOperationRecord* FindRunningOperationByThread(platform::ThreadId thread);
// The first record of the canvas, or null.
RunningOperationRecord* FindCanvasOperation(const canvas::CanvasRecord* canvas);
// The n-th record (from 0) whose canvas shows its Status Indicator in dialog. Call with the mutex
// held, or on the dialog's thread while a hand-shake is pending.
RunningOperationRecord* FindStatusDialogOperation(platform::HWND dialog, int32_t n);
// 1 while an operation still works on the canvas or uses it as its clone source, else 0.
int32_t IsCanvasUsedByOperation(const canvas::CanvasRecord* canvas);
// 1 when another thread holds the canvas's operation mutex (0 for no canvas).
int32_t IsCanvasBusy(canvas::CanvasRecord* canvas);
// 1 when any canvas of the workspace is busy.
int32_t IsAnyCanvasBusy();

// ---- Control ----

// Asks every operation of the canvas to stop, without waiting for the mutex or the operations:
// the canvas close runs on threads that answer the Status Indicator's hand-shakes.
void KillCanvasOperations(canvas::CanvasRecord* canvas);
// Asks the record's operation and band threads to stop (resuming them first). Call with the mutex held.
void StopOperation(RunningOperationRecord* record);
// Pauses (pause true) or resumes the canvas's first operation and its bands; 0, or -1 without one.
// Takes the mutex and refreshes the Status Indicator.
int PauseCanvasOperation(canvas::CanvasRecord* canvas, bool pause);
// Sets the canvas's priority (0 Normal, 1 Low) for every operation of the canvas and its bands.
void SetCanvasOperationPriority(canvas::CanvasRecord* canvas, int32_t lowPriority);

// ---- Hand-shake ----

// Posts the message and waits until its receiver posted the hand-shake event; nothing for window 0.
// Never call it on the thread that owns the window.
void PostMessageAndWait(platform::HWND window, uint32_t msg, platform::MPARAM mp1, platform::MPARAM mp2);
// Thread entry (argument the canvas frame): shows the frame's Status Indicator through 4198.
void RequestStatusIndicatorThread(void* frame);

// Installs the list's and the Status Indicator's calls for the canvas library (gOperationList).
void InstallRunningOperations();

}  // namespace shell
