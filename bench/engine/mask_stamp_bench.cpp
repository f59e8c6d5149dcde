// Mask painting with the largest brush: a 2,000-point stroke of stamps of a 40 x 40 soft disc of
// diameter 20 into the mask of a 6000 x 4000 image, plain and compressed; stamps a second against
// the 1,000 points a second of a fast pointer.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/brush_stamp.h"
#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "engine/mask_painting.h"
#include "engine/row_access.h"
#include "engine/row_pair_busy_list.h"
#include "engine/undo_copy.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;
constexpr int32_t kSide = 40, kDiameter = 20;
constexpr int32_t kPoints = 2000;

using Clock = std::chrono::steady_clock;

// A disc whose intensity grows from the centre outwards, transparent outside.
std::vector<uint8_t> SoftDisc() {
    std::vector<uint8_t> shape(kSide * kSide, 255);
    const double centre = (kSide - 1) / 2.0, radius = kDiameter / 2.0;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const double dx = x - centre, dy = y - centre, d2 = dx * dx + dy * dy;
            if (d2 <= radius * radius)
                shape[y * kSide + x] = static_cast<uint8_t>(200.0 * d2 / (radius * radius));
        }
    }
    return shape;
}

bool Run(bool compressed) {
    engine::PixelFormatRequest request = engine::TrueColorPixelFormat();
    engine::EngineContext* context = engine::CreateEngineContext(&request);
    if (context == nullptr) return false;
    uint8_t* buffer = nullptr;
    engine::CompressedRowPair** pairs = nullptr;
    engine::EngineImageParams params{};
    params.engineContext = context;
    params.lossless = 1;
    params.slots = 6;  // a canvas with the default compression cache
    params.width = kWidth;
    params.height = kHeight;
    params.bytesPerRow = 3 * (kWidth + 1);
    params.compressed = compressed ? 1 : 0;
    params.pixelBuffer = &buffer;
    params.rowPairsOut = &pairs;
    if (engine::CreateImageRecord(&params) != 0 || engine::AllocateMaskAndUndoBuffers(context) != 0 ||
        engine::AllocateBrushShape(context, kSide, kSide) != 0)
        return false;
    const std::vector<uint8_t> disc = SoftDisc();
    engine::CopyBrushShape(disc.data(), context);
    context->maskEditMode = 1;

    const auto start = Clock::now();
    for (int32_t k = 0; k < kPoints; ++k) engine::StampBrushAlongRow(1000 + k, 1000 + k / 2, context, 1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-10s %d stamps in %.4f s: %.0f stamps/s (%.1f x a pointer at 1,000 points/s)\n",
                compressed ? "compressed" : "plain", kPoints, seconds, kPoints / seconds,
                kPoints / seconds / 1000.0);

    engine::FreeImageWorkBuffers(context);
    if (pairs != nullptr) engine::FreeRowPairs(pairs, engine::RowPairCount(kHeight));
    engine::DestroyImageRecord(context, buffer);
    std::free(buffer);
    engine::DestroyEngineContext(context, 0);
    return true;
}

}  // namespace

int main() {
    if (engine::CreateRowCodecMutex(nullptr) != 0) return 1;
    const bool ok = Run(false) && Run(true);
    engine::CloseRowCodecMutex();
    return ok ? 0 : 1;
}
