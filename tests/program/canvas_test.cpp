// Canvases as a user makes them: File > New, the Create New Canvas dialog, a canvas window in the
// workspace, and Exit closing it; a compressed canvas painted in processor bands.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kNewCommand = 101;

using CanvasTest = ProgramTest;

TEST_F(CanvasTest, FileNewMakesACanvasWindowInTheWorkspaceAndExitClosesIt) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kNewCommand);
    const HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    char title[64] = {};
    QueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, "Create New Canvas");
    PressButton(dialog, "~OK");

    ASSERT_TRUE(WaitFor([] { return CanvasFrames().size() == 1; })) << "a canvas frame in the workspace";
    const HWND frame = CanvasFrames().front();
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(frame); }));
    const canvas::CanvasRecord* canvas = canvas::GetCanvasOfWindow(WindowFromID(frame, FID_CLIENT));
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->width, 0);
    EXPECT_GT(canvas->height, 0);
    char frameTitle[260] = {};
    QueryWindowText(frame, sizeof frameTitle, frameTitle);
    EXPECT_NE(std::strstr(frameTitle, "Untitled"), nullptr) << frameTitle;
    EXPECT_NE(canvas->windowThreadId, 0) << "the canvas runs on a thread of its own";
    Idle();
    const std::string png = std::string(TN_CANVAS_PNG_DIR) + "/new_canvas.png";
    EXPECT_TRUE(display::SaveScreenPng(png.c_str())) << "the new canvas, for a person to look at";

    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0) << "Exit closes the unchanged canvas and ends";
}

// The row codec's busy list is locked with the busy-list mutex start-up makes: while a user of it
// holds it, the bands painting a compressed canvas wait for it; exit closes it.
TEST_F(CanvasTest, BandsPaintingACompressedCanvasWaitForTheBusyListMutex) {
    const uint8_t processors = 4;
    WriteProgramProfileValue("PROGRAMOP", "NUMCPUSETTINGS", &processors, 1);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kNewCommand);
    const HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    PressButton(dialog, "Enable compression");
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([] { return CanvasFrames().size() == 1; }));
    canvas::CanvasRecord* canvas =
        canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->compressed, 1);
    Idle();

    const HSEM busyList = shell::gOperationParameterBlock.rowCodecMutex;
    ASSERT_EQ(RequestMutexSem(busyList, SEM_INDEFINITE_WAIT), NO_ERROR);
    const std::atomic_ref<int32_t> busy = canvas::BusyCountOf(*canvas);
    InvalidateRect(canvas->clientWindow, nullptr, false);
    const bool painting = WaitFor([&] { return busy.load() > 0; });
    const bool waiting = !WaitFor([&] { return busy.load() == 0; }, 300);
    ReleaseMutexSem(busyList);
    EXPECT_TRUE(painting);
    EXPECT_TRUE(waiting) << "the bands wait while the busy list is held";
    EXPECT_TRUE(WaitFor([&] { return busy.load() == 0; })) << "and paint once it is free";

    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
    ThreadId owner = 0;
    uint32_t requests = 0;
    EXPECT_EQ(QueryMutexSem(busyList, &owner, &requests), ERROR_INVALID_HANDLE) << "exit closed it";
}

}  // namespace
}  // namespace program_test
