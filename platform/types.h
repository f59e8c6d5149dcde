// Basic records shared by every service of the stand-in layer.
// Coordinates are pels with (0, 0) at the lower left and y upward; rectangles exclude their
// right and top edges.
#pragma once

#include <cstdint>

namespace platform {

struct POINTL {
    int32_t x;
    int32_t y;
};

struct RECTL {
    int32_t xLeft;
    int32_t yBottom;
    int32_t xRight;
    int32_t yTop;
};

struct SIZEL {
    int32_t cx;
    int32_t cy;
};

// A window handle: 32 bits, never reused while the process runs. 0 is "no window".
using HWND = uint32_t;
constexpr HWND NULLHANDLE = 0;

// Colours given to the layer in RGB mode: 0x00RRGGBB.
using RGBColor = uint32_t;

inline bool IsRectEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
// Whether the point lies inside; the right and top edges are outside.
inline bool PointInRect(const RECTL& r, const POINTL& p) {
    return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

inline RECTL IntersectRect(const RECTL& a, const RECTL& b) {
    RECTL r{a.xLeft > b.xLeft ? a.xLeft : b.xLeft, a.yBottom > b.yBottom ? a.yBottom : b.yBottom,
            a.xRight < b.xRight ? a.xRight : b.xRight, a.yTop < b.yTop ? a.yTop : b.yTop};
    if (IsRectEmpty(r)) r = RECTL{0, 0, 0, 0};
    return r;
}

}  // namespace platform
