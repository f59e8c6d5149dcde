// What every shape tool shares: the first click takes the pointer capture and starts the shape,
// the XOR rubber band follows the pointer, and the completing click erases the band, releases the
// capture and starts the drawing operation. Escape and button 2 cancel the shape.
#pragma once

#include <cstdint>

#include "canvas/canvas_input.h"
#include "canvas/canvas_record.h"
#include "canvas/tools/tool_table.h"
#include "shell/parameter_block.h"

namespace canvas {

// Draws (state 1, the geometry following the pointer at `at`) or erases (state 0) the current
// tool's rubber band in the client's presentation space; nothing in float mode, when the band is
// already in that state, or when the client does not hold the capture.
void DrawToolOutline(CanvasRecord& canvas, platform::POINTL at, int16_t state);
// Ends the shape in progress on this canvas, if any: the band erased, the capture released and
// the main menu bar enabled again.
void CancelToolShape(CanvasRecord& canvas);
// The steps of the current tool when it draws a shape from clicks, else null.
const ShapeSteps* CurrentShape();
// Whether the key or pointer button (a VK_ value) is down now.
bool IsKeyDown(uint32_t key);
// Whether the canvas's client holds the pointer capture, as it does while a shape is drawn.
bool HoldsCapture(const CanvasRecord& canvas);

// The advance step of the two-click shapes: the second click completes the shape.
int CompleteOnSecondClick(CanvasRecord& canvas, platform::POINTL at);

// Drawing method 1: the shape is centred on the first click (for circles: "Diameter").
constexpr int32_t kMethodCenter = 1;
// The Center drawing method's mirror of the pointer about the first click.
platform::POINTL MirrorAbout(platform::POINTL anchor, platform::POINTL at);
// The line band, which the triangle and the parallelogram use for their first edge: started at a
// point (start, end and anchor there), its anchor, and its rubber band.
void StartLineBand(platform::POINTL at);
platform::POINTL LineAnchor();
void DrawLineBand(platform::HPS ps, platform::POINTL at, bool recompute);
// The line's start, end and anchor.
void ForEachLinePoint(const ViewPointVisitor& visit);

// On the operation thread, before a drawing with the private block: snaps a T-Square line and
// posts the click that starts the next linked shape at the end (Chained) or start (Same Start).
void ChainNextShape(shell::OperationParameterBlock* block, const CanvasRecord* privateCanvas);

// The shape tools' handlers in the tool table; the band follows pointer moves through
// DrawToolOutline.
void ShapeToolClick(const ToolEvent& event);
void ShapeToolCancelClick(const ToolEvent& event);
bool ShapeToolKey(CanvasRecord& canvas, uint16_t key);

// The table entry of a shape tool with its own steps.
constexpr ToolHandlers ShapeToolHandlers(const ShapeSteps* steps) {
    return ToolHandlers{.button1Up = ShapeToolClick,
                        .button2Up = ShapeToolCancelClick,
                        .keyDown = ShapeToolKey,
                        .shape = steps};
}

}  // namespace canvas
