// Drawing onto windows: clipping to the visible region, window coordinates, changed areas,
// and strip blits from a memory PS.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "memory_canvas.h"
#include "platform/gpi/gpi.h"

namespace platform {
namespace {

using testing::FakeHost;
using testing::ShortHeader;

// Two overlapping windows: window 1 at (2, 2) size 8 x 6; window 2 at (6, 4) size 8 x 6 lies on top,
// so window 1's visible region is its area minus window 2's.
class GpiWindowTargetTest : public ::testing::Test {
  protected:
    GpiWindowTargetTest() : host(16, 12) {
        host.PlaceWindow(1, {2, 2}, {8, 6}, {RECTL{2, 2, 10, 4}, RECTL{2, 4, 6, 8}});
        host.PlaceWindow(2, {6, 4}, {8, 6}, {RECTL{6, 4, 14, 10}});
    }
    FakeHost host;
};

TEST_F(GpiWindowTargetTest, FillRectIsClippedToTheVisibleRegion) {
    HPS ps = CreateWindowTargetPS(1);
    ASSERT_NE(ps, 0u);
    ASSERT_TRUE(CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    const RECTL all{0, 0, 8, 6};
    ASSERT_TRUE(FillRect(ps, &all, 0x123456));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const bool inside = (x >= 2 && x < 10 && y >= 2 && y < 4) || (x >= 2 && x < 6 && y >= 4 && y < 8);
            EXPECT_EQ(host.Pixel(x, y), inside ? 0x123456u : 0u) << x << "," << y;
        }
    ASSERT_FALSE(host.Changed().empty());
    RECTL changed = host.Changed().back();
    EXPECT_EQ(changed.xLeft, 2);
    EXPECT_EQ(changed.yBottom, 2);
    EXPECT_EQ(changed.xRight, 10);
    EXPECT_EQ(changed.yTop, 8);
    EXPECT_TRUE(DestroyPS(ps));
    EXPECT_FALSE(DestroyPS(ps));
}

// A window shown over another by a second thread must not paint between the read of the other's
// visible region and the drawing made with it, so the read is made with the desktop held: by
// drawing onto a window and by a copy that reads a window.
TEST_F(GpiWindowTargetTest, WindowPlacementIsReadWithTheDesktopHeld) {
    host.WatchDesktopLock();
    HPS one = CreateWindowTargetPS(1), two = CreateWindowTargetPS(2);
    const RECTL all{0, 0, 8, 6};
    ASSERT_TRUE(FillRect(one, &all, CLR_RED));
    const POINTL points[3] = {{0, 0}, {2, 2}, {0, 0}};
    ASSERT_EQ(BitBlt(two, one, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_GE(host.PlacementReads(), 3);
    EXPECT_EQ(host.PlacementReadsWithTheDesktopFree(), 0);
    DestroyPS(one);
    DestroyPS(two);
}

TEST_F(GpiWindowTargetTest, DrawingOnAGoneWindowFails) {
    HPS ps = CreateWindowTargetPS(2);
    host.RemoveWindow(2);
    const RECTL r{0, 0, 2, 2};
    EXPECT_FALSE(FillRect(ps, &r, CLR_RED));
    DestroyPS(ps);
}

TEST_F(GpiWindowTargetTest, HiddenWindowsDrawNothingAndResetRestoresDefaults) {
    host.PlaceWindow(1, {2, 2}, {8, 6}, {RECTL{2, 2, 10, 8}}, false);
    HPS ps = CreateWindowTargetPS(1);
    const RECTL r{0, 0, 8, 6};
    EXPECT_TRUE(FillRect(ps, &r, CLR_RED));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(host.Pixel(x, y), 0u);
    SetColor(ps, CLR_RED);
    SetMix(ps, FM_XOR);
    const POINTL p{3, 4};
    Move(ps, &p);
    ASSERT_TRUE(ResetPS(ps));
    EXPECT_EQ(QueryColor(ps), CLR_DEFAULT);
    POINTL position;
    QueryCurrentPosition(ps, &position);
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(position.y, 0);
    DestroyPS(ps);
}

TEST_F(GpiWindowTargetTest, StripBlitFromMemoryLandsAtWindowCoordinates) {
    HDC dc = OpenMemoryDC("*", "Display");
    ASSERT_NE(dc, 0u);
    const SIZEL page{0, 0};
    HPS memory = CreatePS(dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 header = ShortHeader(4, 1, 24);
    HBITMAP strip = CreateBitmap(memory, &header, 0, nullptr, nullptr);
    ASSERT_NE(strip, 0u);
    ASSERT_EQ(SetBitmap(memory, strip), 0u);
    // Blue, green, red bytes of four pixels, padded to 12 bytes.
    const uint8_t row[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    BITMAPINFOHEADER2 bits = ShortHeader(4, 1, 24);
    ASSERT_EQ(SetBitmapBits(memory, 0, 1, row, &bits), 1);

    HPS window = CreateWindowTargetPS(2);
    const POINTL points[3] = {{1, 2}, {5, 3}, {0, 0}};
    ASSERT_EQ(BitBlt(window, memory, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(host.Pixel(7, 6), 0x030201u);
    EXPECT_EQ(host.Pixel(8, 6), 0x060504u);
    EXPECT_EQ(host.Pixel(10, 6), 0x0C0B0Au);
    EXPECT_EQ(host.Pixel(11, 6), 0u);
    EXPECT_EQ(host.Pixel(7, 7), 0u);

    EXPECT_FALSE(DeleteBitmap(strip));  // still selected
    EXPECT_EQ(SetBitmap(memory, 0), strip);
    EXPECT_TRUE(DeleteBitmap(strip));
    DestroyPS(window);
    DestroyPS(memory);
    CloseDC(dc);
}

}  // namespace
}  // namespace platform
