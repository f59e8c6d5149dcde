/*
 * Computes bounding boxes for tool shapes and the floating image, tests and sets bits in packed
 * planes, and prepares the brush of a new engine context. The corner-based shapes share
 * PointBounds, while ellipses, point pairs and floats are worked out directly. Apart from the
 * brush copy, which reads the main operation's context, the routines work only on their arguments.
 */
#include "canvas/shape_bounds.h"

#include <algorithm>
#include <cstddef>

#include "engine/brush_stamp.h"
#include "engine/memory.h"

namespace canvas {

namespace {

// The smallest and largest x and y over count points.
void PointBounds(const int32_t* xs, const int32_t* ys, int32_t count, platform::RECTL* rect) {
    // Both results are dereferenced, so count must be at least 1. The xs 4, 9, 2 give left 2 and
    // right 9.
    const auto [left, right] = std::minmax_element(xs, xs + count);
    const auto [bottom, top] = std::minmax_element(ys, ys + count);
    *rect = platform::RECTL{*left, *bottom, *right, *top};
}

}  // namespace

void GetEllipseBounds(const engine::EllipseShape& ellipse, platform::RECTL* rect) {
    *rect = platform::RECTL{ellipse.centerX - ellipse.radiusX, ellipse.centerY - ellipse.radiusY,
                            ellipse.centerX + ellipse.radiusX, ellipse.centerY + ellipse.radiusY};
}

void GetParallelogramBounds(const engine::ParallelogramShape& shape, platform::RECTL* rect) {
    PointBounds(shape.x, shape.y, 4, rect);
}

void GetPolygonBounds(const int32_t* xs, const int32_t* ys, int32_t count, platform::RECTL* rect) {
    // Even with a count of 0 or 1, two points are read, so both arrays must hold at least two.
    PointBounds(xs, ys, count < 3 ? 2 : count, rect);
}

void GetTriangleBounds(const engine::TriangleShape& shape, platform::RECTL* rect) {
    PointBounds(shape.x, shape.y, 3, rect);
}

void GetTwoPointBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1, platform::RECTL* rect) {
    *rect = platform::RECTL{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

void GetFloatRectOnCanvas(const engine::FloatingImage& floating, const CanvasRecord& canvas,
                          platform::RECTL* rect) {
    // The stored edges are inclusive: left 10 and right 19 make a width of 10. A float wholly
    // beyond the canvas gives crossed edges, such as left 700 and right 639 on a canvas 640 wide.
    const int32_t w = floating.right - floating.left + 1;
    const int32_t h = floating.bottom - floating.top + 1;
    *rect = platform::RECTL{std::max(floating.pasteX, 0), std::max(floating.pasteY, 0),
                            std::min(floating.pasteX + w, canvas.width - 1),
                            std::min(floating.pasteY + h, canvas.height - 1)};
}

int HasTwoClearNeighbours(const uint8_t* above, const uint8_t* below, const uint8_t* row, int32_t x,
                          const platform::RECTL& rect) {
    // Checked first so that row[x - 1] never falls before the row.
    if (x < 1 || x > rect.xRight - 1) return 0;
    const int clear = (row[x - 1] == 0) + (row[x + 1] == 0) + (above[x] == 0) + (below[x] == 0);
    return clear == 2 ? 1 : 0;
}

int IsBitmapBitSet(int32_t x, int32_t y, const uint8_t* plane, int32_t rowBytes) {
    // Widened before multiplying so large planes do not overflow 32 bits. With 4 bytes a row, x 10
    // and y 2 select byte 9, bit 2.
    const size_t byte = static_cast<size_t>(y) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x / 8);
    return (plane[byte] >> (x % 8)) & 1;
}

void SetBitmapBit(int32_t x, int32_t y, uint8_t* plane, int32_t rowBytes) {
    const size_t byte = static_cast<size_t>(y) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x / 8);
    plane[byte] = static_cast<uint8_t>(plane[byte] | (1u << (x % 8)));
}

int CopyBrushToNewContext(shell::OperationParameterBlock* block) {
    engine::EngineContext* context = block->engineContext;
    if (engine::AllocateBrushShape(context, shell::kBrushSide, shell::kBrushSide) != engine::kOk)
        return engine::kOutOfMemory;
    const engine::BrushStamp* main = shell::gOperationParameterBlock.engineContext->brushStamp;
    // The copy needs a main brush of exactly the size just allocated; with none, or another size,
    // every mask byte becomes 255.
    if (main->shape != nullptr && main->width == shell::kBrushSide && main->height == shell::kBrushSide) {
        engine::CopyBrushShape(main->shape, context);
    } else {
        engine::FillMemoryBytes(context->brushStamp->shape, 255, shell::kBrushMaskBytes);
    }
    return engine::kOk;
}

}  // namespace canvas
