// The one-click tools: Fill takes the click as its seed, Full Canvas covers the whole image.
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

shell::ToolGroups& Tools() {
    return shell::gOperationParameterBlock.tools.current;
}

int StartNothing(CanvasRecord&, platform::POINTL) {
    return 0;
}

void DrawNoBand(platform::HPS, platform::POINTL, bool) {}

int TakeSeed(CanvasRecord&, platform::POINTL at) {
    Tools().fill.seedX = at.x;
    Tools().fill.seedY = at.y;
    return 2;
}

// In image pixels: the corners of the whole canvas.
int CoverCanvas(CanvasRecord& canvas, platform::POINTL) {
    engine::RectangleShape& box = Tools().rectangle.shape;
    box.x0 = 0;
    box.y0 = 0;
    box.x1 = canvas.width - 1;
    box.y1 = canvas.height - 1;
    return 2;
}

const ShapeSteps kFillSteps = {StartNothing, TakeSeed, DrawNoBand, true};
const ShapeSteps kFullCanvasSteps = {StartNothing, CoverCanvas, DrawNoBand, true};

}  // namespace

const ToolHandlers kFillTool = ShapeToolHandlers(&kFillSteps);
const ToolHandlers kFullCanvasTool = ShapeToolHandlers(&kFullCanvasSteps);

}  // namespace canvas
