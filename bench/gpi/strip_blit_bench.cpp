// Painting speed of the canvas path: a 24-bit row of 1600 pixels is set into a one-row strip
// bitmap and blitted onto a window presentation space (a desktop in memory) at zoom 1 and 3.
// Prints rows per second for each zoom; the aim is 100,000 rows a second or more.
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/fake_host.h"

namespace {

using platform::BITMAPINFOHEADER2;
using platform::POINTL;

constexpr int32_t kWidth = 1600;
constexpr int kRows = 60000;

// Times kRows rounds of filling the strip and blitting it; the row buffer and header are made
// before the clock starts.
double RowsPerSecond(platform::HPS window, platform::HPS strip, int32_t zoom, int32_t desktopHeight) {
    std::vector<uint8_t> row(static_cast<size_t>(platform::RowStride(kWidth, 24)));
    BITMAPINFOHEADER2 header{};
    header.cbFix = platform::kShortBitmapHeader;
    header.cx = kWidth;
    header.cy = 1;
    header.cPlanes = 1;
    header.cBitCount = 24;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRows; ++i) {
        // Every 61st byte changes with the row number, so successive rows differ without the cost
        // of a full refill. The sum wraps at 256.
        for (size_t b = 0; b < row.size(); b += 61) row[b] = static_cast<uint8_t>(i + b);
        platform::SetBitmapBits(strip, 0, 1, row.data(), &header);
        // Keeps y + zoom below the desktop height. At zoom 3 on 600 rows the modulus is 597: row
        // 198 lands at 594, and row 199 starts again at 0.
        const int32_t y = (i * zoom) % (desktopHeight - zoom);
        // The first two points are the target's corners, the last two the source's. At zoom 3 the
        // 1600 x 1 strip is stretched to 4800 x 3.
        const POINTL points[4] = {{0, y}, {kWidth * zoom, y + zoom}, {0, 0}, {kWidth, 1}};
        platform::BitBlt(window, strip, 4, points, platform::ROP_SRCCOPY, platform::BBO_IGNORE);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return kRows / seconds;
}

}  // namespace

int main() {
    // Three times the row width, so that the whole row still fits at zoom 3.
    constexpr int32_t desktopWidth = kWidth * 3, desktopHeight = 600;
    platform::testing::FakeHost host(desktopWidth, desktopHeight);
    host.PlaceWindow(1, {0, 0}, {desktopWidth, desktopHeight},
                     {platform::RECTL{0, 0, desktopWidth, desktopHeight}});
    platform::HDC dc = platform::OpenMemoryDC("*", "Display");
    const platform::SIZEL page{0, 0};
    platform::HPS strip =
        platform::CreatePS(dc, &page, platform::PU_PELS | platform::GPIT_MICRO | platform::GPIA_ASSOC);
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = kWidth;
    header.cy = 1;
    header.cPlanes = 1;
    header.cBitCount = 24;
    platform::SetBitmap(strip, platform::CreateBitmap(strip, &header, 0, nullptr, nullptr));
    platform::HPS window = platform::CreateWindowTargetPS(1);
    for (int32_t zoom : {1, 3})
        std::printf("zoom %d: %.0f rows of %d pixels a second\n", zoom,
                    RowsPerSecond(window, strip, zoom, desktopHeight), kWidth);
    platform::DestroyPS(window);
    // Setting no bitmap hands back the one selected into the strip, which is deleted before its
    // presentation space goes.
    platform::DeleteBitmap(platform::SetBitmap(strip, 0));
    platform::DestroyPS(strip);
    platform::CloseDC(dc);
    return 0;
}
