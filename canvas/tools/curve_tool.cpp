// The Curve tool: every click adds a point, Enter ends the curve and draws it. The rubber band
// is a marker at every point and the curve through them (a spline, or sharp fillets with each
// point's sharpness). Pressing button 1 on a point and dragging moves it; Shift+click on a point
// inserts a point halfway to the next one (two with sharp fillets); Escape or button 2 over a
// point removes it, and Escape elsewhere cancels the curve.
#include <algorithm>
#include <cstdlib>

#include "canvas/canvas_input.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "canvas/window_routines.h"
#include "engine/memory.h"
#include "platform/keys.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

constexpr int32_t kCapacityStep = 25;
constexpr int32_t kFewestPoints = 5;
constexpr int32_t kMostPoints = 2000;
constexpr int32_t kSharpnessOne = 65536;  // 1.0 in 16.16
constexpr uint8_t kSharpFillet = 1;

// Points the arrays hold room for; the point being dragged (-1 none); Enter asked to end.
int32_t gCapacity = 0;
int32_t gSelected = -1;
bool gFinishRequested = false;

shell::ToolSettings& Tools() {
    return shell::gOperationParameterBlock.tools;
}

// Arrays for capacity points, down to kFewestPoints when memory is short; false when none.
bool AllocateCurveArrays() {
    for (int32_t capacity = kCapacityStep; capacity >= kFewestPoints; --capacity) {
        auto* points =
            static_cast<platform::POINTL*>(engine::AllocateMemory(capacity * sizeof(platform::POINTL)));
        auto* sharpness = static_cast<int32_t*>(engine::AllocateMemory(capacity * sizeof(int32_t)));
        if (points != nullptr && sharpness != nullptr) {
            Tools().curvePoints = points;
            Tools().curveSharpness = sharpness;
            gCapacity = capacity;
            return true;
        }
        engine::FreeMemory(&points);
        engine::FreeMemory(&sharpness);
    }
    gCapacity = 0;
    return false;
}

// Grows both arrays by up to kCapacityStep points, fewer when memory is short; when one cannot
// grow, the capacity stays as it was (an array already grown is merely larger).
void GrowCurvePoints() {
    for (int32_t capacity = std::min(gCapacity + kCapacityStep, kMostPoints); capacity > gCapacity;
         --capacity) {
        void* points = engine::ResizeMemory(Tools().curvePoints, capacity * sizeof(platform::POINTL));
        if (points == nullptr) continue;
        Tools().curvePoints = static_cast<platform::POINTL*>(points);
        void* sharpness = engine::ResizeMemory(Tools().curveSharpness, capacity * sizeof(int32_t));
        if (sharpness == nullptr) continue;
        Tools().curveSharpness = static_cast<int32_t*>(sharpness);
        gCapacity = capacity;
        return;
    }
}

// True when one more point fits, after growing the arrays when they are full.
bool MakeRoom() {
    if (Tools().curvePoints == nullptr) return false;
    if (Tools().curvePointCount == gCapacity && gCapacity < kMostPoints) GrowCurvePoints();
    return Tools().curvePointCount < gCapacity;
}

void InsertPoint(int32_t index, platform::POINTL at) {
    platform::POINTL* points = Tools().curvePoints;
    int32_t* sharpness = Tools().curveSharpness;
    const int32_t count = Tools().curvePointCount;
    std::copy_backward(points + index, points + count, points + count + 1);
    std::copy_backward(sharpness + index, sharpness + count, sharpness + count + 1);
    points[index] = at;
    sharpness[index] = kSharpnessOne;
    Tools().curvePointCount = count + 1;
}

void RemovePoint(int32_t index) {
    platform::POINTL* points = Tools().curvePoints;
    int32_t* sharpness = Tools().curveSharpness;
    const int32_t count = Tools().curvePointCount;
    std::copy(points + index + 1, points + count, points + index);
    std::copy(sharpness + index + 1, sharpness + count, sharpness + index);
    Tools().curvePointCount = count - 1;
}

// The first point within half a pointer cell of at in both directions, or -1.
int32_t PointUnder(platform::POINTL at) {
    const int32_t halfX = platform::QuerySystemValue(platform::SV_CXPOINTER) / 2;
    const int32_t halfY = platform::QuerySystemValue(platform::SV_CYPOINTER) / 2;
    for (int32_t i = 0; i < Tools().curvePointCount; ++i) {
        const platform::POINTL p = Tools().curvePoints[i];
        if (std::abs(p.x - at.x) <= halfX && std::abs(p.y - at.y) <= halfY) return i;
    }
    return -1;
}

// A point halfway between the selected point and the next, the last point's predecessor
// selected first when the last one is.
void InsertAfterSelected() {
    if (gSelected == Tools().curvePointCount - 1) --gSelected;
    if (!MakeRoom()) return;
    const platform::POINTL a = Tools().curvePoints[gSelected];
    const platform::POINTL b = Tools().curvePoints[gSelected + 1];
    InsertPoint(gSelected + 1, platform::POINTL{(a.x + b.x) / 2, (a.y + b.y) / 2});
}

// The first click: the curve's arrays emptied and its first point. The arrays are kept from one
// curve to the next, since a drawing just started may still be copying them.
int StartCurvePoints(CanvasRecord&, platform::POINTL at) {
    Tools().curvePointCount = 0;
    gSelected = -1;
    gFinishRequested = false;
    if (Tools().curvePoints == nullptr && !AllocateCurveArrays()) return 0;
    InsertPoint(0, at);
    return 0;
}

int AdvanceCurve(CanvasRecord& canvas, platform::POINTL at) {
    if (gFinishRequested) {
        gFinishRequested = false;
        return 2;
    }
    if (gSelected < 0) {
        if (MakeRoom()) {
            DrawToolOutline(canvas, at, 0);
            InsertPoint(Tools().curvePointCount, at);
            DrawToolOutline(canvas, at, 1);
        }
        return 1;
    }
    if (IsKeyDown(platform::VK_SHIFT) && Tools().curvePointCount > 1) {
        DrawToolOutline(canvas, at, 0);
        InsertAfterSelected();
        if (Tools().curve.curveType == kSharpFillet) InsertAfterSelected();
        gSelected = -1;
        DrawToolOutline(canvas, at, 1);
    }
    gSelected = -1;
    return 1;
}

// A marker at every point and the curve from the first point through the others; a point being
// dragged first moves to the pointer.
void DrawCurveBand(platform::HPS ps, platform::POINTL at, bool recompute) {
    platform::POINTL* points = Tools().curvePoints;
    const int32_t count = Tools().curvePointCount;
    if (points == nullptr || count < 1) return;
    if (recompute && gSelected >= 0) points[gSelected] = at;
    platform::PolyMarker(ps, count, points);
    platform::Move(ps, &points[0]);
    const int32_t rest = count - 1;
    if (Tools().curve.curveType == kSharpFillet) {
        platform::PolyFilletSharp(ps, rest - rest % 2, points + 1, Tools().curveSharpness + 1);
    } else {
        platform::PolyFillet(ps, rest, points + 1);
    }
}

// Button 1 pressed during a curve takes the point under the pointer for dragging.
void SelectPointUnderPointer(CanvasRecord& canvas, uint32_t message, uint16_t) {
    if (message != platform::WM_BUTTON1DOWN || !HoldsCapture(canvas) ||
        shell::gOperationParameterBlock.floatMask.InFloatMode())
        return;
    gSelected = PointUnder(LastPointer());
}

// The band is drawn again only while a point is dragged or the pointer is past the client's
// edge, where the view may scroll under it: the curve stays put while the pointer only moves.
bool BandFollowsMove(const CanvasRecord& canvas, platform::POINTL pointer) {
    const platform::RECTL client = QueryClientRect(canvas);
    const bool outside =
        pointer.x < 0 || pointer.y < 0 || pointer.x >= client.xRight || pointer.y >= client.yTop;
    return outside || IsKeyDown(platform::VK_BUTTON1);
}

// Every point, for a scroll or zoom of the view under the curve.
void ForEachCurvePoint(const ViewPointVisitor& visit) {
    for (int32_t i = 0; i < Tools().curvePointCount; ++i)
        visit(Tools().curvePoints[i].x, Tools().curvePoints[i].y);
}

// Removes the point under the pointer; true when there was one.
bool RemovePointUnderPointer(CanvasRecord& canvas) {
    const platform::POINTL at = LastPointer();
    const int32_t index = PointUnder(at);
    if (index < 0) return false;
    DrawToolOutline(canvas, at, 0);
    RemovePoint(index);
    gSelected = -1;
    DrawToolOutline(canvas, at, 1);
    return true;
}

void EndCurve(CanvasRecord& canvas) {
    gFinishRequested = true;
    const platform::POINTL at = LastPointer();
    ShapeToolClick(ToolEvent{canvas.clientWindow, platform::WM_BUTTON1UP, &canvas, static_cast<int16_t>(at.x),
                             static_cast<int16_t>(at.y)});
}

bool CurveKeyDown(CanvasRecord& canvas, uint16_t key) {
    if (!HoldsCapture(canvas)) return false;
    if (key == platform::VK_NEWLINE) {
        EndCurve(canvas);
        return true;
    }
    if (key != platform::VK_ESC) return false;
    if (!RemovePointUnderPointer(canvas)) CancelToolShape(canvas);
    return true;
}

bool CurveKeyUp(CanvasRecord& canvas, uint16_t key) {
    if (key != platform::VK_ENTER || !HoldsCapture(canvas)) return false;
    EndCurve(canvas);
    return true;
}

void CurveButton2Up(const ToolEvent& event) {
    if (HoldsCapture(*event.canvas)) RemovePointUnderPointer(*event.canvas);
}

const ShapeSteps kCurveSteps = {.start = StartCurvePoints,
                                .advance = AdvanceCurve,
                                .band = DrawCurveBand,
                                .singleClick = false,
                                .forEachViewPoint = ForEachCurvePoint};

}  // namespace

const ToolHandlers kCurveTool = ToolHandlers{.buttonDown = SelectPointUnderPointer,
                                             .bandFollowsMove = BandFollowsMove,
                                             .button1Up = ShapeToolClick,
                                             .button2Up = CurveButton2Up,
                                             .keyDown = CurveKeyDown,
                                             .keyUp = CurveKeyUp,
                                             .shape = &kCurveSteps};

}  // namespace canvas
