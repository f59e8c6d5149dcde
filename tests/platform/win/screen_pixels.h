// Reading the headless screen in window tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace wintest {

// The desktop pixel at (x, y), as 0xRRGGBB.
platform::RGBColor ScreenPixel(int32_t x, int32_t y);
// How many desktop pixels of the rectangle have the colour.
int32_t CountPixels(const platform::RECTL& rect, platform::RGBColor color);
// The desktop's bytes under the rectangle (blue, green, red), row by row from the bottom.
std::vector<uint8_t> ScreenBytes(const platform::RECTL& rect);

}  // namespace wintest
