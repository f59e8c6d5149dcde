// The cursor guidelines: two XOR lines across a canvas client through the pointer, for the
// canvases that have them switched on. They are erased while the view under them changes (a
// paint, a scroll, a zoom) and drawn again afterwards, and held off while the pointer is away.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// guidelinesHeld while the pointer is away from the canvas.
constexpr uint8_t kGuidelinesHeld = 255;
// Posted to a canvas client from other threads (the menu command): the canvas's own thread runs
// ToggleCursorGuidelines, since it alone draws on its client.
constexpr uint32_t kToggleGuidelinesMessage = platform::WM_USER + 162;

// Draws the guidelines through (x, y) (draw) or erases the last ones, and stores hold as the
// canvas's guidelinesHeld. Nothing when the canvas has them off or they are already in that state.
void DrawCursorGuidelines(CanvasRecord& canvas, int16_t x, int16_t y, bool draw, uint8_t hold);
// Around a change of the view: erased, and drawn again at the pointer, unless they are held.
void HideCursorGuidelines(CanvasRecord& canvas);
void ShowCursorGuidelines(CanvasRecord& canvas, platform::POINTL pointer);
// The pointer left the canvas: erased and held; while a paint is pending, which covers them,
// only held and forgotten.
void HoldCursorGuidelines(CanvasRecord& canvas);
// Switches the canvas's guidelines on or off; going off they are erased first. The next pointer
// move over the canvas draws them.
void ToggleCursorGuidelines(CanvasRecord& canvas);

}  // namespace canvas
