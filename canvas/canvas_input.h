// Pointer and keyboard input of a canvas client: the last pointer position, the readout and hint
// while the pointer moves, making a clicked canvas current, the tool clicks and the canvas keys.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// The last pointer position over any canvas client in client pels, negative coordinates kept as 0.
// Written on canvas threads by pointer moves; paints and overlays draw there.
platform::POINTL LastPointer();
// Whether the virtual key is one of the four arrows.
bool IsArrowKey(uint16_t key);

// The window procedure's pointer and keyboard messages; mp1 and mp2 are the message's parameters.
void HandleCanvasPointerMove(CanvasRecord& canvas, platform::MPARAM mp1, platform::MPARAM mp2);
void HandleCanvasButtonDown(CanvasRecord& canvas, uint32_t message, platform::MPARAM mp1,
                            platform::MPARAM mp2);
void HandleCanvasButton1Up(CanvasRecord& canvas, platform::MPARAM mp1);
void HandleCanvasButton2Up(CanvasRecord& canvas, platform::MPARAM mp1);
// True for an arrow key the float or the current tool took, which then goes no further.
bool HandleCanvasKey(CanvasRecord& canvas, platform::MPARAM mp1, platform::MPARAM mp2);
// The posted first click of a linked shape (mp1 its point): a button-1 release once no paint of
// the canvas is pending, so that the new rubber band is not drawn under a paint.
void HandleChainedClick(CanvasRecord& canvas, platform::MPARAM mp1);

// A button release on a canvas: the client, the message and the position.
struct ToolEvent {
    platform::HWND client;
    uint32_t message;
    CanvasRecord* canvas;
    int16_t x;
    int16_t y;
};

// A button release given to the current tool's handler for that button; nothing in float mode.
void HandleToolClickAt(const ToolEvent& event);

}  // namespace canvas
