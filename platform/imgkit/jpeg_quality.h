// The JPEG quality kept for later saves: set on one thread, read on others.
#pragma once

#include <cstdint>

namespace platform::imgkit {

// The quality last given to IMGLOW_set_comp_quality (1..100), 100 before any.
int32_t CurrentJpegQuality();

}  // namespace platform::imgkit
