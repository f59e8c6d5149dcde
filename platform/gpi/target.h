// Access to the pixels a presentation space draws into, for the length of one call: the
// selected bitmap of a memory PS, or the desktop under the window's visible region for a
// window PS. The caller holds the PS lock; the target holds the bitmap or desktop lock and, for
// a window, reports the changed area when it closes.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/gpi/objects.h"
#include "platform/gpi/pixels.h"

namespace platform::gpi {

class DrawTarget {
  public:
    // sourceLock: the lock of a bitmap the call reads from, taken together with the target's
    // locks so that two calls reading each other's bitmaps cannot deadlock.
    explicit DrawTarget(PresentationSpace& ps, std::mutex* sourceLock = nullptr);
    ~DrawTarget();
    DrawTarget(const DrawTarget&) = delete;
    DrawTarget& operator=(const DrawTarget&) = delete;

    // False when the window no longer exists or no window manager is registered.
    bool ok() const { return ok_; }
    const Surface& surface() const { return *surface_; }
    const std::vector<RGBColor>& table() const { return *table_; }
    // Clip rectangles in surface coordinates, and their bounds.
    const std::vector<RECTL>& clips() const { return *clips_; }
    const RECTL& clipBounds() const { return bounds_; }
    // The clip bounds in PS coordinates: nothing outside them can be drawn.
    RECTL drawableBounds() const {
        return RECTL{bounds_.xLeft - dx_, bounds_.yBottom - dy_, bounds_.xRight - dx_, bounds_.yTop - dy_};
    }
    // PS coordinates plus this offset are surface coordinates.
    int32_t dx() const { return dx_; }
    int32_t dy() const { return dy_; }
    bool holdsDesktop() const { return desktop_.owns_lock(); }

    // Writes pixels x0 .. x1 - 1 of row y (PS coordinates), clipped.
    void FillSpan(int32_t y, int32_t x0, int32_t x1, uint32_t value, Mix mix);
    // Narrows the clip rectangles to a rectangle in PS coordinates, for this call.
    void Restrict(const RECTL& rect);
    // Records an area of the surface as changed (surface coordinates, already clipped).
    void Touch(const RECTL& area);

  private:
    void OpenWindow(PresentationSpace& ps);
    void OpenBitmap(PresentationSpace& ps, std::mutex* sourceLock);

    bool ok_ = false;
    const Surface* surface_;
    const std::vector<RGBColor>* table_;
    std::vector<RECTL>* clips_;
    RECTL bounds_{0, 0, 0, 0};
    int32_t dx_ = 0, dy_ = 0;
    WindowDrawingHost* host_ = nullptr;
    std::unique_lock<std::mutex> source_;
    std::unique_lock<std::mutex> desktop_;
    std::unique_lock<std::mutex> bitmap_;
    RECTL changed_{0, 0, 0, 0};
};

RECTL UnionRect(const RECTL& a, const RECTL& b);

}  // namespace platform::gpi
