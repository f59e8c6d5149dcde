// Soft edges of the floating image: after the float is pasted, the image is feathered along the
// outline of the float's pixels (its holes left out) with the edge softness as the passes.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// The float's edge softness, 0 (hard) to 5.
int32_t FloatEdgeSoftness();
// Marks the float's pixels inside the canvas in the shape mask and feathers the image along its
// edges; 0, or -2 when the working mask cannot be made.
int FeatherFloatEdges(CanvasRecord* canvas);

}  // namespace canvas
