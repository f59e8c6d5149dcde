// Position, size, z-order, visibility and enabling of windows.
#include <algorithm>

#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Carries what Apply really changed out of the lock, so that SetWindowPos can choose the repaint
// area and send notes afterwards. A flag is set only for a real difference: moving a window to
// where it already stands leaves moved false.
struct PositionChange {
    bool sized = false;
    bool moved = false;
    bool shown = false;
    bool hidden = false;
    int32_t oldCx = 0, oldCy = 0;
};

void Restack(const Lock& held, Window& w, HWND behind) {
    Window* parent = FindWindow(held, w.parent);
    // A window placed behind itself stays where it is. Without this test it would be removed from
    // the list, not be found as its own neighbour, and jump to the top.
    if (parent == nullptr || behind == w.handle) return;
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    auto at = behind == HWND_BOTTOM ? list.end() : std::find(list.begin(), list.end(), behind);
    if (behind == HWND_BOTTOM) {
        list.push_back(w.handle);
    } else {
        // The front of the list is the top of the z-order. With children A, B, C, putting A behind
        // B gives B, A, C. A handle that is not a sibling puts the window on top.
        list.insert(at == list.end() ? list.begin() : at + 1, w.handle);
    }
}

PositionChange Apply(const Lock& held, Window& w, HWND behind, const WindowBox& box, uint32_t flags) {
    PositionChange c;
    c.oldCx = w.cx;
    c.oldCy = w.cy;
    // Negative sizes become 0 before the comparison, so asking for -5 on a window of width 0 is no
    // change.
    int32_t cx = std::max(0, box.cx), cy = std::max(0, box.cy);
    if ((flags & SWP_SIZE) && (cx != w.cx || cy != w.cy)) {
        c.sized = true;
        w.cx = cx;
        w.cy = cy;
    }
    if ((flags & SWP_MOVE) && (box.x != w.x || box.y != w.y)) {
        c.moved = true;
        w.x = box.x;
        w.y = box.y;
    }
    if (flags & SWP_ZORDER) Restack(held, w, behind);
    bool visible = (w.style & WS_VISIBLE) != 0;
    if ((flags & SWP_SHOW) && !visible) {
        c.shown = true;
        w.style |= WS_VISIBLE;
    } else if ((flags & SWP_HIDE) && visible) {
        c.hidden = true;
        w.style &= ~WS_VISIBLE;
    }
    // The generation goes up even when nothing differed.
    TreeChanged(held);
    return c;
}

// What must be repainted: everything the window covered or covers after a move or size,
// otherwise only what changed hands.
Region ChangedArea(const Region& before, const Region& after, const PositionChange& c) {
    Region area = (c.sized || c.moved) ? before : Subtract(before, after);
    Include(&area, (c.sized || c.moved) ? after : Subtract(after, before));
    return area;
}

// Must be called without the manager's lock, since a window procedure may call back into functions
// that take it. Growing from 100 by 50 to 200 by 80 sends WM_SIZE with 100 and 50 in the first
// parameter, 200 and 80 in the second.
void SendPositionNotes(HWND hwnd, const PositionChange& c, int32_t cx, int32_t cy) {
    if (c.sized) {
        Notify(hwnd, WM_SIZE, MakeParam(static_cast<uint16_t>(c.oldCx), static_cast<uint16_t>(c.oldCy)),
               MakeParam(static_cast<uint16_t>(cx), static_cast<uint16_t>(cy)));
    }
    if (c.moved) Notify(hwnd, WM_MOVE, 0, 0);
    if (c.shown || c.hidden) Notify(hwnd, WM_SHOW, c.shown ? 1 : 0, 0);
}

}  // namespace

// A window counts as enabled only if neither it nor a window above it in the parent chain has
// WS_DISABLED.
bool IsEnabledChain(const Lock& held, const Window& w) {
    for (const Window* at = &w; at != nullptr; at = FindWindow(held, at->parent)) {
        if (at->style & WS_DISABLED) return false;
    }
    return true;
}

}  // namespace platform::win

namespace platform {

using namespace win;

bool SetWindowPos(HWND window, HWND insertBehind, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  uint32_t flags) {
    if (window == HWND_DESKTOP || window == HWND_OBJECT) return false;
    Deferred later;
    PositionChange change;
    int32_t newCx = 0, newCy = 0;
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        if (w == nullptr || w->destroying) return false;
        // Must be measured before Apply alters the record, or the area the window is leaving would
        // be lost.
        Region before = VisibleArea(held, *w, false);
        change = Apply(held, *w, insertBehind, WindowBox{x, y, cx, cy}, flags);
        // Read back from the record, which holds the clamped size and not the one asked for.
        newCx = w->cx;
        newCy = w->cy;
        Expose(held, ChangedArea(before, VisibleArea(held, *w, false), change), &later);
    }
    // From here on the lock is released and the window may already be gone, so the steps use the
    // handle and the saved sizes, never the record.
    SendPositionNotes(window, change, newCx, newCy);
    RunDeferred(later);
    if (change.hidden) HandBackInput(window);
    if (flags & SWP_ACTIVATE) SetActiveWindow(window);
    return true;
}

bool QueryWindowPos(HWND window, SWP* position) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || position == nullptr) return false;
    // The window directly above is what insertBehind expects, so the reported value can be passed
    // back to SetWindowPos to restore the order. The topmost window reports HWND_TOP.
    HWND above = SiblingOf(held, *w, -1);
    *position = SWP{(w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE, w->cy,  w->cx, w->y, w->x,
                    above == NULLHANDLE ? HWND_TOP : above,        window, 0,     0};
    return true;
}

bool QueryWindowRect(HWND window, RECTL* rect) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || rect == nullptr) return false;
    *rect = RECTL{0, 0, w->cx, w->cy};
    return true;
}

bool MapWindowPoints(HWND from, HWND to, POINTL* points, int32_t count) {
    Lock held(Manager().lock);
    Window* f = FindWindow(held, from);
    Window* t = FindWindow(held, to);
    if (f == nullptr || t == nullptr || points == nullptr || count < 0) return false;
    // Both origins are in desktop coordinates, so their difference converts directly. From origin
    // (100, 50) to origin (30, 20), the point (5, 5) gains (70, 30) and becomes (75, 35).
    POINTL a = DesktopOrigin(held, *f), b = DesktopOrigin(held, *t);
    for (int32_t i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return true;
}

bool ShowWindow(HWND window, bool show) {
    // Without the move, size and z-order flags the zeros are ignored; only visibility changes.
    return SetWindowPos(window, 0, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE);
}

bool IsWindowVisible(HWND window) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    return w != nullptr && IsShowing(held, *w);
}

bool EnableWindow(HWND window, bool enable) {
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        if (w == nullptr || window == HWND_DESKTOP || window == HWND_OBJECT) return false;
        bool enabled = (w->style & WS_DISABLED) == 0;
        // Setting the state a window already has succeeds without a WM_ENABLE.
        if (enabled == enable) return true;
        w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
    }
    // Sent after the block has released the lock, so the window's procedure can make window calls.
    Notify(window, WM_ENABLE, enable ? 1 : 0, 0);
    return true;
}

bool IsWindowEnabled(HWND window) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    return w != nullptr && IsEnabledChain(held, *w);
}

}  // namespace platform
