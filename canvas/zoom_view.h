// The window side of zooming a canvas: the title, the zoom message's handler, the frame that shows
// the whole image and its placement in the workspace.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "canvas/zoom.h"

namespace canvas {

void SetCanvasTitle(CanvasRecord& canvas);

// The handler of the zoom message: keeps the point (x, y) of the client in view at the new zoom;
// the same zoom only sounds the alarm.
void SetCanvasZoom(float newZoom, int32_t x, int32_t y, CanvasRecord& canvas);

// The keyboard and tool path of a zoom change at a pointer position of the client.
void ChangeCanvasZoom(CanvasRecord& canvas, float newZoom, int32_t x, int32_t y);

// The frame's minimum tracking size, asked from the frame.
MinimumView QueryMinimumView(const CanvasRecord& canvas);

// The canvas's next zoom in and out by step (the keyboard zoom speed); zooming out stops where the
// image would be smaller than the frame's minimum tracking size.
float GetZoomInFactor(const CanvasRecord& canvas, int32_t step);
float GetZoomOutFactor(const CanvasRecord& canvas, int32_t step);

// The client rectangle that shows the whole image at the current zoom, and its frame rectangle.
platform::RECTL GetFullViewClientRect(const CanvasRecord& canvas);
platform::RECTL GetFullViewFrameRect(const CanvasRecord& canvas);

// After a zoom-in: lets the frame grow toward the remembered frame size, at most the whole image.
void GrowFrameAfterZoom(CanvasRecord& canvas);

// Lays the frame out again after a ruler is gone, and after a zoom-out: a frame larger than the
// whole image needs shrinks to it (its client only repainted when it is not larger than the
// image); otherwise the client is fitted beside the rulers.
void RelayFrameAfterRulerRemoved(CanvasRecord& canvas);
// Places the client in the frame's client area beside the rulers, and repaints it when its size
// stays the same.
void FitClientBesideRulers(CanvasRecord& canvas);

// Sizes the frame for the image at its zoom within the workspace (centred with centre), brings it to
// the top, shows and activates it and remembers its rectangle.
void PlaceCanvasFrame(platform::HWND workspace, CanvasRecord& canvas, bool centre);
void CentreFrameInWorkspace(platform::HWND frame, platform::HWND workspace);

}  // namespace canvas
