// The Triangle and Parallelogram tools: three clicks. The first edge is drawn as a line; the
// second click fixes it, and the third corner then follows the pointer (with the Center method
// the first edge moves the opposite way, so the shape stays centred on its first click). The
// parallelogram's fourth corner completes the first edge and the pointer.
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

// The corners of the shape being drawn, as its tool stores them.
struct Corners {
    int32_t* x;
    int32_t* y;
};

// 0 while the first edge is drawn, 1 once the second click fixed it.
uint8_t gSecondStage = 0;

shell::ToolGroups& Tools() {
    return shell::gOperationParameterBlock.tools.current;
}

bool IsTriangle() {
    return shell::gOperationParameterBlock.currentTool == shell::kToolTriangle;
}

const shell::ShapeToolSettings& Settings() {
    return IsTriangle() ? Tools().triangle.settings : Tools().parallelogram.settings;
}

void SetAnchor(platform::POINTL at) {
    int32_t& x = IsTriangle() ? Tools().triangle.anchorX : Tools().parallelogram.anchorX;
    int32_t& y = IsTriangle() ? Tools().triangle.anchorY : Tools().parallelogram.anchorY;
    x = at.x;
    y = at.y;
}

Corners CornersOfTool() {
    if (IsTriangle()) return Corners{Tools().triangle.shape.x, Tools().triangle.shape.y};
    return Corners{Tools().parallelogram.shape.x, Tools().parallelogram.shape.y};
}

void SetCorner(Corners corners, int i, platform::POINTL at) {
    corners.x[i] = at.x;
    corners.y[i] = at.y;
}

platform::POINTL Corner(Corners corners, int i) {
    return platform::POINTL{corners.x[i], corners.y[i]};
}

int StartShape(CanvasRecord&, platform::POINTL at) {
    SetCorner(CornersOfTool(), 0, at);
    gSecondStage = 0;
    SetAnchor(at);
    Tools().line.drawingMethod = Settings().drawingMethod;
    StartLineBand(at);
    return 0;
}

void DrawCorners(platform::HPS ps) {
    const Corners c = CornersOfTool();
    if (IsTriangle()) {
        const platform::POINTL outline[3] = {Corner(c, 0), Corner(c, 1), Corner(c, 2)};
        platform::Move(ps, &outline[2]);
        platform::PolyLine(ps, 3, outline);
        return;
    }
    const platform::POINTL outline[4] = {Corner(c, 1), Corner(c, 2), Corner(c, 3), Corner(c, 0)};
    const platform::POINTL first = Corner(c, 0);
    platform::Move(ps, &first);
    platform::PolyLine(ps, 4, outline);
}

void FollowPointer(platform::POINTL at) {
    const Corners c = CornersOfTool();
    if (Settings().drawingMethod == kMethodCenter) {
        const platform::POINTL last = Corner(c, 2);
        for (int i : {0, 1}) SetCorner(c, i, {c.x[i] - (at.x - last.x), c.y[i] - (at.y - last.y)});
    }
    SetCorner(c, 2, at);
    if (!IsTriangle()) SetCorner(c, 3, {c.x[0] + at.x - c.x[1], c.y[0] + at.y - c.y[1]});
}

void DrawShapeBand(platform::HPS ps, platform::POINTL at, bool recompute) {
    if (gSecondStage == 0) {
        DrawLineBand(ps, at, recompute);
        return;
    }
    if (recompute) FollowPointer(at);
    DrawCorners(ps);
}

// The second click fixes the first edge; the third corner starts where the line's anchor (the
// triangle) or its end (the parallelogram) was.
int AdvanceShape(CanvasRecord& canvas, platform::POINTL at) {
    if (gSecondStage != 0) return 2;
    DrawToolOutline(canvas, at, 0);
    gSecondStage = 1;
    const platform::POINTL anchor = LineAnchor();
    SetAnchor(anchor);
    const engine::LineSegmentShape& line = Tools().line.shape;
    const Corners c = CornersOfTool();
    SetCorner(c, 0, {line.x0, line.y0});
    SetCorner(c, 1, {line.x1, line.y1});
    SetCorner(c, 2, IsTriangle() ? anchor : platform::POINTL{line.x1, line.y1});
    if (!IsTriangle()) SetCorner(c, 3, Corner(c, 0));
    DrawToolOutline(canvas, at, 1);
    return 1;
}

bool IsBaseSet() {
    return gSecondStage != 0;
}

const ShapeSteps kThreeClickSteps = {StartShape, AdvanceShape, DrawShapeBand, false, IsBaseSet};

}  // namespace

const ToolHandlers kTriangleTool = ShapeToolHandlers(&kThreeClickSteps);
const ToolHandlers kParallelogramTool = ShapeToolHandlers(&kThreeClickSteps);

}  // namespace canvas
