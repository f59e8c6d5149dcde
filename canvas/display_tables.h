// The three display tables of a canvas: every shown pixel's red, green and blue pass through them on
// their way from the image row to the display strip.
#pragma once

#include <cstdint>

namespace canvas {

// Maps width pixels (bytes blue, green, red) of source through the tables into target.
void ApplyDisplayTables(const uint8_t* red, const uint8_t* green, const uint8_t* blue, const uint8_t* source,
                        int32_t width, uint8_t* target);

}  // namespace canvas
