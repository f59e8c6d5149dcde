/*
 * Lifts pixels out of the image into a separate floating buffer, flips or turns that buffer, and
 * merges it back at a paste position. Holes are marked in the pixels themselves by a key colour:
 * lifting first alters image pixels that have this colour by chance, then keys out what the mask
 * excludes, and merging skips the key pixels. The inclusive rectangle in the image's FloatingImage
 * gives the buffer its size, so it has to be set before pixels are copied. Compressed images are
 * read and written through the row cache, which is flushed along the way.
 */
#include "engine/floating_image.h"

#include <algorithm>
#include <utility>

#include "engine/colour_stages.h"
#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "engine/operation_progress.h"
#include "engine/row_access.h"
#include "engine/tone_stages.h"

namespace engine {

namespace {

// Start value of the search for the smallest coordinates. If no mask bit is found, left stays at
// 1000000 and right at 0, and FloatMaskedArea recognises the empty mask by right < left.
constexpr int32_t kNoBound = 1000000;
constexpr uint8_t kNudgedBlue = 249;

// Dereferences without a test: the context must have a current image and that image a floating
// record.
FloatingImage& Float(EngineContext* context) {
    return *context->currentImage->floatingImage;
}

// Float rows are packed at three bytes a pixel without padding, unlike image rows, which are
// bytesPerRow apart.
size_t FloatRowBytes(const FloatingImage& f) {
    return static_cast<size_t>(FloatWidth(f)) * 3;
}
size_t FloatBytes(const FloatingImage& f) {
    return FloatRowBytes(f) * static_cast<size_t>(FloatHeight(f));
}

void SetKeyColour(uint8_t* pixel) {
    pixel[0] = kKeyBlue;
    pixel[1] = kKeyGreen;
    pixel[2] = kKeyRed;
}

// (row x 100 / rows) / divisor: the share of one pass on a bar that several passes fill.
int32_t PassPercent(int32_t row, int32_t rows, int32_t divisor) {
    // Row 5 of 10 with divisor 3 gives 50 / 3 = 16. A divisor of 0 counts as 1, and the 64-bit
    // product keeps large row numbers from overflowing.
    return static_cast<int32_t>(int64_t{row} * 100 / rows) / std::max(divisor, 1);
}

bool ProtectionInForce(const EngineContext* context) {
    return context->effects.protectionSwitch == 1 && context->currentImage->protectionMask != nullptr;
}

bool IsProtected(const EngineContext* context, int32_t x, int32_t y) {
    // Tested first so that no bit is looked up when there is no protection mask.
    if (!ProtectionInForce(context)) return false;
    size_t byte = 0;
    uint8_t bit = 0;
    LocateMaskBit(context, x, y, &byte, &bit);
    return IsProtectionBitSet(context, byte, bit) != 0;
}

// The merged value of each channel by mode, image pixel P and float pixel F (red, green, blue).
void MergeByMode(uint8_t mode, int32_t merged[3], const int32_t image[3], const int32_t floating[3]) {
    // Modes 1 and 2 compare pixels by the sum of their channels and take one pixel whole, so no
    // new colours arise. For image (200, 0, 0) and float (90, 90, 90), mode 1 takes the float, as
    // 200 < 270, and mode 2 keeps the image. Equal sums keep the image in both.
    const int32_t imageSum = image[0] + image[1] + image[2];
    const int32_t floatSum = floating[0] + floating[1] + floating[2];
    const auto take = [&](const int32_t* from) { std::copy(from, from + 3, merged); };
    take(image);
    switch (mode) {
        case 0:
            take(floating);
            break;
        case 1:
            if (imageSum < floatSum) take(floating);
            break;
        case 2:
            if (floatSum < imageSum) take(floating);
            break;
        case 4:
            // P - F: the image pixel is the minuend.
            CombineByBlendMode(mode, &merged[0], &merged[1], &merged[2], floating[0], floating[1],
                               floating[2]);
            break;
        default:
            // Sum, product and the HLS modes take F's part with P's rest, as the drawing merge does.
            take(floating);
            CombineByBlendMode(mode, &merged[0], &merged[1], &merged[2], image[0], image[1], image[2]);
            break;
    }
}

// A switch counts as on at exactly 1; other values leave the channel of the image alone.
bool ChannelOn(const EngineContext* context, int channel) {
    const uint8_t switches[3] = {context->floatChannelRed, context->floatChannelGreen,
                                 context->floatChannelBlue};
    return switches[channel] == 1;
}

// Pixel bytes are blue, green, red; channel 0 is red.
int32_t ChannelByte(const uint8_t* pixel, int channel) {
    return pixel[2 - channel];
}
void SetChannelByte(uint8_t* pixel, int channel, int32_t value) {
    pixel[2 - channel] = static_cast<uint8_t>(value);
}

// A compressed image's cache is emptied after each row so the copy holds at most one decoded
// pair; changed slots are written back first, so nothing waiting in the cache is lost.
void CopyRegionRows(EngineContext* context, FloatingImage& f) {
    const bool compressed = context->currentImage->compressed != 0;
    const size_t rowBytes = FloatRowBytes(f);
    for (int32_t j = 0; j < FloatHeight(f); ++j) {
        ReadImagePixels(context, f.left, f.top + j, FloatWidth(f), f.pixels + rowBytes * j);
        if (compressed) FlushRowCache(context);
    }
}

// Copies the float pixels that are not holes, a run of them at a time.
void CopyRunsBetweenHoles(uint8_t* image, const uint8_t* floatRow, int32_t count) {
    int32_t j = 0;
    while (j < count) {
        if (IsKeyColourPixel(floatRow + 3 * j)) {
            ++j;
            continue;
        }
        // Pixel j is already known not to be a hole, so the search for the end of the run starts
        // one further on. In a row of two pixels, a hole and one more pixel, the copies cover 0 to
        // 1 and then 3.
        int32_t end = j + 1;
        while (end < count && !IsKeyColourPixel(floatRow + 3 * end)) ++end;
        std::copy(floatRow + 3 * j, floatRow + 3 * end, image + 3 * j);
        j = end;
    }
}

// The base moves on by the last percentage the pass reported, so the next pass continues from
// there: ten rows with divisor 2 end at 90 / 2 = 45.
void ReportPassEnd(int32_t* progressBase, int32_t lastPercent, void* canvas) {
    *progressBase += lastPercent;
    ReportOperationProgress(kProgressEnd, canvas);
}

}  // namespace

void ComputeMaskBounds(EngineContext* context) {
    const EngineImage& image = *context->currentImage;
    FloatingImage& f = Float(context);
    int32_t left = kNoBound, top = kNoBound, right = 0, bottom = 0;
    // Mask rows have width / 8 + 1 bytes, so a width of 16 takes three bytes, the last of them
    // without any pixel. The step has to match the layout of the mask.
    const int32_t rowBytes = (image.width + 8) / 8;
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.currentMask + static_cast<size_t>(y) * rowBytes;
        for (int32_t b = 0; b < rowBytes; ++b) {
            if (row[b] == 0) continue;
            // Bits past the image width are padding and must not widen the bounds; for the spare
            // byte at width 16 this gives 0 bits.
            const int32_t bits = std::min(8, image.width - b * 8);
            for (int32_t bit = 0; bit < bits; ++bit) {
                if ((row[b] & (1u << bit)) == 0) continue;
                // The lowest bit is the leftmost pixel: bit 3 of byte 2 is column 19.
                const int32_t x = b * 8 + bit;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    f.left = left;
    f.top = top;
    f.right = right;
    f.bottom = bottom;
    // The paste position starts where the pixels came from, so an unmoved float goes back to its
    // own place.
    f.pasteX = left;
    f.pasteY = top;
}

int CopyImageRegionToFloat(EngineContext* context) {
    FloatingImage& f = Float(context);
    // The old pixels are released before the new ones are allocated, so after a failure the float
    // has no pixels at all.
    FreeMemory(&f.pixels);
    f.pixels = static_cast<uint8_t*>(AllocateMemory(FloatBytes(f)));
    if (f.pixels == nullptr) return kOutOfMemory;
    CopyRegionRows(context, f);
    return kOk;
}

// Has to run before holes are keyed out, since afterwards it could not tell a hole from a real
// pixel and would fill both. Changing blue alone is enough to break the match with the key colour.
void NudgeKeyColorPixels(EngineContext* context) {
    FloatingImage& f = Float(context);
    uint8_t* end = f.pixels + FloatBytes(f);
    for (uint8_t* pixel = f.pixels; pixel < end; pixel += 3) {
        if (IsKeyColourPixel(pixel)) pixel[0] = kNudgedBlue;
    }
}

void KeyOutUnmaskedFloatPixels(EngineContext* context) {
    FloatingImage& f = Float(context);
    for (int32_t j = 0; j < FloatHeight(f); ++j) {
        uint8_t* row = f.pixels + FloatRowBytes(f) * j;
        for (int32_t i = 0; i < FloatWidth(f); ++i) {
            // The mask is in image coordinates, so the test uses the rectangle the pixels were
            // lifted from and not the paste position.
            if (!IsCurrentMaskSetAt(context, f.left + i, f.top + j)) SetKeyColour(row + 3 * i);
        }
    }
}

int FloatWholeImage(EngineContext* context) {
    const EngineImage& image = *context->currentImage;
    FloatingImage& f = Float(context);
    f.left = 0;
    f.top = 0;
    f.right = image.width - 1;
    f.bottom = image.height - 1;
    f.pasteX = 0;
    f.pasteY = 0;
    // The whole image is wanted, so no mask is consulted and the result has no holes.
    const int result = CopyImageRegionToFloat(context);
    if (result != kOk) return result;
    NudgeKeyColorPixels(context);
    return kOk;
}

int FloatMaskedArea(EngineContext* context) {
    ComputeMaskBounds(context);
    const FloatingImage& f = Float(context);
    // Stops before the copy, where an empty rectangle would give a size that makes no sense;
    // pixels floated earlier are still there.
    if (f.right < f.left || f.bottom < f.top) return kNothingThere;
    const int result = CopyImageRegionToFloat(context);
    if (result != kOk) return result;
    NudgeKeyColorPixels(context);
    KeyOutUnmaskedFloatPixels(context);
    return kOk;
}

// Does nothing unless both buffers exist. The size comes from the current rectangle, so the backup
// buffer must be at least that large, and the backup's own rectangle is not updated.
void BackUpFloatPixels(EngineContext* context) {
    FloatingImage& f = Float(context);
    if (f.backupPixels != nullptr && f.pixels != nullptr)
        CopyMemoryBytes(f.pixels, f.backupPixels, FloatBytes(f));
}

int FlipFloatVertically(EngineContext* context, int32_t* progressBase, int32_t progressDivisor,
                        void* canvas) {
    FloatingImage& f = Float(context);
    const size_t rowBytes = FloatRowBytes(f);
    auto* spare = static_cast<uint8_t*>(AllocateMemory(rowBytes));
    if (spare == nullptr) return kOutOfMemory;
    // With 7 rows there are 3 exchanges and the middle row stays where it is.
    const int32_t height = FloatHeight(f), steps = height / 2;
    int32_t percent = 0;
    for (int32_t i = 0; i < steps; ++i) {
        uint8_t* low = f.pixels + rowBytes * i;
        uint8_t* high = f.pixels + rowBytes * (height - 1 - i);
        CopyMemoryBytes(low, spare, rowBytes);
        CopyMemoryBytes(high, low, rowBytes);
        CopyMemoryBytes(spare, high, rowBytes);
        percent = PassPercent(i, steps, progressDivisor);
        ReportOperationProgress(percent + *progressBase, canvas);
    }
    FreeMemory(&spare);
    ReportPassEnd(progressBase, percent, canvas);
    return kOk;
}

int FlipFloatHorizontally(EngineContext* context, int32_t* progressBase, int32_t progressDivisor,
                          void* canvas) {
    FloatingImage& f = Float(context);
    const int32_t width = FloatWidth(f), height = FloatHeight(f);
    int32_t percent = 0;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* pixels = f.pixels + FloatRowBytes(f) * row;
        for (int32_t j = 0; j < width / 2; ++j) {
            // In a row of 5 pixels, 0 changes places with 4 and 1 with 3. Whole pixels are
            // exchanged, so the byte order within them is kept.
            std::swap_ranges(pixels + 3 * j, pixels + 3 * j + 3, pixels + 3 * (width - 1 - j));
        }
        percent = PassPercent(row, height, progressDivisor);
        ReportOperationProgress(percent + *progressBase, canvas);
    }
    ReportPassEnd(progressBase, percent, canvas);
    return kOk;
}

int RotateFloatByRightAngle(EngineContext* context, int32_t degrees, int32_t* progressBase,
                            int32_t progressDivisor, void* canvas) {
    // Flipping both ways equals a half turn and works in place, without a second buffer of the
    // float's size. The first flip advances the base, so the second one's progress continues from
    // it.
    if (degrees == 180) {
        const int result = FlipFloatVertically(context, progressBase, progressDivisor, canvas);
        return result != kOk ? result : FlipFloatHorizontally(context, progressBase, progressDivisor, canvas);
    }
    FloatingImage& f = Float(context);
    const int32_t width = FloatWidth(f), height = FloatHeight(f);
    // Width and height change places but their product does not, and rows have no padding, so the
    // size stays the same.
    auto* turned = static_cast<uint8_t*>(AllocateMemory(FloatBytes(f)));
    if (turned == nullptr) return kOutOfMemory;
    // New pixel (i, j) := old pixel (j, height - 1 - i); the new float is height wide.
    for (int32_t j = 0; j < width; ++j) {
        uint8_t* target = turned + static_cast<size_t>(j) * height * 3;
        for (int32_t i = 0; i < height; ++i) {
            const uint8_t* source = f.pixels + FloatRowBytes(f) * (height - 1 - i) + 3 * j;
            std::copy(source, source + 3, target + 3 * i);
        }
        ReportOperationProgress(PassPercent(j, width, progressDivisor) + *progressBase, canvas);
    }
    // The old pixels are given up only after the turned copy is complete; a failed allocation
    // above leaves the float as it was.
    FreeMemory(&f.pixels);
    f.pixels = turned;
    // Exchanging the coordinates exchanges width and height: (10, 20)-(19, 49), 10 by 30, becomes
    // (20, 10)-(49, 19), 30 by 10. The paste position is not touched.
    std::swap(f.left, f.top);
    std::swap(f.right, f.bottom);
    ReportOperationProgress(kProgressEnd, canvas);
    if (degrees != 270) return kOk;
    // The 270-degree turn is the quarter turn above followed by a half turn made of the two flips.
    const int result = FlipFloatHorizontally(context, progressBase, progressDivisor, canvas);
    return result != kOk ? result : FlipFloatVertically(context, progressBase, progressDivisor, canvas);
}

void BlendMergedPixelByOpacity(EngineContext* context, uint8_t* imagePixel, int32_t earlierRed,
                               int32_t earlierGreen, int32_t earlierBlue) {
    // The earlier values are passed in because imagePixel already holds the merged ones.
    const int32_t earlier[3] = {earlierRed, earlierGreen, earlierBlue};
    const auto opacity = static_cast<uint32_t>(context->floatMergeOpacity);
    for (int channel = 0; channel < 3; ++channel) {
        // A channel that is off still has its image value, so there is nothing to blend.
        if (!ChannelOn(context, channel)) continue;
        SetChannelByte(imagePixel, channel,
                       MixPercent(opacity, ChannelByte(imagePixel, channel), earlier[channel]));
    }
}

void MergeFloatPixel(EngineContext* context, uint8_t* imagePixel, const uint8_t* floatPixel, int32_t x,
                     int32_t y) {
    if (IsProtected(context, x, y)) return;
    int32_t image[3], floating[3], merged[3];
    // Each channel is read before any is written, because a mode may need the whole pixel and the
    // blend afterwards needs the original values.
    for (int channel = 0; channel < 3; ++channel) {
        image[channel] = ChannelByte(imagePixel, channel);
        floating[channel] = ChannelByte(floatPixel, channel);
    }
    MergeByMode(context->floatMergeMode, merged, image, floating);
    for (int channel = 0; channel < 3; ++channel) {
        if (ChannelOn(context, channel)) SetChannelByte(imagePixel, channel, merged[channel]);
    }
    if (context->floatMergeOpacity != 100)
        BlendMergedPixelByOpacity(context, imagePixel, image[0], image[1], image[2]);
}

void MergeFloatRow(EngineContext* context, uint8_t* imageRow, const uint8_t* floatRow, int32_t x,
                   int32_t count, int32_t y) {
    // The caller clips x and count to the image; there is no bounds check here.
    uint8_t* image = imageRow + 3 * static_cast<size_t>(x);
    // Any of these conditions needs a decision for each pixel. Without them the merge is a plain
    // copy of channels, which the shorter paths below handle.
    if (context->floatMergeMode != 0 || context->floatMergeOpacity != 100 || ProtectionInForce(context)) {
        for (int32_t j = 0; j < count; ++j) {
            if (!IsKeyColourPixel(floatRow + 3 * j))
                MergeFloatPixel(context, image + 3 * j, floatRow + 3 * j, x + j, y);
        }
        return;
    }
    // Mode 0 takes the float's channel where its switch is on: bytes are blue, green, red.
    const bool on[3] = {ChannelOn(context, 2), ChannelOn(context, 1), ChannelOn(context, 0)};
    // With all three channels on, whole pixels can be copied in runs instead of byte by byte.
    if (on[0] && on[1] && on[2]) {
        CopyRunsBetweenHoles(image, floatRow, count);
        return;
    }
    for (int32_t j = 0; j < count; ++j) {
        const uint8_t* source = floatRow + 3 * j;
        if (IsKeyColourPixel(source)) continue;
        for (int b = 0; b < 3; ++b) {
            if (on[b]) image[3 * j + b] = source[b];
        }
    }
}

int PasteFloatIntoImage(EngineContext* context, void* canvas, int32_t progressDivisor) {
    EngineImage& image = *context->currentImage;
    FloatingImage& f = Float(context);
    const bool compressed = image.compressed != 0;
    uint8_t* buffer = nullptr;
    if (compressed) {
        // One full image row, used again for each float row, since a compressed image has no pixel
        // rows that can be changed in place.
        buffer = static_cast<uint8_t*>(AllocateMemory(static_cast<size_t>(image.width) * 3));
        if (buffer == nullptr) return kOutOfMemory;
    }
    const int32_t width = FloatWidth(f), height = FloatHeight(f);
    for (int32_t i = 0; i < height; ++i) {
        const int32_t y = f.pasteY + i;
        // Float rows that fall below or above the image are skipped, so the float may hang over
        // its borders.
        if (y < 0 || y >= image.height) continue;
        uint8_t* row = buffer;
        if (compressed) {
            ReadImagePixels(context, 0, y, image.width, row);
        } else {
            // Points into the image itself, so the merge takes effect without a write afterwards.
            row = image.pixels + static_cast<size_t>(y) * image.bytesPerRow;
        }
        // The float's columns that land inside the image.
        const int32_t first = std::max(0, -f.pasteX);
        // At pasteX = -5 with a float 20 wide and an image 10 wide, first is 5 and end is 15:
        // float columns 5 to 14 land on image columns 0 to 9. A float entirely to one side gives
        // first >= end and merges nothing.
        const int32_t end = std::min(width, image.width - f.pasteX);
        if (first < end)
            MergeFloatRow(context, row, f.pixels + FloatRowBytes(f) * i + 3 * static_cast<size_t>(first),
                          f.pasteX + first, end - first, y);
        if (compressed) WritePixels(context, 0, y, image.width, row);
        ReportOperationProgress(PassPercent(i, height, progressDivisor), canvas);
    }
    // With a larger divisor this is one pass of several, and the end is not reported here.
    if (progressDivisor == 1) ReportOperationProgress(kProgressEnd, canvas);
    if (compressed) {
        // Writes back the changed rows still waiting in the cache before the function returns.
        FlushRowCache(context);
        FreeMemory(&buffer);
    }
    return kOk;
}

}  // namespace engine
