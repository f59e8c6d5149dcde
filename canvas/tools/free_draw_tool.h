// The Free Draw tool: while button 1 is held every pointer move draws one step of the stroke with
// the brush, synchronously on the canvas's window thread.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// 1 when the next stroke must save an undo record of its own, 0 when it may extend the canvas's
// last one (a free-draw record on a plain canvas, a whole-image record on a compressed one).
uint8_t NeedsNewStrokeUndo(const CanvasRecord& canvas);
// One drawing operation run on this thread under the canvas's operation mutex; when another
// thread holds the mutex the step is skipped with the note alarm.
void RunFreeDrawStepSync(CanvasRecord& canvas);

}  // namespace canvas
