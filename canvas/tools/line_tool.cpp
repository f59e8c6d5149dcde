// The Line tool: two clicks, the rubber band a line from the start to the pointer; with the
// Center method the line is centred on the first click. The triangle and the parallelogram draw
// their first edge with the same band.
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

shell::LineToolSettings& Line() {
    return shell::gOperationParameterBlock.tools.current.line;
}

int StartLine(CanvasRecord&, platform::POINTL at) {
    StartLineBand(at);
    return 0;
}

}  // namespace

void StartLineBand(platform::POINTL at) {
    Line().anchorX = at.x;
    Line().anchorY = at.y;
    Line().shape = engine::LineSegmentShape{at.x, at.y, at.x, at.y};
}

platform::POINTL LineAnchor() {
    return platform::POINTL{Line().anchorX, Line().anchorY};
}

void DrawLineBand(platform::HPS ps, platform::POINTL at, bool recompute) {
    engine::LineSegmentShape& line = Line().shape;
    if (recompute) {
        if (Line().drawingMethod == kMethodCenter) {
            const platform::POINTL start = MirrorAbout(LineAnchor(), at);
            line.x0 = start.x;
            line.y0 = start.y;
        }
        line.x1 = at.x;
        line.y1 = at.y;
    }
    const platform::POINTL start{line.x0, line.y0};
    const platform::POINTL end{line.x1, line.y1};
    platform::Move(ps, &start);
    platform::Line(ps, &end);
}

void ForEachLinePoint(const ViewPointVisitor& visit) {
    engine::LineSegmentShape& line = Line().shape;
    visit(line.x0, line.y0);
    visit(line.x1, line.y1);
    visit(Line().anchorX, Line().anchorY);
}

namespace {

const ShapeSteps kLineSteps = {.start = StartLine,
                               .advance = CompleteOnSecondClick,
                               .band = DrawLineBand,
                               .singleClick = false,
                               .forEachViewPoint = ForEachLinePoint};

}  // namespace

const ToolHandlers kLineTool = ShapeToolHandlers(&kLineSteps);

}  // namespace canvas
