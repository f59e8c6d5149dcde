// Paint requests of a canvas client on the headless display: the first one only marks the canvas,
// the next paints the image on a thread of its own, and each posts the busy-count decrement.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "canvas/canvas_paint.h"
#include "canvas/canvas_window.h"
#include "platform/win/frames.h"
#include "tests/canvas/paint_fixture.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;
using canvas::test::PaintFixture;

// Puts the client window at (100, 100) on the desktop with the size of the image, 40 by 40, so at
// zoom 1 image pixel (x, y) belongs at screen pel (100 + x, 100 + y).
class PaintRequestTest : public dialogs_test::DialogTest {
  protected:
    static constexpr int32_t kLeft = 100, kBottom = 100, kSide = 40;

    // Paints the invalidated client through a paint request and waits for its busy-count post.
    void PaintOnce(canvas::CanvasRecord& canvas, size_t postsBefore) {
        ui.Run([&] {
            InvalidateRect(canvas.clientWindow, nullptr, false);
            canvas::StartCanvasPaint(&canvas, {1, 2});
        });
        // The paint may finish on another thread, so its post is polled for. After three seconds
        // the wait ends without failing, which is why callers assert the number of posts
        // themselves. postsBefore must be the count before the request, or the loop ends too early
        // or runs to the limit.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (Posts(canvas) == postsBefore && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Idle();
    }
    static size_t Posts(const canvas::CanvasRecord& canvas) {
        return wintest::TheJournal().Of(canvas.clientWindow, canvas::kBusyCountMessage).size();
    }
    // Samples every seventh row and fifth column, 48 pels in all, and stops at the first that
    // differs.
    static bool ShowsImage(PaintFixture& fixture) {
        for (int32_t y = 0; y < kSide; y += 7) {
            for (int32_t x = 0; x < kSide; x += 5) {
                const canvas::test::Pixel shown = fixture.Shown(canvas::test::ImagePixel(x, y));
                // Screen colours are packed as red, green, blue from the high byte down, the
                // reverse of the byte order in the image rows.
                const RGBColor expected =
                    (RGBColor{shown.red} << 16) | (RGBColor{shown.green} << 8) | shown.blue;
                if (Pixel(kLeft + x, kBottom + y) != expected) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(PaintRequestTest, FirstPaintOnlyMarksTheCanvasAndTheNextShowsTheImage) {
    PaintFixture fixture(kSide, kSide, kSide, kSide, false);
    canvas::CanvasRecord& canvas = fixture.canvas();
    canvas.clientWindow = wintest::MakeRecorder(ui, HWND_DESKTOP, kLeft, kBottom, kSide, kSide);
    CreateMutexSem(&canvas.paintMutex, false);
    // The canvas now paints to the window instead of the fixture's client bitmap. The fixture does
    // not know this presentation space, so the test destroys it at the end.
    ui.Run([&] { canvas.clientPS = CreateWindowTargetPS(canvas.clientWindow); });
    // Creating the window may have been journalled; clearing here lets the post counts start from
    // zero.
    wintest::TheJournal().Clear();

    PaintOnce(canvas, 0);
    ASSERT_EQ(Posts(canvas), 1u);
    EXPECT_EQ(canvas.paintedOnce, 1);
    // Without this check the second half would prove little, as the image could already have been
    // on screen.
    EXPECT_FALSE(ShowsImage(fixture));

    PaintOnce(canvas, 1);
    ASSERT_EQ(Posts(canvas), 2u);
    EXPECT_TRUE(ShowsImage(fixture));
    EXPECT_EQ(canvas::BusyCountOf(canvas).load(), 2);  // raised per request; the client lowers it
    const auto post = wintest::TheJournal().Of(canvas.clientWindow, canvas::kBusyCountMessage).back();
    // 65535 is -1 in sixteen bits, the decrement the client is to add to its busy count.
    EXPECT_EQ(post.mp1, 65535u);

    ui.Run([&] { DestroyPS(canvas.clientPS); });
    CloseMutexSem(canvas.paintMutex);
}

// The image is 64 by 48 and the icon 16 by 16, so the axes shrink by different factors, 4 across
// and 3 up: icon pel (5, 5) must show image pixel (20, 15). Painting goes to the fixture's client
// bitmap, and the real frame is there only to be in the minimised state.
TEST_F(PaintRequestTest, MinimisedFrameShowsTheWholeImageSqueezed) {
    constexpr int32_t kIcon = 16;
    PaintFixture fixture(64, 48, kIcon, kIcon, false);
    canvas::CanvasRecord& canvas = fixture.canvas();
    ui.Run([&] {
        canvas.frameWindow = CreateStdWindow(HWND_DESKTOP, WS_VISIBLE, FCF_TITLEBAR | FCF_MINMAX, "Recorder",
                                             "", 0, 0, 0, nullptr);
        SendMessage(canvas.frameWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    });
    Idle();
    ASSERT_NE(QueryWindowStyle(canvas.frameWindow) & WS_MINIMIZED, 0u);
    canvas.zoom = 3.0f;  // the zoom plays no part in the icon
    ASSERT_EQ(canvas::PaintCanvasRect(canvas, {0, 0, kIcon, kIcon}), 0);
    for (int32_t y = 0; y < kIcon; ++y) {
        for (int32_t x = 0; x < kIcon; ++x) {
            const int32_t row = static_cast<int32_t>(static_cast<float>(y) * (48.0f / kIcon));
            EXPECT_EQ(fixture.ClientPixel(x, y), fixture.Shown(canvas::test::ImagePixel(x * 64 / kIcon, row)))
                << x << "," << y;
        }
    }
}

}  // namespace
