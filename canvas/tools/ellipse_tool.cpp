// The Circle and Ellipse tools: two clicks, the rubber band the full arc. "Diameter" centres the
// shape on the first click with the pointer on its rim; "Radius" centres it on the pointer (the
// circle on the pointer's x and the first click's y). Both keep their geometry in the ellipse.
#include <cstdlib>

#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

shell::ToolGroups& Tools() {
    return shell::gOperationParameterBlock.tools.current;
}

int StartEllipse(CanvasRecord&, platform::POINTL at) {
    Tools().ellipse.firstClickX = at.x;
    Tools().ellipse.firstClickY = at.y;
    Tools().ellipse.shape.centerX = at.x;
    Tools().ellipse.shape.centerY = at.y;
    Tools().ellipse.shape.radiusX = Tools().ellipse.shape.radiusY = 0;
    return 0;
}

void FollowPointer(platform::POINTL at, bool circle) {
    engine::EllipseShape& ellipse = Tools().ellipse.shape;
    const platform::POINTL first{Tools().ellipse.firstClickX, Tools().ellipse.firstClickY};
    const int32_t method = circle ? Tools().circle.drawingMethod : Tools().ellipse.drawingMethod;
    const int32_t rx = std::abs(at.x - first.x);
    ellipse.radiusX = rx;
    ellipse.radiusY = circle ? rx : std::abs(at.y - first.y);
    if (method == kMethodCenter) {
        ellipse.centerX = first.x;
        ellipse.centerY = first.y;
    } else {
        ellipse.centerX = at.x;
        ellipse.centerY = circle ? first.y : at.y;
    }
}

void DrawArc(platform::HPS ps) {
    const engine::EllipseShape& ellipse = Tools().ellipse.shape;
    const platform::ARCPARAMS arc{ellipse.radiusX, ellipse.radiusY, 0, 0};
    const platform::POINTL centre{ellipse.centerX, ellipse.centerY};
    platform::SetArcParams(ps, &arc);
    platform::Move(ps, &centre);
    platform::FullArc(ps, platform::DRO_OUTLINE, platform::MAKEFIXED(1, 0));
}

void DrawCircleBand(platform::HPS ps, platform::POINTL at, bool recompute) {
    if (recompute) FollowPointer(at, true);
    DrawArc(ps);
}

void DrawEllipseBand(platform::HPS ps, platform::POINTL at, bool recompute) {
    if (recompute) FollowPointer(at, false);
    DrawArc(ps);
}

// The first click and the centre; the radii follow the pointer.
void ForEachEllipsePoint(const ViewPointVisitor& visit) {
    visit(Tools().ellipse.firstClickX, Tools().ellipse.firstClickY);
    visit(Tools().ellipse.shape.centerX, Tools().ellipse.shape.centerY);
}

const ShapeSteps kCircleSteps = {.start = StartEllipse,
                                 .advance = CompleteOnSecondClick,
                                 .band = DrawCircleBand,
                                 .singleClick = false,
                                 .forEachViewPoint = ForEachEllipsePoint};
const ShapeSteps kEllipseSteps = {.start = StartEllipse,
                                  .advance = CompleteOnSecondClick,
                                  .band = DrawEllipseBand,
                                  .singleClick = false,
                                  .forEachViewPoint = ForEachEllipsePoint};

}  // namespace

const ToolHandlers kCircleTool = ShapeToolHandlers(&kCircleSteps);
const ToolHandlers kEllipseTool = ShapeToolHandlers(&kEllipseSteps);

}  // namespace canvas
