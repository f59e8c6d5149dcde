// Conversion of pixel rows between formats.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpi/surface.h"
#include "platform/types.h"

namespace platform::gpi {

struct RowFormat {
    PixelFormat format;
    const std::vector<RGBColor>* table;  // colours of an indexed format
};

// Converts width pixels. keepIndices: an indexed row going to an indexed format at least as
// wide keeps its indices; otherwise colours go through RGB (indexed targets take the nearest
// entry of their table).
void ConvertRow(const uint8_t* source, const RowFormat& from, uint8_t* target, const RowFormat& to,
                int32_t width, bool keepIndices);

}  // namespace platform::gpi
