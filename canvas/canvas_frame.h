// The subclasses of a canvas frame and of its title bar and scroll bars: the progress box and the
// status button beside the horizontal scroll bar, tracking limits, activation and palette handling,
// and scroll-bar clicks eaten while the canvas is busy.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// Pels the progress box takes at the left of the horizontal scroll bar's row.
constexpr int32_t kProgressBoxWidth = 50;
constexpr int32_t kMinimumTrackSize = 80;
// Shows the frame's Status Indicator.
constexpr uint32_t kShowStatusIndicatorMessage = platform::WM_USER + 102;

platform::MRESULT CanvasFrameWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                             platform::MPARAM mp2);
platform::MRESULT CanvasTitleBarWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                                platform::MPARAM mp2);
platform::MRESULT CanvasVerticalScrollBarWindowProcedure(platform::HWND window, uint32_t msg,
                                                         platform::MPARAM mp1, platform::MPARAM mp2);
platform::MRESULT CanvasHorizontalScrollBarWindowProcedure(platform::HWND window, uint32_t msg,
                                                           platform::MPARAM mp1, platform::MPARAM mp2);
// Subclasses the title bar, the frame and both scroll bars, then sets the first zoom, the title,
// the frame's place and the scroll bars.
void SubclassCanvasFrame(CanvasRecord* canvas);
void DrawProgressBox(CanvasRecord* canvas);
// Draws the status button's normal face (pressed 0) or its pressed face in the corner.
void DrawScrollBarCorner(platform::HWND frame, int32_t pressed);

}  // namespace canvas
