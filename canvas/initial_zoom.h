// The zoom a canvas opens at: the largest factor up to 1 at which its frame fits the workspace
// without the image becoming smaller than the frame's minimum tracking size.
#pragma once

#include "canvas/canvas_record.h"

namespace canvas {

// The first factor of the zoom table (from 1 down) at which the image is at least the frame's
// minimum tracking size (taken as a client) and the frame showing the whole image fits the
// workspace; the present zoom when none qualifies.
float FittingZoom(const CanvasRecord& canvas);

// Whether the canvas at the factor is at least as large as its frame's minimum tracking size
// (taken as a client) and, when withinWorkspace, its frame showing the whole image fits a
// workspace of that size.
bool ZoomFitsFrame(const CanvasRecord& canvas, platform::SIZEL workspace, float factor, bool withinWorkspace);

// Sets the canvas's zoom to its fitting zoom.
void ChooseInitialZoom(CanvasRecord& canvas);

}  // namespace canvas
