// The Free Draw tool: while button 1 is held every pointer move draws one step of the stroke with
// the brush, synchronously on the canvas's window thread.
#include <memory>

#include "canvas/canvas_input.h"
#include "canvas/canvas_routines.h"
#include "canvas/operation_snapshot.h"
#include "canvas/operation_thread.h"
#include "canvas/stroke_row_cache.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "canvas/undo_redo.h"
#include "platform/sys/sys.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"

namespace canvas {

namespace {

shell::OperationParameterBlock& Block() {
    return shell::gOperationParameterBlock;
}

struct StepFrame {
    shell::OperationParameterBlock block;
    CanvasRecord canvas;
};

// 1 when the next stroke must save an undo record of its own, 0 when it may extend the canvas's
// last one (a free-draw record on a plain canvas, a whole-image record on a compressed one).
uint8_t NeedsNewStrokeUndo(const CanvasRecord& canvas) {
    const UndoRecord* last = FindLastUndoRecord(&canvas);
    if (last == nullptr) return 1;
    if (canvas.compressed == 0) return last->reservation != nullptr ? 0 : 1;
    const bool wholeImage =
        last->x0 == 0 && last->y0 == 0 && last->x1 == canvas.width - 1 && last->y1 == canvas.height - 1;
    return wholeImage ? 0 : 1;
}

// One drawing operation run on this thread under the canvas's operation mutex; when another
// thread holds the mutex the step is skipped with the note alarm.
void RunFreeDrawStepSync(CanvasRecord& canvas) {
    const platform::HSEM mutex = canvas.operationMutex;
    const int taken = platform::RequestMutexSem(mutex, 0);
    if (taken != platform::NO_ERROR && taken != platform::ERROR_SEM_OWNER_DIED) {
        platform::Alarm(platform::WA_NOTE);
        return;
    }
    auto frame = std::make_unique<StepFrame>();
    if (PrepareOperationSnapshot(&frame->block, &canvas, &frame->canvas) != 0) {
        platform::ReleaseMutexSem(mutex);
        return;
    }
    RunOperationByKind(&frame->block, &frame->canvas, &canvas);
    platform::ReleaseMutexSem(mutex);
    CleanUpAfterOperation(&frame->block, &canvas, true);
    ReleaseOperationContext(&frame->block);
}

// The stroke starts at the pointer; Shift held lets it extend the last free-draw undo record.
// Button 1 takes the capture so that the release ends the stroke wherever the pointer is.
void BeginStroke(CanvasRecord& canvas, uint32_t message, uint16_t flags) {
    const platform::POINTL at = LastPointer();
    Block().tools.current.freeDraw.segment = engine::FreeDrawSegment{at.x, at.y, at.x, at.y};
    Block().newStroke = (flags & platform::PF_SHIFT) != 0 ? NeedsNewStrokeUndo(canvas) : 1;
    if (message == platform::WM_BUTTON1DOWN && !Block().floatMask.InFloatMode()) {
        platform::SetCapture(canvas.clientWindow);
    }
}

void DrawStrokeStep(CanvasRecord& canvas, platform::POINTL at, uint16_t flags) {
    if (shell::GetActiveCanvas() != &canvas || Block().floatMask.InFloatMode()) return;
    if ((flags & platform::PF_BUTTON1) == 0) return;
    engine::FreeDrawSegment& segment = Block().tools.current.freeDraw.segment;
    segment.x1 = at.x;
    segment.y1 = at.y;
    Block().operationKind = kOperationDraw;
    RunFreeDrawStepSync(canvas);
}

// The held stroke's last changes reach the canvas's stored rows. Restoring what pen pressure
// changed comes with the pen tablet.
void EndStroke(CanvasRecord& canvas) {
    ReleaseHeldStroke(&canvas);
    ResetCloneAnchorAfterStroke(&canvas);
    if (HoldsCapture(canvas)) platform::SetCapture(0);
}

}  // namespace

const ToolHandlers kFreeDrawTool = {
    .buttonDown = BeginStroke, .move = DrawStrokeStep, .strokeEnd = EndStroke};

}  // namespace canvas
