// Device contexts of windows and of memory compatible with the display, and their capabilities.
#include <cstring>

#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"

namespace platform {

using gpi::DeviceContext;
using gpi::DeviceContexts;

namespace {

constexpr int32_t kFontResolution = 96;  // pels per inch
// An inch is 254/10000 of a metre; adding 127, half the divisor, makes the truncating division
// round to the nearest for positive values: 96 gives 960127 / 254 = 3780.
constexpr int32_t PelsPerMetre(int32_t dpi) {
    return (dpi * 10000 + 127) / 254;
}
constexpr int32_t kPelsPerMetre = PelsPerMetre(kFontResolution);  // 3780

// A window DC reports its window's current size; other kinds get here the size of the whole
// desktop, read under the desktop lock. With no drawing host, or when the window's placement can't
// be had, the size is 0 by 0 rather than an error.
SIZEL DeviceSize(const DeviceContext& dc) {
    WindowDrawingHost* host = QueryWindowDrawingHost();
    if (!host) return SIZEL{0, 0};
    if (dc.kind == DeviceContext::Kind::Window) {
        WindowPlacement placement;
        return host->QueryWindowPlacement(dc.window, &placement) ? placement.size : SIZEL{0, 0};
    }
    std::lock_guard guard(host->DesktopLock());
    const Surface& desktop = host->DesktopSurface();
    return SIZEL{desktop.width, desktop.height};
}

}  // namespace

// Checks just for the null handle. Whether the window can be placed shows later, when DeviceSize
// asks the host.
HDC OpenWindowDC(HWND window) {
    if (window == NULLHANDLE) return 0;
    auto dc = std::make_shared<DeviceContext>();
    dc->kind = DeviceContext::Kind::Window;
    dc->window = window;
    return DeviceContexts().Add(std::move(dc));
}

// Without a compatible DC the driver must be exactly "Display", case included. With one, it must
// be a printer DC opened on the same driver, so the handle of a window DC is refused. The new DC
// copies nothing from the printer DC.
HDC OpenMemoryDC(const char* token, const char* driverName, HDC compatible) {
    if (!token || std::strcmp(token, "*") != 0 || !driverName) return 0;
    if (compatible == 0) {
        if (std::strcmp(driverName, "Display") != 0) return 0;
    } else {
        std::shared_ptr<DeviceContext> printer = DeviceContexts().Find(compatible);
        if (!printer || printer->kind != DeviceContext::Kind::Printer ||
            printer->printer->driver != driverName)
            return 0;
    }
    return DeviceContexts().Add(std::make_shared<DeviceContext>());
}

bool CloseDC(HDC handle) {
    // The local pointer keeps the DC alive while its printer document is dropped, even if the
    // table held the last other reference.
    std::shared_ptr<DeviceContext> dc = DeviceContexts().Take(handle);
    if (!dc) return false;
    gpi::DropPrinterDocument(*dc);
    return true;
}

// Builds the full table for the device, then copies the requested slice. A count of 0 succeeds and
// copies nothing, but values must still be non-null.
bool QueryDeviceCaps(HDC handle, int32_t start, int32_t count, int32_t* values) {
    std::shared_ptr<DeviceContext> dc = DeviceContexts().Find(handle);
    if (!dc || !values || start < 0 || count < 0 || start + count > CAPS_COUNT) return false;
    int32_t caps[CAPS_COUNT];
    if (dc->printer) {
        const PrinterGeometry& printer = dc->printer->geometry;
        const int32_t technology = printer.postScript ? CAPS_TECH_POSTSCRIPT : CAPS_TECH_RASTER_PRINTER;
        // Callers pick entries by position, so this order has to match the screen table below:
        // start 4 with count 2 returns xDpi and yDpi.
        const int32_t printerCaps[CAPS_COUNT] = {printer.widthPels,
                                                 printer.heightPels,
                                                 PelsPerMetre(printer.xDpi),
                                                 PelsPerMetre(printer.yDpi),
                                                 printer.xDpi,
                                                 printer.yDpi,
                                                 kMarkerCellSize,
                                                 kMarkerCellSize,
                                                 0,
                                                 technology,
                                                 kGraphicsVersion};
        std::memcpy(caps, printerCaps, sizeof caps);
    } else {
        // Looked up on each call, so a resized window reports its new size.
        const SIZEL size = DeviceSize(*dc);
        const int32_t screenCaps[CAPS_COUNT] = {size.cx,
                                                size.cy,
                                                kPelsPerMetre,
                                                kPelsPerMetre,
                                                kFontResolution,
                                                kFontResolution,
                                                kMarkerCellSize,
                                                kMarkerCellSize,
                                                IsPaletteDevice() ? CAPS_PALETTE_MANAGER : 0,
                                                CAPS_TECH_RASTER_DISPLAY,
                                                kGraphicsVersion};
        std::memcpy(caps, screenCaps, sizeof caps);
    }
    std::memcpy(values, caps + start, sizeof(int32_t) * static_cast<size_t>(count));
    return true;
}

bool QueryDeviceBitmapFormats(HDC handle, int32_t count, int32_t* values) {
    // Needs room for two values; with a larger count the elements after the second are left as
    // they were.
    if (!DeviceContexts().Find(handle) || !values || count < 2) return false;
    values[0] = 1;
    values[1] = 24;
    return true;
}

}  // namespace platform
