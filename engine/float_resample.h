// Resampling of the floating image: rows stretched or squeezed to a new length with key-colour
// pixels kept as holes, into a rectangle or into the set bits of the current mask.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Interpolation of the float resampler: 0 nearest, 1 linear, 2 linear blended with the next row.
enum class FloatInterpolation : uint8_t { Nearest = 0, Linear = 1, LinearBlended = 2 };

// A new row of count pixels from row0 (row1 the next source row) of length pixels; rowPosition is
// the source row position whose fraction weighs row1. Null when memory runs out.
uint8_t* ResampleFloatRow(const uint8_t* row0, const uint8_t* row1, int32_t length, int32_t count,
                          float rowPosition, FloatInterpolation interpolation);

// The number of set bits of the current mask in image row y.
int32_t CountMaskRowBits(const EngineContext* context, int32_t y);

// Fills target (targetWidth x targetHeight) from source (sourceWidth x sourceHeight), target row k
// from source row trunc(k x sourceHeight / targetHeight). With intoMask the row is resampled to the
// number of current mask bits in image row k + target.pasteY and its pixels go, left to right, to
// the columns x whose mask bit (x + target.pasteX, k + target.pasteY) is set; otherwise the row is
// resampled to targetWidth and filled whole. 0, or -2 when a row cannot be made.
int ResampleImageRows(EngineContext* context, const uint8_t* source, int32_t sourceWidth,
                      int32_t sourceHeight, uint8_t* target, int32_t targetWidth, int32_t targetHeight,
                      const FloatingImage& geometry, bool intoMask, FloatInterpolation interpolation,
                      void* canvas);

// Exchanges the float's pixels and rectangle with its backup's; nothing without a backup.
void SwapFloatWithBackup(EngineContext* context);
// The pixels, with the inclusive rectangle, become the float's; its present pixels and rectangle
// become its backup. The paste position stays.
void ReplaceFloatPixels(EngineContext* context, uint8_t* pixels, int32_t left, int32_t top, int32_t right,
                        int32_t bottom);

// Resamples the float to the rectangle (x0, y0)-(x1, y1), the second corner one past the far pixel
// (lowered by one unless it is just past the first). The new pixels become the float with the
// paste position (x0, y0) and the old ones its backup (freed when keepBackup is false). 0, or -2
// with the float unchanged.
int ResizeFloat(EngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool keepBackup,
                FloatInterpolation interpolation, void* canvas);

}  // namespace engine
