// Activation: a click anywhere in a frame activates it (and the frames around it); an active
// frame highlights its title bar and keeps the focus inside.
#include "platform/win/frames/frame_internal.h"
#include "platform/win/internal.h"

namespace platform::frames {
namespace {

bool IsPress(uint32_t msg) {
    return msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN ||
           msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DBLCLK;
}

// Puts the focus back where it was when the frame was last deactivated, or on the client.
void FocusInside(HWND frame, const FrameRecord& record) {
    HWND target = WindowFromID(frame, FID_CLIENT);
    if (record.lastFocus != NULLHANDLE && record.lastFocus != frame && IsChildOf(record.lastFocus, frame)) {
        target = record.lastFocus;
    }
    if (target != NULLHANDLE) SetFocus(target);
}

}  // namespace

void ActivateAfterClick(HWND frame) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    if (record == nullptr || record->active) return;
    // An activated frame comes to the top of its siblings, as a clicked window does.
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    HENUM e = BeginEnumWindows(QueryWindow(frame, QW_PARENT));
    for (HWND sibling = GetNextWindow(e); sibling != NULLHANDLE; sibling = GetNextWindow(e)) {
        std::shared_ptr<FrameRecord> other = sibling != frame ? FindFrame(sibling) : nullptr;
        if (other && other->active) win::Notify(sibling, WM_ACTIVATE, 0, frame);
    }
    EndEnumWindows(e);
    SendMessage(frame, WM_ACTIVATE, 1, 0);
    HWND focus = QueryFocus();
    if (focus != NULLHANDLE && IsChildOf(focus, frame)) return;
    FocusInside(frame, *record);
}

bool ActivateOnClick(const QMSG& message) {
    if (!IsPress(message.msg)) return message.msg >= WM_MOUSEMOVE && message.msg <= WM_ENDDRAG;
    if (QueryCapture() != NULLHANDLE) return true;  // menus and drags keep what they hold
    HWND top = NULLHANDLE;
    for (HWND at = message.hwnd; at != NULLHANDLE && at != HWND_DESKTOP && at != HWND_OBJECT;
         at = QueryWindow(at, QW_PARENT)) {
        HWND parent = QueryWindow(at, QW_PARENT);
        if (parent == HWND_DESKTOP) top = at;
        // A frame inside another window is activated once the click has been handled (and the
        // window clicked has taken the focus, or not, as it chose).
        std::shared_ptr<FrameRecord> record = parent != HWND_DESKTOP ? FindFrame(at) : nullptr;
        if (record && !record->active) PostMessage(at, kActivateAfterClick, 0, 0);
    }
    if (top != NULLHANDLE && FindFrame(top) && QueryActiveWindow() != top) {
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
        SetActiveWindow(top);
    }
    return true;
}

void FrameActivated(HWND frame, bool active) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    if (record == nullptr) return;
    record->active = active;
    SendMessage(WindowFromID(frame, FID_TITLEBAR), TBM_SETHILITE, active ? 1 : 0, 0);
    HWND focus = QueryFocus();
    const bool inside = focus != NULLHANDLE && IsChildOf(focus, frame);
    if (!active) {
        if (inside) record->lastFocus = focus;
        return;
    }
    // Only a top-level frame takes the focus on activation. A notice that arrives after the
    // activation moved on (it is queued across threads) leaves the focus where it is now.
    if (QueryWindow(frame, QW_PARENT) != HWND_DESKTOP || (inside && focus != frame) ||
        QueryActiveWindow() != frame) {
        return;
    }
    FocusInside(frame, *record);
}

void FrameGotFocus(HWND frame) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    if (record == nullptr || QueryFocus() != frame) return;
    FocusInside(frame, *record);
}

}  // namespace platform::frames
