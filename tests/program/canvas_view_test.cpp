// A canvas's view as a user changes it with the zoom keys: the frame fits the picture at the new
// zoom and every pel of the client shows the image pixel under it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/zoom_view.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/running_operations.h"
#include "shell/shell_state.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kNewCommand = 101;
constexpr uint16_t kFirstRecentImage = 833;

using canvas::CanvasRecord;

// Each pixel tells where it is: red the low byte of x, green the low byte of y, blue the high
// bits of both.
void FillWithPositions(CanvasRecord& canvas) {
    for (int32_t y = 0; y < canvas.height; ++y) {
        uint8_t* row = canvas.pixelRows + static_cast<size_t>(y) * canvas.rowBytes;
        for (int32_t x = 0; x < canvas.width; ++x) {
            row[x * 3] = static_cast<uint8_t>((x >> 8) | (y >> 8) << 4);
            row[x * 3 + 1] = static_cast<uint8_t>(y);
            row[x * 3 + 2] = static_cast<uint8_t>(x);
        }
    }
}

struct Mismatch {
    int32_t count = 0;
    std::string first;
};

// Compares the client's pels, every third one, with the image pixels the view puts there: a pel
// beyond the image or two pixels away from its place is a mismatch.
Mismatch CompareClientWithImage(const CanvasRecord& canvas) {
    const RECTL client = ProgramTest::DesktopRect(canvas.clientWindow);
    const int32_t width = client.xRight - client.xLeft;
    const std::vector<uint8_t> bytes = wintest::ScreenBytes(client);
    Mismatch found;
    for (int32_t wy = 0; wy < client.yTop - client.yBottom; wy += 3) {
        for (int32_t wx = 0; wx < width; wx += 3) {
            const uint8_t* p = &bytes[(static_cast<size_t>(wy) * width + wx) * 3];
            const int32_t x = p[2] | (p[0] & 0x0F) << 8;
            const int32_t y = p[1] | (p[0] >> 4) << 8;
            const auto ex = static_cast<int32_t>(static_cast<float>(wx) / canvas.zoom + canvas.viewOriginX);
            const auto ey = static_cast<int32_t>(static_cast<float>(wy) / canvas.zoom + canvas.viewOriginY);
            const bool inside = ex < canvas.width && ey < canvas.height;
            if (inside && std::abs(x - ex) <= 2 && std::abs(y - ey) <= 2) continue;
            if (found.count++ == 0) {
                found.first = "pel " + std::to_string(wx) + "," + std::to_string(wy) + " shows " +
                              std::to_string(x) + "," + std::to_string(y) + " for " + std::to_string(ex) +
                              "," + std::to_string(ey);
            }
        }
    }
    return found;
}

// Drags by the pointer in steps, waiting for the program after each when slow.
void DragInSteps(POINTL from, POINTL to, int32_t steps, bool slow) {
    display::InputEvent e;
    e.button = 1;
    auto send = [&](display::InputKind kind, POINTL at) {
        e.kind = kind;
        e.x = at.x;
        e.y = at.y;
        display::InjectInput(e);
        if (slow) ProgramTest::Idle();
    };
    send(display::InputKind::PointerMove, from);
    send(display::InputKind::ButtonDown, from);
    for (int32_t i = 1; i <= steps; ++i) {
        send(display::InputKind::PointerMove,
             POINTL{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    send(display::InputKind::ButtonUp, to);
    ProgramTest::Idle();
}

bool Overlap(const RECTL& a, const RECTL& b) {
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

SIZEL SizeOf(HWND window) {
    RECTL r{};
    QueryWindowRect(window, &r);
    return SIZEL{r.xRight - r.xLeft, r.yTop - r.yBottom};
}

class CanvasViewTest : public ProgramTest {
  protected:
    // Opens a picture of 451 x 300 as a recent image, fills it with its pixels' positions and
    // waits until it is painted.
    CanvasRecord* OpenPicture() {
        const std::string image = FolderPath("picture.bmp");
        if (std::system(("gm convert -size 451x300 xc:black '" + image + "'").c_str()) != 0) return nullptr;
        shell::gRecentImageList.count = 1;
        std::strcpy(shell::gRecentImageList.paths[0], image.c_str());
        shell::WriteRecentImages();
        shell::gRecentImageList.count = 0;
        Start();
        if (!WaitUntilRunning()) return nullptr;
        ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kFirstRecentImage);
        if (!WaitFor([] { return CanvasFrames().size() == 1 && Loaded(); })) return nullptr;
        CanvasRecord* canvas = canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
        // The pixels are changed under the paint mutex, as no paint then reads them.
        RequestMutexSem(canvas->paintMutex, SEM_INDEFINITE_WAIT);
        FillWithPositions(*canvas);
        ReleaseMutexSem(canvas->paintMutex);
        InvalidateRect(canvas->clientWindow, nullptr, false);
        return canvas;
    }
    static bool Loaded() {
        if (shell::RunningFileOperationCanvas() != nullptr) return false;
        return shell::IsCanvasBusy(
                   canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT))) == 0;
    }
    // Waits until the canvas is painted and shows its image at its zoom; the mismatch otherwise.
    static Mismatch WaitForView(const CanvasRecord& canvas) {
        const std::atomic_ref<const int32_t> busy(canvas.busyCount);
        Mismatch last;
        WaitFor([&] {
            Idle();
            if (busy.load() != 0) return false;
            last = CompareClientWithImage(canvas);
            return last.count == 0;
        });
        return last;
    }
};

// F3 zooms out and the frame shrinks to the whole picture; F4 and F2 zoom to 100 % and 200 %, and
// every zoom shows the picture at it across the whole client.
TEST_F(CanvasViewTest, EachZoomKeyShowsThePictureAtTheNewZoomInAFrameThatFitsIt) {
    CanvasRecord* canvas = OpenPicture();
    ASSERT_NE(canvas, nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(canvas->displayTableRed[i], i) << "plain display tables";
    ASSERT_EQ(canvas->zoom, 1.0f);
    Mismatch view = WaitForView(*canvas);
    ASSERT_EQ(view.count, 0) << view.first;

    struct Step {
        uint32_t key;
        float zoom;
        bool fitsTheWholePicture;
    } steps[] = {{VK_F3, 0.9f, true}, {VK_F4, 1.0f, true}, {VK_F2, 2.0f, false}, {VK_F4, 1.0f, true}};
    for (const Step& step : steps) {
        Key(step.key);
        ASSERT_TRUE(WaitFor([&] { return canvas->zoom == step.zoom; })) << step.zoom;
        view = WaitForView(*canvas);
        EXPECT_EQ(view.count, 0) << "at " << step.zoom << ": " << view.first;
        if (!step.fitsTheWholePicture) continue;
        const RECTL full = canvas::GetFullViewClientRect(*canvas);
        const SIZEL client = SizeOf(canvas->clientWindow);
        EXPECT_EQ(client.cx, full.xRight + 1) << "at " << step.zoom;
        EXPECT_EQ(client.cy, full.yTop + 1) << "at " << step.zoom;
    }

    // At 200 % the user drags the frame's top right corner outward; F4 then shrinks it again.
    Key(VK_F2);
    ASSERT_TRUE(WaitFor([&] { return canvas->zoom == 2.0f; }));
    const RECTL frame = DesktopRect(canvas->frameWindow);
    const SIZEL before = SizeOf(canvas->frameWindow);
    DragInSteps(POINTL{frame.xRight - 2, frame.yTop - 2}, POINTL{frame.xRight + 100, frame.yTop + 80}, 1,
                true);
    ASSERT_GT(SizeOf(canvas->frameWindow).cx, before.cx) << "the frame grew";
    view = WaitForView(*canvas);
    EXPECT_EQ(view.count, 0) << "grown at 200 %: " << view.first;
    Key(VK_F4);
    ASSERT_TRUE(WaitFor([&] { return canvas->zoom == 1.0f; }));
    view = WaitForView(*canvas);
    EXPECT_EQ(view.count, 0) << "back at 100 %: " << view.first;
    EXPECT_EQ(SizeOf(canvas->clientWindow).cx, canvas::GetFullViewClientRect(*canvas).xRight + 1);

    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

// A dialog closed over the picture, or dragged across it and back first (in quick steps or
// slowly), leaves the screen as it was: the windows beneath paint all it uncovered.
TEST_F(CanvasViewTest, WhatAClosedOrDraggedDialogUncoversIsPaintedByTheWindowsBeneath) {
    CanvasRecord* canvas = OpenPicture();
    ASSERT_NE(canvas, nullptr);
    const Mismatch view = WaitForView(*canvas);
    ASSERT_EQ(view.count, 0) << view.first;
    const RECTL screen{0, 0, kWidth, kHeight};
    const std::vector<uint8_t> before = wintest::ScreenBytes(screen);
    const HWND bar = WindowFromID(MainFrame(), FID_MENU);
    const std::atomic_ref<const int32_t> busy(canvas->busyCount);
    struct Case {
        const char* name;
        int32_t steps;  // of each drag; 0 closes the dialog where it opened
        bool slow;
    } cases[] = {{"closed", 0, false}, {"dragged quickly", 40, false}, {"dragged slowly", 5, true}};
    for (const Case& c : cases) {
        ChooseMenuItem(bar, kFileMenu, kNewCommand);
        const HWND dialog = WaitForTopWindow();
        ASSERT_NE(dialog, 0u);
        ASSERT_TRUE(Overlap(DesktopRect(dialog), DesktopRect(canvas->clientWindow)));
        if (c.steps > 0) {
            const RECTL title = DesktopRect(WindowFromID(dialog, FID_TITLEBAR));
            const POINTL start{(title.xLeft + title.xRight) / 2, (title.yBottom + title.yTop) / 2};
            const POINTL away{start.x - 150, start.y - 90};
            const POINTL across{start.x + 100, start.y + 60};
            DragInSteps(start, away, c.steps, c.slow);
            DragInSteps(away, across, c.steps, c.slow);
            DragInSteps(across, start, c.steps, c.slow);
        }
        PressButton(dialog, "~Cancel");
        EXPECT_TRUE(WaitFor([&] { return busy.load() == 0 && wintest::ScreenBytes(screen) == before; }))
            << c.name;
    }
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

}  // namespace
}  // namespace program_test
