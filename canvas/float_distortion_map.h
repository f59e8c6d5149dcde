// Map to Distortion Mask on the floating image: each row of the saved Distortion Mask's bounding
// box takes the matching row of the float, stretched or squeezed into the row's masked pixels.
#pragma once

#include "canvas/canvas_record.h"

namespace canvas {

// 0; -1 with nothing changed when the Distortion Mask is empty; -2 after the error was shown, the
// float keeping its pixels. The old pixels become the float's backup, so float undo brings them back.
int MapFloatToDistortionMask(CanvasRecord* canvas);

}  // namespace canvas
