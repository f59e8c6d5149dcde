// Reading the headless screen in window tests.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace wintest {

// The desktop pixel at (x, y), as 0xRRGGBB.
platform::RGBColor ScreenPixel(int32_t x, int32_t y);
// How many desktop pixels of the rectangle have the colour.
int32_t CountPixels(const platform::RECTL& rect, platform::RGBColor color);

}  // namespace wintest
