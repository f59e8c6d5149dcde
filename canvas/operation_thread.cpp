// The operation thread and its steps: snapshot, listing, the canvas's operation mutex, the work of
// the kind, clean-up and the menu refresh posts. A stop asked for by a kill ends the work at its
// next control point; the thread then runs the same clean-up as after a normal end.
#include "canvas/operation_thread.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "canvas/operation_snapshot.h"
#include "canvas/stroke_row_cache.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/view_transform.h"
#include "canvas/window_routines.h"
#include "engine/memory.h"
#include "platform/sys/sys.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/operation_list.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

// How long one wait for the operation mutex lasts before the thread looks for a stop request.
constexpr uint32_t kMutexWaitSliceMs = 50;
constexpr int32_t kKindCount = 8;

struct OperationFrame {
    shell::OperationParameterBlock block;
    CanvasRecord canvas;
};

// The work of each kind, installed by the library that does it: loads and saves by the file
// library, the others as their parts come. Kind 4 is turned into 0 by the snapshot; a kind with no
// work does nothing.
std::atomic<OperationBody> gOperationBodies[kKindCount] = {};

void ClearFileCanvas(CanvasRecord*& reference) {
    std::atomic_ref(reference).store(nullptr);
}

void ClearPrintingFlags(CanvasRecord* canvas) {
    std::atomic_ref<uint8_t>(shell::gOperationParameterBlock.print.printing).store(0);
    PrintingOf(*canvas).store(0);
    PostMenuRefresh(kRefreshFileItemsMessage);
}

// What an operation hands over whether or not its work ran: a print leaves Print available and the
// canvas free to close; a geometric command frees the source its dispatcher copied.
void ReleaseHandedOverWork(int32_t kind, CanvasRecord* canvas) {
    if (kind == kOperationPrint) ClearPrintingFlags(canvas);
    if (kind == kOperationCanvasCommand) engine::FreeMemory(&canvas->workBuffer);
}

bool OwnsMutex(int result) {
    return result == platform::NO_ERROR || result == platform::ERROR_SEM_OWNER_DIED;
}

}  // namespace

void PostMenuRefresh(uint32_t msg) {
    shell::PostMessageWithRetry(shell::gShell.workspace, msg, 0, 0);
}

OperationBody ReplaceOperationBody(int32_t kind, OperationBody body) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    return gOperationBodies[kind].exchange(body);
}

// Counted from here until the thread has listed itself, so a close does not free the canvas under
// an operation that has not been listed yet.
int StartCanvasOperation(CanvasRecord* canvas, int32_t kind) {
    shell::gOperationParameterBlock.operationKind = kind;
    platform::ThreadId thread = 0;
    StartingOperationsOf(*canvas).fetch_add(1);
    const int result =
        shell::StartThread(&thread, RunCanvasOperationThread, canvas, shell::kThreadStackBytes);
    if (result != 0) StartingOperationsOf(*canvas).fetch_sub(1);
    return result;
}

void RunCanvasOperationThread(void* argument) {
    auto* canvas = static_cast<CanvasRecord*>(argument);
    auto* frame = static_cast<OperationFrame*>(engine::AllocateZeroedMemory(sizeof(OperationFrame)));
    if (frame == nullptr) {
        StartingOperationsOf(*canvas).fetch_sub(1);
        shell::ShowErrorFromWorker(engine::kOutOfMemory);
        return;
    }
    if (PrepareOperationSnapshot(&frame->block, canvas, &frame->canvas) != 0) {
        ReleaseHandedOverWork(frame->block.operationKind, canvas);
        StartingOperationsOf(*canvas).fetch_sub(1);
        engine::FreeMemory(&frame);
        return;
    }
    ChainNextShape(&frame->block, &frame->canvas);
    const bool listed = shell::gOperationList.registerCurrentOperation(canvas, &frame->block) == 0;
    // Listed, the operation keeps the canvas open by its record; unlisted, by the count until its end.
    if (listed) StartingOperationsOf(*canvas).fetch_sub(1);
    const bool owns = listed && OwnsMutex(AcquireCanvasOperationMutex(canvas));
    // A stop that came while the operation waited ends it before its work begins.
    if (owns && !platform::IsAbortRequested()) {
        shell::gOperationList.markCurrentOperationRunning(canvas);
        RunOperationByKind(&frame->block, &frame->canvas, canvas);
    }
    const platform::HSEM mutex = std::atomic_ref<platform::HSEM>(canvas->operationMutex).load();
    CleanUpAfterOperation(&frame->block, canvas, owns);
    ReleaseOperationContext(&frame->block);
    // Work stopped half-way leaves the views showing what it drew so far.
    if (platform::IsAbortRequested()) InvalidateCanvasViews(canvas, nullptr);
    // Once unlisted the canvas may be closed at any time: it is not touched again.
    if (listed) {
        shell::gOperationList.unregisterCurrentOperation(canvas);
    } else {
        StartingOperationsOf(*canvas).fetch_sub(1);
    }
    if (owns) platform::ReleaseMutexSem(mutex);
    PostMenuRefresh(kRefreshFileItemsMessage);
    PostMenuRefresh(kRefreshFloatMaskItemsMessage);
    PostMenuRefresh(kRefreshEditItemsMessage);
    engine::FreeMemory(&frame);
}

int AcquireCanvasOperationMutex(CanvasRecord* canvas) {
    for (;;) {
        if (platform::CheckThreadControl()) return kAcquireStopped;
        const platform::HSEM mutex = std::atomic_ref<platform::HSEM>(canvas->operationMutex).load();
        const int result = platform::RequestMutexSem(mutex, kMutexWaitSliceMs);
        if (result == platform::ERROR_INVALID_HANDLE) {
            shell::YieldTimeSlice();
        } else if (result != platform::ERROR_TIMEOUT) {
            // Owner-died already gives this thread the mutex; asking again would hold it twice.
            return result;
        }
    }
}

void RunOperationByKind(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                        CanvasRecord* canvas) {
    const int32_t kind = privateBlock->operationKind;
    if (kind < 0 || kind >= kKindCount) return;
    // A stroke's cache may hold changes the canvas's pairs do not have yet.
    if (kind != kOperationDraw) ReleaseHeldStroke(privateCanvas);
    const OperationBody body = gOperationBodies[kind].load();
    if (body != nullptr) body(privateBlock, privateCanvas, canvas);
}

void CleanUpAfterOperation(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas,
                           bool ownsCanvas) {
    // The gradient's colour table and the curve lookup tables go with the private context.
    if (ownsCanvas && canvas->undoLevels == 0) FreeAllUndoRecords(canvas);
    const int32_t kind = privateBlock->operationKind;
    if (kind == kOperationLoad || kind == kOperationSave) {
        ClearFileCanvas(shell::gOperationParameterBlock.imageFiles.loadingCanvas);
        ClearFileCanvas(shell::gOperationParameterBlock.imageFiles.savingCanvas);
        PostMenuRefresh(kRefreshFileItemsMessage);
    }
    // However the operation ended, even stopped before its work began.
    ReleaseHandedOverWork(kind, canvas);
    // The snapshot shares the curve arrays and the texture, fade and displacement maps with the
    // main context, so none of them is freed here.
}

bool FindFreeDrawUndoBand(RowBand covered, int32_t y, int32_t h, int32_t height, RowBand* band) {
    if (covered.y0 < y - h) {
        if (covered.y1 >= height - 1 || y + h < covered.y1) return false;
        *band = RowBand{covered.y1 + 1, std::min(covered.y1 + std::abs(y - covered.y1) + h, height - 1)};
        return true;
    }
    if (covered.y0 <= 0) return false;
    *band = RowBand{std::max(covered.y0 - std::abs(y - covered.y0) - h, 0), covered.y0 - 1};
    return true;
}

int ExtendFreeDrawUndo(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas) {
    UndoRecord* record = privateCanvas->undoNewest;
    const engine::BrushStamp* stamp = privateBlock->engineContext->brushStamp;
    if (record == nullptr || stamp == nullptr) return -1;
    const engine::FreeDrawSegment& point = privateBlock->tools.current.freeDraw.segment;
    auto x = static_cast<int16_t>(point.x1);
    auto y = static_cast<int16_t>(point.y1);
    MapWindowPointToImage(
        ViewMapping{privateCanvas->zoom, privateCanvas->viewOriginX, privateCanvas->viewOriginY}, x, y);
    const int32_t row = std::clamp<int32_t>(y, 0, privateCanvas->height - 1);
    RowBand band{};
    if (!FindFreeDrawUndoBand(RowBand{record->y0, record->y1}, row, stamp->height / 2, privateCanvas->height,
                              &band)) {
        return 0;
    }
    return CommitUndoRows(record, privateCanvas, band.y0, band.y1);
}

}  // namespace canvas
