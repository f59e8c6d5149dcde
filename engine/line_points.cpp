/*
 * Walks the line upwards along its longer axis and turns the finished list round if the ends were
 * exchanged, so both directions of a line floor to the same points.
 */
#include "engine/line_points.h"

#include <algorithm>
#include <cstdlib>

#include "engine/memory.h"

namespace engine {

namespace {

// Appends one point, growing a full array; false when it cannot grow.
bool AddPoint(LinePoint point, LinePoint** points, int32_t* capacity, int32_t* count) {
    (*points)[(*count)++] = point;
    // Growing as soon as the array is full leaves a free slot for the next write: 10 becomes 12.
    if (*count < *capacity) return true;
    const int32_t grown = *capacity + *capacity / 10 + 1;
    void* moved = ResizeMemory(*points, static_cast<size_t>(grown) * sizeof(LinePoint));
    if (moved == nullptr) return false;
    *points = static_cast<LinePoint*>(moved);
    *capacity = grown;
    return true;
}

}  // namespace

LinePoint* AppendLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, EngineContext* /*context*/,
                            LinePoint* points, int32_t* capacity, int32_t* count) {
    *count = 0;
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const bool alongY = std::abs(dx) < std::abs(dy);
    const bool exchanged = alongY ? dy < 0 : dx < 0;
    if (exchanged) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // With capacity 0 there is no slot for the first write, so nothing is listed.
    bool room = *capacity > 0;
    if (alongY) {
        const double slope = static_cast<double>(x1 - x0) / (y1 - y0);
        for (int32_t y = y0; room && y <= y1; ++y)
            room = AddPoint({FloorToInteger(slope * (y - y0) + x0), y}, &points, capacity, count);
    } else {
        // Equal ends reach this branch with no length to divide by; slope 0 gives their one point.
        const double slope = x1 == x0 ? 0.0 : static_cast<double>(y1 - y0) / (x1 - x0);
        for (int32_t x = x0; room && x <= x1; ++x)
            room = AddPoint({x, FloorToInteger(slope * (x - x0) + y0)}, &points, capacity, count);
    }
    if (exchanged) std::reverse(points, points + *count);
    return points;
}

}  // namespace engine
