// Markers: symbols drawn centred on a point in the device's marker cell, each pixel once.
#include <cstdlib>

#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"
#include "platform/gpi/pen.h"
#include "platform/gpi/stroke.h"

namespace platform {

namespace {

// Whether the cell pixel at (dx, dy) from the centre belongs to the symbol; h is half the cell.
bool InSymbol(int32_t symbol, int32_t dx, int32_t dy, int32_t h) {
    const int32_t ax = std::abs(dx), ay = std::abs(dy);
    switch (symbol) {
        case MARKSYM_PLUS:
            return dx == 0 || dy == 0;
        case MARKSYM_DIAMOND:
            return ax + ay == h;
        case MARKSYM_SQUARE:
            return ax == h || ay == h;
        case MARKSYM_SOLIDDIAMOND:
            return ax + ay <= h;
        case MARKSYM_SOLIDSQUARE:
            return true;
        case MARKSYM_DOT:
            return ax <= 1 && ay <= 1;
        case MARKSYM_BLANK:
            return false;
        default:
            return ax == ay;  // the cross
    }
}

}  // namespace

int32_t Marker(HPS ps, const POINTL* point) {
    return PolyMarker(ps, 1, point);
}

int32_t PolyMarker(HPS ps, int32_t count, const POINTL* points) {
    if (count < 1 || !points) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR, [&](gpi::PresentationSpace& space) {
        gpi::DrawTarget target(space);
        if (!target.ok()) return GPI_ERROR;
        const gpi::Pen pen = gpi::ForegroundPen(space.attrs, target);
        constexpr int32_t h = kMarkerCellSize / 2;
        for (int32_t i = 0; i < count; ++i) {
            const POINTL centre =
                gpi::RoundPoint(gpi::ApplyTransform(space.attrs.transform, gpi::ToDPoint(points[i])));
            for (int32_t dy = -h; dy <= h; ++dy)
                for (int32_t dx = -h; dx <= h; ++dx)
                    if (InSymbol(space.attrs.marker, dx, dy, h))
                        target.FillSpan(centre.y + dy, centre.x + dx, centre.x + dx + 1, pen.value, pen.mix);
        }
        gpi::MoveCurrent(space, points[count - 1]);
        return GPI_OK;
    });
}

}  // namespace platform
