// Synthetic pictures for the engine's tests and benchmarks: 3 bytes a pixel (blue, green, red),
// rows of width x 3 bytes, the same on every run.
#pragma once

#include <cstdint>
#include <vector>

namespace engine_test {

// Smooth gradients and a soft highlight, an object with a hard edge, mild noise.
std::vector<uint8_t> MakePhotoLikeImage(int32_t width, int32_t height, uint32_t seed);
std::vector<uint8_t> MakeNoiseImage(int32_t width, int32_t height, uint32_t seed);

}  // namespace engine_test
