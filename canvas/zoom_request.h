// The zoom request a canvas client receives with message 4204 and frees with delete.
#pragma once

#include <cstdint>

namespace canvas {

struct ZoomRequest {
    float factor;
    int32_t x;  // the point to zoom about, in client coordinates
    int32_t y;
};

}  // namespace canvas
