// What the main window draws and answers itself: the owner-drawn colour items of the Colors menu,
// and the help manager's later errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "canvas/info_area.h"
#include "shell/parameter_block.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

constexpr uint16_t kColorsMenu = 0;  // the first bar item without an id of its own
constexpr uint16_t kCurrentColorItem = 217;

using MainWindowTest = ProgramTest;

// The current-colour item is 25 pels high and shows the current drawing colour inside a one-pel
// margin of the menu's own colour.
TEST_F(MainWindowTest, ColorsMenuShowsTheCurrentColour) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND bar = WindowFromID(MainFrame(), FID_MENU);
    OpenMenu(bar, kColorsMenu);
    const RECTL item = MenuItemRect(bar, kCurrentColorItem);
    const int32_t x = (item.xLeft + item.xRight) / 2, y = (item.yBottom + item.yTop) / 2;
    const RGBColor centre = ScreenPixel(x, y);
    const RGBColor inside = ScreenPixel(item.xLeft + 1, item.yBottom + 1);
    const RGBColor margin = ScreenPixel(item.xLeft, y);
    EXPECT_EQ(item.yTop - item.yBottom, 25);
    Key(VK_ESC);  // closes the pull-down, then menu mode
    Key(VK_ESC);
    Key(0, 'x', display::kCtrl);
    ASSERT_EQ(WaitForEnd(), 0);  // the palette is read once the program has ended
    EXPECT_EQ(centre, shell::gDrawingPalette.currentColor);
    EXPECT_EQ(inside, shell::gDrawingPalette.currentColor);
    EXPECT_NE(margin, shell::gDrawingPalette.currentColor);
}

TEST_F(MainWindowTest, HelpManagerErrorShowsTheHelpErrorBox) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    PostMessage(Workspace(), HM_ERROR, HMERR_NO_PANEL, 0);
    const HWND box = WaitForTopWindow();
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(ShowsMessage(box, "Help Error",
                             "An error occured in the help system. Help may not be available.",
                             MB_OK | MB_NOICON | MB_MOVEABLE));
    PressButton(box, "~OK");
    EXPECT_EQ(WaitForEnd(50), kStillRunning);
}

TEST_F(MainWindowTest, ProductInformationShowsTheSplashAgainUntilAClick) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    Key(VK_F10);
    Key(0, 'h');
    Key(0, 'p');  // Help > Product Information
    const HWND splash = FindSplashFrame();
    ASSERT_NE(splash, 0u);
    EXPECT_TRUE(IsWindowVisible(splash));
    const HWND client = WindowFromID(splash, FID_CLIENT);
    EXPECT_EQ(QueryCapture(), client);
    const RECTL r = DesktopRect(client);
    Click(r.xLeft + 5, r.yBottom + 5);
    EXPECT_EQ(FindSplashFrame(), 0u);
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_EQ(WaitForEnd(50), kStillRunning);
}

// Product Information without a readable splash file shows nothing, not even an error box.
TEST_F(MainWindowTest, ProductInformationWithoutItsFileSaysNothing) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const std::function<void()> faults[] = {
        [this] { std::filesystem::remove(FolderPath("tnipeng.dll")); },
        [this] { WriteSplashFile(451, 248); },
    };
    for (const auto& damage : faults) {
        damage();
        Key(VK_F10);
        Key(0, 'h');
        Key(0, 'p');
        EXPECT_EQ(WaitForTopWindow(300), 0u) << "no splash and no box";
        EXPECT_EQ(WaitForEnd(50), kStillRunning);
    }
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

// Ctrl+I hides the info area and the workspace takes its rows; 229 and 228 put it above and below.
TEST_F(MainWindowTest, InfoAreaCommandsShowHideAndPlaceTheInfoArea) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const RECTL frame = DesktopRect(WindowFromID(MainFrame(), FID_CLIENT));
    const canvas::InfoAreaWindows info = canvas::InfoArea();
    ASSERT_NE(info.area, 0u);
    ASSERT_TRUE(IsWindowVisible(info.area));
    const RECTL below = DesktopRect(info.area);
    const RECTL workspace = DesktopRect(Workspace());
    EXPECT_GT(below.yTop - below.yBottom, 5);
    EXPECT_EQ(workspace.yBottom, below.yTop) << "the info area lies below the workspace";
    EXPECT_EQ(DesktopRect(info.readout).xRight - DesktopRect(info.readout).xLeft, 202);

    PostMessage(Workspace(), WM_COMMAND, 229, 0);
    Idle();
    const RECTL above = DesktopRect(info.area);
    EXPECT_EQ(above.yBottom, DesktopRect(Workspace()).yTop) << "above the workspace";

    Key(0, 'i', display::kCtrl);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(info.area); }));
    const RECTL whole = DesktopRect(Workspace());
    EXPECT_EQ(whole.yTop - whole.yBottom, (workspace.yTop - workspace.yBottom) + (below.yTop - below.yBottom))
        << "the workspace takes the info area's rows";
    EXPECT_EQ(frame.xLeft, whole.xLeft);

    Key(0, 'i', display::kCtrl);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(info.area); }));
    PostMessage(Workspace(), WM_COMMAND, 228, 0);
    Idle();
    EXPECT_EQ(DesktopRect(Workspace()).yBottom, DesktopRect(info.area).yTop) << "below again";
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

}  // namespace
}  // namespace program_test
