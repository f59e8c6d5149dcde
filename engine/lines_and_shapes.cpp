#include "engine/lines_and_shapes.h"

#include <cmath>

#include "engine/memory.h"

namespace engine {

// Mask painting's stamp: the context's brush centred on each of n pixels from (x, y) rightward.
int StampBrushAlongRow(int32_t x, int32_t y, EngineContext* context, int32_t n);

int DrawLineWithBrush(EngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    *context->freeDrawSegment = FreeDrawSegment{x0, y0, x1, y1};
    context->shapeKind = kShapeFreeDraw;
    context->shapeCallback = DrawFreeDrawShape;
    return CallShapeCallback(context);
}

int CallShapeCallback(EngineContext* context) {
    return context->shapeCallback(context);
}

int DrawFreeDrawShape(EngineContext* context) {
    const FreeDrawSegment& segment = *context->freeDrawSegment;
    *context->lineSegment = LineSegmentShape{segment.x0, segment.y0, segment.x1, segment.y1};
    return DrawSegmentWithBrush(context);
}

// The anti-aliased-lines option has no drawing of its own: no context ever sets it, and its side
// stamps would paint at full strength like every stamp.
int DrawSegmentWithBrush(EngineContext* context) {
    TraceBrushSegment(*context->lineSegment,
                      [context](int32_t x, int32_t y) { StampBrushAlongRow(x, y, context, 1); });
    return kOk;
}

namespace {

// Capacity + capacity / 10 + 1 points; false (the array unchanged) when memory runs out.
bool GrowPointArray(LinePoint** points, int32_t* capacity) {
    const int32_t grown = *capacity + *capacity / 10 + 1;
    void* block = ResizeMemory(*points, static_cast<size_t>(grown) * sizeof(LinePoint));
    if (block == nullptr) return false;
    *points = static_cast<LinePoint*>(block);
    *capacity = grown;
    return true;
}

}  // namespace

LinePoint* AppendLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, LinePoint* points,
                            int32_t* capacity, int32_t* count) {
    *count = 0;
    const bool alongY = std::abs(x1 - x0) < std::abs(y1 - y0);
    const bool exchanged = alongY ? y1 < y0 : x1 < x0;
    if (exchanged) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int32_t steps = alongY ? y1 - y0 : x1 - x0;
    const double slope = alongY       ? static_cast<double>(x1 - x0) / (y1 - y0)
                         : steps == 0 ? 0.0
                                      : static_cast<double>(y1 - y0) / (x1 - x0);
    for (int32_t i = 0; i <= steps; ++i) {
        if (*count >= *capacity && !GrowPointArray(&points, capacity)) break;
        const int32_t across = static_cast<int32_t>(std::floor(slope * i + (alongY ? x0 : y0)));
        points[(*count)++] = alongY ? LinePoint{across, y0 + i} : LinePoint{x0 + i, across};
        if (*count == *capacity && !GrowPointArray(&points, capacity)) break;
    }
    if (exchanged) std::reverse(points, points + *count);
    return points;
}

}  // namespace engine
