// Current position, lines, polylines, boxes and the model transform.
#include <cmath>

#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"
#include "platform/gpi/stroke.h"

namespace platform {

using gpi::DPoint;
using gpi::PresentationSpace;

namespace {

// Rounds to the nearest 1/65536, so 0.5 gives 32768. The value must lie within the 16.16 range,
// below 32768 in size; the sines and cosines passed here do.
FIXED ToFixed(double v) {
    return static_cast<FIXED>(std::lround(v * 65536.0));
}

gpi::Transform FromMatrix(const MATRIXLF& m) {
    gpi::Transform t{gpi::FixedToDouble(m.fxM11),
                     gpi::FixedToDouble(m.fxM12),
                     gpi::FixedToDouble(m.fxM21),
                     gpi::FixedToDouble(m.fxM22),
                     double(m.lM31),
                     double(m.lM32),
                     false};
    // Exact comparison: an entry even 1/65536 away from the identity clears the flag. lM13, lM23
    // and lM33 play no part.
    t.identity = t.m11 == 1 && t.m12 == 0 && t.m21 == 0 && t.m22 == 1 && t.dx == 0 && t.dy == 0;
    return t;
}

// first, then second.
gpi::Transform Compose(const gpi::Transform& first, const gpi::Transform& second) {
    // Points are row vectors, so this is first times second, and first's offset also passes
    // through second's linear part. Moving by (10, 0) and then turning 90 degrees anticlockwise
    // (m12 = 1, m21 = -1) gives the offset (0, 10).
    gpi::Transform t{first.m11 * second.m11 + first.m12 * second.m21,
                     first.m11 * second.m12 + first.m12 * second.m22,
                     first.m21 * second.m11 + first.m22 * second.m21,
                     first.m21 * second.m12 + first.m22 * second.m22,
                     first.dx * second.m11 + first.dy * second.m21 + second.dx,
                     first.dx * second.m12 + first.dy * second.m22 + second.dy,
                     false};
    // Two transforms that cancel each other still leave this false.
    t.identity = first.identity && second.identity;
    return t;
}

// Needs count of at least 1, which PolyLine checks, because the last point becomes the current
// position. That point is stored as given, before the model transform; if the stroker is not ok,
// the position stays unchanged.
int32_t StrokeTo(PresentationSpace& ps, int32_t count, const POINTL* points) {
    gpi::Stroker stroker(ps);
    if (!stroker.ok()) return GPI_ERROR;
    for (int32_t i = 0; i < count; ++i) stroker.LineTo(gpi::ToDPoint(points[i]));
    ps.attrs.position = points[count - 1];
    return GPI_OK;
}

}  // namespace

bool Move(HPS ps, const POINTL* point) {
    if (!point) return false;
    return gpi::WithPS(ps, false, [point](PresentationSpace& space) {
        gpi::MoveCurrent(space, *point);
        return true;
    });
}

int32_t Line(HPS ps, const POINTL* point) {
    return PolyLine(ps, 1, point);
}

int32_t PolyLine(HPS ps, int32_t count, const POINTL* points) {
    if (count <= 0 || !points) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR,
                       [&](PresentationSpace& space) { return StrokeTo(space, count, points); });
}

int32_t Box(HPS ps, int32_t control, const POINTL* corner) {
    if (!corner || control < DRO_FILL || control > DRO_OUTLINEFILL) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR, [&](PresentationSpace& space) {
        const POINTL a = space.attrs.position, b = *corner;
        const gpi::Transform& t = space.attrs.transform;
        std::vector<DPoint> figure;
        // The corners go round the outline, as a diagonal order would make the sides cross. Each
        // is transformed by itself, so a rotated box stays a true rotated rectangle.
        for (POINTL p : {a, POINTL{b.x, a.y}, b, POINTL{a.x, b.y}})
            figure.push_back(gpi::ApplyTransform(t, gpi::ToDPoint(p)));
        return gpi::DrawClosedFigures(space, {figure}, control) ? GPI_OK : GPI_ERROR;
    });
}

// The offset is the centre minus its rotated image, which keeps the centre fixed. For 90 degrees
// about (10, 0) the offset is (10, -10), and (10, 0) maps to (10, 0) again.
void ComputeRotationMatrix(FIXED angle, POINTL centre, MATRIXLF* matrix) {
    const double radians = gpi::FixedToDouble(angle) * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    *matrix = MATRIXLF{ToFixed(c),
                       ToFixed(s),
                       0,
                       ToFixed(-s),
                       ToFixed(c),
                       0,
                       static_cast<int32_t>(std::lround(centre.x - centre.x * c + centre.y * s)),
                       static_cast<int32_t>(std::lround(centre.y - centre.x * s - centre.y * c)),
                       1};
}

bool SetModelTransform(HPS ps, const MATRIXLF* matrix, int32_t how) {
    if (how != TRANSFORM_REPLACE && how != TRANSFORM_ADD) return false;
    if (!matrix && how == TRANSFORM_ADD) return false;
    return gpi::WithPS(ps, false, [&](PresentationSpace& space) {
        const gpi::Transform t = matrix ? FromMatrix(*matrix) : gpi::Transform{};
        // The order matters: with TRANSFORM_ADD the new matrix acts on points the present
        // transform has already moved.
        space.attrs.transform = how == TRANSFORM_REPLACE ? t : Compose(space.attrs.transform, t);
        return true;
    });
}

}  // namespace platform
