// Rotation of the floating image by any angle. It leaves its result as the float's pixels and
// rectangle and keeps the pixels before it as the backup; a backup that is replaced is freed.
// (Resizing and the row resampler are in float_resample.h.)
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// 0 <= radians < 90 degrees, the turn clockwise on screen (row 0 is the bottom row); the result
// has its rectangle at (0, 0). -2 without memory, the float unchanged but its former backup freed.
int RotateFloatByShears(EngineContext* context, double radians, int32_t progressBase, int32_t passes,
                        void* canvas);
// Whole degrees 1 to 359 but not 90, 180 or 270: a right-angle turn first past 90, then the shears.
int RotateFloatByAngle(EngineContext* context, int32_t degrees, void* canvas);

}  // namespace engine
