// Turns the display's input events into queued input messages for the right window.
#include <algorithm>
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/win/internal.h"
#include "platform/win/window_list.h"

namespace platform::win {
namespace {

// Turns display events into input messages on the target window's queue, under the manager's lock
// and with one shared InputState. RouteInput updates the modifiers and the pointer first, because
// the routing functions and PostInput read them back. Pointer events go to the capture window or
// the one under the pointer, keys to the focus window. Button 2 carries a drag from its press,
// over the first move beyond the drag distance, to its release.
struct Click {
    int32_t button = 0;
    HWND hwnd = NULLHANDLE;
    uint32_t time = 0;
    POINTL at{};
};

// Guarded by the manager's lock.
struct InputState {
    POINTL pointer{};
    // Indexed by VK_* code, pointer buttons included. The button routines write at the button
    // number and PointerFlags reads at VK_BUTTON1 to VK_BUTTON3, so those codes must be 1 to 3.
    bool keyDown[kVirtualKeyCount] = {};
    Click lastDown;                // for double clicks
    HWND dragWindow = NULLHANDLE;  // received button 2 down
    POINTL dragStart{};
    bool dragging = false;
};

InputState& State() {
    static InputState state;
    return state;
}

uint16_t PointerFlags(const InputState& s) {
    uint16_t flags = 0;
    if (s.keyDown[VK_BUTTON1]) flags |= PF_BUTTON1;
    if (s.keyDown[VK_BUTTON2]) flags |= PF_BUTTON2;
    if (s.keyDown[VK_BUTTON3]) flags |= PF_BUTTON3;
    if (s.keyDown[VK_SHIFT]) flags |= PF_SHIFT;
    if (s.keyDown[VK_CTRL]) flags |= PF_CTRL;
    if (s.keyDown[VK_ALT]) flags |= PF_ALT;
    return flags;
}

// Taken from each key and pointer event, so a modifier that changed unnoticed is put right by the
// next one. RouteKey writes its own key afterwards and has the last word.
void FollowModifiers(InputState& s, uint32_t modifiers) {
    s.keyDown[VK_SHIFT] = (modifiers & display::kShift) != 0;
    s.keyDown[VK_CTRL] = (modifiers & display::kCtrl) != 0;
    s.keyDown[VK_ALT] = (modifiers & display::kAlt) != 0;
}

// The capture window, else the window under the pointer; null when input goes nowhere.
Window* PointerTarget(const Lock& held, const POINTL& at) {
    // A capture window gets the event wherever the pointer is and without the enabled check. If
    // its handle is no longer found, the window under the pointer is used.
    Window* w = Manager().capture ? FindWindow(held, Manager().capture) : nullptr;
    if (w == nullptr) {
        w = WindowAt(held, at);
        if (w == nullptr || w->handle == HWND_DESKTOP || !IsEnabledChain(held, *w)) return nullptr;
    }
    return w->queue ? w : nullptr;
}

void PostInput(const Lock& held, Window& w, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // The message keeps the pointer position of its own event, so a thread that takes it late,
    // such as one in the frame tracking loop, still learns where the pointer was then.
    PostedMessage pm{QMSG{w.handle, msg, mp1, mp2, MessageTime(), State().pointer}, 0, true};
    Enqueue(held, *w.queue, pm);
}

void PostPointer(const Lock& held, Window& w, uint32_t msg, const POINTL& desktopPoint) {
    POINTL o = DesktopOrigin(held, w);
    // Relative to the window's origin: a pointer at (130, 90) over a window at (100, 50) gives
    // (30, 40).
    PostInput(held, w, msg, PointParam(desktopPoint.x - o.x, desktopPoint.y - o.y),
              MakeParam(PointerFlags(State()), 0));
}

bool Near(const POINTL& a, const POINTL& b, int32_t xLimit, int32_t yLimit) {
    return std::abs(a.x - b.x) <= xLimit && std::abs(a.y - b.y) <= yLimit;
}

void RouteMove(const Lock& held, const POINTL& at) {
    InputState& s = State();
    if (Window* w = PointerTarget(held, at)) PostPointer(held, *w, WM_MOUSEMOVE, at);
    // One press starts at most one drag, and only if it landed on a window.
    if (!s.keyDown[VK_BUTTON2] || s.dragging || s.dragWindow == NULLHANDLE) return;
    // The limit itself is still no drag: with a limit of 4, a move of 4 stays a click and 5 starts
    // the drag.
    if (Near(at, s.dragStart, QuerySystemValue(SV_CXDRAG), QuerySystemValue(SV_CYDRAG))) return;
    s.dragging = true;
    if (Window* w = FindWindow(held, s.dragWindow)) {
        // Goes to the window that was pressed, with the place of the press in mp1, even if the
        // pointer is over another window by now.
        if (w->queue) PostPointer(held, *w, WM_BEGINDRAG, s.dragStart);
    }
}

uint32_t DownMessage(int32_t button, bool doubleClick) {
    if (button == 1) return doubleClick ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN;
    if (button == 2) return doubleClick ? WM_BUTTON2DBLCLK : WM_BUTTON2DOWN;
    return WM_BUTTON3DOWN;
}

void RouteButtonDown(const Lock& held, int32_t button, const POINTL& at) {
    InputState& s = State();
    s.keyDown[button] = true;
    Window* w = PointerTarget(held, at);
    if (button == 2) {
        // Cleared when the press hits no window, so an earlier one can't receive this drag.
        s.dragWindow = w ? w->handle : NULLHANDLE;
        s.dragStart = at;
        s.dragging = false;
    }
    if (w == nullptr) return;
    uint32_t now = MessageTime();
    const Click& last = s.lastDown;
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32.
    // Button 3 has no double-click message.
    bool doubleClick = button != 3 && last.button == button && last.hwnd == w->handle &&
                       now - last.time <= static_cast<uint32_t>(QuerySystemValue(SV_DBLCLKTIME)) &&
                       Near(at, last.at, QuerySystemValue(SV_CXDBLCLK), QuerySystemValue(SV_CYDBLCLK));
    // Forgotten after a double click, so a third quick press counts as a new single click.
    s.lastDown = doubleClick ? Click{} : Click{button, w->handle, now, at};
    PostPointer(held, *w, DownMessage(button, doubleClick), at);
}

void RouteButtonUp(const Lock& held, int32_t button, const POINTL& at) {
    InputState& s = State();
    s.keyDown[button] = false;
    // Worked out before the drag state is reset below; WM_ENDDRAG then takes the place of
    // WM_BUTTON2UP.
    bool endsDrag = button == 2 && s.dragging;
    if (button == 2) {
        s.dragging = false;
        s.dragWindow = NULLHANDLE;
    }
    Window* w = PointerTarget(held, at);
    if (w == nullptr) return;
    uint32_t msg = button == 1 ? WM_BUTTON1UP : button == 2 ? WM_BUTTON2UP : WM_BUTTON3UP;
    PostPointer(held, *w, endsDrag ? WM_ENDDRAG : msg, at);
}

void RouteKey(const Lock& held, const display::InputEvent& e, bool up) {
    // The state is recorded even when no window takes the key; the check keeps the index inside
    // the array.
    if (e.virtualKey < kVirtualKeyCount) State().keyDown[e.virtualKey] = !up;
    Window* w = FindWindow(held, Manager().focus);
    if (w == nullptr || !w->queue || !IsEnabledChain(held, *w)) return;
    uint16_t flags = (e.character ? KC_CHAR : 0) | (e.virtualKey ? KC_VIRTUALKEY : 0) | (up ? KC_KEYUP : 0) |
                     ((e.modifiers & display::kShift) ? KC_SHIFT : 0) |
                     ((e.modifiers & display::kCtrl) ? KC_CTRL : 0) |
                     ((e.modifiers & display::kAlt) ? KC_ALT : 0);
    // The character goes in the low half of mp2 and the virtual key in the high half, where
    // FrameKey and TrackKey look for it.
    PostInput(held, *w, WM_CHAR, MakeParam(flags, 1),
              MakeParam(static_cast<uint16_t>(e.character), static_cast<uint16_t>(e.virtualKey)));
}

bool IsButton(int32_t button) {
    return button >= 1 && button <= 3;
}

// The screen took a new size: the desktop follows it (on look-up), every window on it paints
// again what it shows, and each is told the new size.
void ScreenResized() {
    Deferred later;
    std::vector<HWND> topLevel;
    SIZEL size{};
    {
        Lock held(Manager().lock);
        Window* desktop = FindWindow(held, HWND_DESKTOP);
        size = SIZEL{desktop->cx, desktop->cy};
        Expose(held, Region{DesktopRect(held, *desktop)}, &later);
        // Copied under the lock, because the messages are posted after it is released and the list
        // may change by then.
        topLevel = desktop->children;
    }
    RunDeferred(later);
    const MPARAM newSize = MakeParam(static_cast<uint16_t>(size.cx), static_cast<uint16_t>(size.cy));
    for (HWND window : topLevel) PostMessage(window, WM_SCREENSIZE, 0, newSize);
}

}  // namespace

void RouteInput(const display::InputEvent& event) {
    // These two leave before the lock is taken; ScreenResized takes it itself.
    if (event.kind == display::InputKind::ScreenSize) return ScreenResized();
    if (event.kind == display::InputKind::Close) return CloseSwitchWindows();
    Lock held(Manager().lock);
    InputState& s = State();
    FollowModifiers(s, event.modifiers);
    bool pointerEvent = event.kind != display::InputKind::KeyDown && event.kind != display::InputKind::KeyUp;
    // Key events leave the pointer where it was.
    if (pointerEvent) s.pointer = POINTL{event.x, event.y};
    switch (event.kind) {
        case display::InputKind::PointerMove:
            RouteMove(held, s.pointer);
            break;
        case display::InputKind::ButtonDown:
            // Other button numbers are dropped here, since the number is used as an index into
            // keyDown.
            if (IsButton(event.button)) RouteButtonDown(held, event.button, s.pointer);
            break;
        case display::InputKind::ButtonUp:
            if (IsButton(event.button)) RouteButtonUp(held, event.button, s.pointer);
            break;
        case display::InputKind::KeyDown:
            RouteKey(held, event, false);
            break;
        case display::InputKind::KeyUp:
            RouteKey(held, event, true);
            break;
        case display::InputKind::ScreenSize:
        case display::InputKind::Close:
            break;
    }
}

POINTL PointerPosition(const Lock&) {
    return State().pointer;
}

bool IsKeyDown(const Lock&, uint32_t virtualKey) {
    return virtualKey < kVirtualKeyCount && State().keyDown[virtualKey];
}

}  // namespace platform::win

namespace platform {

using namespace win;

uint16_t QueryKeyState(uint32_t virtualKey) {
    Lock held(Manager().lock);
    return IsKeyDown(held, virtualKey) ? 0x8000 : 0;
}

bool QueryPointerPos(POINTL* desktopPoint) {
    if (desktopPoint == nullptr) return false;
    Lock held(Manager().lock);
    *desktopPoint = State().pointer;
    return true;
}

bool SetPointerPos(int32_t x, int32_t y) {
    ConnectToScreen();
    SIZEL screen = display::QueryScreenSize();
    display::InputEvent move;
    // A screen 800 wide allows 0 to 799. The inner max keeps the upper bound from falling below 0
    // for an empty screen, which std::clamp doesn't permit.
    move.x = std::clamp(x, 0, std::max(0, screen.cx - 1));
    move.y = std::clamp(y, 0, std::max(0, screen.cy - 1));
    {
        Lock held(Manager().lock);
        const InputState& s = State();
        // RouteInput overwrites the stored modifiers from each such event, so a move without them
        // would make a held Shift look released. The lock ends with this block because RouteInput
        // takes it again.
        move.modifiers = (s.keyDown[VK_SHIFT] ? display::kShift : 0) |
                         (s.keyDown[VK_CTRL] ? display::kCtrl : 0) | (s.keyDown[VK_ALT] ? display::kAlt : 0);
    }
    display::InjectInput(move);
    return true;
}

}  // namespace platform
