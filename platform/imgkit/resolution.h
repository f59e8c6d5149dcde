// A resolution as a file records it, in the pixels per inch of the kit's header.
#pragma once

#include <cstdint>

namespace platform::imgkit {

enum class ResolutionUnit { kNone, kInch, kCentimetre };

// The resolution in whole pixels per inch; the default of 72 when the file gives none, or one that
// is no usable number.
int32_t ToPixelsPerInch(double resolution, ResolutionUnit unit);

}  // namespace platform::imgkit
