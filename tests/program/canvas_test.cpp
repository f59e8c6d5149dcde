// Canvases as a user makes them: File > New, the Create New Canvas dialog, a canvas window in the
// workspace, and Exit closing it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "canvas/canvas_record.h"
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

}  // namespace
}  // namespace program_test
