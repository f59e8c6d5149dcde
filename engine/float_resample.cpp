/*
 * Stretches or squeezes the floating image row by row and manages the exchange of its pixels with
 * a single backup. A resize computes a new buffer from the current pixels, then installs it as the
 * float while the former pixels become the backup. Each target row is resampled into a temporary
 * row and stored from there, either whole or spread over the set columns of the mask. Key-colour
 * pixels mean holes throughout, so they are copied but never mixed, and a mixed pixel must not end
 * up with that colour.
 */
#include "engine/float_resample.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/floating_image.h"
#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "engine/operation_progress.h"

namespace engine {

namespace {

// Blue value for a mixed pixel that happens to come out as the key colour and would otherwise turn
// into a hole.
constexpr uint8_t kBlendedKeyBlue = 251;

// (f x next + g x pixel) / 100 per byte, f and g the fraction's and its complement's percentages.
void MixPixels(const uint8_t* pixel, const uint8_t* next, float fraction, uint8_t* out) {
    // Both percentages are truncated, so they can add up to 99: a fraction of one third gives 33
    // and 66, and two equal bytes of 200 mix to 198.
    const auto f = static_cast<int32_t>(fraction * 100.0f);
    const auto g = static_cast<int32_t>((1.0f - fraction) * 100.0f);
    for (int b = 0; b < 3; ++b) out[b] = static_cast<uint8_t>((f * next[b] + g * pixel[b]) / 100);
}

// Puts count resampled pixels into target row k: whole, or into the mask's set columns.
void StoreResampledRow(const EngineContext* context, const uint8_t* row, uint8_t* targetRow,
                       int32_t targetWidth, int32_t count, const FloatingImage& geometry, int32_t k,
                       bool intoMask) {
    if (!intoMask) {
        std::copy(row, row + static_cast<size_t>(count) * 3, targetRow);
        return;
    }
    const uint8_t* next = row;
    const uint8_t* end = row + static_cast<size_t>(count) * 3;
    // With mask bits set at columns 2, 5 and 6, those columns take pixels 0, 1 and 2 of the row
    // and the others keep what the target held. The loop also ends when the row is used up.
    for (int32_t x = 0; x < targetWidth && next < end; ++x) {
        if (!IsCurrentMaskSetAt(context, x + geometry.pasteX, k + geometry.pasteY)) continue;
        std::copy(next, next + 3, targetRow + static_cast<size_t>(x) * 3);
        next += 3;
    }
}

}  // namespace

uint8_t* ResampleFloatRow(const uint8_t* row0, const uint8_t* row1, int32_t length, int32_t count,
                          float rowPosition, FloatInterpolation interpolation) {
    // A count of 0 still asks for one pixel, so that null can stand for a failed allocation alone.
    auto* out = static_cast<uint8_t*>(AllocateMemory(static_cast<size_t>(std::max(count, 1)) * 3));
    if (out == nullptr) return nullptr;
    const float step = static_cast<float>(length) / static_cast<float>(count);
    const float rowFraction = rowPosition - std::trunc(rowPosition);
    float x = 0.0f;
    for (int32_t i = 0; i < count; ++i, x += step) {
        // The position is a running float sum, and rounding can carry it to the end of the row;
        // the clamp keeps the index on the last pixel. Stretching 4 pixels to 8 has step 0.5, so
        // target pixel 3 lies at 1.5, halfway between source pixels 1 and 2.
        const int32_t c = std::min(static_cast<int32_t>(x), length - 1);
        const uint8_t* pixel = row0 + static_cast<size_t>(c) * 3;
        const uint8_t* next = c + 1 <= length - 1 ? pixel + 3 : nullptr;
        uint8_t* target = out + static_cast<size_t>(i) * 3;
        // A hole on either side stops the mixing, since blending with the key colour would leave a
        // coloured fringe. The left pixel is then copied, so a hole stays a hole and its neighbour
        // stays itself.
        const bool keep = IsKeyColourPixel(pixel) || (interpolation != FloatInterpolation::Nearest &&
                                                      next != nullptr && IsKeyColourPixel(next));
        if (interpolation == FloatInterpolation::Nearest || keep || next == nullptr) {
            std::copy(pixel, pixel + 3, target);
            continue;
        }
        MixPixels(pixel, next, x - static_cast<float>(c), target);
        // Reading below + 3 stays within the row because the last column, which has no next pixel,
        // was copied above.
        const uint8_t* below = row1 + static_cast<size_t>(c) * 3;
        if (interpolation == FloatInterpolation::LinearBlended && !IsKeyColourPixel(below) &&
            !IsKeyColourPixel(below + 3)) {
            uint8_t other[3];
            MixPixels(below, below + 3, x - static_cast<float>(c), other);
            // Target is input and output at once; MixPixels reads a byte before it writes that
            // same byte, so this works in place.
            MixPixels(target, other, rowFraction, target);
        }
        if (IsKeyColourPixel(target)) target[0] = kBlendedKeyBlue;
    }
    return out;
}

int32_t CountMaskRowBits(const EngineContext* context, int32_t y) {
    int32_t count = 0;
    // The full image width is counted. The number matches the columns StoreResampledRow fills when
    // the row's set bits all lie within the target's columns.
    for (int32_t x = 0; x < context->currentImage->width; ++x)
        count += IsCurrentMaskSetAt(context, x, y) ? 1 : 0;
    return count;
}

int ResampleImageRows(EngineContext* context, const uint8_t* source, int32_t sourceWidth,
                      int32_t sourceHeight, uint8_t* target, int32_t targetWidth, int32_t targetHeight,
                      const FloatingImage& geometry, bool intoMask, FloatInterpolation interpolation,
                      void* canvas) {
    const size_t sourceRowBytes = static_cast<size_t>(sourceWidth) * 3;
    const float step = static_cast<float>(sourceHeight) / static_cast<float>(targetHeight);
    float position = 0.0f;
    for (int32_t k = 0; k < targetHeight; ++k, position += step) {
        ReportOperationProgress(static_cast<int32_t>(int64_t{k} * 100 / targetHeight), canvas);
        // Reducing 10 rows to 4 has step 2.5 and takes source rows 0, 2, 5 and 7. The clamp guards
        // against rounding in the running sum.
        const int32_t l = std::min(static_cast<int32_t>(position), sourceHeight - 1);
        // The last source row has none after it and stands in for its own neighbour.
        const int32_t below = std::min(l + 1, sourceHeight - 1);
        const int32_t count = intoMask ? CountMaskRowBits(context, k + geometry.pasteY) : targetWidth;
        // A target row without mask bits is left as the caller prepared it.
        if (count == 0) continue;
        uint8_t* row = ResampleFloatRow(source + sourceRowBytes * l, source + sourceRowBytes * below,
                                        sourceWidth, count, position, interpolation);
        // Rows stored before the failure remain in target; discarding them is up to the caller, as
        // ResizeFloat does.
        if (row == nullptr) return kOutOfMemory;
        StoreResampledRow(context, row, target + static_cast<size_t>(k) * targetWidth * 3, targetWidth, count,
                          geometry, k, intoMask);
        FreeMemory(&row);
    }
    ReportOperationProgress(kProgressEnd, canvas);
    return kOk;
}

void SwapFloatWithBackup(EngineContext* context) {
    FloatingImage& f = *context->currentImage->floatingImage;
    if (f.backupPixels == nullptr) return;
    // A second call restores the first state, so one backup serves for going back and forth. The
    // paste position is not exchanged.
    std::swap(f.pixels, f.backupPixels);
    std::swap(f.left, f.backupLeft);
    std::swap(f.top, f.backupTop);
    std::swap(f.right, f.backupRight);
    std::swap(f.bottom, f.backupBottom);
}

void ReplaceFloatPixels(EngineContext* context, uint8_t* pixels, int32_t left, int32_t top, int32_t right,
                        int32_t bottom) {
    FloatingImage& f = *context->currentImage->floatingImage;
    FreeMemory(&f.backupPixels);
    // The new pixels enter as the backup and the swap brings them forward, which turns the present
    // float into the backup without a copy. The float takes ownership of the buffer, which must
    // not be null, or the swap would do nothing.
    f.backupPixels = pixels;
    f.backupLeft = left;
    f.backupTop = top;
    f.backupRight = right;
    f.backupBottom = bottom;
    SwapFloatWithBackup(context);
}

int ResizeFloat(EngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool keepBackup,
                FloatInterpolation interpolation, void* canvas) {
    FloatingImage& f = *context->currentImage->floatingImage;
    // From x0 = 10, x1 = 20 becomes 19 and the width is 10; x1 = 11 stays and the width is 2.
    // Equal corners come out as width 0 and are refused below, before the backup is touched.
    if (x1 != x0 + 1) --x1;
    if (y1 != y0 + 1) --y1;
    const int32_t width = x1 - x0 + 1, height = y1 - y0 + 1;
    if (width <= 0 || height <= 0) return kNothingThere;
    FreeMemory(&f.backupPixels);
    auto* pixels = static_cast<uint8_t*>(AllocateMemory(static_cast<size_t>(width) * height * 3));
    if (pixels == nullptr) return kOutOfMemory;
    // A copy of the record, not of its pixels, carries the new rectangle to the resampler while f
    // itself stays unchanged in case the resampling fails.
    FloatingImage target = f;
    target.left = x0;
    target.top = y0;
    target.right = x1;
    target.bottom = y1;
    if (ResampleImageRows(context, f.pixels, FloatWidth(f), FloatHeight(f), pixels, width, height, target,
                          false, interpolation, canvas) != kOk) {
        FreeMemory(&pixels);
        return kOutOfMemory;
    }
    ReplaceFloatPixels(context, pixels, x0, y0, x1, y1);
    f.pasteX = x0;
    f.pasteY = y0;
    if (!keepBackup) FreeMemory(&f.backupPixels);
    return kOk;
}

}  // namespace engine
