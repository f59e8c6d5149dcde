// The Text tool's character box, which follows the canvas's zoom.
#pragma once

#include "canvas/canvas_record.h"

namespace canvas {

// Sets the character box of the client's presentation space to the text tool's point size at
// the client's font resolution and the canvas's zoom.
void SetTextCharBoxForZoom(const CanvasRecord& canvas);

}  // namespace canvas
