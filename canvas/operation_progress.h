// The progress bar that long operations draw in the box left of a canvas frame's horizontal
// scroll bar.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

constexpr int32_t kEndProgress = -1;

// percent 0 to 100 fills that part of the box in red; kEndProgress restores the empty box.
// Nothing is drawn for a canvas without a frame.
void ShowOperationProgress(int32_t percent, CanvasRecord* canvas);
// The progress of step done of total, drawn only when it moved the bar (a redraw of the same
// percentage would change no pixel).
void ShowStepProgress(int32_t done, int32_t total, CanvasRecord* canvas);
// Lets the engine's long work (float flips, turns and pastes) draw into the same box.
void InstallOperationProgress();

}  // namespace canvas
