// What canvas operations and canvas frames need of the running-operations list and the Status
// Indicator, which the program above them keeps: a record of calls that the program installs at
// start-up (InstallRunningOperations), so the canvas library never links upward.
#pragma once

#include <cstdint>

#include "platform/sys/sys.h"

namespace canvas {
struct CanvasRecord;
struct BandThreads;
}  // namespace canvas

namespace shell {

struct OperationParameterBlock;

struct OperationListCalls {
    // Enters the calling operation thread; 0, or -1 after the error was shown.
    int (*registerCurrentOperation)(canvas::CanvasRecord* canvas, OperationParameterBlock* privateBlock);
    void (*markCurrentOperationRunning)(canvas::CanvasRecord* canvas);
    void (*unregisterCurrentOperation)(canvas::CanvasRecord* canvas);
    // 1 while an operation still works on the canvas or uses it as its clone source, else 0.
    int32_t (*isCanvasUsedByOperation)(const canvas::CanvasRecord* canvas);
    // 1 when another thread holds the canvas's operation mutex.
    int32_t (*isCanvasBusy)(canvas::CanvasRecord* canvas);
    // 1 when any canvas of the workspace is busy.
    int32_t (*isAnyCanvasBusy)();
    // Asks every operation of the canvas to stop, without waiting.
    void (*killCanvasOperations)(canvas::CanvasRecord* canvas);
    // Thread entry (argument the canvas frame) that has the frame show its Status Indicator.
    platform::ThreadEntry requestStatusIndicatorThread;
    // On the canvas frame's thread: shows or refreshes the canvas's Status Indicator.
    void (*showStatusIndicator)(canvas::CanvasRecord* canvas);
    // The band record of the calling operation thread's entry, through which pause, resume and
    // kill reach its bands; null when the thread is not listed.
    canvas::BandThreads* (*bandsOfCurrentOperation)();
};

// The installed calls; every field is null until the program installs them.
extern OperationListCalls gOperationList;

}  // namespace shell
