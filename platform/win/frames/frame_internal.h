// What the frame files share: the record of each frame, its layout and its tracking.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/win/win.h"

namespace platform::frames {

struct FrameRecord {
    std::atomic<uint32_t> flags{0};
    std::atomic<bool> active{false};    // as the last WM_ACTIVATE told it
    std::atomic<uint32_t> ownTable{0};  // the accelerator table FCF_ACCELTABLE loaded, freed with the frame
    // On the frame's thread only:
    SWP restore{};  // the place of a normal frame while it is minimised or maximised
    bool hasRestore = false;
    HWND lastFocus = NULLHANDLE;  // the focus inside the frame when it was last deactivated
    bool tracking = false;
    bool dragged = false;  // the pointer has gone beyond the drag distance since tracking began
    uint32_t trackFlags = 0;
    POINTL trackStart{};  // desktop
    RECTL trackRect{};    // the frame in its parent when tracking began
    TRACKINFO trackInfo{};
};

// The record of a frame (or a window given frame controls), or null.
std::shared_ptr<FrameRecord> FindFrame(HWND frame);
std::shared_ptr<FrameRecord> AddFrame(HWND frame, uint32_t flags);
void ForgetFrame(HWND frame);

// Room the frame's border and controls take on each side of the client.
struct Insets {
    int32_t left, bottom, right, top;
};
Insets FrameInsets(HWND frame);
// The width of the border the flags give (a minimised frame has a thin one of its own).
int32_t BorderWidth(HWND frame);
// The default answer to WM_FORMATFRAME.
int32_t FillFrameLayout(HWND frame, SWP* entries, RECTL* client);
// The width of the min/max control for a frame's flags.
int32_t MinMaxWidth(uint32_t flags);

// Tracking (frame_tracking.cpp).
MRESULT FillTrackInfo(HWND frame, uint32_t flags, TRACKINFO* info);
// pressedAt: where on the desktop the press that starts the tracking was, null for none.
MRESULT TrackFrame(HWND frame, uint32_t flags, const POINTL* pressedAt);
// Pointer messages to the frame itself: tracking, the sizing border. True when handled.
bool FramePointer(HWND frame, uint32_t msg, MPARAM mp1, MRESULT* result);

// Minimise, maximise, restore (frame_minmax.cpp).
void MinMaxFrame(HWND frame, uint16_t command);
// Brings the system menu's items up to date with the frame's state.
void UpdateSystemMenu(HWND frame, HWND pullDown);
HWND CreateSystemMenu(HWND frame, uint32_t flags);

// Activation by click (frame_activation.cpp): for button-down input messages, activates the
// top-level frame around the window clicked at once and posts kActivateAfterClick to the frames
// inside it. True for every pointer message.
bool ActivateOnClick(const QMSG& message);
// A frame inside another window, clicked: it becomes the active one of its siblings.
constexpr uint32_t kActivateAfterClick = 0x005F;
void ActivateAfterClick(HWND frame);
void FrameActivated(HWND frame, bool active);
void FrameGotFocus(HWND frame);

// Painting of the frame's own surface.
void PaintFrame(HWND frame);

void RegisterTitleBarClass();
void RegisterMinMaxClass();

}  // namespace platform::frames
