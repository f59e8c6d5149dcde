/*
 * Builds the pictures from formulas plus draws from a seeded generator, taken in scan order, so
 * adding or moving a draw changes all the bytes after it.
 */
#include "synthetic_images.h"

#include <cmath>

namespace engine_test {

namespace {

// A small linear congruential generator.
class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped.
        return state_ >> 8;
    }

  private:
    uint32_t state_;
};

uint8_t ClampToByte(double value) {
    // Clamping comes before the narrowing, which would otherwise turn 260 into 4.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

}  // namespace

std::vector<uint8_t> MakePhotoLikeImage(int32_t width, int32_t height, uint32_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    Random random(seed);
    for (int32_t y = 0; y < height; ++y) {
        const double v = static_cast<double>(y) / height;
        for (int32_t x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double light = 60.0 * std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6)) * 8.0);
            // The distance is measured in fractions of width and height, so the disc becomes an
            // ellipse unless the picture is square.
            const bool object = (u - 0.65) * (u - 0.65) + (v - 0.4) * (v - 0.4) < 0.03;
            // One draw from -3 to 3 serves all three channels, so the noise changes brightness and
            // adds no colour speckle.
            const double noise = static_cast<double>(random.Next() % 7) - 3.0;
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            pixel[0] = ClampToByte((object ? 40.0 : 150.0 + 60.0 * v) + light + noise);
            pixel[1] = ClampToByte((object ? 90.0 : 110.0 + 40.0 * u) + light + noise);
            pixel[2] = ClampToByte((object ? 200.0 : 80.0 + 50.0 * (1.0 - v)) + light + noise);
        }
    }
    return pixels;
}

std::vector<uint8_t> MakeNoiseImage(int32_t width, int32_t height, uint32_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    Random random(seed);
    for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random.Next());
    return pixels;
}

}  // namespace engine_test
