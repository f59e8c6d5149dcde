// The table of drawing tools keyed by tool id: what each tool does with the pointer buttons, the
// pointer's moves and the keys of a canvas. Canvas input looks the current tool up here and calls
// the handlers it has; a null handler (the default) means the tool does nothing at that step.
#pragma once

#include <cstdint>
#include <functional>

#include "canvas/canvas_input.h"
#include "canvas/canvas_record.h"
#include "platform/gpi/gpi.h"

namespace canvas {

// A stored window point of a shape, to be moved in place.
using ViewPointVisitor = std::function<void(int32_t& x, int32_t& y)>;

// The steps of a tool that builds a shape from clicks, drawing an XOR rubber band meanwhile.
struct ShapeSteps {
    // The first click at `at`: 0, or -1 when the shape cannot start.
    int (*start)(CanvasRecord& canvas, platform::POINTL at);
    // A further click: 1 when the shape goes on, 2 when it is complete.
    int (*advance)(CanvasRecord& canvas, platform::POINTL at);
    // Draws the rubber band in ps; with recompute the pointer has moved to `at` and the geometry
    // follows it first, without it the stored geometry is drawn again (which erases it under XOR).
    void (*band)(platform::HPS ps, platform::POINTL at, bool recompute);
    // True for the tools whose one click is the whole shape (no band, no capture).
    bool singleClick;
    // Whether the shape in progress is past its first stage (the Triangle's or Parallelogram's
    // base is set, the Text tool's angle stage reached); null for shapes of one stage.
    bool (*pastFirstStage)() = nullptr;
    // Visits every stored window point of the shape in progress, so that a scroll or a zoom of
    // the view can keep it on its image pixel; null when the shape stores none.
    void (*forEachViewPoint)(const ViewPointVisitor& visit) = nullptr;
};

struct ToolHandlers {
    // Button 1 or 2 pressed on the canvas once it is current; flags are the message's PF_* state.
    void (*buttonDown)(CanvasRecord& canvas, uint32_t message, uint16_t flags) = nullptr;
    // The pointer moved to `at` while the canvas is not busy, with the buttons and keys of flags.
    void (*move)(CanvasRecord& canvas, platform::POINTL at, uint16_t flags) = nullptr;
    // Button 1 released at the end of a stroke, before any busy or hint step; the release is
    // then taken.
    void (*strokeEnd)(CanvasRecord& canvas) = nullptr;
    // Button 1 or button 2 released while the canvas is not busy.
    void (*button1Up)(const ToolEvent& event) = nullptr;
    void (*button2Up)(const ToolEvent& event) = nullptr;
    // A virtual key pressed, or released; true when the tool took it.
    bool (*keyDown)(CanvasRecord& canvas, uint16_t key) = nullptr;
    bool (*keyUp)(CanvasRecord& canvas, uint16_t key) = nullptr;
    // Null unless the tool draws a shape from clicks.
    const ShapeSteps* shape = nullptr;
};

// The handlers of a tool id; null for an id that has none.
const ToolHandlers* FindTool(int32_t id);
// The current tool's handlers, or null.
const ToolHandlers* CurrentTool();

}  // namespace canvas
