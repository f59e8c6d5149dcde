// Rotation by any angle and resize of the floating image. Each leaves its result as the float's
// pixels and rectangle and keeps the pixels before it as the backup (a resize only with float
// undo on); a backup that is replaced is freed.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Exchanges the float's pixels and rectangle with its backup's; nothing without a backup.
void SwapFloatWithBackup(FloatingImage* floating);

// 0 <= radians < 90 degrees, the turn clockwise on screen (row 0 is the bottom row); the result
// has its rectangle at (0, 0). -2 without memory, the float unchanged but its former backup freed.
int RotateFloatByShears(FloatingImage* floating, double radians, int32_t progressBase, int32_t passes,
                        void* canvas);
// Whole degrees 1 to 359 but not 90, 180 or 270: a right-angle turn first past 90, then the shears.
int RotateFloatByAngle(EngineContext* context, int32_t degrees, void* canvas);

// One resampled row of a float (count pixels from length): key-coloured pixels are kept, never
// mixed into their neighbours, and no mix lands on the key colour.
void ResampleFloatRow(const uint8_t* row, const uint8_t* nextRow, int32_t length, int32_t count,
                      float rowPosition, uint8_t interpolation, uint8_t* output);
// The float resampled into the rectangle from (x0, y0) up to but not including (x1, y1), at least
// two pixels each way, its paste position (x0, y0). 0, or -2 with the float's pixels unchanged.
int ResizeFloat(FloatingImage* floating, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool floatUndo,
                uint8_t interpolation, void* canvas);

}  // namespace engine
