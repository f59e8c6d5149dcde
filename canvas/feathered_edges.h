// Feathered edges: the image blurred along a filled shape's edge, from one pixel outside it to
// `width` pixels inside, strongest at the edge: each pass averages the 3 x 3 block around every
// edge pixel of the shape mask and then erodes the mask by one pixel.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "canvas/processor_bands.h"
#include "shell/parameter_block.h"

namespace canvas {

// Feathers the edges of the canvas's shape mask inside the change area with width passes (1 to 5)
// and leaves the mask shrunk by width pixels; 0, or -1 when its working mask cannot be made.
int FeatherShapeEdges(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas,
                      const ChangeArea& area, int32_t width);

}  // namespace canvas
