// A resolution as a file records it, in the pixels per inch of the kit's header.
#pragma once

#include <cstdint>

namespace platform::imgkit {

enum class ResolutionUnit { kNone, kInch, kCentimetre };

// The resolution in whole pixels per inch; 0 when the file gives none (none at all, 0, or a value
// without a unit, which is only an aspect ratio), so that the caller can choose its own.
int32_t ToPixelsPerInch(double resolution, ResolutionUnit unit);

}  // namespace platform::imgkit
