// Drawing figures in a PS: lines through the model transform under the PS's line rules, or,
// inside an area bracket, collecting the figure for the fill; and closed figures filled at once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpi/objects.h"
#include "platform/gpi/pen.h"
#include "platform/gpi/target.h"

namespace platform::gpi {

// Coordinates are kept within +-2^24 pels, so that no rasteriser walks further or overflows.
constexpr int32_t kCoordinateLimit = 1 << 24;
POINTL ClampPoint(POINTL p);
// The model transform of a point, clamped to the coordinate limit.
DPoint ApplyTransform(const Transform& t, DPoint p);
POINTL RoundPoint(DPoint p);

// One drawing call's lines. The PS is locked by the caller; the target is opened only when
// the lines are drawn rather than collected into an area.
class Stroker {
  public:
    explicit Stroker(PresentationSpace& ps);
    ~Stroker();
    bool ok() const { return !target_ || target_->ok(); }
    // A line from where the last one ended to a world point.
    void LineTo(DPoint world);

  private:
    void Plot(POINTL from, POINTL to);

    PresentationSpace& ps_;
    std::unique_ptr<DrawTarget> target_;
    Pen pen_;
    POINTL last_;
    POINTL figureStart_;
};

// Moves the current position, starting a new figure.
void MoveCurrent(PresentationSpace& ps, POINTL point);

// Paints closed figures (device points in PS coordinates) on a target: their interior and/or
// their outlines. Each pixel is written once, so XOR drawing twice erases.
void FillFigures(PresentationSpace& ps, DrawTarget& target, const std::vector<std::vector<DPoint>>& figures,
                 bool interior, bool winding, bool boundary);
// Draws closed figures now (outline, or filled with DRO_FILL), or adds them to the open area.
bool DrawClosedFigures(PresentationSpace& ps, const std::vector<std::vector<DPoint>>& figures,
                       int32_t control);

}  // namespace platform::gpi
