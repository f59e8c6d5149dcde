// Window routines that many dialogs and windows share.
#pragma once

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace canvas {

// Moves the window, without sizing it, to the middle of the desktop.
void CenterWindowOnDesktop(platform::HWND window);
// Centres the dialog on the desktop and makes it the active window, as dialogs do when they open.
void CenterAndActivate(platform::HWND dialog);
// Appends an item (MIS_TEXT or MIS_SEPARATOR) at the end of the frame's system-menu pull-down.
void AddSystemMenuItem(platform::HWND frame, uint16_t style, uint16_t id, const char* text);
// Checks or clears an item of the frame's system-menu pull-down.
void CheckSystemMenuItem(platform::HWND frame, uint16_t id, bool checked);
// Whether the dialog's check box or radio button is checked.
bool IsButtonChecked(platform::HWND dialog, uint16_t item);
// A spin button's value, the text typed in its field taken over first.
int32_t QuerySpinButtonValue(platform::HWND dialog, uint16_t item);
// Gives a spin button its limits, its value and the most characters that can be typed.
void SetUpSpinButton(platform::HWND dialog, uint16_t item, int32_t low, int32_t high, int32_t value,
                     int32_t chars);
// The height (the font's maximum baseline extent) and width of a string resource as the window's
// font draws it.
void MeasureStringResource(platform::HWND window, uint32_t stringId, int32_t* height, int32_t* width);
// The client window's rectangle in its own coordinates.
platform::RECTL QueryClientRect(const CanvasRecord& canvas);
// Whether the frame is minimised; never for no frame.
bool IsFrameMinimised(platform::HWND frame);
// Whether the frame is maximised; never for no frame.
bool IsFrameMaximised(platform::HWND frame);
// Keeps the frame rectangle the view returns to (frameLeft, frameBottom, frameRight, frameTop).
void RememberFrameRect(CanvasRecord& canvas, const platform::RECTL& frame);
// Invalidates, without their children, the clients of every open view of the canvas, in the
// order the workspace lists them: the window area given when the call runs on that view's own
// window thread, otherwise the whole client. With the delayed repaint mode, a view whose client
// holds the pointer capture is first waited for until it lets the capture go (never on its own
// thread, which could not let go while it waits).
void InvalidateCanvasViews(const CanvasRecord* canvas, const platform::RECTL* windowArea);

}  // namespace canvas
