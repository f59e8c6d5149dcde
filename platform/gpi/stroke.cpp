/*
 * Turns lines and closed figures into pixel runs on a presentation space's target or, while an
 * area bracket is open, into figure points collected in the bracket. MoveCurrent starts a figure
 * and a Stroker continues it: LineTo transforms each point, then records or plots it, with the
 * dash phase and start flag carried from line to line in the PS attributes. Closed figures go
 * through a coverage mask in FillFigures, which merges interior and outline before any pixel is
 * written.
 */
#include "platform/gpi/stroke.h"

#include <algorithm>
#include <cmath>

#include "platform/gpi/raster.h"

namespace platform::gpi {

namespace {

constexpr uint32_t kDashPeriod = 8;  // short dash: 4 pels on, 4 off
constexpr uint32_t kDashOn = 4;

bool SamePoint(POINTL a, POINTL b) {
    return a.x == b.x && a.y == b.y;
}

POINTL DevicePoint(const Transform& t, POINTL p) {
    return RoundPoint(ApplyTransform(t, ToDPoint(p)));
}

// Rounds a figure's points about its centre, halves away from it, so that a figure symmetric
// about a whole-pixel centre keeps its symmetry.
POINTL RoundAbout(DPoint p, POINTL centre) {
    // With the centre at 10, 12.5 goes to 13 and 7.5 to 7, both 3 away; RoundPoint would give 13
    // and 8.
    return POINTL{centre.x + static_cast<int32_t>(std::round(p.x - centre.x)),
                  centre.y + static_cast<int32_t>(std::round(p.y - centre.y))};
}

// Draws the outline of a closed figure into a coverage mask under the line rules.
void MarkOutline(const std::vector<DPoint>& figure, const RECTL& box, std::vector<uint8_t>& coverage) {
    const int32_t width = box.xRight - box.xLeft;
    auto mark = [&](int32_t x, int32_t y, int32_t) {
        // RasterLine limits only the major coordinate to the box, so a line can still leave it in
        // the other direction.
        if (x >= box.xLeft && x < box.xRight && y >= box.yBottom && y < box.yTop)
            coverage[static_cast<size_t>(y - box.yBottom) * width + (x - box.xLeft)] = 1;
    };
    double left = figure[0].x, right = left, bottom = figure[0].y, top = bottom;
    for (const DPoint& p : figure) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    const DPoint centre{(left + right) / 2, (bottom + top) / 2};
    const POINTL pivot = RoundPoint(centre);
    for (size_t i = 0; i < figure.size(); ++i)
        RasterLine(RoundAbout(figure[i], pivot), RoundAbout(figure[(i + 1) % figure.size()], pivot), box,
                   mark, &centre);
}

RECTL FigureBounds(const std::vector<std::vector<DPoint>>& figures) {
    RECTL box{0, 0, 0, 0};
    for (const auto& figure : figures)
        for (const DPoint& p : figure) {
            // The outline may round a half either way, depending on the figure's centre, so the
            // cell takes both neighbours: 7.5 covers 7 and 8, stored as 7 to 9 with the upper
            // bound excluded.
            const POINTL r = RoundPoint(p);
            const RECTL cell{std::min(r.x, int32_t(std::floor(p.x))), std::min(r.y, int32_t(std::floor(p.y))),
                             std::max(r.x, int32_t(std::ceil(p.x))) + 1,
                             std::max(r.y, int32_t(std::ceil(p.y))) + 1};
            box = UnionRect(box, cell);
        }
    return box;
}

}  // namespace

POINTL ClampPoint(POINTL p) {
    return POINTL{std::clamp(p.x, -kCoordinateLimit, kCoordinateLimit),
                  std::clamp(p.y, -kCoordinateLimit, kCoordinateLimit)};
}

DPoint ApplyTransform(const Transform& t, DPoint p) {
    if (!t.identity) p = DPoint{p.x * t.m11 + p.y * t.m21 + t.dx, p.x * t.m12 + p.y * t.m22 + t.dy};
    constexpr double limit = kCoordinateLimit;
    // Not-a-number goes to 0.
    auto clamp = [](double v) {
        return v >= -limit && v <= limit ? v : (v > limit ? limit : (v < -limit ? -limit : 0.0));
    };
    return DPoint{clamp(p.x), clamp(p.y)};
}

POINTL RoundPoint(DPoint p) {
    // The identity transform only clamps here, which keeps the casts in range. Halves go up: 2.5
    // becomes 3 and -2.5 becomes -2.
    p = ApplyTransform(Transform{}, p);
    return POINTL{static_cast<int32_t>(std::floor(p.x + 0.5)), static_cast<int32_t>(std::floor(p.y + 0.5))};
}

void MoveCurrent(PresentationSpace& ps, POINTL point) {
    Attributes& a = ps.attrs;
    a.position = point;
    a.figureStart = point;
    a.startPending = true;
    a.dashStep = 0;
    // Area figures are kept in device coordinates, so the transform in force at the time of the
    // call is applied now.
    if (ps.area.open) ps.area.figures.push_back({ApplyTransform(a.transform, ToDPoint(point))});
}

Stroker::Stroker(PresentationSpace& ps)
    : ps_(ps),
      last_(DevicePoint(ps.attrs.transform, ps.attrs.position)),
      figureStart_(DevicePoint(ps.attrs.transform, ps.attrs.figureStart)) {
    // Inside an area nothing is plotted, so no target or pen is set up; LineTo must then stay
    // clear of Plot, which uses both.
    if (ps.area.open) return;
    target_ = std::make_unique<DrawTarget>(ps);
    pen_ = ForegroundPen(ps.attrs, *target_);
}

Stroker::~Stroker() = default;

void Stroker::LineTo(DPoint world) {
    const DPoint device = ApplyTransform(ps_.attrs.transform, world);
    const POINTL to = RoundPoint(device);
    if (ps_.area.open) {
        // With no move since the bracket opened there is no figure yet, so one starts at the last
        // point.
        if (ps_.area.figures.empty()) ps_.area.figures.push_back({ToDPoint(last_)});
        ps_.area.figures.back().push_back(device);
    } else {
        Plot(last_, to);
    }
    last_ = to;
}

void Stroker::Plot(POINTL from, POINTL to) {
    Attributes& a = ps_.attrs;
    // Normally the start was drawn as the end of the previous line, and the end of a closing line
    // as the first point of the figure. Drawing either again under exclusive-or would erase it.
    const bool drawStart = a.startPending;
    const bool skipEnd = !drawStart && SamePoint(to, figureStart_);
    const int32_t steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const bool dashed = a.lineType == LINETYPE_SHORTDASH;
    const uint32_t phase = a.dashStep;
    const RECTL window = target_->drawableBounds();
    const RECTL reach{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                      std::max(from.y, to.y) + 1};
    // A line out of view still uses up its dash steps, so the pattern goes on as if it had been
    // drawn.
    if (IsRectEmpty(IntersectRect(reach, window))) {
        a.dashStep += static_cast<uint32_t>(steps);
        a.startPending = false;
        return;
    }
    RasterLine(from, to, window, [&](int32_t x, int32_t y, int32_t i) {
        if ((i == 0 && !drawStart) || (i == steps && skipEnd && steps > 0)) return;
        // With phase 10, step 3 gives 13 % 8 = 5, a gap. The phase may wrap around, since 2 to the
        // power 32 is a multiple of 8.
        if (dashed && (phase + static_cast<uint32_t>(i)) % kDashPeriod >= kDashOn) return;
        target_->FillSpan(y, x, x + 1, pen_.value, pen_.mix);
    });
    a.dashStep += static_cast<uint32_t>(steps);
    a.startPending = false;
}

void FillFigures(PresentationSpace& ps, DrawTarget& target, const std::vector<std::vector<DPoint>>& figures,
                 bool interior, bool winding, bool boundary) {
    const RECTL box = IntersectRect(FigureBounds(figures), target.drawableBounds());
    if (IsRectEmpty(box)) return;
    const int32_t width = box.xRight - box.xLeft;
    std::vector<uint8_t>& coverage = ps.coverage;
    // Marking first and writing later gives each covered pixel a single write, which exclusive-or
    // needs where interior and outline overlap.
    coverage.assign(static_cast<size_t>(width) * (box.yTop - box.yBottom), 0);
    if (interior)
        ScanPolygons(figures, winding, box.yBottom, box.yTop, [&](int32_t y, int32_t x0, int32_t x1) {
            // ScanPolygons was given the box's rows but knows nothing of its columns.
            x0 = std::max(x0, box.xLeft);
            x1 = std::min(x1, box.xRight);
            if (x0 < x1)
                std::fill_n(coverage.begin() + (y - box.yBottom) * width + (x0 - box.xLeft), x1 - x0, 1);
        });
    if (boundary)
        for (const auto& figure : figures)
            if (figure.size() > 1) MarkOutline(figure, box, coverage);
    const Pen pen = ForegroundPen(ps.attrs, target);
    for (int32_t y = box.yBottom; y < box.yTop; ++y) {
        const uint8_t* row = coverage.data() + static_cast<size_t>(y - box.yBottom) * width;
        // Joins marked neighbours into runs: 0 1 1 0 1 gives the spans 1 to 3 and 4 to 5, ends
        // excluded.
        for (int32_t x = 0; x < width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int32_t end = x;
            while (end < width && row[end]) ++end;
            target.FillSpan(y, box.xLeft + x, box.xLeft + end, pen.value, pen.mix);
            x = end;
        }
    }
}

bool DrawClosedFigures(PresentationSpace& ps, const std::vector<std::vector<DPoint>>& figures,
                       int32_t control) {
    // The points are stored as they come, so they must already be in device coordinates; control
    // is not consulted on this path.
    if (ps.area.open) {
        ps.area.figures.insert(ps.area.figures.end(), figures.begin(), figures.end());
        return true;
    }
    DrawTarget target(ps);
    if (!target.ok()) return false;
    // The outline is drawn whatever control says; DRO_FILL adds the interior under the alternate
    // rule.
    FillFigures(ps, target, figures, (control & DRO_FILL) != 0, false, true);
    return true;
}

}  // namespace platform::gpi
