/*
 * Finds a tool's handlers by a linear search of a fixed table of ids. CurrentTool reads the id
 * from the shared parameter block at each call, so a change of tool shows at the next lookup.
 */
#include "canvas/tools/tool_table.h"

#include <utility>

#include "canvas/tools/tools.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

// Holds addresses, not copies, so it does not depend on the handler objects of other files being
// initialized first.
const std::pair<int32_t, const ToolHandlers*> kTools[] = {
    {shell::kToolLine, &kLineTool},
    {shell::kToolRectangle, &kRectangleTool},
    {shell::kToolCircle, &kCircleTool},
    {shell::kToolEllipse, &kEllipseTool},
    {shell::kToolTriangle, &kTriangleTool},
    {shell::kToolParallelogram, &kParallelogramTool},
    {shell::kToolPolygon, &kPolygonTool},
    {shell::kToolCurve, &kCurveTool},
    {shell::kToolText, &kTextTool},
    {shell::kToolFill, &kFillTool},
    {shell::kToolFullCanvas, &kFullCanvasTool},
    {shell::kToolFreeDraw, &kFreeDrawTool},
    {shell::kToolZoom, &kZoomTool},
    {shell::kToolColorPicker, &kColorPickerTool},
    {shell::kToolCloneSource, &kCloneSourceTool},
};

}  // namespace

const ToolHandlers* FindTool(int32_t id) {
    for (const auto& [toolId, handlers] : kTools) {
        if (toolId == id) return handlers;
    }
    // Callers have to allow for null, as CurrentShape does.
    return nullptr;
}

const ToolHandlers* CurrentTool() {
    return FindTool(shell::gOperationParameterBlock.currentTool);
}

}  // namespace canvas
