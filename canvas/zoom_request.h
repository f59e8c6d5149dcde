// The zoom request a canvas client receives with message 4204 and frees with delete.
#pragma once

#include <cstdint>

namespace canvas {

struct ZoomRequest {
    float factor;
    int32_t clientWidth;
    int32_t clientHeight;
};

}  // namespace canvas
