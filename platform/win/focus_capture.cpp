// Keyboard focus, the active top-level window and pointer capture.
#include "platform/win/frames/frame_internal.h"
#include "platform/win/internal.h"

namespace platform::win {
namespace {

// The ancestor (or the window itself) that is a child of the desktop; 0 for none.
HWND TopLevelOf(const Lock& held, const Window& w) {
    for (const Window* at = &w; at != nullptr; at = FindWindow(held, at->parent)) {
        if (at->parent == HWND_DESKTOP) return at->handle;
    }
    return NULLHANDLE;
}

bool IsRoot(HWND hwnd) {
    return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT;
}

bool TakesInput(const Lock& held, const Window* w) {
    return w != nullptr && !w->destroying && IsShowing(held, *w) && IsEnabledChain(held, *w);
}

// Where activation goes from a hidden top-level window: its owner, or for a window without one the
// topmost other top-level window that takes input. 0 leaves it where it is: an owner that takes
// no input now (a modal dialog's) gets it back from what disabled it.
HWND HandBackTarget(const Lock& held, const Window& hidden) {
    if (hidden.owner != NULLHANDLE) {
        return TakesInput(held, FindWindow(held, hidden.owner)) ? hidden.owner : NULLHANDLE;
    }
    for (HWND top : FindWindow(held, HWND_DESKTOP)->children) {
        if (top != hidden.handle && TakesInput(held, FindWindow(held, top))) return top;
    }
    return NULLHANDLE;
}

}  // namespace

void ForgetInputWindow(const Lock&, HWND hwnd) {
    WindowManager& m = Manager();
    if (m.focus == hwnd) m.focus = NULLHANDLE;
    if (m.active == hwnd) m.active = NULLHANDLE;
    if (m.capture == hwnd) m.capture = NULLHANDLE;
}

bool CaptureWhileButton1Held(HWND window) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || w->destroying || !IsKeyDown(held, VK_BUTTON1)) return false;
    Manager().capture = window;
    return true;
}

void HandBackInput(HWND hidden) {
    HWND target = NULLHANDLE;
    {
        Lock held(Manager().lock);
        const WindowManager& m = Manager();
        const Window* w = FindWindow(held, hidden);
        if (w == nullptr || w->parent != HWND_DESKTOP || IsShowing(held, *w)) return;
        const Window* focus = FindWindow(held, m.focus);
        if (m.active != hidden && (focus == nullptr || !IsAncestor(held, hidden, *focus))) return;
        target = HandBackTarget(held, *w);
    }
    if (target != NULLHANDLE) SetFocus(target);
}

}  // namespace platform::win

namespace platform {

using namespace win;

bool SetFocus(HWND window) {
    HWND oldFocus = NULLHANDLE, oldActive = NULLHANDLE, newActive = NULLHANDLE;
    {
        Lock held(Manager().lock);
        WindowManager& m = Manager();
        Window* w = window ? FindWindow(held, window) : nullptr;
        if (window != NULLHANDLE && (w == nullptr || w->destroying || IsRoot(window))) return false;
        if (m.focus == window) return true;
        oldFocus = m.focus;
        oldActive = m.active;
        newActive = w ? TopLevelOf(held, *w) : NULLHANDLE;
        m.focus = window;
        if (newActive != NULLHANDLE) m.active = newActive;
    }
    if (oldFocus != NULLHANDLE) Notify(oldFocus, WM_SETFOCUS, window, 0);
    if (newActive != NULLHANDLE && newActive != oldActive) {
        if (oldActive != NULLHANDLE) Notify(oldActive, WM_ACTIVATE, 0, newActive);
        Notify(newActive, WM_ACTIVATE, 1, oldActive);
    }
    if (window != NULLHANDLE) Notify(window, WM_SETFOCUS, oldFocus, 1);
    return true;
}

HWND QueryFocus() {
    Lock held(Manager().lock);
    return Manager().focus;
}

bool SetActiveWindow(HWND window) {
    HWND top = NULLHANDLE;
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        if (w == nullptr || IsRoot(window)) return false;
        top = TopLevelOf(held, *w);
    }
    if (top == NULLHANDLE) return false;
    if (window == top || frames::FindFrame(window) == nullptr) return SetFocus(top);
    // A frame inside another window becomes the active one of its siblings, as a click on it
    // makes it; the window around it is activated first unless it is already.
    if (QueryActiveWindow() != top && !SetFocus(top)) return false;
    SendMessage(window, frames::kActivateAfterClick, 0, 0);
    return true;
}

HWND QueryActiveWindow() {
    Lock held(Manager().lock);
    return Manager().active;
}

bool SetCapture(HWND window) {
    Lock held(Manager().lock);
    if (window != NULLHANDLE) {
        Window* w = FindWindow(held, window);
        if (w == nullptr || w->destroying || IsRoot(window)) return false;
    }
    Manager().capture = window;
    return true;
}

HWND QueryCapture() {
    Lock held(Manager().lock);
    return Manager().capture;
}

}  // namespace platform
