// TIFF through libtiff: rows read from the file's strips and handed on one at a time, and rows
// written into strips as they are asked for, so no copy of the whole picture is held.
#pragma once

#include <cstdint>

#include "platform/imgkit/kit_picture.h"
#include "platform/imgkit/row_callbacks.h"

namespace platform::imgkit {

// Decodes the first picture of the TIFF file open on fd (size bytes) when it is one of the layouts
// taken here (8-bit RGB or grey samples, interleaved, in strips): the header goes out before the
// pixels are read, then the rows from the top, as 24 bits. IMGLOW_OK, IMGLOW_STOPPED,
// IMGLOW_ERROR_DAMAGED (the header went out, and the rows up to one that could not be read),
// IMGLOW_ERROR_NOT_RECOGNISED or IMGLOW_ERROR_NO_MEMORY (before any callback), or
// kLeftToGraphicsMagick for every other layout.
int32_t DecodeTiff(int fd, uint64_t size, const LoadCallbacks& callbacks);

// Encodes the 24-bit (RGB) or 8-bit (colour-mapped) picture described by picture (no pixels) from
// the rows of source, uncompressed or LZW-compressed, and writes the file to fd. IMGLOW_OK,
// IMGLOW_STOPPED or IMGLOW_ERROR_WRITE.
int32_t EncodeTiff(const KitPicture& picture, const SaveRowSource& source, bool lzw, int fd);

}  // namespace platform::imgkit
