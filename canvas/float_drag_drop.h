// The floating image dragged with button 2 out of its canvas: onto another canvas, where it lands
// with its lower-left corner at the drop point, or onto the workspace, where it becomes a canvas.
#pragma once

#include "canvas/canvas_record.h"
#include "platform/win/drag_drop.h"

namespace canvas {

// Runs the drag of the canvas's float (the begin-drag message in float mode).
void DragFloat(CanvasRecord* canvas);
// The answer to a drag over window: a drop is taken when it comes from another canvas's client.
platform::MRESULT AnswerFloatDragOver(platform::HWND window, platform::DRAGINFO* info);
// The float of the float's canvas moved onto this canvas at the pointer (message 4209).
void DropFloatOnCanvas(CanvasRecord* canvas);
// The float of the active canvas made into a new "Untitled" canvas (a drop on the workspace).
void CopyFloatToNewCanvas();

}  // namespace canvas
