// What the kit reads of a Photo CD file itself: its rotation field and the size index mapping.
#pragma once

#include <cstdint>

#include "platform/imgkit/byte_reader.h"

namespace platform::imgkit {

// The picture's turn in degrees recorded in the file: 0, 90 (stored turned a quarter clockwise) or
// 270 (a quarter counter-clockwise).
int32_t PhotoCdRotation(const ByteReader& file);

// The Photo CD resolution (1 = 192 x 128 ... 5 = 3072 x 2048) for a size index 0..4; other indices
// give the base size.
int32_t PhotoCdResolutionForSizeIndex(int32_t sizeIndex);

}  // namespace platform::imgkit
