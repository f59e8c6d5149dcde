// The canvas frame's scroll bars: set from the view, and the client's scroll-bar messages, which
// move the view and scroll the client.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// Sets both bars from the view at the client's present size; the view origin is kept in the image.
void UpdateCanvasScrollBars(CanvasRecord& canvas);

enum class ScrollAxis { Vertical, Horizontal };

// WM_VSCROLL (vertical axis) and WM_HSCROLL (horizontal axis) of the client: the SB_* command and
// the slider position move the view along the axis, set its bar and scroll the client.
void HandleScroll(CanvasRecord& canvas, ScrollAxis axis, uint16_t command, int16_t sliderPosition);

}  // namespace canvas
