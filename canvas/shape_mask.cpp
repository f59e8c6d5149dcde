/*
 * Clears, draws and reads back the canvas's shape mask through its presentation space. Spans are
 * drawn with the current colour, and ScanShapeMaskBounds reads rows through one MaskRowReader to
 * find the box around the set pixels.
 */
#include "canvas/shape_mask.h"

#include <algorithm>
#include <cstring>

namespace canvas {

// The result points into row_, so the next Read overwrites it and a wider one may move it.
const uint8_t* MaskRowReader::Read(platform::HPS ps, int32_t y, int32_t width) {
    // Rows are padded to 4 bytes.
    if (row_.size() < static_cast<size_t>(width) + 4) row_.resize(static_cast<size_t>(width) + 4);
    platform::BITMAPINFOHEADER2 info{};
    info.cbFix = platform::kShortBitmapHeader;
    info.cPlanes = 1;
    info.cBitCount = 8;
    std::memcpy(header_, &info, platform::kShortBitmapHeader);
    auto* header = reinterpret_cast<platform::BITMAPINFOHEADER2*>(header_);
    return platform::QueryBitmapBits(ps, y, 1, row_.data(), header) == 1 ? row_.data() : nullptr;
}

void ClearShapeMask(const CanvasRecord* canvas) {
    // FillRect leaves out the right and top edges, so width and height cover exactly the whole
    // mask.
    const platform::RECTL all{0, 0, canvas->width, canvas->height};
    platform::FillRect(canvas->shapeMaskPS, &all, platform::CLR_FALSE);
    const platform::POINTL origin{0, 0};
    platform::Move(canvas->shapeMaskPS, &origin);
}

platform::RECTL ScanShapeMaskBounds(const CanvasRecord* canvas) {
    constexpr int32_t kFar = 1000000;
    platform::RECTL rect{kFar, kFar, 0, 0};
    MaskRowReader reader;
    for (int32_t y = 0; y < canvas->height; ++y) {
        const uint8_t* row = reader.Read(canvas->shapeMaskPS, y, canvas->width);
        // An unreadable row counts as clear.
        if (row == nullptr) continue;
        int32_t first = 0;
        while (first < canvas->width && row[first] == 0) ++first;
        if (first == canvas->width) continue;
        // Needs no lower bound, because the pixel at first is known to be set.
        int32_t last = canvas->width - 1;
        while (row[last] == 0) --last;
        rect.xLeft = std::min(rect.xLeft, first);
        rect.xRight = std::max(rect.xRight, last);
        rect.yBottom = std::min(rect.yBottom, y);
        rect.yTop = std::max(rect.yTop, y);
    }
    // xLeft still at its start value means no row had a set pixel.
    if (rect.xLeft == kFar) return platform::RECTL{0, 0, 1, 1};
    return rect;
}

void DrawMaskSpanLine(const CanvasRecord* canvas, int32_t x1, int32_t x2, int32_t y) {
    const platform::POINTL from{x1, y}, to{x2, y};
    platform::Move(canvas->shapeMaskPS, &from);
    platform::Line(canvas->shapeMaskPS, &to);
}

}  // namespace canvas
