/*
 * Keeps one JPEG quality for the whole process in an atomic, clamped to 1..100 when it is set.
 */
#include "platform/imgkit/jpeg_quality.h"

#include <algorithm>
#include <atomic>

#include "platform/imgkit/imgkit.h"

namespace platform::imgkit {

namespace {
std::atomic<int32_t> jpegQuality{100};
}  // namespace

int32_t CurrentJpegQuality() {
    // Relaxed order is enough, as the number announces no other data.
    return jpegQuality.load(std::memory_order_relaxed);
}

}  // namespace platform::imgkit

namespace platform {

void IMGLOW_set_comp_quality(int32_t quality) {
    imgkit::jpegQuality.store(std::clamp(quality, 1, 100), std::memory_order_relaxed);
}

}  // namespace platform
