#include "platform/gpi/target.h"

#include <algorithm>

#include "platform/gpi/colour.h"

namespace platform::gpi {

namespace {
const Surface kNoSurface{};
}

RECTL UnionRect(const RECTL& a, const RECTL& b) {
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}

DrawTarget::DrawTarget(PresentationSpace& ps)
    : surface_(&kNoSurface), table_(&StandardTable(24)), clips_(&ps.clips) {
    ps.clips.clear();
    if (ps.onWindow)
        OpenWindow(ps);
    else
        OpenBitmap(ps);
    for (const RECTL& r : ps.clips) bounds_ = UnionRect(bounds_, r);
}

void DrawTarget::OpenWindow(PresentationSpace& ps) {
    host_ = QueryWindowDrawingHost();
    if (!host_ || !host_->QueryWindowPlacement(ps.window, &ps.placement)) return;
    ok_ = true;
    const WindowPlacement& place = ps.placement;
    dx_ = place.origin.x;
    dy_ = place.origin.y;
    desktop_ = std::unique_lock(host_->DesktopLock());
    surface_ = &host_->DesktopSurface();
    if (!place.showing) return;
    const RECTL window{dx_, dy_, dx_ + place.size.cx, dy_ + place.size.cy};
    const RECTL desktop = IntersectRect(window, RECTL{0, 0, surface_->width, surface_->height});
    for (const RECTL& r : place.visible) {
        const RECTL clip = IntersectRect(r, desktop);
        if (!IsRectEmpty(clip)) ps.clips.push_back(clip);
    }
}

void DrawTarget::OpenBitmap(PresentationSpace& ps) {
    ok_ = true;
    if (!ps.bitmap) return;
    bitmap_ = std::unique_lock(ps.bitmap->lock);
    surface_ = &ps.bitmap->surface;
    table_ = &ps.bitmap->table;
    ps.clips.push_back(RECTL{0, 0, surface_->width, surface_->height});
}

DrawTarget::~DrawTarget() {
    if (desktop_.owns_lock()) desktop_.unlock();
    if (host_ && !IsRectEmpty(changed_)) host_->MarkScreenChanged(changed_);
}

void DrawTarget::FillSpan(int32_t y, int32_t x0, int32_t x1, uint32_t value, Mix mix) {
    y += dy_;
    x0 += dx_;
    x1 += dx_;
    if (y < bounds_.yBottom || y >= bounds_.yTop) return;
    for (const RECTL& r : *clips_) {
        if (y < r.yBottom || y >= r.yTop) continue;
        const int32_t a = std::max(x0, r.xLeft), b = std::min(x1, r.xRight);
        if (a >= b) continue;
        WriteSpan(*surface_, y, a, b, value, mix);
        if (host_) Touch(RECTL{a, y, b, y + 1});
    }
}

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
