// From the colour values a PS is given to the values written into a target's pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gpi/objects.h"

namespace platform::gpi {

struct ResolvedColor {
    enum class Kind : uint8_t { Rgb, AllSet, NoneSet } kind = Kind::Rgb;
    RGBColor rgb = 0;
};

// Index mode looks color up in the default table, RGB mode takes it as 0x00RRGGBB; the negative
// indices mean the same in both.
ResolvedColor ResolveColor(const Attributes& attrs, int32_t color, bool background);
// The default table's colour of index (only its low four bits count).
RGBColor DefaultIndexColor(int32_t index);
// The pixel value of a colour on a target of this format; indexed formats take the nearest
// entry of their colour table.
uint32_t ToDeviceValue(const ResolvedColor& color, PixelFormat format, const std::vector<RGBColor>& table);
// The index of the first entry of table nearest to rgb (0 for an empty table).
uint32_t NearestIndex(RGBColor rgb, std::span<const RGBColor> table);
// The table a fresh bitmap of this many bits gets: black and white; the 16 standard colours;
// a 6 x 6 x 6 cube followed by 40 greys. Empty for 24 bits.
const std::vector<RGBColor>& StandardTable(int bitCount);

}  // namespace platform::gpi
