// Bitmap storage shared by the bitmap calls, the set/query-bits calls and the blits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"

namespace platform::gpi {

// A cleared bitmap of the header's size and format; null when refused or out of memory.
std::shared_ptr<Bitmap> MakeBitmap(const BITMAPINFOHEADER2& header);
bool ParseBitCount(uint32_t bitCount, PixelFormat* format);
// The colour table that follows a header in info, as far as it goes for bitCount; empty for
// 24 bits.
std::vector<RGBColor> ReadColorTable(const BITMAPINFOHEADER2& info);
// Writes rows first .. first + count - 1 of bitmap from bits laid out as info says.
int32_t WriteBitmapRows(Bitmap& bitmap, int32_t first, int32_t count, const uint8_t* bits,
                        const BITMAPINFOHEADER2& info);

}  // namespace platform::gpi
