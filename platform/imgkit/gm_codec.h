// Decoding and encoding through GraphicsMagick for every format but IFF.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imgkit/kit_picture.h"

namespace platform::imgkit {

// Decodes the first picture of a file of the given IMGLOW_TYPE_. Palette pictures come out indexed
// (see indexed_layout.h) unless trueColor asks for 24 bits, all others as 24 bits. Photo CD pictures
// come out as the file stores them, at the resolution of sizeIndex. IMGLOW_OK,
// IMGLOW_ERROR_NOT_RECOGNISED (damaged, or a type not decoded) or IMGLOW_ERROR_NO_MEMORY.
int32_t DecodeWithGraphicsMagick(const std::vector<uint8_t>& file, int32_t type, int32_t sizeIndex,
                                 bool trueColor, KitPicture& picture);

// The size and resolution of a 24-bit JPEG picture read from the file's header alone, without
// decoding its pixels (picture.pixels stays empty). False for other types, and when the header does
// not describe a true-colour picture of a sane size.
bool DescribeTrueColorPicture(const std::vector<uint8_t>& file, int32_t type, KitPicture& picture);

// Encodes a 24-bit or 8-bit picture in the format of an IMGLOW_SAVE_ code and writes it to fd.
// IMGLOW_OK, IMGLOW_ERROR_INVALID for a code it does not write, IMGLOW_ERROR_WRITE when encoding or
// writing fails.
int32_t EncodeWithGraphicsMagick(const KitPicture& picture, int32_t formatCode, int32_t jpegQuality, int fd);

}  // namespace platform::imgkit
