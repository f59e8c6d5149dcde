// Area brackets: figures drawn between begin and end are filled at the end.
#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"
#include "platform/gpi/stroke.h"

namespace platform {

using gpi::PresentationSpace;

bool BeginArea(HPS ps, uint32_t flags) {
    // Unknown flag bits are refused before the space is touched.
    if (flags & ~(BA_BOUNDARY | BA_WINDING)) return false;
    return gpi::WithPS(ps, false, [flags](PresentationSpace& space) {
        // Areas don't nest: a second begin fails and leaves the open one intact.
        if (space.area.open) return false;
        space.area = gpi::AreaBracket{true, flags, {}};
        gpi::MoveCurrent(space, space.attrs.position);
        return true;
    });
}

int32_t EndArea(HPS ps) {
    return gpi::WithPS(ps, GPI_ERROR, [](PresentationSpace& space) {
        if (!space.area.open) return GPI_ERROR;
        // The figures are moved out and the bracket closed before anything is drawn, so the space
        // is ready for a new area even when the draw target fails and GPI_ERROR is returned.
        gpi::AreaBracket area = std::move(space.area);
        space.area = gpi::AreaBracket{};
        gpi::DrawTarget target(space);
        if (!target.ok()) return GPI_ERROR;
        gpi::FillFigures(space, target, area.figures, true, (area.flags & BA_WINDING) != 0,
                         (area.flags & BA_BOUNDARY) != 0);
        return GPI_OK;
    });
}

}  // namespace platform
