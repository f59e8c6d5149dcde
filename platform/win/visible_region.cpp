// Where windows lie on the desktop and what of them can be seen.
#include "platform/win/internal.h"

namespace platform::win {

POINTL DesktopOrigin(const Lock& held, const Window& w) {
    POINTL origin{0, 0};
    // Positions are relative to the parent, so they add up along the chain: a child at (5, 6) in a
    // top-level window at (100, 200) starts at (105, 206) when the desktop lies at (0, 0).
    for (const Window* at = &w; at != nullptr; at = FindWindow(held, at->parent)) {
        origin.x += at->x;
        origin.y += at->y;
    }
    return origin;
}

RECTL DesktopRect(const Lock& held, const Window& w) {
    POINTL o = DesktopOrigin(held, w);
    return RECTL{o.x, o.y, o.x + w.cx, o.y + w.cy};
}

bool IsShowing(const Lock& held, const Window& w) {
    for (const Window* at = &w; at != nullptr; at = FindWindow(held, at->parent)) {
        if ((at->style & WS_VISIBLE) == 0 || at->handle == HWND_OBJECT) return false;
        if (at->handle == HWND_DESKTOP) return true;
    }
    // The chain ended without reaching the desktop, so the window is not on the screen.
    return false;
}

bool ClipsChildren(const Window& w) {
    // CS_CLIPCHILDREN and WS_CLIPCHILDREN are the same bit, so one test covers class and window.
    return ((w.style | w.classStyle) & WS_CLIPCHILDREN) != 0;
}

namespace {

// Siblings above a window always clip it: the desktop has one surface, and a window drawn
// over a sibling above it would damage that sibling.
Region SubtractSiblingsAbove(const Lock& held, const Window& w, Region region) {
    // Climbs to the desktop, because a sibling above any ancestor covers this window too.
    for (const Window* level = &w; level->handle != HWND_DESKTOP;) {
        const Window* parent = FindWindow(held, level->parent);
        if (parent == nullptr) return Region{};
        for (HWND sibling : parent->children) {
            // Children are listed topmost first, so those before the window's own entry lie above
            // it: with A, B, C, window C loses A and B, while A loses nothing.
            if (sibling == level->handle) break;
            const Window* s = FindWindow(held, sibling);
            if (s && (s->style & WS_VISIBLE)) region = Subtract(region, DesktopRect(held, *s));
        }
        level = parent;
    }
    return region;
}

}  // namespace

Region VisibleArea(const Lock& held, const Window& w, bool clipChildren) {
    if (!IsShowing(held, w)) return Region{};
    RECTL r = DesktopRect(held, w);
    for (const Window* a = FindWindow(held, w.parent); a != nullptr; a = FindWindow(held, a->parent)) {
        // A child shows no further than each of its ancestors, so their rectangles are intersected
        // before siblings are cut away.
        r = IntersectRect(r, DesktopRect(held, *a));
    }
    if (IsRectEmpty(r)) return Region{};
    Region region = SubtractSiblingsAbove(held, w, Region{r});
    if (!clipChildren) return region;
    for (HWND child : w.children) {
        const Window* c = FindWindow(held, child);
        if (c && (c->style & WS_VISIBLE)) region = Subtract(region, DesktopRect(held, *c));
    }
    return region;
}

const Region& DrawingRegion(const Lock& held, Window& w) {
    uint64_t now = Manager().generation;
    // The region is recomputed once the manager's generation differs from the one it was made for.
    // Changes that affect visibility must therefore advance the generation, or a stale region is
    // returned.
    if (w.cacheGeneration != now) {
        w.visibleCache = VisibleArea(held, w, ClipsChildren(w) || w.handle == HWND_DESKTOP);
        w.cacheGeneration = now;
    }
    // Refers to the window's own cache, so it holds just while the window lives and until the next
    // recomputation.
    return w.visibleCache;
}

}  // namespace platform::win
