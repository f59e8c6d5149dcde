/*
 * Opens the pixels a presentation space draws into for one call and clips spans to what may be
 * changed. The constructor takes the locks, picks the surface and rebuilds the clip list kept in
 * the PS; FillSpan and Restrict then work from that list and its bounds. A window PS draws on the
 * desktop surface, shifted by the window's origin, while a bitmap PS has no shift.
 */
#include "platform/gpi/target.h"

#include <algorithm>

#include "platform/gpi/colour.h"

namespace platform::gpi {

namespace {
const Surface kNoSurface{};
}

// An empty rectangle counts as nothing, so bounds starting at {0, 0, 0, 0} do not stretch to the
// origin: joined with {5, 5, 8, 6} they become {5, 5, 8, 6}.
RECTL UnionRect(const RECTL& a, const RECTL& b) {
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}

DrawTarget::DrawTarget(PresentationSpace& ps, std::mutex* sourceLock)
    : surface_(&kNoSurface), table_(&StandardTable(24)), clips_(&ps.clips) {
    ps.clips.clear();
    if (ps.onWindow) {
        // The source bitmap before the desktop, as every call takes them.
        if (sourceLock) source_ = std::unique_lock(*sourceLock);
        OpenWindow(ps);
    } else {
        OpenBitmap(ps, sourceLock);
    }
    for (const RECTL& r : ps.clips) bounds_ = UnionRect(bounds_, r);
}

void DrawTarget::OpenWindow(PresentationSpace& ps) {
    host_ = QueryWindowDrawingHost();
    if (!host_) return;
    // The window's place and visible area are read with the desktop held: a window shown over it
    // by another thread then either paints after this drawing or is already left out of it.
    desktop_ = std::unique_lock(host_->DesktopLock());
    if (!host_->QueryWindowPlacement(ps.window, &ps.placement)) {
        desktop_.unlock();
        return;
    }
    ok_ = true;
    const WindowPlacement& place = ps.placement;
    dx_ = place.origin.x;
    dy_ = place.origin.y;
    surface_ = &host_->DesktopSurface();
    // A hidden window still opens with ok_ true; with no clips, drawing succeeds and changes no
    // pixel.
    if (!place.showing) return;
    const RECTL window{dx_, dy_, dx_ + place.size.cx, dy_ + place.size.cy};
    const RECTL desktop = IntersectRect(window, RECTL{0, 0, surface_->width, surface_->height});
    for (const RECTL& r : place.visible) {
        const RECTL clip = IntersectRect(r, desktop);
        if (!IsRectEmpty(clip)) ps.clips.push_back(clip);
    }
}

void DrawTarget::OpenBitmap(PresentationSpace& ps, std::mutex* sourceLock) {
    ok_ = true;
    // A call that reads the bitmap it draws into passes the same mutex twice; locking a std::mutex
    // again on one thread is undefined, so the source is dropped.
    if (sourceLock == (ps.bitmap ? &ps.bitmap->lock : nullptr)) sourceLock = nullptr;
    if (!ps.bitmap) {
        if (sourceLock) source_ = std::unique_lock(*sourceLock);
        return;
    }
    if (sourceLock) {
        std::lock(ps.bitmap->lock, *sourceLock);
        source_ = std::unique_lock(*sourceLock, std::adopt_lock);
        bitmap_ = std::unique_lock(ps.bitmap->lock, std::adopt_lock);
    } else {
        bitmap_ = std::unique_lock(ps.bitmap->lock);
    }
    surface_ = &ps.bitmap->surface;
    table_ = &ps.bitmap->table;
    ps.clips.push_back(RECTL{0, 0, surface_->width, surface_->height});
}

DrawTarget::~DrawTarget() {
    // Unlocked by hand so that the host is called without this target holding the desktop.
    if (desktop_.owns_lock()) desktop_.unlock();
    if (host_ && !IsRectEmpty(changed_)) host_->MarkScreenChanged(changed_);
}

void DrawTarget::FillSpan(int32_t row, int32_t left, int32_t right, uint32_t value, Mix mix) {
    // Sums are 64-bit because a row or column near the int32_t limits plus the window offset could
    // overflow.
    const int64_t y = int64_t{row} + dy_, x0 = int64_t{left} + dx_, x1 = int64_t{right} + dx_;
    if (y < bounds_.yBottom || y >= bounds_.yTop) return;
    for (const RECTL& r : *clips_) {
        if (y < r.yBottom || y >= r.yTop) continue;
        const auto a = static_cast<int32_t>(std::max<int64_t>(x0, r.xLeft));
        const auto b = static_cast<int32_t>(std::min<int64_t>(x1, r.xRight));
        if (a >= b) continue;
        WriteSpan(*surface_, static_cast<int32_t>(y), a, b, value, mix);
        if (host_) Touch(RECTL{a, static_cast<int32_t>(y), b, static_cast<int32_t>(y) + 1});
    }
}

// Compacts the PS's own clip list in place; the next DrawTarget on that PS rebuilds it. With
// nothing left, the bounds are empty and FillSpan returns at once.
void DrawTarget::Restrict(const RECTL& rect) {
    const RECTL limit{rect.xLeft + dx_, rect.yBottom + dy_, rect.xRight + dx_, rect.yTop + dy_};
    std::vector<RECTL>& clips = *clips_;
    bounds_ = RECTL{0, 0, 0, 0};
    size_t kept = 0;
    for (const RECTL& r : clips) {
        const RECTL clip = IntersectRect(r, limit);
        if (IsRectEmpty(clip)) continue;
        clips[kept++] = clip;
        bounds_ = UnionRect(bounds_, clip);
    }
    clips.resize(kept);
}

void DrawTarget::Touch(const RECTL& area) {
    changed_ = UnionRect(changed_, area);
}

}  // namespace platform::gpi
