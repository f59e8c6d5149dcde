/*
 * Converts a recorded resolution to whole pixels per inch, with 0 for none.
 */
#include "platform/imgkit/resolution.h"

#include <cmath>
#include <limits>

namespace platform::imgkit {

namespace {
constexpr int32_t kMostResolution = std::numeric_limits<int32_t>::max();
}  // namespace

int32_t ToPixelsPerInch(double resolution, ResolutionUnit unit) {
    if (unit == ResolutionUnit::kNone) return 0;
    // 28 per centimetre becomes 71.12 and is rounded to 71.
    if (unit == ResolutionUnit::kCentimetre) resolution *= 2.54;
    // Written as a negation so that NaN is turned away too.
    if (!(resolution >= 0.5)) return 0;
    if (resolution >= kMostResolution) return kMostResolution;
    return static_cast<int32_t>(std::lround(resolution));
}

}  // namespace platform::imgkit
