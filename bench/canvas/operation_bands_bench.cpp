// A banded whole-image operation (every pixel inverted through the engine's row access) on a
// 6000 x 4000 canvas with 1, 2, 4, 8 and 15 processor bands: time and speed-up over one band.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/canvas/band_fixture.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;
constexpr int kRepeats = 7;

// The best of a few runs, in milliseconds; negative when the snapshot fails.
double TimeBands(band_test::BandCanvas& image, uint8_t bands) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        if (image.Snapshot(bands) != 0) return -1.0;
        const auto start = std::chrono::steady_clock::now();
        image.Run(image.WholeImage(), band_test::InvertRow);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void MeasureImage(const char* name, uint8_t compressed) {
    band_test::BandCanvas image(band_test::BandImageShape{kWidth, kHeight, compressed, 1});
    if (!image.ready()) {
        std::printf("%s: the image could not be made\n", name);
        return;
    }
    const double one = TimeBands(image, 1);
    for (uint8_t bands : {1, 2, 4, 8, 15}) {
        const double took = bands == 1 ? one : TimeBands(image, bands);
        std::printf("%-10s %2d bands: %8.1f ms  speed-up %5.2f x\n", name, bands, took, one / took);
    }
}

}  // namespace

int main() {
    std::printf("%d x %d, %u hardware threads\n", kWidth, kHeight, std::thread::hardware_concurrency());
    MeasureImage("plain", 0);
    MeasureImage("compressed", 1);
    return 0;
}
