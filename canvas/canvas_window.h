// The canvas window thread and the window procedure of the canvas client, "Child_Class".
#pragma once

#include <atomic>
#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

constexpr const char* kCanvasClientClass = "Child_Class";

// Private messages of the canvas client.
constexpr uint32_t kRedrawOverlaysMessage = platform::WM_USER + 105;  // mp1 an event to post
constexpr uint32_t kToggleRulersMessage = platform::WM_USER + 106;
constexpr uint32_t kRebuildRulersMessage = platform::WM_USER + 107;
constexpr uint32_t kZoomMessage = platform::WM_USER + 108;       // mp1 a ZoomRequest to free
constexpr uint32_t kBusyCountMessage = platform::WM_USER + 109;  // mp1 1 adds one, else takes one
constexpr uint32_t kDestroyCanvasMessage = platform::WM_USER + 110;
constexpr uint32_t kDroppedFloatMessage = platform::WM_USER + 113;
constexpr uint32_t kFirstFloatCommandMessage = platform::WM_USER + 114;  // 4210 to 4219
constexpr uint32_t kLastFloatCommandMessage = platform::WM_USER + 123;
// The first click of the next linked shape, mp1 its point; held back while paints are pending.
constexpr uint32_t kChainedClickMessage = platform::WM_USER + 160;
// mp1 a std::function<void()> to run on the canvas's window thread and delete; mp2 an event to
// post once it has run or when it is dropped with the window, or 0.
constexpr uint32_t kFloatChangeMessage = platform::WM_USER + 161;

// The "Status Indicator..." item of the frame's system menu.
constexpr uint16_t kStatusIndicatorCommand = 435;

// Passed from the creator to the window thread; lives on the creator's stack until the thread
// has posted the event.
struct CanvasWindowThreadParams {
    platform::HWND* frame;
    platform::HWND* client;
    int32_t result;  // 0 success, -1 failure
    platform::HSEM event;
    uint32_t postCount;
    CanvasRecord* canvas;
};

void RunCanvasWindowThread(void* params);
platform::MRESULT CanvasWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                        platform::MPARAM mp2);
// 1 when the message is handled by the canvas, 0 when it goes to the default processing.
platform::MRESULT FilterBusyCanvasMessages(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                           platform::MPARAM mp2);
void AddStatusMenuItem(platform::HWND client);
void ChangeBusyCount(CanvasRecord* canvas, platform::MPARAM change, platform::POINTL pointer);
void RedrawCanvasOverlays(platform::HWND client, platform::HSEM event, platform::POINTL pointer);
// Redraws the canvas's XOR overlays and returns when that is done, from any thread.
void RedrawCanvasOverlaysSync(CanvasRecord* canvas);
// Realises each view's palette (its own one with a custom palette, else the default) and repaints
// the views whenever that changed the screen; true when it did.
bool RealizeCanvasPalettes(CanvasRecord* canvas);
// On a maximise, shrinks the new position to the frame that shows the whole image, centred.
void LimitMaximizedFrame(platform::SWP* position, CanvasRecord* canvas);
void DeactivateOtherCanvases(platform::HWND client);

}  // namespace canvas
