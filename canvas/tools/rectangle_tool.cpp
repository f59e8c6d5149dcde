// The Rectangle tool: two clicks, the rubber band the outline from the first corner to the
// pointer; with the Center method the rectangle is centred on the first click.
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

shell::RectangleToolSettings& Rectangle() {
    return shell::gOperationParameterBlock.tools.current.rectangle;
}

int StartRectangle(CanvasRecord&, platform::POINTL at) {
    Rectangle().anchorX = at.x;
    Rectangle().anchorY = at.y;
    engine::RectangleShape& box = Rectangle().shape;
    // Without Center nothing later in the band rewrites x0, y0, so the corner set here stays the
    // fixed one.
    box.x0 = box.x1 = at.x;
    box.y0 = box.y1 = at.y;
    return 0;
}

void DrawRectangleBand(platform::HPS ps, platform::POINTL at, bool recompute) {
    engine::RectangleShape& box = Rectangle().shape;
    if (recompute) {
        if (Rectangle().settings.drawingMethod == kMethodCenter) {
            // The anchor is kept apart from the box because this overwrites x0, y0 at each move.
            // Anchor (100, 100) with the pointer at (130, 120) gives (70, 80), so the box reaches
            // equally far on both sides of the anchor.
            const platform::POINTL first = MirrorAbout({Rectangle().anchorX, Rectangle().anchorY}, at);
            box.x0 = first.x;
            box.y0 = first.y;
        }
        // The pointer's corner stays in x1, y1 even when it lies left of or below the other:
        // ChainNextShape takes it as the end point, so sorting the corners would move the next
        // linked shape.
        box.x1 = at.x;
        box.y1 = at.y;
    }
    const platform::POINTL first{box.x0, box.y0};
    const platform::POINTL outline[4] = {{box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}, first};
    platform::Move(ps, &first);
    platform::PolyLine(ps, 4, outline);
}

void ForEachRectanglePoint(const ViewPointVisitor& visit) {
    engine::RectangleShape& box = Rectangle().shape;
    visit(box.x0, box.y0);
    visit(box.x1, box.y1);
    // The anchor must move with the corners, or the next Center recompute would mirror about a
    // point the view has left.
    visit(Rectangle().anchorX, Rectangle().anchorY);
}

const ShapeSteps kRectangleSteps = {.start = StartRectangle,
                                    .advance = CompleteOnSecondClick,
                                    .band = DrawRectangleBand,
                                    .singleClick = false,
                                    .forEachViewPoint = ForEachRectanglePoint};

}  // namespace

const ToolHandlers kRectangleTool = ShapeToolHandlers(&kRectangleSteps);

}  // namespace canvas
