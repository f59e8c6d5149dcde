// Several threads drawing through one presentation space, and through window presentation
// spaces onto one desktop, at once: every call completes, none fails, nothing is torn.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "memory_canvas.h"
#include "platform/gpi/gpi.h"

namespace platform {
namespace {

using testing::FakeHost;
using testing::MemoryCanvas;
using testing::ShortHeader;

// Runs drawing calls from several threads at once and then checks the outcome on the main thread
// after joining them. Workers count failures or successes in atomics instead of asserting. Where
// the final pixels are checked, each worker paints either its own region or the same values as the
// others, so the picture does not depend on scheduling.
constexpr int kThreads = 6;
constexpr int kRounds = 200;

TEST(GpiThreadsTest, ThreadsSharingOnePresentationSpace) {
    constexpr int32_t width = kThreads * 10, height = 20;
    MemoryCanvas canvas(width, height, 24);
    HPS ps = canvas.ps();
    ASSERT_TRUE(CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    // Colour, mix and marker belong to the shared presentation space, so they are set once before
    // the threads start and the workers leave them alone.
    ASSERT_TRUE(SetColor(ps, CLR_TRUE));
    ASSERT_TRUE(SetMix(ps, FM_XOR));
    ASSERT_TRUE(SetMarker(ps, MARKSYM_SOLIDSQUARE));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const int32_t left = t * 10;
            // Distinct for each thread and within 24 bits: thread 2 uses 0x306090, thread 5 uses
            // 0x60C120.
            const RGBColor colour = 0x102030u * (t + 1);
            const RECTL band{left, 0, left + 10, 10};
            std::vector<uint8_t> row(static_cast<size_t>(RowStride(width, 24)));
            BITMAPINFOHEADER2 header = ShortHeader(width, 1, 24);
            for (int round = 0; round < kRounds; ++round) {
                if (!FillRect(ps, &band, static_cast<int32_t>(colour))) ++failures;
                // Markers XORed twice in this thread's upper band leave it black.
                const POINTL centre{left + 5, 15};
                if (Marker(ps, &centre) != GPI_OK || Marker(ps, &centre) != GPI_OK) ++failures;
                // Reading a row back while others write: this thread's part is its colour.
                BITMAPINFOHEADER2 query = header;
                // Row 3 lies in the filled band, and column left + 4 belongs to this thread alone.
                if (QueryBitmapBits(ps, 3, 1, row.data(), &query) != 1) ++failures;
                const uint8_t* p = row.data() + (left + 4) * 3;
                const RGBColor seen = RGBColor(p[2]) << 16 | RGBColor(p[1]) << 8 | p[0];
                if (round > 0 && seen != colour) ++failures;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (int t = 0; t < kThreads; ++t)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = t * 10; x < t * 10 + 10; ++x)
                ASSERT_EQ(canvas.Pixel(x, y), y < 10 ? 0x102030u * (t + 1) : 0u) << x << "," << y;
}

TEST(GpiThreadsTest, WindowsOnOneDesktopFromManyThreads) {
    FakeHost host(40, 20);
    // The two windows lie side by side and together cover the whole 40 by 20 desktop, so the final
    // check can expect the colour everywhere.
    host.PlaceWindow(1, {0, 0}, {20, 20}, {RECTL{0, 0, 20, 20}});
    host.PlaceWindow(2, {20, 0}, {20, 20}, {RECTL{20, 0, 40, 20}});
    MemoryCanvas strip(20, 1, 24);
    // Every byte is the same, so whichever thread writes a pixel last, it reads 0x5A5A5A.
    std::vector<uint8_t> row(static_cast<size_t>(RowStride(20, 24)), 0x5A);
    BITMAPINFOHEADER2 header = ShortHeader(20, 1, 24);
    ASSERT_EQ(SetBitmapBits(strip.ps(), 0, 1, row.data(), &header), 1);
    HPS shared = CreateWindowTargetPS(2);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            HPS own = CreateWindowTargetPS(1);
            for (int round = 0; round < kRounds; ++round) {
                // 200 rounds visit each of the 20 rows ten times. As t * 200 is a multiple of 20,
                // the threads all start at row 0 and compete for the same rows.
                const int32_t y = (t * kRounds + round) % 20;
                const POINTL points[3] = {{0, y}, {20, y + 1}, {0, 0}};
                if (BitBlt(own, strip.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE) != GPI_OK) ++failures;
                if (BitBlt(shared, strip.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE) != GPI_OK) ++failures;
            }
            DestroyPS(own);
        });
    for (std::thread& thread : threads) thread.join();
    DestroyPS(shared);
    EXPECT_EQ(failures.load(), 0);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(host.Pixel(x, y), 0x5A5A5Au) << x << "," << y;
}

TEST(GpiThreadsTest, DrawingEachOthersBitmapsCrosswiseDoesNotDeadlock) {
    MemoryCanvas a(16, 16, 24), b(16, 16, 24);
    std::atomic<int> drawn{0};
    auto drawer = [&drawn](HPS target, HBITMAP other) {
        const POINTL at{2, 2};
        for (int i = 0; i < kRounds * 5; ++i) drawn += DrawBitmap(target, other, &at);
    };
    // Each thread draws the other canvas's bitmap onto its own. If each call held its target while
    // waiting for the source, the two could block each other, and the joins below would never
    // return.
    std::thread first(drawer, a.ps(), b.bitmap());
    std::thread second(drawer, b.ps(), a.bitmap());
    first.join();
    second.join();
    EXPECT_EQ(drawn.load(), 2 * kRounds * 5);
}

TEST(GpiThreadsTest, DestroyingAPresentationSpaceWhileAnotherThreadDrawsIsSafe) {
    MemoryCanvas canvas(8, 8, 24);
    HDC dc = canvas.dc();
    for (int round = 0; round < 50; ++round) {
        const SIZEL page{0, 0};
        HPS ps = CreatePS(dc, &page, PU_PELS | GPIA_ASSOC);
        std::thread drawer([ps] {
            const RECTL r{0, 0, 4, 4};
            // The results are ignored because the destroy may land before, between or after these
            // fills.
            for (int i = 0; i < 100; ++i) FillRect(ps, &r, CLR_RED);
        });
        EXPECT_TRUE(DestroyPS(ps));
        drawer.join();
        const RECTL r{0, 0, 1, 1};
        EXPECT_FALSE(FillRect(ps, &r, CLR_RED));  // the handle is stale
    }
}

}  // namespace
}  // namespace platform
