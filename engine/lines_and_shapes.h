// Lines drawn with the brush: a shape is set up in the context (shape kind, shape record, shape
// callback) and drawn by calling the callback; a free-draw segment stamps the brush at every point
// of a 4-connected Bresenham line. Also the listing of a line's points into a growable array.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/engine.h"

namespace engine {

constexpr int32_t kShapeLine = 4;
constexpr int32_t kShapeFreeDraw = 8;

// Stores the ends in the free-draw segment record, sets shape kind 8 and the free-draw callback
// and calls it; returns the callback's result.
int DrawLineWithBrush(EngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int CallShapeCallback(EngineContext* context);
// The free-draw callback: copies the free-draw segment into the line segment and draws it.
int DrawFreeDrawShape(EngineContext* context);
// Stamps the brush once at every point of the line segment (TraceBrushSegment); returns 0.
int DrawSegmentWithBrush(EngineContext* context);

// Calls visit(x, y) for every point of the segment in stamping order: one point for equal ends,
// every pixel of a horizontal or vertical segment from the smaller end, otherwise a Bresenham
// line from its left end (its lower end when steeper than 45 degrees) with one extra point after
// every step across, which makes the line 4-connected.
template <typename Visit>
void TraceBrushSegment(const LineSegmentShape& segment, Visit&& visit) {
    int32_t x0 = segment.x0, y0 = segment.y0, x1 = segment.x1, y1 = segment.y1;
    if (x0 == x1 && y0 == y1) {
        visit(x0, y0);
        return;
    }
    if (y0 == y1 || x0 == x1) {
        const bool horizontal = y0 == y1;
        const int32_t from = horizontal ? std::min(x0, x1) : std::min(y0, y1);
        const int32_t to = horizontal ? std::max(x0, x1) : std::max(y0, y1);
        for (int32_t i = from; i <= to; ++i) horizontal ? visit(i, y0) : visit(x0, i);
        return;
    }
    const int32_t adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    // x and y change in opposite directions: the extra point goes before the step, not below it.
    const bool turn = ((x1 - x0) > 0) != ((y1 - y0) > 0) && adx >= ady;
    const bool steep = ady > adx;
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    auto stamp = [&](int32_t x, int32_t y) { steep ? visit(y, x) : visit(x, y); };
    const int32_t ystep = y1 > y0 ? 1 : -1;
    const int32_t dx = x1 - x0, dy = std::abs(y1 - y0);
    int32_t error = 2 * dy - dx;
    int32_t y = y0;
    stamp(x0, y0);
    for (int32_t x = x0 + 1; x <= x1; ++x) {
        const bool stepped = error >= 0;
        if (stepped) {
            y += ystep;
            error += 2 * (dy - dx);
        } else {
            error += 2 * dy;
        }
        stamp(x, y);
        if (stepped) turn ? stamp(x - 1, y) : stamp(x, y - 1);
    }
}

}  // namespace engine
