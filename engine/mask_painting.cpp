/*
 * Paints or erases the mask of the current image and keeps the visible pixels in step with it.
 * Spans and brush stamps both end in PaintMaskSpan, which moves the context's current point along
 * a row. For each pixel it changes the mask bit first and writes the pixel only if that succeeded.
 * Painting tints the pixel's input, while erasing brings the pixel back from the undo copy.
 */
#include "engine/mask_painting.h"

#include "engine/brush_stamp.h"
#include "engine/image_list.h"
#include "engine/mask_planes.h"
#include "engine/pixel_packing.h"
#include "engine/row_access.h"
#include "engine/stage_input.h"

namespace engine {

namespace {

// Red, green, blue lifted (1) or halved (0), by tint: red, green, blue, cyan, magenta, yellow.
constexpr bool kLiftedChannels[6][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                                        {false, true, true},  {true, false, true},  {true, true, false}};

// A channel of 100 becomes 177 when lifted and 50 when halved, so the picture stays visible
// through the tint.
int32_t TintChannel(int32_t value, bool lifted) {
    return lifted ? (value + 255) / 2 : value / 2;
}

// Painting (not erasing) a pixel whose bit is set already, without repainting: refused before its
// input is read, which on a compressed image would decode its row pair for nothing.
bool IsRefusedAsSet(const EngineContext* context) {
    const uint8_t* mask = context->currentImage->currentMask;
    // A missing mask is not refused here, so that PaintMaskPixel gets to report it.
    if (context->eraseMask == 1 || context->maskRepaintAllowed != 0 || mask == nullptr) return false;
    size_t byte = 0;
    uint8_t bit = 0;
    LocateMaskBit(context, context->currentX, context->currentY, &byte, &bit);
    return (mask[byte] & bit) != 0;
}

}  // namespace

int PaintMaskSpanAt(int32_t x, int32_t y, EngineContext* context, int32_t n) {
    context->effects.spanFlag = 1;
    context->currentX = x;
    context->currentY = y;
    context->brushStamp->intensity = 0;
    // The result is dropped: pixels refused because their bit was set do not make the span fail.
    PaintMaskSpan(context, n);
    return kOk;
}

int StampBrushAlongRow(int32_t x, int32_t y, EngineContext* context, int32_t n) {
    context->effects.spanFlag = 0;
    for (int32_t k = 0; k < n; ++k) {
        CentreBrushAt(x + k, y, context);
        // The first call for each centre starts the brush shape afresh; later calls continue it
        // until no pixel is left.
        for (int first = 1; NextBrushShapePixel(x + k, y, first, context) == 1; first = 0) {
            // A brush near the edge reaches past the image, and PaintMaskSpan does not check the
            // point itself.
            if (CheckPointInImage(context->currentX, context->currentY, context) == kOk)
                PaintMaskSpan(context, 1);
        }
    }
    return kOk;
}

int PaintMaskSpan(EngineContext* context, int32_t n) {
    // Stays null when there is no plain row to point at; the pixels then go through WritePixels.
    uint8_t* row = nullptr;
    GetPlainRowPointer(context, &row);
    if (context->maskEditMode != 1) return kOk;
    const int bytesPerPixel = context->pixelFormat->bytesPerPixel;
    int rc = kOk;
    for (int32_t k = 0; k < n; ++k) {
        int32_t red = 0, green = 0, blue = 0, mark = 0;
        if (IsRefusedAsSet(context)) {
            rc = kMaskBitAlreadySet;
        } else {
            // Erasing takes its colour from the undo copy, so it needs no input.
            if (context->eraseMask != 1) FetchStageInput(context, &red, &green, &blue, &mark, row);
            rc = PaintMaskPixel(context, &red, &green, &blue);
            if (rc == kOk) WritePaintedPixel(context, row, red, green, blue);
        }
        // The point advances past refused pixels too, keeping it level with the row pointer. After
        // the loop it lies n pixels further on.
        ++context->currentX;
        if (row != nullptr) row += bytesPerPixel;
    }
    // This is the last pixel's result; earlier refusals are not kept.
    return rc;
}

int PaintMaskPixel(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    if (context->eraseMask == 1) return EraseMaskPixel(context, red, green, blue);
    uint8_t* mask = context->currentImage->currentMask;
    if (mask == nullptr) return kOutOfMemory;
    size_t byte = 0;
    uint8_t bit = 0;
    LocateMaskBit(context, context->currentX, context->currentY, &byte, &bit);
    if ((mask[byte] & bit) != 0 && context->maskRepaintAllowed == 0) return kMaskBitAlreadySet;
    mask[byte] |= bit;
    TintMaskOverlay(context, red, green, blue);
    return kOk;
}

int EraseMaskPixel(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    EngineImage* image = context->currentImage;
    if (image->currentMask == nullptr) return kOutOfMemory;
    size_t byte = 0;
    uint8_t bit = 0;
    LocateMaskBit(context, context->currentX, context->currentY, &byte, &bit);
    // When erasing, this code means the bit was clear already, so there is nothing to restore and
    // the pixel is not written.
    if ((image->currentMask[byte] & bit) == 0) return kMaskBitAlreadySet;
    image->currentMask[byte] &= static_cast<uint8_t>(~bit);
    // The tint's halving loses the low bit, so the colour cannot be computed back and is read from
    // the undo copy.
    ReadUndoPixel(context, context->currentX, context->currentY, &context->scratchPixel, image->undoCopy);
    UnpackPixelValue(red, green, blue, context->scratchPixel, context);
    return kOk;
}

void TintMaskOverlay(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    // A tint number outside the table falls back to 0, red.
    const uint8_t tint = context->effects.maskTint < 6 ? context->effects.maskTint : 0;
    *red = TintChannel(*red, kLiftedChannels[tint][0]);
    *green = TintChannel(*green, kLiftedChannels[tint][1]);
    *blue = TintChannel(*blue, kLiftedChannels[tint][2]);
}

void WritePaintedPixel(EngineContext* context, uint8_t* rowPointer, int32_t red, int32_t green,
                       int32_t blue) {
    if (rowPointer != nullptr) {
        // A plain row holds blue, green, red in that order; a fourth byte, if the format has one,
        // keeps its value.
        rowPointer[0] = static_cast<uint8_t>(blue);
        rowPointer[1] = static_cast<uint8_t>(green);
        rowPointer[2] = static_cast<uint8_t>(red);
        return;
    }
    PackPixelValue(red, green, blue, &context->scratchPixel, context);
    const uint32_t value = context->scratchPixel;
    // The packed value is laid out low byte first, whatever the processor's own byte order.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    WritePixels(context, context->currentX, context->currentY, 1, bytes);
}

}  // namespace engine
