// Pointer-move to screen latency while free drawing: the whole program on the headless display, a
// 6000 x 4000 canvas at zoom 1 filling the workspace, mask mode on from the Masking button and the
// Free Draw tool stamping at each pointer position. Moves are injected at 1,000 a second, each onto
// a spot no stamp has touched yet; a watcher reads the screen and takes a move as shown once the
// stamp at its spot, or at a later one, is there (a move the queue merges counts as shown with the
// next). Prints the median and the 99th percentile of the move-to-screen times.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/tools_window.h"
#include "platform/display/display.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "tests/platform/win/input_driver.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kFileMenu = 1010, kNewCommand = 101, kActualSizeCommand = 147;
constexpr int32_t kMoves = 1000;
constexpr int32_t kSpacing = 20;                                 // wider than the brush
constexpr auto kMoveInterval = std::chrono::microseconds(1000);  // 1,000 moves a second
constexpr auto kLongestWait = std::chrono::seconds(5);
constexpr RGBColor kCanvasWhite = 0xFFFFFF;

void InjectMove(const POINTL& at) {
    display::InputEvent e;
    e.kind = display::InputKind::PointerMove;
    e.x = at.x;
    e.y = at.y;
    display::InjectInput(e);
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

using PointerLatencyBench = ProgramTest;

TEST_F(PointerLatencyBench, FreeDrawingOnALargeCanvasAtZoomOne) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kNewCommand);
    const HWND create = WaitForTopWindow();
    ASSERT_NE(create, 0u);
    TypeInto(create, dlg::CreateCanvas::kWidthField, "6000");
    TypeInto(create, dlg::CreateCanvas::kHeightField, "4000");
    PressButton(create, "~OK");
    ASSERT_TRUE(WaitFor([] { return CanvasFrames().size() == 1; }));
    const HWND frame = CanvasFrames().front();
    canvas::CanvasRecord* canvas = canvas::GetCanvasOfWindow(WindowFromID(frame, FID_CLIENT));
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->width, 6000);
    RECTL workspace{};
    QueryWindowRect(Workspace(), &workspace);
    SetWindowPos(frame, HWND_TOP, 0, 0, workspace.xRight, workspace.yTop, SWP_MOVE | SWP_SIZE);
    ASSERT_TRUE(WaitForCanvas(canvas));
    PostMessage(MainFrame(), WM_COMMAND, kActualSizeCommand,
                MakeParam(CMDSRC_MENU, 0));  // View > Actual Size
    ASSERT_TRUE(WaitFor([&] { return canvas->zoom == 1.0f; }));
    ASSERT_TRUE(WaitForCanvas(canvas));
    ASSERT_EQ(canvas->zoom, 1.0f);

    const RECTL masking = DesktopRect(canvas::ToolButton(shell::kToolMasking));
    Click((masking.xLeft + masking.xRight) / 2, (masking.yBottom + masking.yTop) / 2);
    Idle();
    ASSERT_EQ(shell::gOperationParameterBlock.floatMask.MaskMode(), 1);
    ASSERT_EQ(shell::gOperationParameterBlock.currentTool, shell::kToolFreeDraw);
    shell::gOperationParameterBlock.tools.current.freeDraw.strokeMode = 2;  // a stamp a position

    // Spots in rows across the client, clear of the tools and palette windows at its right.
    const RECTL client = DesktopRect(canvas->clientWindow);
    std::vector<POINTL> spots;
    for (int32_t y = client.yBottom + kSpacing; y < client.yTop - kSpacing && spots.size() <= size_t(kMoves);
         y += kSpacing)
        for (int32_t x = client.xLeft + kSpacing; x < client.xRight - 250 && spots.size() <= size_t(kMoves);
             x += kSpacing)
            spots.push_back({x, y});
    ASSERT_GT(spots.size(), size_t(kMoves)) << "the client holds too few spots";
    for (const POINTL& at : spots) ASSERT_EQ(ScreenPixel(at.x, at.y), kCanvasWhite);

    ASSERT_TRUE(wintest::PressButton(spots[0].x, spots[0].y));
    std::vector<Clock::time_point> injected(spots.size()), shown(spots.size());
    std::atomic<size_t> sent{1};
    // Stamps reach the screen in the order of their moves: the watcher searches for the last spot
    // shown, a few screen reads a round, so that it takes little from the drawing it watches.
    std::thread watcher([&] {
        size_t next = 1;
        const Clock::time_point giveUp = Clock::now() + kLongestWait + std::chrono::seconds(kMoves / 1000);
        while (next < spots.size() && Clock::now() < giveUp) {
            size_t low = next, high = sent.load();  // the last shown lies in [low - 1, high)
            while (low < high) {
                const size_t middle = (low + high) / 2;
                if (ScreenPixel(spots[middle].x, spots[middle].y) != kCanvasWhite) {
                    low = middle + 1;
                } else {
                    high = middle;
                }
            }
            const Clock::time_point now = Clock::now();
            for (; next < low; ++next) shown[next] = now;
        }
    });
    Clock::time_point due = Clock::now();
    for (size_t k = 1; k < spots.size(); ++k) {
        while (Clock::now() < due) std::this_thread::yield();
        injected[k] = Clock::now();
        InjectMove(spots[k]);
        sent = k + 1;
        due += kMoveInterval;
    }
    watcher.join();
    ASSERT_TRUE(wintest::ReleaseButton(spots.back().x, spots.back().y));

    std::vector<double> latencies;
    for (size_t k = 1; k < spots.size(); ++k) {
        ASSERT_NE(shown[k], Clock::time_point{}) << "move " << k << " never reached the screen";
        latencies.push_back(Milliseconds(shown[k] - injected[k]));
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    const double p99 = latencies[latencies.size() * 99 / 100];
    std::printf(
        "pointer move to screen, free drawing on 6000 x 4000 at zoom 1, %zu moves at 1,000/s: "
        "median %.2f ms, 99th percentile %.2f ms (aim: median under 8 ms)\n",
        latencies.size(), median, p99);
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

}  // namespace
}  // namespace program_test
