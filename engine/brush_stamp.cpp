/*
 * Holds the brush shape and steps through it one opaque pixel at a time, and manages the bit map
 * used for painting pixels once. The walk lives in the stamp as a cursor plus the column and row
 * it stands on, and these must move together. A caller allocates and fills the shape, then calls
 * NextBrushShapePixel with first = 1 and afterwards with another value until it returns 0,
 * painting at the context's current point after each 1.
 */
#include "engine/brush_stamp.h"

#include "engine/memory.h"

namespace engine {

namespace {

size_t ShapeBytes(const BrushStamp& stamp) {
    return static_cast<size_t>(stamp.width) * static_cast<size_t>(stamp.height);
}

// One bit per pixel, with at least one bit to spare: 15 pixels take 2 bytes, 16 take 3, and an
// empty image still takes 1.
size_t PaintOnceMapBytes(const EngineImage& image) {
    return (static_cast<size_t>(image.width) * static_cast<size_t>(image.height) + 8) / 8;
}

}  // namespace

int AllocateBrushShape(EngineContext* context, int32_t height, int32_t width) {
    BrushStamp* stamp = context->brushStamp;
    // The test at the end relies on the pointer being null after this, since a width or height of
    // 0 or less skips the allocation. The cursor is dropped because it pointed into the old shape.
    FreeMemory(&stamp->shape);
    stamp->cursor = nullptr;
    stamp->width = width;
    stamp->height = height;
    ResetBrushWalk(context);
    if (width > 0 && height > 0) {
        stamp->shape = static_cast<uint8_t*>(AllocateMemory(ShapeBytes(*stamp)));
    }
    if (stamp->shape != nullptr) return kOk;
    stamp->width = stamp->height = 0;
    return kNothingThere;
}

void CopyBrushShape(const uint8_t* shape, EngineContext* context) {
    const BrushStamp* stamp = context->brushStamp;
    if (stamp->shape != nullptr) CopyMemoryBytes(shape, stamp->shape, ShapeBytes(*stamp));
}

void ResetBrushWalk(EngineContext* context) {
    BrushStamp* stamp = context->brushStamp;
    stamp->column = 0;
    stamp->row = 0;
    stamp->flag = 0;
}

void CentreBrushAt(int32_t x, int32_t y, EngineContext* context) {
    const BrushStamp* stamp = context->brushStamp;
    // An even size has its extra pixel to the right and below: width 4 at x = 10 covers 9 to 12.
    context->currentX = x - (stamp->width - 1) / 2;
    context->currentY = y - (stamp->height - 1) / 2;
}

int AdvanceBrushCursor(uint8_t** cursor, EngineContext* context) {
    BrushStamp* stamp = context->brushStamp;
    // Rows are stored one after another, so the cursor just steps on while column and row wrap.
    // After the last byte it is left pointing past the shape and must not be read.
    ++*cursor;
    if (++stamp->column < stamp->width) return 1;
    stamp->column = 0;
    if (++stamp->row < stamp->height) return 1;
    ResetBrushWalk(context);
    return 0;
}

int NextBrushShapePixel(int32_t x, int32_t y, int first, EngineContext* context) {
    BrushStamp* stamp = context->brushStamp;
    if (stamp->shape == nullptr) return 0;
    if (first == 1) {
        // Starts at the stored walk position, which is the first byte after a finished stamp; one
        // that was abandoned halfway resumes there unless ResetBrushWalk is called.
        stamp->cursor = stamp->shape + static_cast<size_t>(stamp->width) * stamp->row + stamp->column;
    }
    if (stamp->cursor == nullptr) return 0;
    while (*stamp->cursor >= kFirstTransparentShapeByte) {
        if (AdvanceBrushCursor(&stamp->cursor, context) == 0) return 0;
    }
    // Intensity and point must be taken before the cursor advances, because that changes column
    // and row.
    stamp->intensity = *stamp->cursor;
    CentreBrushAt(x + stamp->column, y + stamp->row, context);
    if (AdvanceBrushCursor(&stamp->cursor, context) == 0) {
        // The last shape byte: the walk is reset, and the next call ends the stamp.
        stamp->cursor = nullptr;
    }
    return 1;
}

int AllocatePaintOnceMap(EngineContext* context) {
    BrushStamp* stamp = context->brushStamp;
    FreeMemory(&stamp->paintOnceMap);
    stamp->paintOnceMap =
        static_cast<uint8_t*>(AllocateZeroedMemory(PaintOnceMapBytes(*context->currentImage)));
    return stamp->paintOnceMap != nullptr ? kOk : kNothingThere;
}

void ClearPaintOnceMap(EngineContext* context) {
    BrushStamp* stamp = context->brushStamp;
    if (stamp->paintOnceMap != nullptr) {
        // The size comes from the current image, which must therefore have the same dimensions as
        // when the map was allocated.
        FillMemoryBytes(stamp->paintOnceMap, 0, PaintOnceMapBytes(*context->currentImage));
    }
}

void FreePaintOnceMap(EngineContext* context) {
    FreeMemory(&context->brushStamp->paintOnceMap);
}

}  // namespace engine
