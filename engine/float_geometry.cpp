#include "engine/float_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/floating_image.h"
#include "engine/geometric_transforms.h"
#include "engine/memory.h"
#include "engine/operation_progress.h"

namespace engine {

namespace {

int32_t FloatWidth(const FloatingImage& f) {
    return f.right - f.left + 1;
}
int32_t FloatHeight(const FloatingImage& f) {
    return f.bottom - f.top + 1;
}

// New pixels become the backup with their rectangle, then change places with the float's; the
// backup they replace is freed.
void InstallAsFloat(FloatingImage* f, uint8_t* pixels, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) {
    FreeMemory(&f->backupPixels);
    f->backupPixels = pixels;
    f->backupLeft = left;
    f->backupTop = top;
    f->backupRight = right;
    f->backupBottom = bottom;
    SwapFloatWithBackup(f);
}

// (f x next + g x pixel) / 100 per byte, f and g whole percents of the fraction.
void MixPercent(const uint8_t* pixel, const uint8_t* next, int32_t f, int32_t g, uint8_t* out) {
    for (int b = 0; b < 3; ++b) out[b] = static_cast<uint8_t>((f * next[b] + g * pixel[b]) / 100);
}

}  // namespace

void SwapFloatWithBackup(FloatingImage* f) {
    if (f->backupPixels == nullptr) return;
    std::swap(f->pixels, f->backupPixels);
    std::swap(f->left, f->backupLeft);
    std::swap(f->top, f->backupTop);
    std::swap(f->right, f->backupRight);
    std::swap(f->bottom, f->backupBottom);
}

int RotateFloatByShears(FloatingImage* f, double radians, int32_t progressBase, int32_t passes,
                        void* canvas) {
    FreeMemory(&f->backupPixels);
    const PackedImage source{f->pixels, FloatWidth(*f), FloatHeight(*f)};
    PackedImage rotated{};
    const int result = RotateByShearsInto(source, radians, {progressBase, passes, canvas}, &rotated);
    if (result != kOk) return result;
    InstallAsFloat(f, rotated.pixels, 0, 0, rotated.width - 1, rotated.height - 1);
    return kOk;
}

int RotateFloatByAngle(EngineContext* context, int32_t degrees, void* canvas) {
    struct Reduction {
        int32_t above, turn, passes, base;
    };
    // The engine's right-angle turn counts counter-clockwise on screen: its 270 turns clockwise.
    constexpr Reduction kReductions[] = {{270, 90, 2, 50}, {180, 180, 3, 66}, {90, 270, 4, 75}};
    int32_t base = 0, passes = 1;
    for (const Reduction& r : kReductions) {
        if (degrees <= r.above) continue;
        int32_t turnBase = 0;
        if (RotateFloatByRightAngle(context, r.turn, &turnBase, r.passes, canvas) != kOk) return kOutOfMemory;
        degrees -= r.above;
        base = r.base;
        passes = r.passes;
        break;
    }
    return RotateFloatByShears(context->currentImage->floatingImage, degrees * kRotationRadiansPerDegree,
                               base, passes, canvas);
}

void ResampleFloatRow(const uint8_t* row, const uint8_t* nextRow, int32_t length, int32_t count,
                      float rowPosition, uint8_t interpolation, uint8_t* output) {
    const float advance = static_cast<float>(length) / static_cast<float>(count);
    const float rowFraction = rowPosition - std::trunc(rowPosition);
    const auto v = static_cast<int32_t>(rowFraction * 100.0f),
               u = static_cast<int32_t>((1.0f - rowFraction) * 100.0f);
    float x = 0.0f;
    for (int32_t i = 0; i < count; ++i, x += advance) {
        // Accumulated positions stay on the row's last pixel.
        const int32_t c = std::min(static_cast<int32_t>(x), length - 1);
        const bool hasNext = c + 1 <= length - 1;
        const uint8_t* p = row + 3 * static_cast<size_t>(c);
        const uint8_t* n = p + 3;
        uint8_t* out = output + 3 * static_cast<size_t>(i);
        const bool keep = IsKeyPixel(p) || (interpolation != kNearestNeighbour && hasNext && IsKeyPixel(n));
        if (interpolation == kNearestNeighbour || keep || !hasNext) {
            std::memcpy(out, p, 3);
            continue;
        }
        const float fraction = x - static_cast<float>(c);
        const auto f = static_cast<int32_t>(fraction * 100.0f),
                   g = static_cast<int32_t>((1.0f - fraction) * 100.0f);
        MixPercent(p, n, f, g, out);
        const uint8_t* p1 = nextRow + 3 * static_cast<size_t>(c);
        if (interpolation == kBicubic && !IsKeyPixel(p1) && !IsKeyPixel(p1 + 3)) {
            uint8_t q[3];
            MixPercent(p1, p1 + 3, f, g, q);
            for (int b = 0; b < 3; ++b) out[b] = static_cast<uint8_t>((u * out[b] + v * q[b]) / 100);
        }
        if (IsKeyPixel(out)) out[0] = kKeyBlue + 1;
    }
}

int ResizeFloat(FloatingImage* f, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool floatUndo,
                uint8_t interpolation, void* canvas) {
    const int32_t right = std::max(x1 - 1, x0 + 1), bottom = std::max(y1 - 1, y0 + 1);
    const int32_t width = right - x0 + 1, height = bottom - y0 + 1;
    const int32_t sourceWidth = FloatWidth(*f), sourceHeight = FloatHeight(*f);
    auto* pixels = static_cast<uint8_t*>(AllocateMemory(PackedBytes(width, height)));
    if (pixels == nullptr) return kOutOfMemory;
    const float advance = static_cast<float>(sourceHeight) / static_cast<float>(height);
    float position = 0.0f;
    for (int32_t k = 0; k < height; ++k, position += advance) {
        ReportOperationProgress(static_cast<int32_t>(static_cast<double>(k) / height * 100), canvas);
        const int32_t row = std::min(static_cast<int32_t>(position), sourceHeight - 1);
        const int32_t next = std::min(row + 1, sourceHeight - 1);
        ResampleFloatRow(f->pixels + PackedBytes(sourceWidth, row),
                         f->pixels + PackedBytes(sourceWidth, next), sourceWidth, width, position,
                         interpolation, pixels + PackedBytes(width, k));
    }
    ReportOperationProgress(kProgressEnd, canvas);
    InstallAsFloat(f, pixels, x0, y0, right, bottom);
    f->pasteX = x0;
    f->pasteY = y0;
    if (!floatUndo) FreeMemory(&f->backupPixels);
    return kOk;
}

}  // namespace engine
