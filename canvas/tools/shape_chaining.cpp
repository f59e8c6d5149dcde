// Linked shapes: after a shape of a Chained (2) or Same Start (1) tool, the operation thread posts
// the canvas a click at the shape's end or start point, where the next shape begins.
// The Line's T-Square snaps the drawn line (not its rubber band) to horizontal or vertical.
#include <cstdlib>
#include <optional>

#include "canvas/canvas_window.h"
#include "canvas/operation_snapshot.h"
#include "canvas/tools/shape_tool.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

constexpr int32_t kLinkSameStart = 1;
constexpr int32_t kLinkChained = 2;

// The shape's end point, its start point and the tool's linking.
struct ChainPoints {
    platform::POINTL end, start;
    int32_t linking;
};

platform::POINTL StartOrAnchor(int32_t method, platform::POINTL start, int32_t anchorX, int32_t anchorY) {
    return method == kMethodCenter ? platform::POINTL{anchorX, anchorY} : start;
}

// The triangle and the parallelogram end at their third corner.
ChainPoints CornerChain(const int32_t* x, const int32_t* y, const shell::ShapeToolSettings& settings,
                        int32_t anchorX, int32_t anchorY) {
    return ChainPoints{{x[2], y[2]},
                       StartOrAnchor(settings.drawingMethod, {x[0], y[0]}, anchorX, anchorY),
                       settings.linking};
}

// The line's end made level with its start, or plumb when the line is steeper than 45 degrees.
void SnapToTSquare(shell::OperationParameterBlock* block) {
    engine::LineSegmentShape& line = block->tools.current.line.shape;
    if (std::abs(line.x0 - line.x1) < std::abs(line.y0 - line.y1)) {
        line.x1 = line.x0;
    } else {
        line.y1 = line.y0;
    }
}

std::optional<ChainPoints> ChainPointsOf(shell::OperationParameterBlock* block) {
    shell::ToolGroups& t = block->tools.current;
    switch (block->currentTool) {
        case shell::kToolLine: {
            // The start is taken before the snap moves the end.
            const engine::LineSegmentShape& line = t.line.shape;
            const platform::POINTL start =
                StartOrAnchor(t.line.drawingMethod, {line.x0, line.y0}, t.line.anchorX, t.line.anchorY);
            if (t.line.tSquare != 0) SnapToTSquare(block);
            return ChainPoints{{line.x1, line.y1}, start, t.line.linking};
        }
        case shell::kToolRectangle: {
            const engine::RectangleShape& box = t.rectangle.shape;
            return ChainPoints{{box.x1, box.y1},
                               StartOrAnchor(t.rectangle.settings.drawingMethod, {box.x0, box.y0},
                                             t.rectangle.anchorX, t.rectangle.anchorY),
                               t.rectangle.settings.linking};
        }
        case shell::kToolTriangle:
            return CornerChain(t.triangle.shape.x, t.triangle.shape.y, t.triangle.settings,
                               t.triangle.anchorX, t.triangle.anchorY);
        case shell::kToolParallelogram:
            return CornerChain(t.parallelogram.shape.x, t.parallelogram.shape.y, t.parallelogram.settings,
                               t.parallelogram.anchorX, t.parallelogram.anchorY);
        case shell::kToolPolygon: {
            const shell::PolygonToolSettings& polygon = t.polygon;
            return ChainPoints{{polygon.shape.x[0], polygon.shape.y[0]},
                               {polygon.firstClickX, polygon.firstClickY},
                               polygon.linking};
        }
        case shell::kToolCircle:
        case shell::kToolEllipse: {
            const bool circle = block->currentTool == shell::kToolCircle;
            const int32_t method = circle ? t.circle.drawingMethod : t.ellipse.drawingMethod;
            const engine::EllipseShape& e = t.ellipse.shape;
            const platform::POINTL first{t.ellipse.firstClickX, t.ellipse.firstClickY};
            const platform::POINTL end = method == kMethodCenter
                                             ? platform::POINTL{first.x + e.radiusX, first.y}
                                             : platform::POINTL{e.centerX, e.centerY};
            return ChainPoints{end, first, circle ? t.circle.linking : t.ellipse.linking};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

void ChainNextShape(shell::OperationParameterBlock* block, const CanvasRecord* privateCanvas) {
    if (block->operationKind != kOperationDraw) return;
    const std::optional<ChainPoints> points = ChainPointsOf(block);
    if (!points || (points->linking != kLinkChained && points->linking != kLinkSameStart)) return;
    const platform::POINTL at = points->linking == kLinkChained ? points->end : points->start;
    shell::PostMessageWithRetry(privateCanvas->clientWindow, kChainedClickMessage,
                                platform::PointParam(at.x, at.y), 0);
}

}  // namespace canvas
