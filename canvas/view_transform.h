// Conversions between client (window) pels and image pixels of a canvas view. Both have y upward; a
// window x shows image column trunc(x / zoom) + viewOriginX. All results truncate toward zero.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace canvas {

// The view a conversion uses: window pels per image pixel and the image point at the client's
// lower-left corner.
struct ViewMapping {
    float zoom;
    float viewOriginX;
    float viewOriginY;
};

void MapWindowPointToImage(const ViewMapping& view, int16_t& x, int16_t& y);
void MapImagePointToWindow(const ViewMapping& view, int16_t& x, int16_t& y);

struct LinePoint {
    int32_t x;
    int32_t y;
};
// Both ends of a line from image to window, the products formed in single precision.
void MapImageLineToWindow(const ViewMapping& view, LinePoint& first, LinePoint& second);

// A window point to its offset in image pixels from the view origin (the origin is not added), with
// the correction for a client size that the zoom does not divide evenly.
void MapWindowPointToViewOffset(float zoom, int32_t clientWidth, int32_t clientHeight, int16_t& x,
                                int16_t& y);

// The stored points of a tool's shape, in window pels.
struct ShapePoint {
    float x;
    float y;
};

// How a shape follows a zoom change: every coordinate c becomes c x ratio - d x zoom, with ratio the
// new zoom over the old, zoom the new factor and d the change of the view origin in image pixels
// (dx across, dy up). Integer points are truncated after each of the two steps.
struct ZoomRescale {
    float dx;
    float dy;
    float ratio;
    float zoom;
};
void RescalePointForZoom(ShapePoint& point, const ZoomRescale& change);
void RescalePointPairForZoom(ShapePoint& first, platform::POINTL& second, const ZoomRescale& change);
void RescalePointArrayForZoom(platform::POINTL* points, int32_t count, platform::POINTL& last,
                              const ZoomRescale& change);
void RescaleLineForZoom(ShapePoint& first, ShapePoint& second, const ZoomRescale& change);
// One integer window point of a tool's stored shape.
void RescaleCoordinatesForZoom(int32_t& x, int32_t& y, const ZoomRescale& change);

// How a shape follows an auto-scroll step (sx, sy in image pixels): every x becomes x + sx x zoom
// and every y becomes y + sy x zoom, integer points truncated.
struct ScrollShift {
    float sx;
    float sy;
    float zoom;
};
void ShiftPointPair(ShapePoint& first, platform::POINTL& second, const ScrollShift& shift);
void ShiftPointArray(platform::POINTL* points, int32_t count, platform::POINTL& last,
                     const ScrollShift& shift);
void ShiftLinePoints(ShapePoint& first, ShapePoint& second, const ScrollShift& shift);
void ShiftCoordinates(int32_t& x, int32_t& y, const ScrollShift& shift);

// Both points of a two-point shape at the button-down position.
void SetShapeStartPoint(ShapePoint& first, ShapePoint& second, platform::POINTL buttonDown);

}  // namespace canvas
