// Amiga IFF ILBM pictures: 1 to 8 bitplanes with a colour map, or 24 bitplanes of red, green and
// blue; bodies uncompressed or ByteRun1.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imgkit/kit_picture.h"

namespace platform::imgkit {

// Decodes a whole ILBM file. IMGLOW_OK, IMGLOW_ERROR_NOT_RECOGNISED for a damaged or unsupported
// file, or IMGLOW_ERROR_NO_MEMORY for a picture too large.
int32_t DecodeIlbm(const std::vector<uint8_t>& file, KitPicture& picture);

// Encodes a 24-bit picture as 24 bitplanes, an 8-bit one as 8 bitplanes with its colour map; bodies
// ByteRun1-packed. IMGLOW_OK, or IMGLOW_ERROR_WRITE for a side over 65,535 pixels.
int32_t EncodeIlbm(const KitPicture& picture, std::vector<uint8_t>& file);

}  // namespace platform::imgkit
