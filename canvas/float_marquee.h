// The floating image's outlines on its canvas: the XOR box that follows the pointer while the float
// is dragged, and in float-resize mode the float's rectangle with its eight handles.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "engine/engine.h"

namespace canvas {

// What DrawMarqueeBox does with the box: erase the last one, draw a new one, or both.
enum class MarqueeMode : int32_t { Erase = 0, Draw = 1, Move = 2 };

// The floating image of the canvas's image, as a copy of its record. The engine's current image
// stays as it was, so that any thread (a paint's too) may ask.
engine::FloatingImage FloatOfCanvas(const CanvasRecord* canvas);
// In float mode with the floating image on this canvas.
bool HoldsFloat(const CanvasRecord& canvas);
// Whether the float's outline stands on this canvas between paints and scrolls: on the float's
// canvas in float-resize mode, or outside it while the client does not hold the pointer capture
// (a drag moves its own box).
bool ShowsFloatOutline(const CanvasRecord& canvas);
// What a paint of the canvas asked for now does for the floating image.
FloatRepaint FloatRepaintOf(const CanvasRecord& canvas);

// Draws the XOR box of the float's size with its first corner at (x, y) moved by the canvas's float
// offset, or, when relative, at the last box moved by the pointer's movement since the last call.
// Through the client's presentation space the box is in window pels (x, y and the size times the
// zoom); through any other one (x, y) are image coordinates, mapped to the window when drawn.
// Nothing while button 1 is up unless ignoreButton.
void DrawMarqueeBox(CanvasRecord* canvas, int32_t x, int32_t y, MarqueeMode mode, bool ignoreButton,
                    platform::HPS ps, bool relative);
// The float's rectangle p to q (image coordinates) in XOR with its eight square handles.
void DrawFloatMarquee(CanvasRecord* canvas, platform::POINTL p, platform::POINTL q);
// which 0 and 1 store the first and second corner of the resize rectangle (window points mapped to
// the image unless inImage); which 2 draws the marquee with handles through the rectangle.
void SetResizeCorner(CanvasRecord* canvas, int32_t x, int32_t y, int32_t which, bool inImage);
// Orders the resize rectangle's corners so that the first is the smaller in x and in y.
void NormaliseResizeRectangle();
// Draws the float's outline as it stands once more: in float-resize mode the resize rectangle
// with its handles, else the last marquee box. Under XOR the first call hides it, the second
// shows it again.
void RedrawFloatOutline(CanvasRecord* canvas);
// The float's offset from the pointer at (x, y) kept, and the marquee box drawn at the float's
// place measured from there.
void DrawMarqueeFromPointer(CanvasRecord* canvas, int32_t x, int32_t y);
// After a paint of the float's canvas, which covered the old outline: the resize rectangle set
// from the float's place and size and drawn with its handles, or the marquee box drawn from the
// pointer position (x, y) at which the paint was asked for.
void RedrawFloatAfterPaint(CanvasRecord* canvas, FloatRepaint outline, int16_t x, int16_t y);
// Enters float-resize mode: the marquee box gives way to the float's rectangle with handles.
void BeginFloatResize(CanvasRecord* canvas);
// Sets the pointer for what a click on the canvas would do with the floating image.
void SetFloatHandlePointer(CanvasRecord* canvas);

}  // namespace canvas
