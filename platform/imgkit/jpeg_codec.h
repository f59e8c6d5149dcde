// JPEG through libjpeg: rows decoded as the file is read and handed on one at a time, and rows
// encoded as they are asked for, so no copy of the whole picture is held.
#pragma once

#include <cstdint>

#include "platform/imgkit/kit_picture.h"
#include "platform/imgkit/row_callbacks.h"

namespace platform::imgkit {

// Decodes the JPEG file open on fd (size bytes): the header goes out before the pixels are decoded,
// then the rows from the top. Colour pictures come out as 24 bits, grey ones as 8 bits with a grey
// colour table. IMGLOW_OK, IMGLOW_STOPPED, IMGLOW_ERROR_DAMAGED (the header and every row went
// out, some made up where the file's data is missing or broken, or the rows up to a fault that
// stopped the decoding), IMGLOW_ERROR_NOT_RECOGNISED or IMGLOW_ERROR_NO_MEMORY (before any
// callback, or the latter after the header), or kLeftToGraphicsMagick for CMYK and YCCK pictures.
int32_t DecodeJpeg(int fd, uint64_t size, const LoadCallbacks& callbacks);

// Encodes the 24-bit or 8-bit picture described by picture (no pixels) from the rows of source at
// the quality given (1..100) and writes the file to fd. IMGLOW_OK, IMGLOW_STOPPED,
// IMGLOW_ERROR_NO_MEMORY or IMGLOW_ERROR_WRITE.
int32_t EncodeJpeg(const KitPicture& picture, const SaveRowSource& source, int32_t quality, int fd);

}  // namespace platform::imgkit
