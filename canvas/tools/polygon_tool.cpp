// The Polygon tool: two clicks, the rubber band the regular polygon of the tool's number of sides.
// The Center method centres it on the first click with a vertex at the pointer; End Points
// centres it on the pointer with a vertex at the first click.
#include <algorithm>

#include "canvas/canvas_routines.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

using shell::kFewestPolygonSides;
using shell::kMostPolygonSides;

shell::PolygonToolSettings& Polygon() {
    return shell::gOperationParameterBlock.tools.current.polygon;
}

int StartPolygon(CanvasRecord&, platform::POINTL at) {
    Polygon().firstClickX = at.x;
    Polygon().firstClickY = at.y;
    Polygon().shape.count = 0;
    return 0;
}

// The sides + 1 vertices of the band (the last closes it near the first); the shape keeps the
// first `sides` of them, the drawing closing the outline itself.
void DrawPolygonBand(platform::HPS ps, platform::POINTL at, bool recompute) {
    shell::PolygonToolSettings& polygon = Polygon();
    const int32_t sides = std::clamp(polygon.sides, kFewestPolygonSides, kMostPolygonSides);
    platform::POINTL vertices[kMostPolygonSides + 1];
    if (recompute) {
        const bool centred = polygon.drawingMethod == kMethodCenter;
        const platform::POINTL first{polygon.firstClickX, polygon.firstClickY};
        const platform::POINTL centre = centred ? first : at;
        const platform::POINTL rim = centred ? at : first;
        RegularPolygonVertices(centre.x, centre.y, rim.x, rim.y, sides, vertices);
        for (int32_t i = 0; i <= sides; ++i) {
            polygon.shape.x[i] = vertices[i].x;
            polygon.shape.y[i] = vertices[i].y;
        }
        polygon.shape.count = sides;
    }
    if (polygon.shape.count == 0) return;
    for (int32_t i = 0; i <= sides; ++i)
        vertices[i] = platform::POINTL{polygon.shape.x[i], polygon.shape.y[i]};
    platform::Move(ps, &vertices[0]);
    platform::PolyLine(ps, sides == kFewestPolygonSides ? 1 : sides, &vertices[1]);
}

// The band's vertices, the closing one among them, and the first click.
void ForEachPolygonPoint(const ViewPointVisitor& visit) {
    shell::PolygonToolSettings& polygon = Polygon();
    if (polygon.shape.count > 0) {
        for (int32_t i = 0; i <= polygon.shape.count; ++i) visit(polygon.shape.x[i], polygon.shape.y[i]);
    }
    visit(polygon.firstClickX, polygon.firstClickY);
}

const ShapeSteps kPolygonSteps = {.start = StartPolygon,
                                  .advance = CompleteOnSecondClick,
                                  .band = DrawPolygonBand,
                                  .singleClick = false,
                                  .forEachViewPoint = ForEachPolygonPoint};

}  // namespace

const ToolHandlers kPolygonTool = ShapeToolHandlers(&kPolygonSteps);

}  // namespace canvas
