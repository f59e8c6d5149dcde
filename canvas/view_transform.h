// Conversions between client (window) pels and image pixels of a canvas view. Both have y upward; a
// window x shows image column trunc(x / zoom) + viewOriginX. All results truncate toward zero.
#pragma once

#include <cstdint>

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

}  // namespace canvas
