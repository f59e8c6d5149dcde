/*
 * Converts points between window pels and image pixels, and moves the stored points of a shape
 * along when the view zooms or scrolls. The public functions keep no state and write their results
 * back through their arguments. Float points keep their fractions, while integer points pass
 * through RescaleCoordinatesForZoom or ShiftCoordinates, where they are truncated. The
 * window-to-image conversions divide by the zoom, so it must not be zero.
 */
#include "canvas/view_transform.h"

#include <initializer_list>

namespace canvas {

namespace {

// Goes through 32 bits because a float outside the 16-bit range has no defined direct conversion.
// Fractions drop toward zero, so -2.7 gives -2, and a value past 32767 wraps: 40000 becomes
// -25536.
int16_t Truncate16(float value) {
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

// One coordinate of a window point to its image offset along a client side of the given size.
int16_t WindowToViewOffset(int16_t coordinate, float zoom, int32_t clientSize) {
    const auto size = static_cast<float>(clientSize);
    const float whole = size / zoom;
    const float remainder = size - whole * zoom;
    float c = coordinate;
    if (remainder != 0.0f) {
        c -= static_cast<float>(static_cast<int32_t>(c / (size / remainder)));
    }
    return Truncate16(c / zoom);
}

// Truncates just once, at the end, so it can differ from MapImagePointToWindow: coordinate 10 at
// zoom 2 with origin 3.5 gives 20 - 7 = 13 here, but 12 there.
int32_t ImageToWindowLine(int32_t coordinate, float zoom, float origin) {
    return static_cast<int32_t>(static_cast<float>(coordinate) * zoom - zoom * origin);
}

float Rescaled(float c, float d, const ZoomRescale& change) {
    return c * change.ratio - d * change.zoom;
}

// The truncation between the steps matters: 5 with ratio 1.5, d 0.5 and zoom 3 gives 7.5, cut to
// 7, then 5.5, cut to 5. The float version gives 6.
int32_t Rescaled(int32_t c, float d, const ZoomRescale& change) {
    const auto scaled = static_cast<int32_t>(static_cast<float>(c) * change.ratio);
    return static_cast<int32_t>(static_cast<float>(scaled) - d * change.zoom);
}

void Rescale(ShapePoint& point, const ZoomRescale& change) {
    point.x = Rescaled(point.x, change.dx, change);
    point.y = Rescaled(point.y, change.dy, change);
}

void Rescale(platform::POINTL& point, const ZoomRescale& change) {
    RescaleCoordinatesForZoom(point.x, point.y, change);
}

void Shift(ShapePoint& point, const ScrollShift& shift) {
    point.x += shift.sx * shift.zoom;
    point.y += shift.sy * shift.zoom;
}

void Shift(platform::POINTL& point, const ScrollShift& shift) {
    ShiftCoordinates(point.x, point.y, shift);
}

}  // namespace

void MapWindowPointToImage(const ViewMapping& view, int16_t& x, int16_t& y) {
    // The offset is cut to a whole pixel before the origin is added. At zoom 2 with origin 10.5,
    // window x 7 gives 3, then 13.5, cut to 13; without the first cut it would be 14.
    const int16_t offsetX = Truncate16(static_cast<float>(x) / view.zoom);
    const int16_t offsetY = Truncate16(static_cast<float>(y) / view.zoom);
    x = Truncate16(static_cast<float>(offsetX) + view.viewOriginX);
    y = Truncate16(static_cast<float>(offsetY) + view.viewOriginY);
}

// Not an exact inverse of MapWindowPointToImage: at zoom 2 with origin 10, window x 7 maps to
// image 13, which maps back to 6.
void MapImagePointToWindow(const ViewMapping& view, int16_t& x, int16_t& y) {
    const int16_t offsetX = Truncate16(static_cast<float>(x) - view.viewOriginX);
    const int16_t offsetY = Truncate16(static_cast<float>(y) - view.viewOriginY);
    x = Truncate16(static_cast<float>(offsetX) * view.zoom);
    y = Truncate16(static_cast<float>(offsetY) * view.zoom);
}

void MapImageLineToWindow(const ViewMapping& view, LinePoint& first, LinePoint& second) {
    for (LinePoint* point : {&first, &second}) {
        point->x = ImageToWindowLine(point->x, view.zoom, view.viewOriginX);
        point->y = ImageToWindowLine(point->y, view.zoom, view.viewOriginY);
    }
}

void MapWindowPointToViewOffset(float zoom, int32_t clientWidth, int32_t clientHeight, int16_t& x,
                                int16_t& y) {
    x = WindowToViewOffset(x, zoom, clientWidth);
    y = WindowToViewOffset(y, zoom, clientHeight);
}

void RescalePointForZoom(ShapePoint& point, const ZoomRescale& change) {
    Rescale(point, change);
}

void RescalePointPairForZoom(ShapePoint& first, platform::POINTL& second, const ZoomRescale& change) {
    Rescale(first, change);
    Rescale(second, change);
}

void RescalePointArrayForZoom(platform::POINTL* points, int32_t count, platform::POINTL& last,
                              const ZoomRescale& change) {
    for (int32_t i = 0; i < count; ++i) {
        Rescale(points[i], change);
    }
    // The last point is kept apart from the array and is rescaled even when count is 0; it must
    // not also be an element, or it would be rescaled twice.
    Rescale(last, change);
}

void RescaleLineForZoom(ShapePoint& first, ShapePoint& second, const ZoomRescale& change) {
    Rescale(first, change);
    Rescale(second, change);
}

void RescaleCoordinatesForZoom(int32_t& x, int32_t& y, const ZoomRescale& change) {
    x = Rescaled(x, change.dx, change);
    y = Rescaled(y, change.dy, change);
}

void ShiftCoordinates(int32_t& x, int32_t& y, const ScrollShift& shift) {
    // The fraction is lost at each step: 10 shifted by 0.5 at zoom 1.5 is 10.75 and stays 10, so
    // small steps do not add up as they do for float points.
    x = static_cast<int32_t>(static_cast<float>(x) + shift.sx * shift.zoom);
    y = static_cast<int32_t>(static_cast<float>(y) + shift.sy * shift.zoom);
}

void ShiftPointPair(ShapePoint& first, platform::POINTL& second, const ScrollShift& shift) {
    Shift(first, shift);
    Shift(second, shift);
}

void ShiftPointArray(platform::POINTL* points, int32_t count, platform::POINTL& last,
                     const ScrollShift& shift) {
    for (int32_t i = 0; i < count; ++i) {
        Shift(points[i], shift);
    }
    Shift(last, shift);
}

void ShiftLinePoints(ShapePoint& first, ShapePoint& second, const ScrollShift& shift) {
    Shift(first, shift);
    Shift(second, shift);
}

void SetShapeStartPoint(ShapePoint& first, ShapePoint& second, platform::POINTL buttonDown) {
    first = second = {static_cast<float>(buttonDown.x), static_cast<float>(buttonDown.y)};
}

}  // namespace canvas
