// Invalidation, update regions, the paint protocol, scrolling and the desktop background.
#include <algorithm>
#include <cstring>

#include "platform/display/display.h"
#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Fills with the desktop colour what of `area` no window covers now: a window shown there by
// another thread since the area was handed back keeps its pixels.
void FillDesktop(const Region& area) {
    RGBColor color = display::kDesktopColor;
    RECTL changed{};
    {
        // The desktop is locked before the manager, in the same order as in ScrollWindow. Taking
        // the two the other way round in one place could deadlock.
        std::lock_guard<std::mutex> hold(display::DesktopLock());
        Surface& s = display::DesktopSurface();
        if (s.bits == nullptr) return;
        Region parts;
        {
            Lock held(Manager().lock);
            parts = Intersect(area, DrawingRegion(held, *FindWindow(held, HWND_DESKTOP)));
        }
        parts = Intersect(parts, RECTL{0, 0, s.width, s.height});
        for (const RECTL& r : parts) {
            for (int32_t y = r.yBottom; y < r.yTop; ++y) {
                // Three bytes a pixel, the low byte of the colour first. With a stride of 300, row
                // 2 from x = 10 starts at byte 630.
                uint8_t* p = s.bits + static_cast<size_t>(y) * s.stride + r.xLeft * 3;
                for (int32_t x = r.xLeft; x < r.xRight; ++x, p += 3) {
                    p[0] = static_cast<uint8_t>(color);
                    p[1] = static_cast<uint8_t>(color >> 8);
                    p[2] = static_cast<uint8_t>(color >> 16);
                }
            }
        }
        changed = Bounds(parts);
    }
    if (!IsRectEmpty(changed)) display::MarkScreenChanged(changed);
}

// Copies the desktop pixels that land in `target` from where they were before a move by
// (dx, dy), the caller holding the desktop. The source rows are copied aside first, so that
// overlapping moves are safe. Gives the area changed.
RECTL MoveDesktopPixels(const Region& target, int32_t dx, int32_t dy) {
    Surface& s = display::DesktopSurface();
    if (s.bits == nullptr) return RECTL{};
    Region parts = Intersect(target, RECTL{0, 0, s.width, s.height});
    // Keeps only targets whose source lies on the surface. With a width of 100 and dx = 10,
    // columns 0 to 9 would read from left of the screen and are left out.
    parts = Intersect(parts, RECTL{dx, dy, s.width + dx, s.height + dy});
    if (parts.empty()) return RECTL{};
    // One buffer holds the bounding box of all source rectangles, gaps between them included.
    RECTL source = OffsetRect(Bounds(parts), -dx, -dy);
    size_t rowBytes = static_cast<size_t>(source.xRight - source.xLeft) * 3;
    std::vector<uint8_t> saved(rowBytes * (source.yTop - source.yBottom));
    for (int32_t y = source.yBottom; y < source.yTop; ++y) {
        std::memcpy(saved.data() + (y - source.yBottom) * rowBytes,
                    s.bits + static_cast<size_t>(y) * s.stride + source.xLeft * 3, rowBytes);
    }
    for (const RECTL& r : parts) {
        size_t bytes = static_cast<size_t>(r.xRight - r.xLeft) * 3;
        for (int32_t y = r.yBottom; y < r.yTop; ++y) {
            // Maps a target row back to its saved source. With dy = 5 and source.yBottom = 10,
            // target row 15 reads saved row 0.
            const uint8_t* from =
                saved.data() + (y - dy - source.yBottom) * rowBytes + (r.xLeft - dx - source.xLeft) * 3;
            std::memcpy(s.bits + static_cast<size_t>(y) * s.stride + r.xLeft * 3, from, bytes);
        }
    }
    return Bounds(parts);
}

// A window invalidated while it handles a paint is painted again from its queue, so that a
// paint handler that invalidates its own window does not recurse.
void DeliverSyncPaint(HWND hwnd) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, hwnd);
    if (w == nullptr || w->update.empty() || !w->queue || w->paintDepth > 0) return;
    // Another thread's window is not painted here. It is listed once with its owner, which is
    // woken and gets the WM_PAINT from TakeSyncPaint ahead of posted messages.
    if (!OwnedByCaller(*w)) {
        auto& list = w->queue->syncPaint;
        if (std::find(list.begin(), list.end(), hwnd) == list.end()) list.push_back(hwnd);
        w->queue->wake.notify_all();
        return;
    }
    // PaintNow takes the lock itself and calls the window procedure, so the lock must be free; w
    // is not used after this.
    held.unlock();
    PaintNow(hwnd, 0, 0);
}

// Splits an area in desktop coordinates among the visible windows of a subtree. Each child takes
// what lies in its rectangle, shares it with its own children, and the parent keeps the rest. Of
// an area from 0 to 100, a child at 0 to 40 takes that part and leaves 40 to 100. Where siblings
// overlap, the one earlier in the list gets the shared part.
void Distribute(const Lock& held, Window& w, Region area, Deferred* later) {
    for (HWND child : w.children) {
        if (area.empty()) break;
        Window* c = FindWindow(held, child);
        if (c == nullptr || (c->style & WS_VISIBLE) == 0) continue;
        RECTL box = DesktopRect(held, *c);
        Region part = Intersect(area, box);
        if (part.empty()) continue;
        Distribute(held, *c, part, later);
        area = Subtract(area, box);
    }
    AddInvalid(held, w, area, later);
}

// Unlike Distribute, this does not take the children's share away from the parent: each window is
// limited by its own DrawingRegion and tested against the same desktop rectangle.
void InvalidateTree(const Lock& held, Window& w, const RECTL& desktopRect, bool includeChildren,
                    Deferred* later) {
    AddInvalid(held, w, Intersect(DrawingRegion(held, w), desktopRect), later);
    if (!includeChildren) return;
    for (HWND child : w.children) {
        Window* c = FindWindow(held, child);
        if (c && (c->style & WS_VISIBLE)) InvalidateTree(held, *c, desktopRect, true, later);
    }
}

bool InvalidateRects(HWND window, const RECTL* rects, int32_t count, bool includeChildren) {
    Deferred later;
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        if (w == nullptr) return false;
        POINTL o = DesktopOrigin(held, *w);
        RECTL whole{0, 0, w->cx, w->cy};
        for (int32_t i = 0; i < count; ++i) {
            // Rectangles come in window coordinates; they are clipped to the window before its
            // origin moves them to the desktop. A null list stands for the whole window.
            RECTL r = rects ? IntersectRect(rects[i], whole) : whole;
            InvalidateTree(held, *w, OffsetRect(r, o.x, o.y), includeChildren, &later);
        }
    }
    RunDeferred(later);
    return true;
}

// The windows of a subtree that have something to paint.
void CollectInvalid(const Lock& held, const Window& w, std::vector<HWND>* out) {
    if (!w.update.empty()) out->push_back(w.handle);
    for (HWND child : w.children) {
        Window* c = FindWindow(held, child);
        if (c) CollectInvalid(held, *c, out);
    }
}

// Handles are gathered under the lock and painted after it is released. DeliverSyncPaint looks
// each one up again, so a window destroyed or already painted by an earlier handler is passed
// over.
MRESULT PaintSubtreeNow(HWND hwnd) {
    std::vector<HWND> invalid;
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, hwnd);
        if (w == nullptr) return 0;
        CollectInvalid(held, *w, &invalid);
    }
    for (HWND h : invalid) DeliverSyncPaint(h);
    return 1;
}

}  // namespace

MRESULT PaintNow(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    WindowProc proc = nullptr;
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, hwnd);
        if (w == nullptr) return 0;
        ++w->paintDepth;
        proc = w->proc;
    }
    MRESULT result = proc ? proc(hwnd, WM_PAINT, mp1, mp2) : 0;
    Lock held(Manager().lock);
    // Looked up again, because the procedure may have destroyed the window and the earlier pointer
    // may no longer hold.
    if (Window* w = FindWindow(held, hwnd)) --w->paintDepth;
    return result;
}

// Takes the area in desktop coordinates. The desktop's own share is put aside for FillDesktop;
// another window stores it in its own coordinates, so with an origin at x = 50, desktop x = 60
// becomes 10. The caller must pass `later` to RunDeferred once the lock is released.
void AddInvalid(const Lock& held, Window& w, Region area, Deferred* later) {
    if (area.empty()) return;
    if (w.handle == HWND_DESKTOP) {
        Include(&later->desktopFill, area);
        return;
    }
    if (!w.queue) return;
    POINTL o = DesktopOrigin(held, w);
    Offset(&area, -o.x, -o.y);
    Include(&w.update, area);
    w.queue->invalid.insert(w.handle);
    if ((w.style | w.classStyle) & WS_SYNCPAINT) later->syncPaints.push_back(w.handle);
    // No message is posted for the area. The wake makes a waiting owner look again, and TakePaint
    // then builds the WM_PAINT.
    w.queue->wake.notify_all();
}

void Expose(const Lock& held, const Region& area, Deferred* later) {
    Window* desktop = FindWindow(held, HWND_DESKTOP);
    Distribute(held, *desktop, Intersect(area, DesktopRect(held, *desktop)), later);
}

// A syncPaint entry may stay behind; TakeSyncPaint drops it when it finds the region empty.
void RemoveInvalid(const Lock&, Window& w) {
    w.update.clear();
    if (w.queue) w.queue->invalid.erase(w.handle);
}

// Call this with neither the manager's nor the desktop's lock held: FillDesktop takes both, and
// the paints run window procedures.
void RunDeferred(Deferred& later) {
    if (!later.desktopFill.empty()) FillDesktop(later.desktopFill);
    std::vector<HWND> done;
    for (HWND hwnd : later.syncPaints) {
        // A window invalidated by several rectangles is listed several times but delivered once.
        if (std::find(done.begin(), done.end(), hwnd) != done.end()) continue;
        done.push_back(hwnd);
        DeliverSyncPaint(hwnd);
    }
    PostDropEvents(later.dropEvents);
}

}  // namespace platform::win

namespace platform {

using namespace win;

bool InvalidateRect(HWND window, const RECTL* rect, bool includeChildren) {
    return InvalidateRects(window, rect, 1, includeChildren);
}

bool InvalidateRegion(HWND window, const RECTL* rects, int32_t count, bool includeChildren) {
    if (rects == nullptr || count < 0) return false;
    return InvalidateRects(window, rects, count, includeChildren);
}

bool QueryUpdateRect(HWND window, RECTL* rect) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    RECTL bounds = w ? Bounds(w->update) : RECTL{0, 0, 0, 0};
    if (rect) *rect = bounds;
    return !IsRectEmpty(bounds);
}

bool ValidateRect(HWND window, const RECTL* rect) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr) return false;
    if (rect) w->update = Subtract(w->update, *rect);
    // A window with some area left stays in the invalid set, so its WM_PAINT still comes.
    if (rect == nullptr || w->update.empty()) RemoveInvalid(held, *w);
    return true;
}

HPS BeginPaint(HWND window, RECTL* update) {
    RECTL bounds{};
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        if (w == nullptr) return 0;
        bounds = Bounds(w->update);
        // Emptied before the caller draws, so that an area invalidated during the paint is
        // gathered anew and brings another WM_PAINT.
        RemoveInvalid(held, *w);
    }
    if (update) *update = bounds;
    return CreateWindowTargetPS(window);
}

bool EndPaint(HPS ps) {
    return DestroyPS(ps);
}

HPS GetPS(HWND window) {
    return IsWindow(window) ? CreateWindowTargetPS(window) : 0;
}

bool ReleasePS(HPS ps) {
    return DestroyPS(ps);
}

bool ScrollWindow(HWND window, int32_t dx, int32_t dy) {
    Deferred later;
    Region landed;
    // The visible area is read and the pixels moved with the desktop held, so that a window
    // shown meanwhile by another thread paints after the move instead of under it.
    std::unique_lock<std::mutex> pixels(display::DesktopLock());
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        if (w == nullptr || window == HWND_DESKTOP) return false;
        Region visible = DrawingRegion(held, *w);
        Region shifted = visible;
        Offset(&shifted, dx, dy);
        // Only pixels that were visible before and land in the visible area can be copied. With 0
        // to 100 visible and dx = 30, the part from 30 to 100 is copied and the strip from 0 to 30
        // is invalidated.
        landed = Intersect(visible, shifted);
        // The pending region moves along, because the pixels still waiting to be repainted are
        // copied with the others.
        Offset(&w->update, dx, dy);
        w->update = Intersect(w->update, RECTL{0, 0, w->cx, w->cy});
        if (w->update.empty()) RemoveInvalid(held, *w);
        AddInvalid(held, *w, Subtract(visible, landed), &later);
    }
    const RECTL changed = MoveDesktopPixels(landed, dx, dy);
    // RunDeferred may reach FillDesktop, which takes this same non-recursive mutex, so it has to
    // be free by then.
    pixels.unlock();
    if (!IsRectEmpty(changed)) display::MarkScreenChanged(changed);
    RunDeferred(later);
    return true;
}

// Running on the owner thread lets DeliverSyncPaint paint that thread's windows at once instead of
// listing them for later.
bool UpdateWindow(HWND window) {
    return RunOnOwnerThread(window, [window] { return PaintSubtreeNow(window); }) != 0;
}

}  // namespace platform
