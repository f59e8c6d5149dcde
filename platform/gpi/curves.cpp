// Full arcs and fillets, flattened into lines before the line rules apply.
#include <algorithm>
#include <cmath>

#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"
#include "platform/gpi/stroke.h"

namespace platform {

using gpi::DPoint;
using gpi::PresentationSpace;

namespace {

double Distance(DPoint a, DPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Points of the ellipse, starting at t = 0. Cosines and sines of one quadrant are mirrored into
// the others, so the figure is exactly symmetric about its centre (and its axes when the shear
// terms are 0).
std::vector<DPoint> EllipsePoints(DPoint centre, const ARCPARAMS& arc, double multiplier) {
    const double p = arc.lP * multiplier, q = arc.lQ * multiplier, r = arc.lR * multiplier,
                 s = arc.lS * multiplier;
    const double radius = std::max(std::abs(p) + std::abs(r), std::abs(q) + std::abs(s));
    const int quarter = std::clamp(static_cast<int>(std::ceil(radius * M_PI / 4.0)), 2, 1024);
    std::vector<DPoint> points;
    points.reserve(static_cast<size_t>(quarter) * 4);
    for (int k = 0; k < quarter * 4; ++k) {
        const int j = k % quarter;
        const double angle = M_PI / 2.0 * j / quarter;
        const double c0 = std::cos(angle), s0 = std::sin(angle);
        double c = c0, sn = s0;
        switch (k / quarter) {
            case 1:
                c = -s0, sn = c0;
                break;
            case 2:
                c = -c0, sn = -s0;
                break;
            case 3:
                c = s0, sn = -c0;
                break;
            default:
                break;
        }
        points.push_back(DPoint{centre.x + p * c + r * sn, centre.y + s * c + q * sn});
    }
    return points;
}

// Rational quadratic curve from a to b with control point c and weight w (1: a parabola).
void AddConic(gpi::Stroker& stroker, DPoint a, DPoint c, DPoint b, double w) {
    const double length = Distance(a, c) + Distance(c, b);
    const int steps = std::clamp(static_cast<int>(std::ceil(length / 3.0)), 2, 256);
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        const double wa = u * u, wc = 2 * u * t * w, wb = t * t, sum = wa + wc + wb;
        stroker.LineTo(
            DPoint{(wa * a.x + wc * c.x + wb * b.x) / sum, (wa * a.y + wc * c.y + wb * b.y) / sum});
    }
}

DPoint Midpoint(DPoint a, DPoint b) {
    return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace

int32_t FullArc(HPS ps, int32_t control, FIXED multiplier) {
    if (control < DRO_FILL || control > DRO_OUTLINEFILL || multiplier < 0) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR, [&](PresentationSpace& space) {
        const POINTL centre = space.attrs.position;
        std::vector<DPoint> figure =
            EllipsePoints(gpi::ToDPoint(centre), space.attrs.arc, gpi::FixedToDouble(multiplier));
        for (DPoint& p : figure) p = gpi::ApplyTransform(space.attrs.transform, p);
        const bool drawn = gpi::DrawClosedFigures(space, {figure}, control);
        gpi::MoveCurrent(space, centre);
        return drawn ? GPI_OK : GPI_ERROR;
    });
}

int32_t PolyFillet(HPS ps, int32_t count, const POINTL* points) {
    if (count <= 0 || !points) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR, [&](PresentationSpace& space) {
        gpi::Stroker stroker(space);
        if (!stroker.ok()) return GPI_ERROR;
        std::vector<DPoint> control{gpi::ToDPoint(space.attrs.position)};
        for (int32_t i = 0; i < count; ++i) control.push_back(gpi::ToDPoint(points[i]));
        if (count == 1) {
            stroker.LineTo(control[1]);
        } else {
            // Curve i runs between the midpoints of the lines on either side of control point i,
            // the first from the start point and the last to the end point.
            DPoint from = control[0];
            for (size_t i = 1; i + 1 < control.size(); ++i) {
                const DPoint to =
                    i + 2 == control.size() ? control[i + 1] : Midpoint(control[i], control[i + 1]);
                AddConic(stroker, from, control[i], to, 1.0);
                from = to;
            }
        }
        space.attrs.position = points[count - 1];
        return GPI_OK;
    });
}

int32_t PolyFilletSharp(HPS ps, int32_t count, const POINTL* points, const FIXED* sharpness) {
    if (count <= 0 || count % 2 != 0 || !points || !sharpness) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR, [&](PresentationSpace& space) {
        gpi::Stroker stroker(space);
        if (!stroker.ok()) return GPI_ERROR;
        DPoint from = gpi::ToDPoint(space.attrs.position);
        for (int32_t i = 0; i < count; i += 2) {
            const DPoint to = gpi::ToDPoint(points[i + 1]);
            AddConic(stroker, from, gpi::ToDPoint(points[i]), to,
                     std::max(gpi::FixedToDouble(sharpness[i / 2]), 0.0));
            from = to;
        }
        space.attrs.position = points[count - 1];
        return GPI_OK;
    });
}

}  // namespace platform
