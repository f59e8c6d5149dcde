// The floating-image commands that run on a canvas's own window thread (messages 4210 to 4219),
// the refresh that every change of the float ends with, and the float's drag by the mouse.
#pragma once

#include <cstdint>
#include <functional>

#include "canvas/canvas_record.h"
#include "canvas/warp_records.h"
#include "engine/geometric_transforms.h"
#include "platform/win/win.h"

namespace canvas {

// The float's last operation, which names the Undo item.
constexpr uint8_t kFloatMirrored = 0;
constexpr uint8_t kFloatFlipped = 1;
constexpr uint8_t kFloatTurned = 2;
constexpr uint8_t kFloatMapped = 3;
constexpr uint8_t kFloatResized = 4;
constexpr uint8_t kFloatWarped = 5;

// Every float command runs inside one: the wait pointer, immediate repaint and the pointer captured
// by the canvas client; afterwards the capture released, the repaint mode back and the pointer set.
class FloatCommandFrame {
  public:
    explicit FloatCommandFrame(CanvasRecord* canvas);
    ~FloatCommandFrame();
    FloatCommandFrame(const FloatCommandFrame&) = delete;
    FloatCommandFrame& operator=(const FloatCommandFrame&) = delete;

  private:
    CanvasRecord* canvas_;
    uint8_t repaintMode_;
};

// Handles message 4210 to 4219 (4215's first parameter the command 462, 463 or 464); 1.
platform::MRESULT HandleFloatCommand(CanvasRecord* canvas, uint32_t msg, platform::MPARAM mp1);

// Runs the change on the canvas's window thread, in order with its paints and float commands, and
// returns once it has run there; on that thread it runs at once. Returns as well when the window
// goes before the change could run (it never runs then), and without running it when no event
// can be made to wait on.
void RunFloatChangeAndWait(CanvasRecord* canvas, std::function<void()> change);

// Resamples the float to width x height pixels at its paste position, with the float snapshot for
// Undo; -2 is reported with the float as it was.
void ResizeFloatTo(CanvasRecord* canvas, float width, float height);
// Turns the float clockwise by whole degrees (1 to 359, not 90, 180 or 270) through the shears, its
// former pixels kept as the backup that Undo brings back; -2 is reported with the float as it was.
void RotateFloatByDegrees(CanvasRecord* canvas, int32_t degrees);
// The point-to-point warp of the float by the dialog's line pairs, drawn in a space of the given
// size; the float before the warp becomes the backup that Undo brings back.
void WarpFloatByLinePairs(CanvasRecord* canvas, const PointWarpRecord& lines, platform::SIZEL lineSpace,
                          int32_t anchorBorder);
// The elastic image of the float by the dialog's controls, with the float snapshot for Undo;
// -2 is reported with the float as it was.
void WarpFloatElastically(CanvasRecord* canvas, const ElasticImageRecord& controls);

// A warp of the float: it writes the width x height result from the float's pixels (the source)
// into a buffer of the same size (the destination); 0, -2 or a stop.
using FloatWarp = std::function<int(const engine::WarpBuffers&)>;
// Bends the float by the warp: the float snapshot always keeps the pixels before it, the result
// and the snapshot are exchanged, and Undo ("Warp") brings the former pixels back while float
// undo is on. Out of memory (-2 reported) the float stays as it was.
void WarpFloat(CanvasRecord* canvas, FloatWarp warp);

// Composites the float into the canvas image, clears the float offset, invalidates the views when
// asked and, unless kept off, draws the marquee box at the float's position.
void RefreshCanvasAfterChange(CanvasRecord* canvas, bool invalidateViews, bool keepMarqueeOff);
// Moves the float to the first corner of the marquee box last drawn and shows it there.
void MoveFloatToPointer(CanvasRecord* canvas);
// Moves the float one image pixel by an arrow key (Left, Right, Up, Down) and shows it there;
// any other key does nothing.
void NudgeFloat(CanvasRecord* canvas, uint16_t key);
// Leaves float-resize mode when it is on: the handles erased, the marquee box drawn again.
void EndFloatResizeMode(CanvasRecord* canvas);

// The float's drag on its canvas: grabbing it with button 1 at the window point (x, y), the
// feedback while the pointer moves, and the end of the move or resize when button 1 is released.
void GrabFloat(CanvasRecord* canvas, int32_t x, int32_t y);
void ShowFloatDragFeedback(CanvasRecord* canvas, int32_t x, int32_t y);
void EndFloatDrag(CanvasRecord* canvas);

}  // namespace canvas
