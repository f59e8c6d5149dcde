// The drawing merge step of the labs' float apply: a changed pixel combined with the pixel it
// replaces by the main context's merge mode and opacity.
#pragma once

#include <cstdint>

namespace effects {

// Merges the pixel at byte `offset` of `row` (blue, green, red: the changed values) with the
// values before the change, in place: the mode when it is not 0, then the opacity when it is not
// 100.
void BlendWithOriginal(int32_t redBefore, int32_t greenBefore, int32_t blueBefore, uint8_t* row,
                       int32_t offset);

}  // namespace effects
