// Map to Distortion Mask: each row of the saved Distortion Mask's bounding box takes the matching
// row of the floating image (or, on a canvas without one, of the whole image), stretched or
// squeezed into the row's masked pixels.
#pragma once

#include "canvas/canvas_record.h"

namespace canvas {

// 0; -1 with nothing changed when the Distortion Mask is empty; -2 after the error was shown, the
// float keeping its pixels. The old pixels become the float's backup, so float undo brings them back.
int MapFloatToDistortionMask(CanvasRecord* canvas);

// Without a current mask plane the canvas's floating rectangle becomes the bounding box of the
// saved Distortion Mask, its paste position that box's corner; false when that mask is empty.
bool SelectDistortionMaskBounds(CanvasRecord* canvas);
// The whole image of source, rows reshaped into the floating rectangle's Distortion Mask bits and
// the pixels outside the mask key-coloured, written into the result canvas from row 0. 0; -1 when
// the mask is empty; -2 after the error was shown, the result canvas unchanged.
int MapImageToDistortionMask(CanvasRecord* source, CanvasRecord* result);

}  // namespace canvas
