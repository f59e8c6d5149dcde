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

// A frame inside another window: its siblings that are active frames are told they are not,
// then it is told it is.
void ActivateNested(HWND frame) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    if (record == nullptr || record->active) return;
    HENUM e = BeginEnumWindows(QueryWindow(frame, QW_PARENT));
    for (HWND sibling = GetNextWindow(e); sibling != NULLHANDLE; sibling = GetNextWindow(e)) {
        std::shared_ptr<FrameRecord> other = sibling != frame ? FindFrame(sibling) : nullptr;
        if (other && other->active) win::Notify(sibling, WM_ACTIVATE, 0, frame);
    }
    EndEnumWindows(e);
    win::Notify(frame, WM_ACTIVATE, 1, 0);
}

// The frame's ancestor (or itself) that is a child of the desktop.
HWND TopLevelOf(HWND window) {
    HWND at = window;
    for (HWND parent = QueryWindow(at, QW_PARENT); parent != NULLHANDLE && parent != HWND_DESKTOP;
         parent = QueryWindow(at, QW_PARENT)) {
        at = parent;
    }
    return at;
}

HWND FocusTarget(HWND frame, const FrameRecord& record) {
    if (record.lastFocus != NULLHANDLE && record.lastFocus != frame && IsChildOf(record.lastFocus, frame)) {
        return record.lastFocus;
    }
    return WindowFromID(frame, FID_CLIENT);
}

}  // namespace

bool ActivateOnClick(const QMSG& message) {
    if (!IsPress(message.msg)) return message.msg >= WM_MOUSEMOVE && message.msg <= WM_ENDDRAG;
    if (QueryCapture() != NULLHANDLE) return true;  // menus and drags keep what they hold
    HWND top = NULLHANDLE;
    for (HWND at = message.hwnd; at != NULLHANDLE && at != HWND_DESKTOP && at != HWND_OBJECT;
         at = QueryWindow(at, QW_PARENT)) {
        HWND parent = QueryWindow(at, QW_PARENT);
        if (parent == HWND_DESKTOP) top = at;
        if (parent != HWND_DESKTOP && FindFrame(at)) ActivateNested(at);
    }
    if (top != NULLHANDLE && FindFrame(top) && QueryActiveWindow() != top) SetActiveWindow(top);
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
    // A notice that arrives after the activation moved on (it is queued across threads) leaves
    // the focus where it is now.
    if ((inside && focus != frame) || QueryActiveWindow() != TopLevelOf(frame)) return;
    HWND target = FocusTarget(frame, *record);
    if (target != NULLHANDLE) SetFocus(target);
}

void FrameGotFocus(HWND frame) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    if (record == nullptr || QueryFocus() != frame) return;
    HWND target = FocusTarget(frame, *record);
    if (target != NULLHANDLE) SetFocus(target);
}

}  // namespace platform::frames
