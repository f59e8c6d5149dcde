// A shape in progress kept on the same image pixels while the view under it moves: a scroll step
// shifts the shape's stored window points, a zoom change rescales them. Dragging a shape past the
// client's edge scrolls the view a line at a time.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace canvas {

// Moves the current tool's stored shape for a scroll of the view by (dx, dy) image pixels: every
// point by (dx, dy) x zoom. Nothing when panning is off or in mask mode with a floating image.
void ShiftShapeForScroll(const CanvasRecord& canvas, int32_t dx, int32_t dy);
// Rescales the current tool's stored shape after a zoom change: ratio is the new zoom over the
// old, (dx, dy) the change of the view origin's whole pixels, the canvas at its new zoom.
void RescaleToolShapeForZoom(const CanvasRecord& canvas, float dx, float dy, float ratio);

// Sends the client the scroll message (WM_HSCROLL or WM_VSCROLL) with the command, as its bar
// would; the distance the bar's position moved, 0 when panning is off.
int32_t ScrollOneStep(CanvasRecord& canvas, uint32_t message, uint16_t command);
// A pointer move to `pointer` (client pels, unclamped) while the client holds the capture for a
// shape or for the float dragged on its canvas: when the pointer is outside the client, the view
// scrolls one line toward each side it passed, the shape follows (the float's outline stays at the
// pointer), and the pointer is put back on the client's edge.
void AutoScrollAtEdge(CanvasRecord& canvas, platform::POINTL pointer);

}  // namespace canvas
