// The points of a straight line, one per unit step along its longer axis, for the curve tables
// and the shape tools.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

struct LinePoint {
    int32_t x;
    int32_t y;
};

// Fills the array from index 0 with the points from (x0, y0) to (x1, y1), both ends included,
// the other co-ordinate floored from the slope; the list always runs from the first end to the
// second. A full array grows by a tenth plus one; returns the array, which may have moved. When
// it cannot grow, the points listed so far stay and the rest of the line is left out.
LinePoint* AppendLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, EngineContext* context,
                            LinePoint* points, int32_t* capacity, int32_t* count);

}  // namespace engine
