// The canvas frame's scroll bars: set from the view, and the client's scroll-bar messages, which
// move the view and scroll the client.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// Sets both bars from the view at the client's present size; the view origin is kept in the image.
void UpdateCanvasScrollBars(CanvasRecord& canvas);

// WM_VSCROLL and WM_HSCROLL of the client: the SB_* command and the slider position.
void HandleVertScroll(CanvasRecord& canvas, uint16_t command, int16_t sliderPosition);
void HandleHorzScroll(CanvasRecord& canvas, uint16_t command, int16_t sliderPosition);

}  // namespace canvas
