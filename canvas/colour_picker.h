// The Color Picker tool: the average colour of a small square of the canvas under the pointer.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// One sample: the canvas, its client, and the pointer in window coordinates.
struct PickRequest {
    platform::HWND client;
    const CanvasRecord* canvas;
    int16_t x;
    int16_t y;
};

// The square of size x size pixels that a sample of N centred on (x, y) reads: moved inside the
// image and short of its last column and row; an image too small for that takes a smaller square.
struct SampleSquare {
    int32_t x, y, size;
};
SampleSquare PlaceSampleSquare(int32_t x, int32_t y, int32_t n, int32_t width, int32_t height);

// The square's average 0x00RRGGBB, read from the main engine context's current image; with select
// it becomes current and the highest equal palette entry is selected.
uint32_t SampleCanvasColor(const PickRequest& request, bool select);
// The colour under the pointer in the info area's readout pane, with its swatch.
void ShowPickedColor(const CanvasRecord& canvas, int16_t x, int16_t y);

}  // namespace canvas
