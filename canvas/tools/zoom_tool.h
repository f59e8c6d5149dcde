// The Zoom tool's click on a canvas: button 1 zooms in, button 2 out, about the clicked point.
#pragma once

#include "canvas/canvas_input.h"

namespace canvas {

// A button-1 or button-2 release of the Zoom tool (the caller leaves float mode out).
void ZoomToolClick(const ToolEvent& event);

}  // namespace canvas
