#include "canvas/tools/shape_view.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/float_marquee.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/view_transform.h"
#include "canvas/window_routines.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

shell::OperationParameterBlock& Block() {
    return shell::gOperationParameterBlock;
}

bool PanningEnabled() {
    return Block().settings.panningEnabled != 0;
}

void ForEachShapePoint(const ViewPointVisitor& visit) {
    const ShapeSteps* shape = CurrentShape();
    if (shape != nullptr && shape->forEachViewPoint != nullptr) shape->forEachViewPoint(visit);
}

int16_t BarPosition(platform::HWND bar) {
    return static_cast<int16_t>(platform::SendMessage(bar, platform::SBM_QUERYPOS, 0, 0));
}

// One line's scroll toward the side the pointer passed, the shape moved back by what it moved.
void ScrollTowards(CanvasRecord& canvas, uint32_t message, uint16_t command, int32_t sx, int32_t sy) {
    const int32_t distance = ScrollOneStep(canvas, message, command);
    ShiftShapeForScroll(canvas, sx * distance, sy * distance);
}

// The client holds the capture for a shape in progress, or in float mode for the float dragged
// on its canvas.
bool ScrollsAtEdge(const CanvasRecord& canvas) {
    if (!HoldsCapture(canvas)) return false;
    if (Block().floatMask.InFloatMode()) return Block().floatMask.FloatCanvas() == &canvas;
    return CurrentShape() != nullptr;
}

}  // namespace

void ShiftShapeForScroll(const CanvasRecord& canvas, int32_t dx, int32_t dy) {
    if (!PanningEnabled() || Block().floatMask.InFloatMode()) return;
    const ScrollShift shift{static_cast<float>(dx), static_cast<float>(dy), canvas.zoom};
    ForEachShapePoint([&](int32_t& x, int32_t& y) { ShiftCoordinates(x, y, shift); });
}

void RescaleToolShapeForZoom(const CanvasRecord& canvas, float dx, float dy, float ratio) {
    const ZoomRescale change{dx, dy, ratio, canvas.zoom};
    ForEachShapePoint([&](int32_t& x, int32_t& y) { RescaleCoordinatesForZoom(x, y, change); });
    const ShapeSteps* shape = CurrentShape();
    if (shape != nullptr && shape->followZoom != nullptr) shape->followZoom(canvas);
}

int32_t ScrollOneStep(CanvasRecord& canvas, uint32_t message, uint16_t command) {
    if (!PanningEnabled()) return 0;
    const bool across = message == platform::WM_HSCROLL;
    const platform::HWND bar = across ? canvas.horzScrollBar : canvas.vertScrollBar;
    const uint16_t id = across ? platform::FID_HORZSCROLL : platform::FID_VERTSCROLL;
    const int16_t before = BarPosition(bar);
    platform::SendMessage(canvas.clientWindow, message, platform::MakeParam(id, 0),
                          platform::MakeParam(static_cast<uint16_t>(before), command));
    return std::abs(BarPosition(bar) - before);
}

void AutoScrollAtEdge(CanvasRecord& canvas, platform::POINTL pointer) {
    if (!ScrollsAtEdge(canvas)) return;
    const platform::RECTL client = QueryClientRect(canvas);
    const int32_t right = client.xRight - 1, top = client.yTop - 1;
    if (pointer.x >= 0 && pointer.x <= right && pointer.y >= 0 && pointer.y <= top) return;
    // The dragged marquee box is hidden over the scrolls; in float-resize mode the scroll itself
    // takes the resize rectangle off and the paint of the moved view draws it again.
    const bool floating = Block().floatMask.InFloatMode() && Block().floatMask.FloatResize() == 0;
    if (floating) RedrawFloatOutline(&canvas);
    if (pointer.x > right) ScrollTowards(canvas, platform::WM_HSCROLL, platform::SB_LINERIGHT, -1, 0);
    if (pointer.y > top) ScrollTowards(canvas, platform::WM_VSCROLL, platform::SB_LINEUP, 0, -1);
    if (pointer.x < 0) ScrollTowards(canvas, platform::WM_HSCROLL, platform::SB_LINELEFT, 1, 0);
    if (pointer.y < 0) ScrollTowards(canvas, platform::WM_VSCROLL, platform::SB_LINEDOWN, 0, 1);
    // The client paints what a scroll uncovers at once, so the outline comes back over it.
    if (floating) RedrawFloatOutline(&canvas);
    platform::POINTL edge{std::clamp(pointer.x, 0, right), std::clamp(pointer.y, 0, top)};
    platform::MapWindowPoints(canvas.clientWindow, platform::HWND_DESKTOP, &edge, 1);
    platform::SetPointerPos(edge.x, edge.y);
}

}  // namespace canvas
