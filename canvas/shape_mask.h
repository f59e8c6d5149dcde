// The canvas's shape mask: a 1-bit bitmap of the canvas's size that the drawing tools draw their
// shapes into in image coordinates, read back a row at a time with one byte a pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/canvas_record.h"
#include "platform/gpi/gpi.h"

namespace canvas {

// Reads rows of a 1-bit bitmap of a given width at 8 bits a pixel into one reused buffer: each
// pixel arrives as a byte, 0 (clear) or not (set).
class MaskRowReader {
  public:
    MaskRowReader() = default;
    // Row y of the bitmap of that width selected into ps; null when it cannot be read.
    const uint8_t* Read(platform::HPS ps, int32_t y, int32_t width);

  private:
    // The header asking for one plane of 8 bits, followed by room for its colour table.
    static constexpr size_t kHeaderBytes = 1092;
    alignas(platform::BITMAPINFOHEADER2) uint8_t header_[kHeaderBytes] = {};
    std::vector<uint8_t> row_;
};

// Fills the whole mask with CLR_FALSE and leaves the current position at (0, 0).
void ClearShapeMask(const CanvasRecord* canvas);
// Sets the pixels x1 to x2 of row y in the current colour of the mask's presentation space.
void DrawMaskSpanLine(const CanvasRecord* canvas, int32_t x1, int32_t x2, int32_t y);
// The smallest rectangle (left, bottom, right, top) holding every set pixel; (0, 0, 1, 1) when none.
platform::RECTL ScanShapeMaskBounds(const CanvasRecord* canvas);

}  // namespace canvas
