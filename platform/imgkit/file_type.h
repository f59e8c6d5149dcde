// File type detection by content.
#pragma once

#include <cstdint>

#include "platform/imgkit/byte_reader.h"

namespace platform::imgkit {

// One of the IMGLOW_TYPE_ numbers, or IMGLOW_ERROR_NOT_RECOGNISED.
int32_t DetectFileType(const ByteReader& file);

}  // namespace platform::imgkit
