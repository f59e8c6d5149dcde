// The menu refreshes the canvas windows ask of the program above them: a record of calls the
// program installs at start-up, so that the canvas library never links upward. Each call may be
// made from a canvas window's thread; a call not installed does nothing.
#pragma once

#include "canvas/canvas_record.h"

namespace canvas {

struct MenuRefreshCalls {
    // The effect and View items, once the last canvas window has closed.
    void (*lastCanvasClosed)();
    // The zoom and view items of the canvas, once its paints are done or it becomes active.
    void (*canvasViewItems)(CanvasRecord* canvas);
    // The drawing-option items of the Effects menu.
    void (*drawingOptions)();
};

void InstallMenuRefreshCalls(const MenuRefreshCalls& calls);
void RefreshAfterLastCanvasClosed();
void RefreshCanvasViewItems(CanvasRecord* canvas);
void RefreshDrawingOptions();

}  // namespace canvas
