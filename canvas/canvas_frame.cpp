// The canvas frame's subclasses. Each finds its canvas through the frame's client (window word 0)
// and hands what it does not handle to the procedure it replaced.
#include "canvas/canvas_frame.h"

#include "canvas/canvas_close.h"
#include "canvas/canvas_window.h"
#include "canvas/initial_zoom.h"
#include "canvas/menu_refresh.h"
#include "canvas/scroll_bars.h"
#include "canvas/window_routines.h"
#include "canvas/zoom_view.h"
#include "platform/gpi/gpi.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "shell/operation_list.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

// Null when the frame's client has no canvas record, for instance once the client is gone, so each
// subclass procedure tests the result before it touches the record.
CanvasRecord* CanvasOfFrame(platform::HWND frame) {
    return GetCanvasOfWindow(platform::WindowFromID(frame, platform::FID_CLIENT));
}

// The client takes the focus and the image's views realise their palettes.
void FocusClientOf(CanvasRecord* canvas) {
    // The message goes straight to the client, with mp2 = 1 for gaining the focus. It is sent
    // rather than posted, so the client has handled it before the palettes are realised.
    platform::SendMessage(canvas->clientWindow, platform::WM_SETFOCUS, 0, 1);
    RealizeCanvasPalettes(canvas);
}

// The status-request thread shows the Status Indicator through message 4198.
void StartStatusRequest(platform::HWND frame) {
    platform::ThreadId thread = 0;
    // The frame handle itself travels in the pointer argument, so the new thread depends on no
    // storage of this function, which returns without waiting for it.
    shell::StartThread(&thread, shell::gOperationList.requestStatusIndicatorThread,
                       reinterpret_cast<void*>(uintptr_t{frame}), shell::kThreadStackBytes);
}

// The start point is not part of points: count points give count joined segments, the first one
// running from start.
void Polyline(platform::HPS ps, int32_t color, platform::POINTL start, const platform::POINTL* points,
              int32_t count) {
    platform::SetColor(ps, color);
    platform::Move(ps, &start);
    platform::PolyLine(ps, count, points);
}

// Moves the left edge and keeps the right one, which frees the progress box's pels: an entry with
// x 4 and cx 300 becomes x 54 and cx 250, and both end at 304. Entry 4 is read only when the
// replaced procedure reported at least five entries.
void MoveHorizontalScrollBarEntry(platform::MPARAM controls, platform::MRESULT count) {
    constexpr platform::MRESULT kHorzScrollEntry = 4;
    if (controls == 0 || count <= kHorzScrollEntry) return;
    platform::SWP& entry = reinterpret_cast<platform::SWP*>(controls)[kHorzScrollEntry];
    entry.x += kProgressBoxWidth;
    entry.cx -= kProgressBoxWidth;
}

// The replaced procedure fills the whole TRACKINFO first; only the two size limits are then
// overwritten, so its other fields stand. A minimised frame keeps the default limits and result.
platform::MRESULT LimitTracking(CanvasRecord* canvas, platform::MPARAM mp1, platform::MPARAM mp2) {
    const platform::MRESULT result =
        canvas->oldFrameProc(canvas->frameWindow, platform::WM_QUERYTRACKINFO, mp1, mp2);
    if (IsFrameMinimised(canvas->frameWindow)) return result;
    auto* info = reinterpret_cast<platform::TRACKINFO*>(mp2);
    info->ptlMinTrackSize = platform::POINTL{kMinimumTrackSize, kMinimumTrackSize};
    const platform::RECTL full = GetFullViewFrameRect(*canvas);
    // The rectangle's edges are taken as inclusive, hence the + 1: edges 0 and 639 give a width of
    // 640.
    info->ptlMaxTrackSize = platform::POINTL{full.xRight - full.xLeft + 1, full.yTop - full.yBottom + 1};
    return 1;
}

// The replaced procedure runs the tracking to its end before the frame is queried, so the
// remembered rectangle is the one the user left. The query is sent to the frame itself and so
// passes through LimitTracking as well. The result is 1 whatever the replaced procedure returned.
platform::MRESULT TrackAndRemember(CanvasRecord* canvas, platform::MPARAM mp1, platform::MPARAM mp2) {
    canvas->oldFrameProc(canvas->frameWindow, platform::WM_TRACKFRAME, mp1, mp2);
    platform::TRACKINFO info{};
    platform::SendMessage(canvas->frameWindow, platform::WM_QUERYTRACKINFO, mp1,
                          reinterpret_cast<platform::MPARAM>(&info));
    RememberFrameRect(*canvas, info.rclTrack);
    return 1;
}

// The pointer's shape serves as the hit test and no coordinates are compared: with the arrow
// showing on a frame that is not minimised, the click starts the status request. With another
// shape, such as a sizing pointer over the border, the replaced procedure must get the click, or
// the frame could not be sized.
platform::MRESULT OnFrameButton1Down(CanvasRecord* canvas, platform::MPARAM mp1, platform::MPARAM mp2) {
    FocusClientOf(canvas);
    const bool arrow = platform::QueryPointer() == platform::QuerySystemPointer(platform::SPTR_ARROW);
    if (arrow && !IsFrameMinimised(canvas->frameWindow)) {
        StartStatusRequest(canvas->frameWindow);
        return 1;
    }
    return canvas->oldFrameProc(canvas->frameWindow, platform::WM_BUTTON1DOWN, mp1, mp2);
}

// The bar's click is eaten, with the note alarm, while paints of the canvas are pending.
platform::MRESULT ScrollBarProcedure(platform::WindowProc CanvasRecord::*old, platform::HWND bar,
                                     uint32_t msg, platform::MPARAM mp1, platform::MPARAM mp2) {
    // Both bars share this procedure; the member pointer old selects the record field that holds
    // the procedure to pass on to.
    CanvasRecord* canvas = CanvasOfFrame(platform::QueryWindow(bar, platform::QW_PARENT));
    if (canvas == nullptr) return platform::DefaultWindowProc(bar, msg, mp1, mp2);
    const bool click = msg == platform::WM_BUTTON1DOWN || msg == platform::WM_BUTTON2DOWN;
    // Only button-down messages are withheld. The others still reach the replaced procedure while
    // the count is above 0, so the bar goes on painting and taking its settings.
    if (click && BusyCountOf(*canvas).load() > 0) {
        platform::Alarm(platform::WA_NOTE);
        return 1;
    }
    return (canvas->*old)(bar, msg, mp1, mp2);
}

}  // namespace

// Cases that break fall through to the replaced procedure at the end. Painting and formatting call
// it first and then alter its outcome, and the remaining cases return their own result.
platform::MRESULT CanvasFrameWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                             platform::MPARAM mp2) {
    CanvasRecord* canvas = CanvasOfFrame(window);
    if (canvas == nullptr) {
        // A frame whose client is gone still answers the hand-shake, so its sender never hangs.
        if (msg == kShowStatusIndicatorMessage)
            platform::PostEventSem(shell::gOperationParameterBlock.handshakeEvent);
        // Without a record there is no oldFrameProc to call, so the system's default frame
        // procedure takes over.
        return platform::DefaultFrameProc(window, msg, mp1, mp2);
    }
    const platform::WindowProc old = canvas->oldFrameProc;
    switch (msg) {
        case platform::WM_ACTIVATE:
            if (mp1 == 1) RealizeCanvasPalettes(canvas);
            break;
        case platform::WM_COMMAND:
            if (platform::LowWord(mp1) != kStatusIndicatorCommand) break;
            StartStatusRequest(window);
            return 1;
        case platform::WM_PAINT: {
            // The replaced procedure paints first; the button and the progress box go on top and
            // would otherwise be painted over.
            const platform::MRESULT result = old(window, msg, mp1, mp2);
            DrawScrollBarCorner(window, 0);
            DrawProgressBox(canvas);
            return result;
        }
        case platform::WM_FORMATFRAME: {
            // The entries exist only after the replaced procedure has filled the array and
            // returned their count, so the shift has to follow it.
            const platform::MRESULT count = old(window, msg, mp1, mp2);
            MoveHorizontalScrollBarEntry(mp1, count);
            return count;
        }
        case platform::WM_TRACKFRAME:
            return TrackAndRemember(canvas, mp1, mp2);
        case platform::WM_QUERYTRACKINFO:
            return LimitTracking(canvas, mp1, mp2);
        case platform::WM_BUTTON1DOWN:
            return OnFrameButton1Down(canvas, mp1, mp2);
        case kShowStatusIndicatorMessage:
            shell::gOperationList.showStatusIndicator(canvas);
            return 0;
        default:
            break;
    }
    return old(window, msg, mp1, mp2);
}

platform::MRESULT CanvasTitleBarWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                                platform::MPARAM mp2) {
    // The frame is reached through the title bar's owner, whereas the scroll bars use their
    // parent.
    CanvasRecord* canvas = CanvasOfFrame(platform::QueryWindow(window, platform::QW_OWNER));
    if (canvas == nullptr) return platform::DefaultWindowProc(window, msg, mp1, mp2);
    if (msg == platform::WM_BUTTON1DOWN || msg == platform::WM_BUTTON2DOWN) FocusClientOf(canvas);
    // A highlight with mp1 = 1 means the frame is becoming active, so its canvas is made current
    // before the others are deactivated. The message still goes on, since the replaced procedure
    // draws the highlight.
    if (msg == platform::TBM_SETHILITE && mp1 == 1) {
        MakeCanvasCurrent(canvas->clientWindow);
        DeactivateOtherCanvases(canvas->clientWindow);
        if (shell::gOperationParameterBlock.floatMask.InFloatMode()) RefreshDrawingOptions();
    }
    return canvas->oldTitleBarProc(window, msg, mp1, mp2);
}

platform::MRESULT CanvasVerticalScrollBarWindowProcedure(platform::HWND window, uint32_t msg,
                                                         platform::MPARAM mp1, platform::MPARAM mp2) {
    return ScrollBarProcedure(&CanvasRecord::oldVertScrollProc, window, msg, mp1, mp2);
}

platform::MRESULT CanvasHorizontalScrollBarWindowProcedure(platform::HWND window, uint32_t msg,
                                                           platform::MPARAM mp1, platform::MPARAM mp2) {
    return ScrollBarProcedure(&CanvasRecord::oldHorzScrollProc, window, msg, mp1, mp2);
}

// The record must already hold the frame, client and scroll bar windows. The replaced procedures
// are kept in it because the new ones pass messages on through those fields.
void SubclassCanvasFrame(CanvasRecord* canvas) {
    const platform::HWND frame = canvas->frameWindow;
    canvas->oldTitleBarProc = platform::SubclassWindow(platform::WindowFromID(frame, platform::FID_TITLEBAR),
                                                       CanvasTitleBarWindowProcedure);
    canvas->oldFrameProc = platform::SubclassWindow(frame, CanvasFrameWindowProcedure);
    canvas->oldVertScrollProc =
        platform::SubclassWindow(canvas->vertScrollBar, CanvasVerticalScrollBarWindowProcedure);
    canvas->oldHorzScrollProc =
        platform::SubclassWindow(canvas->horzScrollBar, CanvasHorizontalScrollBarWindowProcedure);
    // These steps follow the subclassing, so frame messages they cause already meet the new
    // procedures; a WM_FORMATFRAME, for example, leaves room for the progress box.
    ChooseInitialZoom(*canvas);
    SetCanvasTitle(*canvas);
    PlaceCanvasFrame(shell::gShell.workspace, *canvas, true);
    // The scroll bars are set on the canvas's own thread, which also sets them on every size.
    platform::SendMessage(canvas->clientWindow, platform::WM_SIZE, 0, 0);
}

// Coordinates count upwards from the frame's lower left corner. With borders of 4 and a scroll bar
// height of 16, left and bottom are 4 and h is 15: the fill runs from (4, 4) to (52, 17) and the
// dark line through (53, 4) and (53, 18) to (3, 18). Columns 4 to 53 are the 50 pels of
// kProgressBoxWidth.
void DrawProgressBox(CanvasRecord* canvas) {
    const int32_t left = platform::QuerySystemValue(platform::SV_CXSIZEBORDER);
    const int32_t bottom = platform::QuerySystemValue(platform::SV_CYSIZEBORDER);
    const int32_t h = platform::QuerySystemValue(platform::SV_CYHSCROLL) - 1;
    const platform::HPS ps = platform::GetPS(canvas->frameWindow);
    platform::SetColor(ps, platform::CLR_PALEGRAY);
    const platform::POINTL origin{left, bottom};
    const platform::POINTL corner{left + 48, bottom + h - 2};
    platform::Move(ps, &origin);
    platform::Box(ps, platform::DRO_FILL, &corner);
    const platform::POINTL dark[] = {
        {left + 49, bottom}, {left + 49, bottom + h - 1}, {left - 1, bottom + h - 1}};
    // The dark edges come before the white ones, so white wins where they meet, as at the lower
    // left corner.
    Polyline(ps, platform::CLR_DARKGRAY, origin, dark, 3);
    const platform::POINTL whiteLeft[] = {{left, bottom}};
    Polyline(ps, platform::CLR_WHITE, platform::POINTL{left, bottom + h - 2}, whiteLeft, 1);
    const platform::POINTL whiteTop[] = {{left + 49, bottom + h - 2}};
    Polyline(ps, platform::CLR_WHITE, platform::POINTL{left - 1, bottom + h - 2}, whiteTop, 1);
    platform::ReleasePS(ps);
}

void DrawScrollBarCorner(platform::HWND frame, int32_t pressed) {
    // Any nonzero pressed selects the second face. When that bitmap was not loaded, nothing is
    // drawn.
    const platform::HBITMAP face = shell::gShell.statusButtonFaces[pressed == 0 ? 0 : 1];
    if (face == 0) return;
    platform::RECTL rect{};
    platform::QueryWindowRect(frame, &rect);
    const int32_t border = platform::QuerySystemValue(platform::SV_CXSIZEBORDER);
    // The scroll bar's height also serves as the button's width. In a frame 400 wide, with a
    // border of 4 and a height of 16, x is 400 - 4 - 16 + 2 = 382.
    const platform::POINTL at{rect.xRight - border - platform::QuerySystemValue(platform::SV_CYHSCROLL) + 2,
                              rect.yBottom + platform::QuerySystemValue(platform::SV_CYSIZEBORDER)};
    const platform::HPS ps = platform::GetPS(frame);
    platform::DrawBitmap(ps, face, &at);
    platform::ReleasePS(ps);
}

}  // namespace canvas
