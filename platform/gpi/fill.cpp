// Rectangle fills, whole-target erase and single pixels.
#include <algorithm>

#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"
#include "platform/gpi/pen.h"
#include "platform/gpi/target.h"

namespace platform {

using gpi::DrawTarget;
using gpi::PresentationSpace;

namespace {

// Rows are cut to the drawable bounds before the loop, so a very tall rectangle costs no more than
// the target's height. The top edge is exclusive: with bounds 0 to 100, a rectangle from -50 to 3
// fills rows 0, 1 and 2. An empty or inverted range fills nothing.
void FillArea(DrawTarget& target, const RECTL& rect, const gpi::Pen& pen) {
    const RECTL bounds = target.drawableBounds();
    const int32_t y0 = std::max(rect.yBottom, bounds.yBottom);
    const int32_t y1 = std::min(rect.yTop, bounds.yTop);
    for (int32_t y = y0; y < y1; ++y) target.FillSpan(y, rect.xLeft, rect.xRight, pen.value, pen.mix);
}

}  // namespace

bool FillRect(HPS ps, const RECTL* rect, int32_t color) {
    if (!rect) return false;
    return gpi::WithPS(ps, false, [&](PresentationSpace& space) {
        DrawTarget target(space);
        if (!target.ok()) return false;
        // The mix is fixed to overpaint here, whereas SetPel draws with the mix of its foreground
        // pen.
        FillArea(target, *rect, gpi::MakePen(space.attrs, target, color, FM_OVERPAINT, false));
        return true;
    });
}

bool Erase(HPS ps) {
    return gpi::WithPS(ps, false, [](PresentationSpace& space) {
        DrawTarget target(space);
        if (!target.ok()) return false;
        // The erase colour depends on what the PS draws on: the background colour for a window,
        // CLR_FALSE for other targets.
        const int32_t color = space.onWindow ? CLR_BACKGROUND : CLR_FALSE;
        FillArea(target, target.drawableBounds(),
                 gpi::MakePen(space.attrs, target, color, FM_OVERPAINT, true));
        return true;
    });
}

bool DrawImage(HPS ps, const POINTL* point, int32_t width, int32_t height, const uint32_t* argb) {
    if (!point || !argb || width <= 0 || height <= 0) return false;
    return gpi::WithPS(ps, false, [&](PresentationSpace& space) {
        DrawTarget target(space);
        if (!target.ok()) return false;
        for (int32_t row = 0; row < height; ++row) {
            // Rows are packed without padding, and the offset is computed in size_t so that large
            // images don't overflow 32 bits.
            const uint32_t* pixels = argb + static_cast<size_t>(row) * static_cast<size_t>(width);
            // The image is stored top row first while y grows upwards: with point y 10 and height
            // 4, row 0 lands on y 13 and row 3 on y 10.
            const int32_t y = point->y + height - 1 - row;
            // Runs of one opaque colour are written as one span.
            for (int32_t x = 0; x < width;) {
                // The whole value is compared, alpha included, so a run is either wholly skipped
                // or wholly drawn.
                const uint32_t pixel = pixels[x];
                int32_t end = x + 1;
                while (end < width && pixels[end] == pixel) ++end;
                // Alpha is a switch, not a blend: 0 leaves the target as it is, and other values
                // paint the full colour.
                if ((pixel >> 24) != 0) {
                    const gpi::ResolvedColor color{gpi::ResolvedColor::Kind::Rgb, pixel & 0xFFFFFF};
                    target.FillSpan(y, point->x + x, point->x + end,
                                    gpi::ToDeviceValue(color, target.surface().format, target.table()),
                                    gpi::Mix::Overpaint);
                }
                x = end;
            }
        }
        return true;
    });
}

int32_t SetPel(HPS ps, const POINTL* point) {
    if (!point) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR, [&](PresentationSpace& space) {
        DrawTarget target(space);
        if (!target.ok()) return GPI_ERROR;
        const gpi::Pen pen = gpi::ForegroundPen(space.attrs, target);
        // The right edge of a span is exclusive, so x to x + 1 is one pixel.
        target.FillSpan(point->y, point->x, point->x + 1, pen.value, pen.mix);
        return GPI_OK;
    });
}

}  // namespace platform
