// The pixel stores that presentation spaces draw into, and the hook through which the window
// manager tells the graphics layer where a window lies on the desktop and what of it is visible.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/types.h"

namespace platform {

enum class PixelFormat : uint8_t { Mono1, Index4, Index8, Bgr24 };

// Rows run bottom-up (row 0 is the bottom row), each padded to a multiple of 4 bytes.
// Bgr24 pixels are blue, green, red. Mono1 has the most significant bit first.
struct Surface {
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // bytes per row
    PixelFormat format = PixelFormat::Bgr24;
};

inline int32_t RowStride(int32_t width, int bitsPerPixel) {
    return static_cast<int32_t>(((static_cast<int64_t>(width) * bitsPerPixel + 31) / 32) * 4);
}

// Where a window is and what of it can be drawn, in desktop coordinates.
struct WindowPlacement {
    POINTL origin{};             // the window's lower-left corner on the desktop
    SIZEL size{};                // the window's size
    std::vector<RECTL> visible;  // its visible region, as disjoint rectangles
    bool showing = false;        // false when hidden or minimised out of view
};

// Implemented by the window manager, which owns the screen. QueryWindowPlacement returns false
// for a window that does not exist (any more). Drawing on the desktop surface is done under
// DesktopLock(), and every changed area is reported through MarkScreenChanged so that the
// display shows it. A window's placement is read with DesktopLock() already held, so that what
// is drawn matches the window tree at the time (the window manager's own lock comes second).
class WindowDrawingHost {
  public:
    virtual ~WindowDrawingHost() = default;
    virtual bool QueryWindowPlacement(HWND window, WindowPlacement* placement) = 0;
    virtual Surface& DesktopSurface() = 0;
    virtual std::mutex& DesktopLock() = 0;
    virtual void MarkScreenChanged(const RECTL& area) = 0;
};
void SetWindowDrawingHost(WindowDrawingHost* host);
WindowDrawingHost* QueryWindowDrawingHost();

}  // namespace platform
