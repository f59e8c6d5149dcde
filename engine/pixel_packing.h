// Packed pixel values of the context's pixel format (0x00RRGGBB with the program's format).
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// red << red shift | green << green shift | blue << blue shift; a shift of 32 or more adds 0.
void PackPixelValue(int32_t red, int32_t green, int32_t blue, uint32_t* value, const EngineContext* context);
// Each channel = (value >> its shift) & its maximum; a shift of 32 or more gives 0.
void UnpackPixelValue(int32_t* red, int32_t* green, int32_t* blue, uint32_t value,
                      const EngineContext* context);

}  // namespace engine
