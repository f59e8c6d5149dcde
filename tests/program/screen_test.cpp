// The program's window on the screen: the main frame keeps filling a screen that changes size,
// and every way of closing the program (the screen's window, Alt+F4, SIGTERM, SIGINT) ends it
// through the Exit command: the canvases are closed and the profile is written.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/display/display.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

using ScreenTest = ProgramTest;

// The margins between workspace and screen edge are taken once at the starting size and must come
// out the same after each resize. The first step shrinks the screen and the second grows it past
// the starting size, so both directions are covered.
TEST_F(ScreenTest, TheMainFrameFollowsTheScreensSize) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const RECTL start = DesktopRect(Workspace());
    for (const SIZEL size : {SIZEL{800, 600}, SIZEL{1200, 900}}) {
        ASSERT_TRUE(display::ResizeScreen(size.cx, size.cy));
        // The frame follows on the program's own thread, so its position is polled. At 800 x 600
        // it must reach x 0, y 1, 800 wide and 599 high. A query that fills nothing in leaves y at
        // 0 and cannot pass.
        EXPECT_TRUE(WaitFor([&] {
            SWP position{};
            QueryWindowPos(MainFrame(), &position);
            return position.x == 0 && position.y == 1 && position.cx == size.cx && position.cy == size.cy - 1;
        })) << size.cx
            << " x " << size.cy << ": the desktop less its bottom row";
        Idle();
        const RECTL workspace = DesktopRect(Workspace());
        EXPECT_EQ(size.cx - workspace.xRight, kWidth - start.xRight)
            << "the workspace fills the frame across";
        EXPECT_EQ(size.cy - workspace.yTop, kHeight - start.yTop) << "and up";
        // On the step from 800 to 1200 columns this corner lies in the strip the growth uncovered,
        // so the colour shows that the new part was painted too.
        EXPECT_EQ(ScreenPixel(workspace.xRight - 5, workspace.yBottom + 5), QuerySystemColor(SYSCLR_WINDOW));
    }
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

struct CloseWay {
    const char* name;
    std::function<void()> close;
};

// GoogleTest finds this by its name and argument types when it prints a parameter; it has to stay
// in the namespace of CloseWay.
void PrintTo(const CloseWay& way, std::ostream* out) {
    *out << way.name;
}

class ClosingTest : public ProgramTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(ClosingTest, EndsTheProgramThroughExit) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ASSERT_NE(NewCanvasFrame(), 0u);
    Idle();
    // With no profile before closing, the one found afterwards must come from this exit.
    ASSERT_FALSE(std::filesystem::exists(FolderPath("TN.INI")));

    // The signals are raised in the test's own process, so the program's handling must be in place
    // by now; the default action would end the whole test run.
    GetParam().close();
    EXPECT_EQ(WaitForEnd(), 0);
    EXPECT_TRUE(std::filesystem::exists(FolderPath("TN.INI"))) << "the profile is written";
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, ClosingTest,
    ::testing::Values(CloseWay{"ScreenWindowClosed",
                               [] {
                                   display::InputEvent close;
                                   close.kind = display::InputKind::Close;
                                   display::InjectInput(close);
                               }},
                      CloseWay{"AltF4", [] { ProgramTest::Key(VK_F4, 0, display::kAlt); }},
                      CloseWay{"SIGTERM", [] { std::raise(SIGTERM); }},
                      CloseWay{"SIGINT", [] { std::raise(SIGINT); }}),
    [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace program_test
