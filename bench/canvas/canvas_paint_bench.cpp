// Repainting a full 1600 x 1000 client from a 6000 x 4000 image at zoom 1, 1/4 and 2, plain and
// compressed, on 1 and 8 processors: frames a second.
#include <chrono>
#include <cstdio>

#include "canvas/canvas_paint.h"
#include "tests/canvas/paint_fixture.h"

namespace {

constexpr int32_t kImageWidth = 6000;
constexpr int32_t kImageHeight = 4000;
constexpr int32_t kClientWidth = 1600;
constexpr int32_t kClientHeight = 1000;

// Bands are used only when the canvas has compressed rows and more than one processor is asked
// for. Without compressed rows the count is ignored, so the lines for 1 and 8 processors time the
// same call.
void PaintFrame(canvas::CanvasRecord& canvas, int32_t processors) {
    const platform::RECTL client{0, 0, kClientWidth, kClientHeight};
    if (canvas.compressedRows != nullptr && processors > 1) {
        canvas::PaintCanvasBands(canvas, client, processors);
    } else {
        canvas::PaintCanvasRect(canvas, client);
    }
}

// Divides by the time really taken, not by the one second aimed at, so the last frame's overrun
// does not skew the rate: 50 frames in 1.25 s give 40.
double FramesPerSecond(canvas::CanvasRecord& canvas, int32_t processors) {
    using Clock = std::chrono::steady_clock;
    // One frame outside the timing, so that first-paint costs stay out of the rate.
    PaintFrame(canvas, processors);
    int32_t frames = 0;
    const auto start = Clock::now();
    std::chrono::duration<double> elapsed{};
    // The test comes after the frame, so even a 2 s frame is counted and gives 0.5.
    do {
        PaintFrame(canvas, processors);
        ++frames;
        elapsed = Clock::now() - start;
    } while (elapsed.count() < 1.0);
    return frames / elapsed.count();
}

}  // namespace

int main() {
    const float zooms[] = {1.0f, 0.25f, 2.0f};
    const char* zoomNames[] = {"1", "1/4", "2"};
    for (bool compressed : {false, true}) {
        canvas::test::PaintFixture fixture(kImageWidth, kImageHeight, kClientWidth, kClientHeight,
                                           compressed);
        canvas::CanvasRecord& canvas = fixture.canvas();
        // The index pairs each zoom with its printed name; keep both arrays in step.
        for (size_t z = 0; z < 3; ++z) {
            canvas.zoom = zooms[z];
            canvas.viewOriginX = 100.0f;
            canvas.viewOriginY = 100.0f;
            for (int32_t processors : {1, 8}) {
                std::printf("%-10s zoom %-3s processors %d: %7.1f frames/s\n",
                            compressed ? "compressed" : "plain", zoomNames[z], processors,
                            FramesPerSecond(canvas, processors));
            }
        }
    }
    return 0;
}
