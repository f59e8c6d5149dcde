// The info area's panes on the headless display: readouts and hints drawn in the output-text colour,
// invisible with the info-area help switch off, and blanked again.
#include "canvas/info_area.h"

#include <gtest/gtest.h>

#include "canvas/input_hook.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;

// Fixture that builds the info area under the owner window and leaves both panes blank before a
// test body runs. Tests change the panes through ui.Run, call Idle, then judge the result by
// counting screen pels, so they depend on something being drawn or not, never on exact glyphs.
class InfoAreaTest : public dialogs_test::DialogTest {
  protected:
    // The shell settings are globals that outlive a test, so they are set again here. Without
    // that, the test that turns the help switch off would leave it off for whichever test follows.
    void SetUp() override {
        DialogTest::SetUp();
        shell::gShell.mainFrame = owner;
        shell::gWindowLayout.infoAreaHelpStatus = 1;
        shell::gOperationParameterBlock.settings.colorModelReport = 0;
        bool made = false;
        ui.Run([&] {
            made = canvas::CreateInfoArea();
            const canvas::InfoAreaWindows info = canvas::InfoArea();
            // SWP_SIZE without SWP_MOVE resizes the owner and ignores the zero position. The panes
            // then sit side by side in the 400-wide area, the readout at 2 to 202 and the hint at
            // 204 to 394.
            SetWindowPos(owner, 0, 0, 0, 400, 60, SWP_SIZE);
            SetWindowPos(info.area, 0, 0, 0, 400, 30, SWP_MOVE | SWP_SIZE);
            SetWindowPos(info.readout, 0, 2, 2, 200, 24, SWP_MOVE | SWP_SIZE);
            SetWindowPos(info.hint, 0, 204, 2, 190, 24, SWP_MOVE | SWP_SIZE);
            // The panes' state lives as long as the program: start from blank panes.
            canvas::ShowColorReadout(0, 0, 0, 0);
            canvas::ShowToolButtonHint(0, 0);
        });
        // Checked out here because a fatal assertion only returns from the function it stands in;
        // inside the lambda, SetUp would carry on.
        ASSERT_TRUE(made);
        Idle();
    }

    // Pels inside the pane's bevel that differ from its background at the right end.
    static int32_t TextPels(HWND pane) {
        // Window coordinates start at the bottom left, so the first corner adds 2 to both values
        // and the second subtracts 2. The top and right edges are exclusive, which is why the
        // background sample is taken at xRight - 1, yTop - 1. A 200 by 24 pane gives 196 by 20, or
        // 3920 pels, less those matching the sample. The sampled corner must stay free of text for
        // the count to mean anything.
        RECTL rect{};
        QueryWindowRect(pane, &rect);
        POINTL corners[2] = {{rect.xLeft + 2, rect.yBottom + 2}, {rect.xRight - 2, rect.yTop - 2}};
        MapWindowPoints(pane, HWND_DESKTOP, corners, 2);
        const RECTL inside{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        const RGBColor background = Pixel(inside.xRight - 1, inside.yTop - 1);
        return (inside.xRight - inside.xLeft) * (inside.yTop - inside.yBottom) -
               CountPixels(inside, background);
    }
};

TEST_F(InfoAreaTest, ColorReadoutIsDrawnAndBlankedOnce) {
    const HWND readout = canvas::InfoArea().readout;
    EXPECT_EQ(TextPels(readout), 0);
    // A nonzero window reports a colour, while window 0 below blanks the pane. The threshold of 20
    // pels only separates drawn text from an empty pane, so it is not tied to a font.
    ui.Run([&] { canvas::ShowColorReadout(owner, 12, 200, 0); });
    Idle();
    EXPECT_GT(TextPels(readout), 20);
    ui.Run([] { canvas::ShowColorReadout(0, 0, 0, 0); });
    Idle();
    EXPECT_EQ(TextPels(readout), 0);
}

TEST_F(InfoAreaTest, WithTheHelpSwitchOffNothingShows) {
    shell::gWindowLayout.infoAreaHelpStatus = 0;
    ui.Run([&] {
        canvas::ShowColorReadout(owner, 12, 200, 0);
        canvas::ShowToolButtonHint(shell::kToolLine, owner);
    });
    Idle();
    EXPECT_EQ(TextPels(canvas::InfoArea().readout), 0);
    EXPECT_EQ(TextPels(canvas::InfoArea().hint), 0);
}

// Tool 0 is enough to blank the hint even though the window passed is still the owner, unlike the
// call in SetUp where both are 0.
TEST_F(InfoAreaTest, ToolHintShowsAndToolZeroBlanksIt) {
    const HWND hint = canvas::InfoArea().hint;
    ui.Run([&] { canvas::ShowToolButtonHint(shell::kToolLine, owner); });
    Idle();
    EXPECT_GT(TextPels(hint), 20);
    ui.Run([&] { canvas::ShowToolButtonHint(0, owner); });
    Idle();
    EXPECT_EQ(TextPels(hint), 0);
}

TEST_F(InfoAreaTest, PointerPositionOfACanvasIsShown) {
    // The variable may share the namespace's name, since lookup of a name before :: ignores
    // variables.
    canvas::CanvasRecord canvas{};
    canvas.zoom = 1.0f;
    canvas.unit = canvas::kUnitPixels;
    canvas.resolutionX = canvas.resolutionY = 72.0f;
    canvas.clientWindow = owner;
    ui.Run([&] { canvas::ShowPointerPosition(12, 34, canvas); });
    Idle();
    EXPECT_GT(TextPels(canvas::InfoArea().readout), 20);
}

// Both panes are reported for the palette, so a move over it must leave them alone and a move over
// the owner must clear them.
TEST_F(InfoAreaTest, PointerMovingToAnotherWindowBlanksThePanes) {
    const HWND palette = wintest::MakeRecorder(ui, HWND_DESKTOP, 300, 300, 40, 40);
    ui.Run([&] {
        canvas::ShowColorReadout(palette, 12, 200, 0);
        canvas::ShowToolButtonHint(shell::kToolFill, palette);
    });
    Idle();
    // Fatal on purpose: had nothing been drawn, the blank checks at the end would pass without
    // proving anything.
    ASSERT_GT(TextPels(canvas::InfoArea().readout), 20);
    QMSG move;
    move.hwnd = palette;
    move.msg = WM_MOUSEMOVE;
    ui.Run([&] { canvas::InputHook(move); });  // still over the window reported
    Idle();
    EXPECT_GT(TextPels(canvas::InfoArea().readout), 20);
    move.hwnd = owner;
    ui.Run([&] { canvas::InputHook(move); });
    Idle();
    EXPECT_EQ(TextPels(canvas::InfoArea().readout), 0);
    EXPECT_EQ(TextPels(canvas::InfoArea().hint), 0);
    // The remembered window is reset along with the pels.
    EXPECT_EQ(canvas::LastReportedWindow(), 0u);
}

}  // namespace
