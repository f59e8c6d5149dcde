// Pointer and keyboard input of canvas windows on the headless display: the position readout, the
// click that makes a canvas current, the zoom keys and the Zoom tool, Tab and the pop-up menu, and
// input dropped while a canvas is busy.
#include "canvas/canvas_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/colour_picker.h"
#include "canvas/colour_selection.h"
#include "canvas/info_area.h"
#include "canvas/info_area_text.h"
#include "canvas/popup_menu.h"
#include "platform/display/display.h"
#include "platform/gpi/gpi.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/menus.h"
#include "platform/win/system.h"
#include "shell/object_window.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"

namespace canvas_test {
namespace {

class CanvasInputTest : public CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        shell::gWindowLayout.infoAreaHelpStatus = 1;
        shell::gOperationParameterBlock.settings.keyboardZoomSpeed = 1;
        shell::gOperationParameterBlock.zoomIncrement = 1;
        bool made = false;
        ui.Run([&] {
            shell::gShell.objectWindow = shell::CreateObjectWindow(0);
            made = canvas::CreateInfoArea();
            const canvas::InfoAreaWindows info = canvas::InfoArea();
            SetWindowPos(info.area, HWND_TOP, 10, 520, 500, 30, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
            SetWindowPos(info.readout, 0, 2, 2, 250, 24, SWP_MOVE | SWP_SIZE);
            SetWindowPos(info.hint, 0, 254, 2, 240, 24, SWP_MOVE | SWP_SIZE);
        });
        ASSERT_TRUE(made);
        ASSERT_NE(shell::gShell.objectWindow, 0u);
        Idle();
    }

    // The desktop point of a client point.
    static POINTL OnDesktop(HWND client, int32_t x, int32_t y) {
        POINTL p{x, y};
        MapWindowPoints(client, HWND_DESKTOP, &p, 1);
        return p;
    }

    // The screen inside the readout pane's bevel, row by row.
    static std::vector<uint8_t> ReadoutPixels() {
        RECTL rect{};
        const HWND pane = canvas::InfoArea().readout;
        QueryWindowRect(pane, &rect);
        POINTL corners[2] = {{rect.xLeft + 2, rect.yBottom + 2}, {rect.xRight - 2, rect.yTop - 2}};
        MapWindowPoints(pane, HWND_DESKTOP, corners, 2);
        return wintest::ScreenBytes(RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
    }

    // Blanks the readout pane inside its bevel and forgets which window it reported.
    void BlankReadout() {
        ui.Run([] {
            canvas::ShowColorReadout(0, 0, 0, 0);
            const HWND pane = canvas::InfoArea().readout;
            RECTL inside{};
            QueryWindowRect(pane, &inside);
            inside = {inside.xLeft + 1, inside.yBottom + 1, inside.xRight - 1, inside.yTop - 1};
            const HPS ps = GetPS(pane);
            FillRect(ps, &inside, CLR_PALEGRAY);
            ReleasePS(ps);
        });
        Idle();
    }

    // The readout pane as it looks showing text alone.
    std::vector<uint8_t> ReadoutShowing(const std::string& text) {
        BlankReadout();
        ui.Run([&] {
            canvas::DrawTextInWindow(canvas::InfoArea().readout, text.c_str(), SYSCLR_OUTPUTTEXT,
                                     CLR_PALEGRAY, 3, 2, DT_LEFT | DT_BOTTOM, BM_OVERPAINT, -1);
        });
        Idle();
        return ReadoutPixels();
    }

    // The readout after the pointer moved to a client point.
    std::vector<uint8_t> ReadoutAfterMoveTo(HWND client, int32_t x, int32_t y) {
        BlankReadout();
        const POINTL at = OnDesktop(client, x, y);
        EXPECT_TRUE(wintest::MovePointer(at.x, at.y));
        return ReadoutPixels();
    }

    // A key's down and up reaching the client as the device sends them.
    static void PressKeyOn(HWND client, uint32_t key) {
        ASSERT_TRUE(SetFocus(client));
        Idle();
        ASSERT_TRUE(wintest::PressKey(key));
    }

    static void ClickClient(HWND client, int32_t button, int32_t x, int32_t y) {
        const POINTL at = OnDesktop(client, x, y);
        ASSERT_TRUE(wintest::PressButton(at.x, at.y, button));
        ASSERT_TRUE(wintest::ReleaseButton(at.x, at.y, button));
    }
};

TEST_F(CanvasInputTest, PointerMoveShowsThePositionInTheCanvasUnit) {
    const HWND client = MakeCanvas(100, 80, 0, nullptr, 10, 100);
    ASSERT_NE(client, 0u);
    EXPECT_EQ(ReadoutAfterMoveTo(client, 30, 40), ReadoutShowing("Pixels: 30,40     "));
    EXPECT_NE(ReadoutAfterMoveTo(client, 31, 40), ReadoutShowing("Pixels: 30,40     "));
    EXPECT_EQ(canvas::LastPointer().x, 31);
    EXPECT_EQ(canvas::LastPointer().y, 40);

    // Left of the client while it holds the capture: the position is kept and shown as 0.
    ASSERT_TRUE(SetCapture(client));
    EXPECT_EQ(ReadoutAfterMoveTo(client, -6, 40), ReadoutShowing("Pixels: 0,40     "));
    EXPECT_EQ(canvas::LastPointer().x, 0);
    ASSERT_TRUE(SetCapture(0));

    CanvasRecord* canvas = Canvas(client);
    canvas->unit = canvas::kUnitInches;
    canvas->resolutionX = 20.0f;
    canvas->resolutionY = 20.0f;
    EXPECT_EQ(ReadoutAfterMoveTo(client, 30, 40), ReadoutShowing("Inches: 1.5,2.0     "));
}

TEST_F(CanvasInputTest, ActivatingClickMakesTheCanvasCurrentWithoutReachingIt) {
    const HWND first = MakeCanvas(30, 20, 0, nullptr, 10, 10);
    const HWND second = MakeCanvas(50, 40, 0, nullptr, 300, 200);
    const POINTL at = OnDesktop(first, 20, 20);
    ASSERT_TRUE(wintest::PressButton(at.x, at.y));
    // The press that activates the canvas is held by the object window, not by a tool.
    EXPECT_EQ(QueryCapture(), shell::gShell.objectWindow);
    EXPECT_EQ(QueryFocus(), first);
    ASSERT_TRUE(wintest::ReleaseButton(at.x, at.y));
    WaitForPaints(first);
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_EQ(shell::gOperationParameterBlock.engineContext->currentImage->pixels, Canvas(first)->pixelRows);
    EXPECT_EQ(SendMessage(WindowFromID(FrameOf(second), FID_TITLEBAR), TBM_QUERYHILITE, 0, 0), 0u);

    // A press on the canvas that already has the focus goes to the canvas.
    ASSERT_TRUE(wintest::PressButton(at.x, at.y));
    EXPECT_EQ(QueryCapture(), 0u);
    ASSERT_TRUE(wintest::ReleaseButton(at.x, at.y));
}

TEST_F(CanvasInputTest, InitialZoomIsTheLargestThatFitsTheWorkspace) {
    struct Case {
        int32_t width, height;
        float zoom;
    };
    // An image too wide at 1 and too low below 0.2 fits at no zoom and keeps 1.
    for (const Case& c : {Case{400, 300, 1.0f}, Case{3000, 2000, 0.2f}, Case{4000, 100, 1.0f}}) {
        const HWND client = MakeCanvas(c.width, c.height, 0);
        ASSERT_NE(client, 0u);
        EXPECT_EQ(Canvas(client)->zoom, c.zoom) << c.width << " x " << c.height;
        CloseAll();
    }
}

TEST_F(CanvasInputTest, ZoomKeysStepFitAndCentreTheFrame) {
    const HWND client = MakeCanvas(3000, 2000, 0);
    ASSERT_NE(client, 0u);
    CanvasRecord* canvas = Canvas(client);
    ASSERT_EQ(canvas->zoom, 0.2f);
    struct Step {
        uint32_t key;
        float zoom;
    };
    // F5 at the fitting zoom keeps it and, like every zoom key, centres the frame.
    for (const Step& s : {Step{VK_F2, 0.3f}, Step{VK_F3, 0.2f}, Step{VK_F3, 0.1f}, Step{VK_F4, 1.0f},
                          Step{VK_F5, 0.2f}, Step{VK_F5, 0.2f}}) {
        SetWindowPos(FrameOf(client), 0, 10, 10, 0, 0, SWP_MOVE);
        WaitForPaints(client);
        const uint32_t alarms = QueryAlarmCount();
        PressKeyOn(client, s.key);
        WaitForPaints(client);
        EXPECT_EQ(canvas->zoom, s.zoom) << s.key;
        EXPECT_EQ(QueryAlarmCount(), alarms) << s.key;
        SWP frame{};
        QueryWindowPos(FrameOf(client), &frame);
        RECTL area{};
        QueryWindowRect(workspace, &area);
        EXPECT_EQ(frame.x, (area.xRight - frame.cx) / 2) << s.key;
        EXPECT_EQ(frame.y, (area.yTop - frame.cy) / 2) << s.key;
    }
}

TEST_F(CanvasInputTest, PageAndArrowKeysScrollTheView) {
    const HWND client = MakeCanvas(400, 300, 0);
    ASSERT_NE(client, 0u);
    CanvasRecord* canvas = Canvas(client);
    ASSERT_EQ(canvas->zoom, 1.0f);
    ASSERT_EQ(canvas->viewOriginY, 0.0f) << "a new view starts at the image's lower left";
    PressKeyOn(client, VK_PAGEUP);
    WaitForPaints(client);
    const float raised = canvas->viewOriginY;
    EXPECT_GT(raised, 0.0f);
    PressKeyOn(client, VK_DOWN);
    WaitForPaints(client);
    EXPECT_LT(canvas->viewOriginY, raised);
    PressKeyOn(client, VK_RIGHT);
    WaitForPaints(client);
    EXPECT_GT(canvas->viewOriginX, 0.0f);
}

TEST_F(CanvasInputTest, ZoomKeyOnAMinimisedFrameOnlyBeeps) {
    const HWND client = MakeCanvas(400, 300, 0);
    ASSERT_NE(client, 0u);
    PostMessage(FrameOf(client), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    WaitForPaints(client);
    ASSERT_NE(QueryWindowStyle(FrameOf(client)) & WS_MINIMIZED, 0u);
    const uint32_t alarms = QueryAlarmCount();
    PostMessage(client, WM_CHAR, MakeParam(KC_VIRTUALKEY | KC_KEYUP, 1), MakeParam(0, VK_F2));
    Idle();
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
    EXPECT_EQ(Canvas(client)->zoom, 1.0f);
}

TEST_F(CanvasInputTest, TabKeyUpOpensThePopupMenu) {
    const HWND client = MakeCanvas(100, 80, 0);
    ASSERT_NE(client, 0u);
    PressKeyOn(client, VK_TAB);
    const HWND menu = canvas::PopupMenuWindow();
    ASSERT_NE(menu, 0u);
    EXPECT_TRUE(IsMenuInMenuMode(menu));
    SendMessage(menu, MM_ENDMENUMODE, 0, 0);
    Idle();
}

TEST_F(CanvasInputTest, ZoomToolClicksZoomAboutThePointUnlessBusyOrLoading) {
    const HWND client = MakeCanvas(400, 300, 0);
    ASSERT_NE(client, 0u);
    CanvasRecord* canvas = Canvas(client);
    shell::gOperationParameterBlock.currentTool = shell::kToolZoom;

    // While a paint is pending clicks and keys are dropped.
    canvas::BusyCountOf(*canvas).store(1);
    ClickClient(client, 1, 50, 50);
    PressKeyOn(client, VK_F2);
    EXPECT_EQ(canvas->zoom, 1.0f);
    canvas::BusyCountOf(*canvas).store(0);

    // A canvas being loaded only beeps.
    std::atomic_ref(shell::gOperationParameterBlock.imageFiles.loadingCanvas).store(canvas);
    const uint32_t alarms = QueryAlarmCount();
    ClickClient(client, 1, 50, 50);
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
    EXPECT_EQ(canvas->zoom, 1.0f);
    std::atomic_ref(shell::gOperationParameterBlock.imageFiles.loadingCanvas).store(nullptr);

    RECTL rect{};
    QueryWindowRect(client, &rect);
    ClickClient(client, 1, 150, 40);
    WaitForPaints(client);
    EXPECT_EQ(canvas->zoom, 2.0f);
    // The clicked image point is at the centre of the view at the new zoom.
    EXPECT_EQ(canvas->viewOriginX, static_cast<float>(150 - rect.xRight / 4));
    ClickClient(client, 2, 150, 40);
    WaitForPaints(client);
    EXPECT_EQ(canvas->zoom, 1.0f);
}

// A Color Picker click averages the N x N square about the pointer (truncating) and makes it current,
// selecting the highest palette entry of that colour.
TEST_F(CanvasInputTest, ColorPickerClickMakesTheSquaresAverageCurrent) {
    const HWND client = MakeCanvas(40, 30, 0);
    ASSERT_NE(client, 0u);
    CanvasRecord* canvas = Canvas(client);
    for (int32_t y = 0; y < canvas->height; ++y)
        std::memset(canvas->pixelRows + y * canvas->rowBytes, 255, 3 * canvas->width);
    uint8_t* odd = canvas->pixelRows + 15 * canvas->rowBytes + 3 * 20;  // blue, green, red
    odd[0] = 0;
    odd[1] = 0;
    shell::gOperationParameterBlock.currentTool = shell::kToolColorPicker;
    shell::gOperationParameterBlock.tools.current.colorPicker.sampleSize = 3;
    shell::DrawingPalette& palette = shell::gDrawingPalette;
    const shell::DrawingPalette saved = palette;
    palette.entries[5] = palette.entries[17] = 0xFFE2E2;  // 255, 255 x 8 / 9, 255 x 8 / 9

    ASSERT_TRUE(SetFocus(client));
    Idle();
    ClickClient(client, 1, 21, 16);  // the square 20 .. 22 by 15 .. 17 holds the pixel once
    WaitForPaints(client);
    EXPECT_EQ(palette.currentColor, 0xFFE2E2u);
    EXPECT_EQ(palette.selectedEntry, 17);

    ClickClient(client, 1, 5, 5);  // a uniform square gives its colour exactly
    WaitForPaints(client);
    EXPECT_EQ(palette.currentColor, 0xFFFFFFu);
    EXPECT_EQ(palette.selectedEntry, canvas::FindPaletteEntry(0xFFFFFF, true));

    // Moving over the canvas samples without choosing: the hint pane's swatch and the readout
    // show the colour under the pointer, the current colour stays.
    EXPECT_EQ(ReadoutAfterMoveTo(client, 21, 16),
              ReadoutShowing(canvas::FormatColorReadout(0, 255, 226, 226)));
    EXPECT_EQ(canvas::LastReportedWindow(), client);
    const POINTL swatch = OnDesktop(canvas::InfoArea().hint, 5, 3);
    EXPECT_EQ(wintest::ScreenPixel(swatch.x, swatch.y), 0xFFE2E2u);
    EXPECT_EQ(palette.currentColor, 0xFFFFFFu);
    palette = saved;
}

TEST(SampleSquareTest, TheSquareStaysInsideTheImageShortOfItsLastColumnAndRow) {
    struct Case {
        int32_t x, y, n, width, height;
        canvas::SampleSquare square;
    };
    const Case cases[] =
        {
            {39, 29, 1, 40, 30, {38, 28, 1}},  // single pixel at the corner: the column and row before
            {0, 0, 10, 40, 30, {0, 0, 10}},   {20, 15, 3, 40, 30, {19, 14, 3}},
            {20, 15, 4, 40, 30, {18, 13, 4}}, {39, 0, 10, 40, 30, {29, 0, 10}},
            {2, 2, 10, 3, 30, {0, 1, 2}},  // narrower than the square: a smaller one
            {0, 0, 5, 1, 1, {0, 0, 1}},
        };
    for (const Case& c : cases) {
        const canvas::SampleSquare s = canvas::PlaceSampleSquare(c.x, c.y, c.n, c.width, c.height);
        EXPECT_EQ(s.x, c.square.x) << c.x << "," << c.y << " N " << c.n;
        EXPECT_EQ(s.y, c.square.y) << c.x << "," << c.y << " N " << c.n;
        EXPECT_EQ(s.size, c.square.size) << c.x << "," << c.y << " N " << c.n;
    }
}

}  // namespace
}  // namespace canvas_test
