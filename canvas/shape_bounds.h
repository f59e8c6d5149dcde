// Small routines of the drawing operation, the edge feathering and the float commands: bounding
// boxes of the tool shapes, the floating image's rectangle on its canvas, bit access and
// neighbour tests on 1-bit planes stored as bytes, and the brush of a new engine context.
// Rectangles are (left, bottom, right, top), inclusive, with y upward.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "engine/engine.h"
#include "platform/types.h"
#include "shell/parameter_block.h"

namespace canvas {

// Centre less and plus the radii.
void GetEllipseBounds(const engine::EllipseShape& ellipse, platform::RECTL* rect);
// The smallest and largest x and y of the corners.
void GetParallelogramBounds(const engine::ParallelogramShape& shape, platform::RECTL* rect);
// Over the points; a count below 3 takes only the first two.
void GetPolygonBounds(const int32_t* xs, const int32_t* ys, int32_t count, platform::RECTL* rect);
void GetTriangleBounds(const engine::TriangleShape& shape, platform::RECTL* rect);
void GetTwoPointBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1, platform::RECTL* rect);
// The float at its paste position, (x, y, x + w, y + h) for its stored size, cut to the canvas.
void GetFloatRectOnCanvas(const engine::FloatingImage& floating, const CanvasRecord& canvas,
                          platform::RECTL* rect);

// 1 when x lies in 1 .. right - 1 and exactly two of its four neighbours in the rows of one byte a
// pixel (left, right, above, below) are 0.
int HasTwoClearNeighbours(const uint8_t* above, const uint8_t* below, const uint8_t* row, int32_t x,
                          const platform::RECTL& rect);
// Pixel x of row y is bit x mod 8 of byte y x rowBytes + x / 8, counted from the lowest bit.
int IsBitmapBitSet(int32_t x, int32_t y, const uint8_t* plane, int32_t rowBytes);
void SetBitmapBit(int32_t x, int32_t y, uint8_t* plane, int32_t rowBytes);

// Gives the block's new engine context a 40 x 40 brush holding the main context's brush (no
// brush at all when the main context has none); 0, or -2 when the shape cannot be allocated.
int CopyBrushToNewContext(shell::OperationParameterBlock* block);

}  // namespace canvas
