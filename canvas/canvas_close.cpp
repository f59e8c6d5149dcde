// Closing a canvas: the busy and save prompts, hiding the frame, making the next canvas current
// and the waiter thread that asks the window to destroy itself once nothing uses the canvas.
// Destroying a view frees its own objects; the last view of an image also frees the image, the
// display strip and palette and the shared mutexes.
#include "canvas/canvas_close.h"

#include <atomic>
#include <cstdlib>

#include "canvas/canvas_creation.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/canvas_window.h"
#include "canvas/input_hook.h"
#include "canvas/menu_refresh.h"
#include "canvas/stroke_row_cache.h"
#include "canvas/undo_redo.h"
#include "canvas/window_routines.h"
#include "engine/image_list.h"
#include "engine/memory.h"
#include "platform/res/resources.h"
#include "platform/win/dialogs.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "shell/operation_list.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

std::atomic<CanvasSaver> gCanvasSaver{nullptr};

constexpr uint32_t kBusyCloseString = 89;
constexpr uint32_t kSaveChangesString = 97;
constexpr uint32_t kFilePollMs = 20;
constexpr uint32_t kOperationPollMs = 300;

shell::OperationParameterBlock& Block() {
    return shell::gOperationParameterBlock;
}

uint32_t AskYesNoCancel(CanvasRecord* canvas, uint32_t stringId) {
    char text[256] = {};
    platform::LoadStringResource(0, stringId, text, sizeof text);
    return platform::MessageBox(platform::HWND_DESKTOP, shell::gShell.mainFrame, text, canvas->name, 0,
                                platform::MB_YESNOCANCEL | platform::MB_WARNING | platform::MB_MOVEABLE);
}

// The frame leaves the workspace: hidden, with the desktop as parent and owner.
void TakeFrameOutOfWorkspace(CanvasRecord* canvas) {
    platform::ShowWindow(canvas->frameWindow, false);
    platform::SetParent(canvas->frameWindow, platform::HWND_DESKTOP);
    platform::SetOwner(canvas->frameWindow, platform::HWND_DESKTOP);
    shell::gClosingCount.fetch_add(1);
}

// The workspace's topmost canvas becomes the active and current one. The activation reaches its
// client on the canvas's own thread, which makes it current there: its record is not written
// from this thread.
void ActivateNextCanvas() {
    const platform::HWND frame = platform::QueryWindow(shell::gShell.workspace, platform::QW_TOP);
    platform::SendMessage(frame, platform::WM_ACTIVATE, 1, 0);
    platform::SetFocus(platform::WindowFromID(frame, platform::FID_CLIENT));
}

void CloseSemaphore(platform::HSEM* mutex) {
    if (*mutex != 0) platform::CloseMutexSem(*mutex);
    *mutex = 0;
}

void FreeDisplayStripObjects(CanvasRecord* canvas) {
    platform::SetBitmap(canvas->stripPS, 0);
    shell::DestroyPresentationSpace(canvas->stripPS);
    platform::CloseDC(canvas->stripDC);
    platform::DeleteBitmap(canvas->stripBitmap);
}

void FreeShapeMask(CanvasRecord* canvas) {
    DestroyMaskBitmap(canvas->shapeMaskDC, canvas->shapeMaskPS, canvas->shapeMaskBitmap);
}

// The image and the objects every view of it shares, freed with its last view.
void FreeImageParts(CanvasRecord* canvas, platform::HPAL palette) {
    shell::SelectPaletteWithRetry(canvas->stripPS, 0);
    ReleaseHeldStroke(canvas);
    if (canvas->pixelRows != nullptr) FreeImageStorage(canvas);
    FreeDisplayStripObjects(canvas);
    if (palette != 0) platform::DeletePalette(palette);
}

// The view's own objects. The paint mutex is shared by every view and goes with the last; the
// operation mutex is shared only by the views of a compressed canvas, so a plain canvas's view
// closes its own.
void FreeViewObjects(CanvasRecord* canvas, bool lastView) {
    FreeShapeMask(canvas);
    CloseSemaphore(&canvas->stripMutex);
    FreeAllUndoRecords(canvas);
    shell::DestroyPresentationSpace(canvas->clientPS);
    platform::CloseDC(canvas->clientDC);
    std::free(canvas->displayRow);
    canvas->displayRow = nullptr;
    if (lastView || !canvas->compressed) CloseSemaphore(&canvas->operationMutex);
    if (lastView) CloseSemaphore(&canvas->paintMutex);
}

}  // namespace

uint32_t AskCloseWhileBusy(CanvasRecord* canvas) {
    return AskYesNoCancel(canvas, kBusyCloseString);
}

namespace {

// Set on a canvas thread while its close asks and saves: a close reaching it again meanwhile (from
// the prompt's or the wait's message handling) is refused.
thread_local bool tClosePromptOpen = false;

// Waits, with the wait pointer, while a load or a save runs. The thread's messages are handled
// meanwhile: the running save may wait for this canvas's frame to show its Status Indicator.
void WaitForFileOperation(CanvasRecord* canvas) {
    platform::SetWaitPointer(true);
    bool quit = false;
    while (shell::RunningFileOperationCanvas() != nullptr) {
        platform::QMSG message{};
        while (!quit && platform::PeekMessage(&message, true)) {
            quit = message.msg == platform::WM_QUIT;
            if (!quit) platform::DispatchMessage(message);
        }
        shell::SleepMilliseconds(kFilePollMs);
    }
    // An end of the message loop seen here is left for the loop itself.
    if (quit) platform::PostQueueMessage(canvas->threadQueue, platform::WM_QUIT, 0, 0);
    platform::SetWaitPointer(false);
}

}  // namespace

void SetCanvasSaver(CanvasSaver saver) {
    gCanvasSaver.store(saver);
}

uint32_t AskSaveChanges(platform::HWND /*client*/, CanvasRecord* canvas) {
    const uint32_t answer = AskYesNoCancel(canvas, kSaveChangesString);
    if (answer != platform::MBID_YES) return answer;
    // Another canvas's load or save holds the request record; this save starts after it.
    WaitForFileOperation(canvas);
    const CanvasSaver saver = gCanvasSaver.load();
    if (saver != nullptr) saver(canvas);
    WaitForFileOperation(canvas);
    return answer;
}

uint32_t CloseCanvasWindow(platform::HWND client) {
    CanvasRecord* canvas = GetCanvasOfWindow(client);
    if (canvas == nullptr || tClosePromptOpen) return platform::MBID_CANCEL;
    uint32_t answer = platform::MBID_YES;
    tClosePromptOpen = true;
    // Read, not requested: two views of one compressed image closed at once would otherwise each
    // see the other's probe as an operation.
    if (shell::gOperationList.isCanvasBusy(canvas) != 0) {
        answer = AskCloseWhileBusy(canvas);
        if (answer == platform::MBID_NO) answer = platform::MBID_CANCEL;
    } else if (canvas->changeCount != 0) {
        answer = AskSaveChanges(client, canvas);
    }
    tClosePromptOpen = false;
    if (answer == platform::MBID_CANCEL) return answer;
    TakeFrameOutOfWorkspace(canvas);
    platform::SetFocus(shell::gShell.workspace);
    const bool othersRemain = platform::QueryWindow(shell::gShell.workspace, platform::QW_TOP) != 0;
    if (othersRemain) {
        ReleaseFloatOnClose(canvas);
        platform::SetWindowPos(canvas->frameWindow, platform::HWND_BOTTOM, 0, 0, 0, 0, platform::SWP_ZORDER);
        ActivateNextCanvas();
    } else {
        platform::RequestMutexSem(Block().engineMutex, platform::SEM_INDEFINITE_WAIT);
        engine::FreeImageWorkBuffers(Block().engineContext);
        platform::ReleaseMutexSem(Block().engineMutex);
    }
    // Disarming the clone effect when this canvas is its source comes with the clone dialog.
    if (canvas->statusDialog != 0 && platform::IsWindowVisible(canvas->statusDialog)) {
        platform::SendMessage(canvas->statusDialog, platform::WM_COMMAND,
                              platform::MakeParam(platform::DID_CANCEL, 0), 0);
    }
    if (!othersRemain) RefreshAfterLastCanvasClosed();
    shell::gOperationList.killCanvasOperations(canvas);
    StartCanvasIdleWaiter(canvas);
    return answer;
}

void StartCanvasIdleWaiter(CanvasRecord* canvas) {
    platform::ThreadId waiter = 0;
    shell::StartThread(&waiter, WaitForCanvasIdleThread, canvas, shell::kThreadStackBytes);
}

void WaitForCanvasIdleThread(void* argument) {
    CanvasRecord* canvas = static_cast<CanvasRecord*>(argument);
    while (BusyCountOf(*canvas).load() != 0) shell::YieldTimeSlice();
    while (StartingOperationsOf(*canvas).load() != 0 ||
           shell::gOperationList.isCanvasUsedByOperation(canvas) != 0) {
        shell::SleepMilliseconds(kOperationPollMs);
    }
    while (PrintingOf(*canvas).load() != 0) shell::YieldTimeSlice();
    shell::PostMessageWithRetry(canvas->clientWindow, kDestroyCanvasMessage, 0, 0);
}

void ReleaseFloatOnClose(CanvasRecord* canvas) {
    if (CountCanvasViews(canvas->canvasId) == 0 || !Block().floatMask.InFloatMode()) return;
    if (Block().floatMask.FloatCanvas() != canvas) return;
    // The undo copy holds the image without the composited floating pixels.
    RestoreCanvasImageFromUndo(Block(), canvas);
    InvalidateCanvasViews(canvas, nullptr);
}

void FreeCanvasImage(platform::HWND client) {
    FreeImageStorage(GetCanvasOfWindow(client));
}

void FreeImageStorage(CanvasRecord* canvas) {
    platform::RequestMutexSem(Block().engineMutex, platform::SEM_INDEFINITE_WAIT);
    if (canvas->compressed && canvas->compressedRows != nullptr) {
        engine::FreeRowPairs(canvas->compressedRows, engine::RowPairCount(canvas->height));
    }
    engine::DestroyImageRecord(Block().engineContext, canvas->pixelRows);
    platform::ReleaseMutexSem(Block().engineMutex);
    // The record took the row-pair array with it; the pixel buffer is the canvas's.
    canvas->compressedRows = nullptr;
    engine::FreeMemory(&canvas->pixelRows);
}

void DestroyCanvasFrameAndQueue(CanvasRecord* canvas) {
    if (canvas->horzRuler != 0) platform::DestroyWindow(canvas->horzRuler);
    if (canvas->vertRuler != 0) platform::DestroyWindow(canvas->vertRuler);
    platform::DestroyWindow(canvas->frameWindow);
    platform::DestroyMessageQueue(canvas->threadQueue);
    platform::TerminateAnchorBlock(canvas->threadAnchor);
}

void DestroyCanvasWindow(CanvasRecord* canvas) {
    // Counted among all views not yet destroyed: two views closed at once must not both take
    // themselves for the last one.
    const bool lastView = RemoveCanvasView(canvas->canvasId) == 0;
    // Views of other canvases close on their own threads at the same time, each through the
    // float state's whole-value reads and writes.
    shell::FloatMaskState& state = Block().floatMask;
    if (state.InFloatMode() && state.FloatCanvas() == canvas) {
        state.SetNoFloat(1);
        state.SetFloatResize(0);
    }
    const platform::HPAL palette = shell::SelectPaletteWithRetry(canvas->clientPS, 0);
    if (lastView) FreeImageParts(canvas, palette);
    platform::ReleaseInputHook(InputHook);
    FreeViewObjects(canvas, lastView);
    DestroyCanvasFrameAndQueue(canvas);
    delete canvas;
    engine::CompactHeap();
    shell::gClosingCount.fetch_sub(1);
}

void AbandonCanvas(CanvasRecord* canvas, bool ownsImage) {
    platform::PostQueueMessage(canvas->threadQueue, platform::WM_QUIT, 0, 0);
    platform::WaitThreadEnd(canvas->windowThreadId, platform::SEM_INDEFINITE_WAIT);
    if (ownsImage) FreeImageParts(canvas, 0);
    FreeViewObjects(canvas, ownsImage);
    delete canvas;
}

void MakeCanvasCurrent(platform::HWND client) {
    CanvasRecord* canvas = GetCanvasOfWindow(client);
    if (canvas == nullptr) return;
    platform::SWP position{};
    platform::QueryWindowPos(canvas->frameWindow, &position);
    RememberFrameRect(*canvas, {position.x, position.y, position.x + position.cx, position.y + position.cy});
    platform::RequestMutexSem(Block().engineMutex, platform::SEM_INDEFINITE_WAIT);
    engine::SelectImageByBuffer(Block().engineContext, canvas->pixelRows);
    // The Undo item's hold switch means nothing for a canvas without records.
    if (CountUndoRecords(canvas) == 0) Block().engineContext->holdUndo = 0;
    platform::ReleaseMutexSem(Block().engineMutex);
}

}  // namespace canvas
