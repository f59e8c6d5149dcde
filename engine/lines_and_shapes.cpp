#include "engine/lines_and_shapes.h"

#include <cmath>

#include "engine/mask_painting.h"

namespace engine {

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

}  // namespace engine
