/*
 * Reads the headless desktop surface straight from memory, three bytes a pixel, and takes the
 * desktop lock for each read. The pixel counter goes through the single-pixel reader, while the
 * byte copy walks the rows itself.
 */
#include "tests/platform/win/screen_pixels.h"

#include <mutex>

#include "platform/display/display.h"

namespace wintest {

using namespace platform;

RGBColor ScreenPixel(int32_t x, int32_t y) {
    std::lock_guard<std::mutex> hold(display::DesktopLock());
    const Surface& s = display::DesktopSurface();
    const uint8_t* p = s.bits + static_cast<size_t>(y) * s.stride + static_cast<size_t>(x) * 3;
    // The bytes lie blue, green, red, so 0x33, 0x22, 0x11 in memory give 0x112233.
    return (RGBColor{p[2]} << 16) | (RGBColor{p[1]} << 8) | p[0];
}

int32_t CountPixels(const RECTL& rect, RGBColor color) {
    int32_t n = 0;
    for (int32_t y = rect.yBottom; y < rect.yTop; ++y) {
        // The lock is taken anew for each pixel. It must not be held here as well, since a
        // std::mutex cannot be locked twice by one thread.
        for (int32_t x = rect.xLeft; x < rect.xRight; ++x) n += ScreenPixel(x, y) == color ? 1 : 0;
    }
    return n;
}

std::vector<uint8_t> ScreenBytes(const RECTL& rect) {
    std::vector<uint8_t> bytes;
    // One lock spans the whole copy, so no row is from a later moment than another.
    std::lock_guard<std::mutex> hold(display::DesktopLock());
    const Surface& s = display::DesktopSurface();
    for (int32_t y = rect.yBottom; y < rect.yTop; ++y) {
        const uint8_t* row = s.bits + static_cast<size_t>(y) * s.stride + static_cast<size_t>(rect.xLeft) * 3;
        bytes.insert(bytes.end(), row, row + static_cast<size_t>(rect.xRight - rect.xLeft) * 3);
    }
    return bytes;
}

}  // namespace wintest
