// Reading and writing pixels of a surface in its own format. Values are device values: packed
// 0x00RRGGBB for 24 bits, an index for 1, 4 and 8 bits. Callers clip.
#pragma once

#include <cstdint>

#include "platform/gpi/surface.h"

namespace platform::gpi {

enum class Mix : uint8_t { Overpaint, Xor, LeaveAlone };

int BitsPerPixel(PixelFormat format);
// Writes pixels x0 .. x1 - 1 of row y.
void WriteSpan(const Surface& surface, int32_t y, int32_t x0, int32_t x1, uint32_t value, Mix mix);
uint32_t ReadPixel(const Surface& surface, int32_t x, int32_t y);
inline uint8_t* RowAddress(const Surface& surface, int32_t y) {
    return surface.bits + static_cast<int64_t>(y) * surface.stride;
}

}  // namespace platform::gpi
