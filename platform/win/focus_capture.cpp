// Keyboard focus, the active top-level window and pointer capture.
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

}  // namespace

void ForgetInputWindow(const Lock&, HWND hwnd) {
    WindowManager& m = Manager();
    if (m.focus == hwnd) m.focus = NULLHANDLE;
    if (m.active == hwnd) m.active = NULLHANDLE;
    if (m.capture == hwnd) m.capture = NULLHANDLE;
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
    return top != NULLHANDLE && SetFocus(top);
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
