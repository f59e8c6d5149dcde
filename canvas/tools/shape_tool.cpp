/*
 * Carries a shape from its first click to its completion or cancellation, leaving the geometry to
 * the current tool's ShapeSteps. ShapeToolClick takes the capture, runs start and draws the band;
 * further clicks go to advance until it returns 2 and CompleteShape starts the drawing. The
 * capture doubles as the mark of a shape in progress, and outlineState tells whether its band is
 * on the screen. The band therefore has to be erased before the capture is released.
 */
#include "canvas/tools/shape_tool.h"

#include "canvas/canvas_window.h"
#include "canvas/drawing_operation.h"
#include "canvas/operation_snapshot.h"
#include "canvas/operation_thread.h"
#include "canvas/tools/tool_table.h"
#include "platform/gpi/gpi.h"
#include "platform/keys.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"

namespace canvas {

namespace {

// The main window's menu bar is disabled while a shape is being drawn.
void EnableMenuBar(bool enable) {
    const platform::HWND menu = platform::WindowFromID(shell::gShell.mainFrame, platform::FID_MENU);
    if (menu != 0) platform::EnableWindow(menu, enable);
}

platform::POINTL PointOf(const ToolEvent& event) {
    return platform::POINTL{event.x, event.y};
}

void CompleteShape(CanvasRecord& canvas, platform::POINTL at) {
    // Erasing passes recompute as false, so a rectangle or polygon is completed with the points of
    // its last drawn band, not with `at`.
    DrawToolOutline(canvas, at, 0);
    EnableMenuBar(true);
    StartCanvasOperation(&canvas, kOperationDraw);
    platform::SetCapture(0);
}

}  // namespace

bool HoldsCapture(const CanvasRecord& canvas) {
    return platform::QueryCapture() == canvas.clientWindow;
}

const ShapeSteps* CurrentShape() {
    const ToolHandlers* tool = CurrentTool();
    return tool == nullptr ? nullptr : tool->shape;
}

bool IsKeyDown(uint32_t key) {
    // The high bit of the key state is the down state; the low bit, a toggle, is masked off.
    return (platform::QueryKeyState(key) & 0x8000) != 0;
}

int CompleteOnSecondClick(CanvasRecord&, platform::POINTL) {
    return 2;
}

platform::POINTL MirrorAbout(platform::POINTL anchor, platform::POINTL at) {
    return platform::POINTL{2 * anchor.x - at.x, 2 * anchor.y - at.y};
}

void DrawToolOutline(CanvasRecord& canvas, platform::POINTL at, int16_t state) {
    // The tool and the float mode are read only while the client holds the capture, when the
    // main thread does not change them: paints end on the canvas thread at any time.
    if (canvas.outlineState == state || !HoldsCapture(canvas)) return;
    const ShapeSteps* shape = CurrentShape();
    if (shape == nullptr || shell::gOperationParameterBlock.floatMask.InFloatMode()) return;
    const platform::HPS ps = canvas.clientPS;
    platform::SetMix(ps, platform::FM_XOR);
    // XOR with all colour bits set inverts the pixels, so drawing the same points again restores
    // them.
    platform::SetColor(ps, platform::CLR_TRUE);
    shape->band(ps, at, state == 1);
    platform::SetMix(ps, platform::FM_DEFAULT);
    // Stored after the band so that a repeated call with the same state draws nothing. To move the
    // band, a caller passes 0 and then 1, as AdvanceText does.
    StoreLiveField(canvas.outlineState, state);
}

void CancelToolShape(CanvasRecord& canvas) {
    if (!HoldsCapture(canvas)) return;
    // The pointer only fills the parameter here, since state 0 redraws the stored points.
    DrawToolOutline(canvas, LastPointer(), 0);
    platform::SetCapture(0);
    EnableMenuBar(true);
    if (shell::gOperationParameterBlock.currentTool == shell::kToolText) ReleaseTextFont(canvas.clientPS);
}

void ShapeToolClick(const ToolEvent& event) {
    CanvasRecord& canvas = *event.canvas;
    const ShapeSteps* shape = CurrentShape();
    const platform::POINTL at = PointOf(event);
    // A singleClick tool goes straight to advance, without start or capture.
    if (shape->singleClick || HoldsCapture(canvas)) {
        if (shape->advance(canvas, at) == 2) CompleteShape(canvas, at);
        return;
    }
    platform::SetCapture(canvas.clientWindow);
    // A failed start leaves the menu bar enabled and no band drawn; StartText has by then released
    // the capture itself, to show its message.
    if (shape->start(canvas, at) != 0) {
        platform::SetCapture(0);
        return;
    }
    // Cleared first, or a leftover 1 would make the draw below return as already done.
    StoreLiveField<int16_t>(canvas.outlineState, 0);
    EnableMenuBar(false);
    DrawToolOutline(canvas, at, 1);
}

void ShapeToolCancelClick(const ToolEvent& event) {
    CancelToolShape(*event.canvas);
}

bool ShapeToolKey(CanvasRecord& canvas, uint16_t key) {
    if (key != platform::VK_ESC || !HoldsCapture(canvas)) return false;
    CancelToolShape(canvas);
    return true;
}

}  // namespace canvas
