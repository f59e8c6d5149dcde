#include "platform/imgkit/resolution.h"

#include <cmath>

namespace platform::imgkit {

namespace {
constexpr int32_t kDefaultResolution = 72;
}  // namespace

int32_t ToPixelsPerInch(double resolution, ResolutionUnit unit) {
    if (unit == ResolutionUnit::kCentimetre) resolution *= 2.54;
    if (!(resolution >= 1.0) || resolution > 1e6) return kDefaultResolution;
    return static_cast<int32_t>(std::lround(resolution));
}

}  // namespace platform::imgkit
