// Region arithmetic on disjoint rectangles.
#include "platform/win/region.h"

#include <algorithm>

namespace platform::win {
namespace {

// Appends the parts of r outside cut: at most four bands (below, above, left, right).
void AppendDifference(const RECTL& r, const RECTL& cut, Region* out) {
    // The coordinates have yBottom below yTop, so y grows upward. Cutting {3,4,6,7} out of
    // {0,0,10,10} leaves {0,0,10,4} below, {0,7,10,10} above, {0,4,3,7} left and {6,4,10,7} right:
    // 91 of 100 units. The left and right bands span just the overlap's height, so no two bands
    // overlap.
    RECTL overlap = IntersectRect(r, cut);
    if (IsRectEmpty(overlap)) {
        out->push_back(r);
        return;
    }
    if (r.yBottom < overlap.yBottom) out->push_back(RECTL{r.xLeft, r.yBottom, r.xRight, overlap.yBottom});
    if (overlap.yTop < r.yTop) out->push_back(RECTL{r.xLeft, overlap.yTop, r.xRight, r.yTop});
    if (r.xLeft < overlap.xLeft) out->push_back(RECTL{r.xLeft, overlap.yBottom, overlap.xLeft, overlap.yTop});
    if (overlap.xRight < r.xRight)
        out->push_back(RECTL{overlap.xRight, overlap.yBottom, r.xRight, overlap.yTop});
}

}  // namespace

Region Intersect(const Region& region, const RECTL& rect) {
    Region out;
    for (const RECTL& r : region) {
        RECTL part = IntersectRect(r, rect);
        if (!IsRectEmpty(part)) out.push_back(part);
    }
    return out;
}

Region Intersect(const Region& a, const Region& b) {
    Region out;
    for (const RECTL& r : b) {
        Region part = Intersect(a, r);
        // The pieces need no further cutting: when the rectangles within a and within b are
        // disjoint, so are their pairwise overlaps.
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Region Subtract(const Region& region, const RECTL& rect) {
    if (IsRectEmpty(rect)) return region;
    Region out;
    for (const RECTL& r : region) AppendDifference(r, rect, &out);
    return out;
}

Region Subtract(const Region& a, const Region& b) {
    Region out = a;
    // Each pass cuts one rectangle of b from what the earlier passes left, so b may even overlap
    // itself.
    for (const RECTL& r : b) out = Subtract(out, r);
    return out;
}

void Include(Region* region, const RECTL& rect) {
    if (IsRectEmpty(rect)) return;
    // Cutting the region out of rect first keeps the list disjoint. With {0,0,4,4} present, adding
    // {2,0,6,4} appends {4,0,6,4}; rectangles already listed are not split or merged.
    Region fresh = Subtract(Region{rect}, *region);
    region->insert(region->end(), fresh.begin(), fresh.end());
}

void Include(Region* region, const Region& more) {
    for (const RECTL& r : more) Include(region, r);
}

RECTL OffsetRect(const RECTL& rect, int32_t dx, int32_t dy) {
    return RECTL{rect.xLeft + dx, rect.yBottom + dy, rect.xRight + dx, rect.yTop + dy};
}

void Offset(Region* region, int32_t dx, int32_t dy) {
    for (RECTL& r : *region) r = OffsetRect(r, dx, dy);
}

RECTL Bounds(const Region& region) {
    if (region.empty()) return RECTL{0, 0, 0, 0};
    // Starting from a real rectangle, not zeros, keeps the bounds of a region away from the origin
    // from stretching to it.
    RECTL b = region.front();
    for (const RECTL& r : region) {
        b.xLeft = std::min(b.xLeft, r.xLeft);
        b.yBottom = std::min(b.yBottom, r.yBottom);
        b.xRight = std::max(b.xRight, r.xRight);
        b.yTop = std::max(b.yTop, r.yTop);
    }
    return b;
}

bool IsEmpty(const Region& region) {
    return region.empty();
}

}  // namespace platform::win
