// The floating image through the clipboard: copied to it as a bitmap, and a clipboard bitmap
// pasted as a new canvas.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// Makes an "Untitled" canvas of w x h pixels (each side at least 100) and writes the h rows of
// w pixels from rows, rowBytes apart, into its image rows 0 to h - 1. 0, or the creation's error.
int NewCanvasFromRows(int32_t width, int32_t height, const uint8_t* rows, int32_t rowBytes);

}  // namespace canvas
