// The handlers of each drawing tool, one file a tool; the tool table lists them by tool id.
#pragma once

#include "canvas/tools/tool_table.h"

namespace canvas {

extern const ToolHandlers kLineTool;
extern const ToolHandlers kRectangleTool;
extern const ToolHandlers kCircleTool;
extern const ToolHandlers kEllipseTool;
extern const ToolHandlers kTriangleTool;
extern const ToolHandlers kParallelogramTool;
extern const ToolHandlers kPolygonTool;
extern const ToolHandlers kCurveTool;
extern const ToolHandlers kTextTool;
extern const ToolHandlers kFillTool;
extern const ToolHandlers kFullCanvasTool;
extern const ToolHandlers kFreeDrawTool;
extern const ToolHandlers kZoomTool;
extern const ToolHandlers kColorPickerTool;
extern const ToolHandlers kCloneSourceTool;

}  // namespace canvas
