/*
 * Turns a pixel position and a choice of source into the address of that pixel's bytes, and tells
 * the caller how far it may read on from there. Plain pixels are found by address arithmetic,
 * while compressed ones are decoded into a row buffer first, so such an address holds only until
 * the buffer is filled again. The decode buffer serves both whole rows and a three-slot cache of
 * saved-area pairs. Tags tell which pair a slot holds, so code that overwrites a slot must also
 * change its tag.
 */
#include "engine/source_pixel_lookup.h"

#include "engine/row_access.h"
#include "engine/row_codec.h"

namespace engine {

namespace {

constexpr int32_t kRegionSlots = 3;

size_t Offset(int64_t rows, int32_t rowBytes, int64_t columns, int bytesPerPixel) {
    return static_cast<size_t>(rows) * static_cast<size_t>(rowBytes) +
           static_cast<size_t>(columns) * static_cast<size_t>(bytesPerPixel);
}

// For a count no larger than the extent, one unsigned comparison tests both ends, as a negative
// start turns into a huge number. With extent 100 and count 3, start 97 passes and 98 fails.
bool FitsFrom(int32_t extent, int32_t count, int32_t start) {
    return static_cast<uint32_t>(extent - count) >= static_cast<uint32_t>(start);
}

bool IsInsideArea(const SavedArea* area, int32_t x, int32_t y) {
    return area != nullptr && x >= area->left && x <= area->right && y >= area->top && y <= area->bottom;
}

// Plain rows starting at `rows` (image pixels or the undo copy).
uint8_t* LocatePlainPixel(const EngineImage* image, uint8_t* rows, int32_t x, int32_t y, int bytesPerPixel,
                          int32_t* runFlag, int32_t count, int32_t* rowStep) {
    if (FitsFrom(image->width, count, x)) {
        *runFlag = 1;
        // The step is set only when the run fits as well, so a nonzero step promises a block of
        // count by count pixels.
        if (FitsFrom(image->height, count, y)) *rowStep = image->bytesPerRow;
    }
    return rows + Offset(y, image->bytesPerRow, x, bytesPerPixel);
}

// Reads row y whole into the row buffer through the row cache.
uint8_t* LocateDecodedPixel(EngineContext* context, int32_t x, int32_t y, uint8_t* rowBuffer,
                            int bytesPerPixel, int32_t* runFlag, int32_t count) {
    EngineImage* image = context->currentImage;
    ReadImagePixels(context, 0, y, image->width, rowBuffer);
    // The row lands on the first row of the saved-area cache's slot 0, which no longer holds its pair.
    if (rowBuffer == image->decodeBuffer) image->decodeTags[0] = -1;
    if (FitsFrom(image->width, count, x)) *runFlag = 1;
    return rowBuffer + static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
}

uint8_t* LocateSavedAreaPixel(EngineContext* context, const SavedArea* area, int32_t x, int32_t y,
                              int bytesPerPixel, int32_t* runFlag, int32_t count, int32_t* rowStep) {
    EngineImage* image = context->currentImage;
    if (image->compressed) {
        // The pairs of a compressed area are decoded at the full image width, so the run is
        // measured against the image and not the area.
        if (FitsFrom(image->width, count, x)) *runFlag = 1;
        return LocateUndoRegionPixel(context, x, y, area, image->decodeBuffer);
    }
    // A plain saved area has its own tightly packed rows, so positions count from its left and
    // top. With left 10 and right 19, w is 10 and a row takes 30 bytes; x = 12 with count 3 gives
    // 2 <= 7, and the run fits.
    const int32_t w = area->right - area->left + 1;
    const int32_t rowBytes = 3 * w;
    if (x - area->left <= w - count) {
        *runFlag = 1;
        if (y - area->top <= (area->bottom - area->top + 1) - count) *rowStep = rowBytes;
    }
    return area->pixels + Offset(y - area->top, rowBytes, x - area->left, bytesPerPixel);
}

}  // namespace

uint8_t* LocateSourcePixel(EngineContext* context, const SavedArea* area, int32_t x, int32_t y, int source,
                           uint8_t* rowBuffer, int32_t* runFlag, int32_t count, int32_t* rowStep) {
    *runFlag = 0;
    *rowStep = 0;
    EngineImage* image = context->currentImage;
    const int bytesPerPixel = context->pixelFormat->bytesPerPixel;
    // A point outside the area falls through to the current image at the end.
    if (source == kSourceSavedArea && IsInsideArea(area, x, y)) {
        return LocateSavedAreaPixel(context, area, x, y, bytesPerPixel, runFlag, count, rowStep);
    }
    if (source == kSourceUndoCopy) {
        if (!image->compressed) {
            return LocatePlainPixel(image, image->undoCopy, x, y, bytesPerPixel, runFlag, count, rowStep);
        }
        // The flag is up for this one read only and goes back to 0 whatever it was before.
        context->useUndoCopy = 1;
        uint8_t* pixel = LocateDecodedPixel(context, x, y, rowBuffer, bytesPerPixel, runFlag, count);
        context->useUndoCopy = 0;
        return pixel;
    }
    if (image->compressed) return LocateDecodedPixel(context, x, y, rowBuffer, bytesPerPixel, runFlag, count);
    return LocatePlainPixel(image, image->pixels, x, y, bytesPerPixel, runFlag, count, rowStep);
}

uint8_t* LocateUndoRegionPixel(EngineContext* context, int32_t x, int32_t y, const SavedArea* area,
                               uint8_t* decodeBuffer) {
    EngineImage* image = context->currentImage;
    // Pairs start at even image rows and are numbered from the one holding the area's top. With
    // top 5, row 5 is the second row of pair 0 and row 8 the first row of pair 2.
    const int32_t pair = y / 2 - area->top / 2;
    const size_t column = static_cast<size_t>(x) * static_cast<size_t>(context->pixelFormat->bytesPerPixel);
    auto rowOf = [&](int32_t slot) {
        return decodeBuffer + Offset(2 * slot + (y & 1), image->bytesPerRow, 0, 0);
    };
    int32_t empty = -1;
    for (int32_t slot = 0; slot < kRegionSlots; ++slot) {
        // Tags hold pair numbers but not the area they belong to, so they must be back at -1
        // before another area is read through this cache.
        if (image->decodeTags[slot] == pair) return rowOf(slot) + column;
        if (empty < 0 && image->decodeTags[slot] == -1) empty = slot;
    }
    int32_t slot = empty;
    if (slot < 0) {
        // With no empty slot the one after the cursor is replaced, in turn: after slot 1 comes
        // slot 2, then slot 0.
        image->decodeCursor = (image->decodeCursor + 1) % kRegionSlots;
        slot = image->decodeCursor;
    } else {
        image->decodeCursor = slot;
    }
    DecodeRowPair(decodeBuffer + Offset(2 * slot, image->bytesPerRow, 0, 0),
                  decodeBuffer + Offset(2 * slot + 1, image->bytesPerRow, 0, 0), image->width,
                  area->pairCopies[pair], image->lossless);
    image->decodeTags[slot] = pair;
    return rowOf(slot) + column;
}

}  // namespace engine
