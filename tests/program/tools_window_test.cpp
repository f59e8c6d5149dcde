// The tools window as the user meets it: where it opens and which button is pressed, a tool chosen
// by its button drawing what the drawing engine draws for the same points, each layout chosen from
// its system menu, mask mode switched on and off by the Masking button and the Tools menu (refused
// while a canvas is busy), a free drawing in mask mode painting the mask, and the layout kept in
// TN.INI from one run to the next.
#include "canvas/tools_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/operation_snapshot.h"
#include "canvas/operation_thread.h"
#include "engine/mask_planes.h"
#include "engine/undo_copy.h"
#include "platform/display/display.h"
#include "platform/win/controls/look.h"
#include "platform/win/controls/presentation_params.h"
#include "platform/win/frames.h"
#include "platform/win/menus.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/running_operations.h"
#include "tests/platform/win/input_driver.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

using shell::gOperationParameterBlock;

constexpr uint16_t kEditMenu = 1020, kViewMenu = 1030, kToolsMenu = 1050, kToggleToolsCommand = 200;
constexpr uint16_t kMaskModeMenu = 214, kMaskOnCommand = 449, kMaskOffCommand = 448;
constexpr uint16_t kMaskEditOptionsMenu = 476, kEraseMaskCommand = 478;
constexpr const char* kMaskOnWhileBusy =
    "Mask mode can not be turned on until all canvas operations have completed.";
constexpr const char* kMaskOffWhileBusy =
    "Mask mode can not be turned off until all canvas operations have completed.";

class ToolsWindowTest : public ProgramTest {
  protected:
    void StartProgram() {
        Start();
        ASSERT_TRUE(WaitUntilRunning());
        tools = canvas::ToolsWindow();
        ASSERT_NE(tools, 0u);
    }
    // A new canvas, placed clear of the tools window and the menus.
    canvas::CanvasRecord* NewCanvas(int32_t x, int32_t y) {
        const HWND frame = NewCanvasFrame();
        EXPECT_NE(frame, 0u);
        if (frame == 0) return nullptr;
        SetWindowPos(frame, HWND_TOP, x, y, 300, 250, SWP_MOVE | SWP_SIZE);
        canvas::CanvasRecord* canvas = canvas::GetCanvasOfWindow(WindowFromID(frame, FID_CLIENT));
        EXPECT_TRUE(WaitForCanvas(canvas));
        return canvas;
    }

    static HWND Button(int32_t id) { return canvas::ToolButton(id); }
    static void ClickButton(int32_t id, int32_t button = 1) {
        const RECTL r = DesktopRect(Button(id));
        Click((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2, button);
        Idle();
    }
    // A button's face just inside its right bevel: dark grey when pressed, pale grey when not.
    static bool ShowsPressed(int32_t id) {
        const RECTL r = DesktopRect(Button(id));
        const RGBColor face = ScreenPixel(r.xRight - 3, (r.yBottom + r.yTop) / 2);
        EXPECT_TRUE(face == ColorOfIndex(CLR_DARKGRAY) || face == ColorOfIndex(CLR_PALEGRAY)) << id;
        return face == ColorOfIndex(CLR_DARKGRAY);
    }
    SIZEL ClientSize() const {
        RECTL rect{};
        QueryWindowRect(tools, &rect);
        CalcFrameRect(tools, &rect, true);
        return {rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
    }
    // A button's lower-left corner relative to the window's client.
    POINTL InClient(int32_t id) const {
        RECTL client{};
        QueryWindowRect(tools, &client);
        CalcFrameRect(tools, &client, true);
        SWP p{};
        QueryWindowPos(Button(id), &p);
        return {p.x - client.xLeft, p.y - client.yBottom};
    }
    bool StyleItemChecked(uint16_t id) const {
        const MRESULT attr =
            SendMessage(WindowFromID(tools, FID_SYSMENU), MM_QUERYITEMATTR, MakeParam(id, 1), MIA_CHECKED);
        return (attr & MIA_CHECKED) != 0;
    }
    // From the system menu. A window at the bottom of the screen is first moved up, as its menu
    // would open over its own button there and take the button's release.
    void ChooseStyle(uint8_t style) const {
        if (DesktopRect(tools).yBottom < 300) {
            SetWindowPos(tools, 0, DesktopRect(tools).xLeft, 300, 0, 0, SWP_MOVE);
            Idle();
        }
        ChooseMenuItem(WindowFromID(tools, FID_SYSMENU), SC_SYSMENU, canvas::kFirstToolsStyleCommand + style);
        Idle();
    }
    static void ChooseNestedItem(uint16_t barItem, uint16_t cascade, uint16_t item) {
        ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), barItem, cascade, item);
        Idle();
    }
    std::string Title() const { return WindowTitle(tools); }
    // The box of a busy canvas, checked and closed.
    static void ExpectBusyMessage(const char* text) {
        const HWND box = WaitForTopWindow();
        ASSERT_NE(box, 0u);
        EXPECT_TRUE(ShowsMessage(box, nullptr, text, MB_OK | MB_ERROR | MB_MOVEABLE));
        PressButton(box, "~OK");
        Idle();
    }

    // The canvas's current mask, bit by bit, row 0 first; all clear while it has none.
    static std::vector<bool> MaskBits(const canvas::CanvasRecord* canvas) {
        std::vector<bool> bits;
        OnCanvasImage(canvas, [&](engine::EngineContext* context) {
            for (int32_t y = 0; y < canvas->height; ++y) {
                for (int32_t x = 0; x < canvas->width; ++x) {
                    size_t byte = 0;
                    uint8_t bit = 0;
                    engine::LocateMaskBit(context, x, y, &byte, &bit);
                    bits.push_back(context->currentImage->currentMask != nullptr &&
                                   engine::IsCurrentMaskBitSet(context, byte, bit) != 0);
                }
            }
        });
        return bits;
    }
    static void MoveOnCanvas(const canvas::CanvasRecord* canvas, POINTL at) {
        const POINTL p = ImagePointOnDesktop(*canvas, at.x, at.y);
        ASSERT_TRUE(wintest::MovePointer(p.x, p.y));
    }
    // A free-hand stroke with button 1 along the image points of path. Each move waits for the
    // canvas to be idle again: a move that comes while it paints draws nothing.
    static void Stroke(canvas::CanvasRecord* canvas, const std::vector<POINTL>& path) {
        MoveOnCanvas(canvas, path[0]);
        const POINTL start = ImagePointOnDesktop(*canvas, path[0].x, path[0].y);
        ASSERT_TRUE(wintest::PressButton(start.x, start.y));
        for (const POINTL& at : path) {
            MoveOnCanvas(canvas, at);
            ASSERT_TRUE(WaitForCanvas(canvas));
        }
        const POINTL end = ImagePointOnDesktop(*canvas, path.back().x, path.back().y);
        ASSERT_TRUE(wintest::ReleaseButton(end.x, end.y));
        ASSERT_TRUE(WaitForCanvas(canvas));
    }
    static void ClickOnCanvas(const canvas::CanvasRecord* canvas, POINTL at) {
        const POINTL p = ImagePointOnDesktop(*canvas, at.x, at.y);
        Click(p.x, p.y);
    }

    HWND tools = 0;
};

// Start-up opens the vertical icon layout at the top-right corner of the main window's client with
// Free Draw pressed and the style item "Vertical Icon" checked.
TEST_F(ToolsWindowTest, OpensAsVerticalIconsAtTheTopRightWithFreeDrawPressed) {
    StartProgram();
    EXPECT_TRUE(IsWindowVisible(tools));
    EXPECT_EQ(shell::gWindowLayout.toolsWindowStyle, canvas::kVerticalIconStyle);
    const int32_t cx = QuerySystemValue(SV_CXICON), cy = QuerySystemValue(SV_CYICON);
    EXPECT_EQ(ClientSize().cx, 2 * cx + 8);
    EXPECT_EQ(ClientSize().cy, 8 * cy + 18);
    const RECTL window = DesktopRect(tools), workspace = DesktopRect(Workspace());
    EXPECT_EQ(window.xRight, workspace.xRight);
    EXPECT_EQ(window.yTop, workspace.yTop);
    for (uint8_t style = 0; style < canvas::kToolsStyleCount; ++style)
        EXPECT_EQ(StyleItemChecked(canvas::kFirstToolsStyleCommand + style),
                  style == canvas::kVerticalIconStyle);

    EXPECT_EQ(gOperationParameterBlock.currentTool, shell::kToolFreeDraw);
    EXPECT_TRUE(ShowsPressed(shell::kToolFreeDraw));
    EXPECT_FALSE(ShowsPressed(shell::kToolLine));
    EXPECT_FALSE(ShowsPressed(shell::kToolMasking));
    // The swatch shows the current colour inside its bevel.
    const RECTL swatch = DesktopRect(Button(canvas::kCurrentColorButton));
    EXPECT_EQ(ScreenPixel((swatch.xLeft + swatch.xRight) / 2, (swatch.yBottom + swatch.yTop) / 2),
              shell::gDrawingPalette.currentColor);
    EXPECT_EQ(Title(), "");
}

// Each style item lays the buttons out in its grid: the Color Picker first (bottom left) in the
// vertical styles, the swatch first in the horizontal ones; choosing the current style again
// neither moves nor hides the window.
TEST_F(ToolsWindowTest, EachStyleItemLaysTheButtonsOutInItsGrid) {
    StartProgram();
    const int32_t cx = QuerySystemValue(SV_CXICON), cy = QuerySystemValue(SV_CYICON);
    struct Case {
        uint8_t style;
        int32_t bottomLeft, topRight;  // the buttons at two corners of the grid
        bool horizontal;
    };
    const Case cases[] = {
        {canvas::kVerticalTextStyle, shell::kToolColorPicker, canvas::kCurrentColorButton, false},
        {canvas::kHorizontalTextStyle, canvas::kCurrentColorButton, shell::kToolColorPicker, true},
        {canvas::kHorizontalIconStyle, canvas::kCurrentColorButton, shell::kToolColorPicker, true},
        {canvas::kVerticalIconStyle, shell::kToolColorPicker, canvas::kCurrentColorButton, false},
    };
    for (const Case& c : cases) {
        ChooseStyle(c.style);
        EXPECT_TRUE(IsWindowVisible(tools)) << int(c.style);
        EXPECT_EQ(shell::gWindowLayout.toolsWindowStyle, c.style);
        EXPECT_TRUE(StyleItemChecked(canvas::kFirstToolsStyleCommand + c.style)) << int(c.style);
        EXPECT_EQ(InClient(c.bottomLeft).x, 2) << int(c.style);
        EXPECT_EQ(InClient(c.bottomLeft).y, 1) << int(c.style);
        // The opposite corner's button closes the grid at the client's right edge.
        SWP corner{};
        QueryWindowPos(Button(c.topRight), &corner);
        EXPECT_EQ(InClient(c.topRight).x + corner.cx, ClientSize().cx) << int(c.style);
        EXPECT_GE(InClient(c.topRight).y, InClient(c.bottomLeft).y) << int(c.style);
        const RECTL window = DesktopRect(tools), workspace = DesktopRect(Workspace());
        if (c.horizontal) {
            EXPECT_EQ(window.yBottom, workspace.yBottom) << int(c.style);
            EXPECT_EQ(window.xLeft, (workspace.xRight - (window.xRight - window.xLeft)) / 2) << int(c.style);
        } else {
            EXPECT_EQ(window.xRight, workspace.xRight) << int(c.style);
            EXPECT_EQ(window.yTop, workspace.yTop) << int(c.style);
        }
    }
    EXPECT_EQ(ClientSize().cx, 2 * cx + 8);
    EXPECT_EQ(ClientSize().cy, 8 * cy + 18);
    // Moved by hand, the window stays where it is when its own style is chosen again.
    SetWindowPos(tools, 0, 300, 400, 0, 0, SWP_MOVE);
    Idle();
    ChooseStyle(canvas::kVerticalIconStyle);
    EXPECT_TRUE(IsWindowVisible(tools));
    EXPECT_EQ(DesktopRect(tools).xLeft, 300);
    EXPECT_EQ(DesktopRect(tools).yBottom, 400);
}

// A larger font dropped on one button widens every text cell at once; the window stays shown.
TEST_F(ToolsWindowTest, AFontDroppedOnAButtonLaysTheWindowOutAgain) {
    StartProgram();
    ChooseStyle(canvas::kVerticalTextStyle);
    const SIZEL before = ClientSize();
    SWP cell{};
    QueryWindowPos(Button(shell::kToolLine), &cell);
    const char font[] = "24.Helv";
    ASSERT_TRUE(SetPresParam(Button(shell::kToolParallelogram), PP_FONTNAMESIZE, sizeof font, font));
    Idle();
    EXPECT_TRUE(IsWindowVisible(tools));
    EXPECT_EQ(shell::gWindowLayout.toolsWindowStyle, canvas::kVerticalTextStyle);
    EXPECT_GT(ClientSize().cx, before.cx);
    EXPECT_GT(ClientSize().cy, before.cy);
    SWP wider{};
    QueryWindowPos(Button(shell::kToolLine), &wider);
    EXPECT_GT(wider.cx, cell.cx) << "the other buttons take the new cell size too";
    EXPECT_EQ(DesktopRect(tools).xRight, DesktopRect(Workspace()).xRight) << "placed anew";
}

// A tool chosen by its button draws on the canvas exactly what the drawing operation draws for the
// geometry the clicks left (in mask mode, where the drawing is the mask's bits); the pressed button
// follows the choice, and clicking it again changes nothing.
TEST_F(ToolsWindowTest, AToolChosenByItsButtonDrawsWhatTheEngineDrawsForThePoints) {
    StartProgram();
    canvas::CanvasRecord* reference = NewCanvas(20, 20);
    canvas::CanvasRecord* drawn = NewCanvas(340, 20);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(drawn, nullptr);
    // In mask mode every drawn pixel shows as a bit of the canvas's mask.
    ClickButton(shell::kToolMasking);
    ASSERT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 1);
    // The drawn canvas makes its mask at the first press; the reference, never pressed, here.
    OnCanvasImage(reference, [](engine::EngineContext* context) {
        ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context), 0);
    });
    struct Stroke {
        int32_t tool;
        POINTL first, second;
    };
    const Stroke strokes[] = {
        {shell::kToolLine, {10, 10}, {60, 35}},
        {shell::kToolRectangle, {20, 50}, {70, 80}},
        {shell::kToolEllipse, {100, 60}, {120, 75}},
    };
    for (const Stroke& s : strokes) {
        ClickButton(s.tool);
        EXPECT_EQ(gOperationParameterBlock.currentTool, s.tool);
        EXPECT_TRUE(ShowsPressed(s.tool)) << s.tool;
        EXPECT_FALSE(ShowsPressed(shell::kToolFreeDraw)) << s.tool;
        ClickButton(s.tool);
        EXPECT_EQ(gOperationParameterBlock.currentTool, s.tool);
        EXPECT_TRUE(ShowsPressed(s.tool)) << s.tool;

        ClickOnCanvas(drawn, s.first);
        MoveOnCanvas(drawn, s.second);
        ClickOnCanvas(drawn, s.second);
        ASSERT_TRUE(WaitForDrawing(drawn));
        // The same geometry drawn by the operation on the other canvas.
        ASSERT_EQ(canvas::StartCanvasOperation(reference, canvas::kOperationDraw), 0);
        ASSERT_TRUE(WaitForDrawing(reference));
    }
    const std::vector<bool> result = MaskBits(drawn);
    EXPECT_NE(result, std::vector<bool>(result.size(), false));
    EXPECT_EQ(result, MaskBits(reference));
}

// A tool chosen from the Tools menu presses its button and releases the one of the tool before.
TEST_F(ToolsWindowTest, TheToolsMenuChoosesAToolAsItsButtonDoes) {
    StartProgram();
    const HWND bar = WindowFromID(MainFrame(), FID_MENU);
    int32_t previous = shell::kToolFreeDraw;
    for (const shell::ToolCommand& item : shell::kToolCommands) {
        if (item.tool == shell::kToolMasking || item.tool == previous) continue;
        ChooseMenuItem(bar, kToolsMenu, item.command);
        Idle();
        EXPECT_EQ(gOperationParameterBlock.currentTool, item.tool) << item.command;
        EXPECT_TRUE(ShowsPressed(item.tool)) << item.command;
        EXPECT_FALSE(ShowsPressed(previous)) << item.command;
        previous = item.tool;
    }
    EXPECT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 0) << "no tool switches mask mode on";
}

// Tools > Masking > mask mode on while a canvas is busy says so and changes nothing, as the Masking
// button does; once the canvas is free the menu switches mask mode on, the title follows the mask
// editing, and mask mode off is refused while busy in the same way before the button switches it off.
TEST_F(ToolsWindowTest, MaskModeWaitsForBusyCanvasesFromTheMenuAndTheButton) {
    StartProgram();
    canvas::CanvasRecord* canvas = NewCanvas(20, 20);
    ASSERT_NE(canvas, nullptr);
    // An operation of the canvas holds its mutex, as a load does.
    ASSERT_EQ(RequestMutexSem(canvas->operationMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    ChooseNestedItem(kToolsMenu, kMaskModeMenu, kMaskOnCommand);
    ExpectBusyMessage(kMaskOnWhileBusy);
    ClickButton(shell::kToolMasking);
    ExpectBusyMessage(kMaskOnWhileBusy);
    EXPECT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 0);
    EXPECT_FALSE(ShowsPressed(shell::kToolMasking));
    ReleaseMutexSem(canvas->operationMutex);

    ChooseNestedItem(kToolsMenu, kMaskModeMenu, kMaskOnCommand);
    EXPECT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 1);
    EXPECT_EQ(gOperationParameterBlock.engineContext->maskEditMode, 1);
    EXPECT_TRUE(ShowsPressed(shell::kToolMasking));
    EXPECT_TRUE(ShowsPressed(shell::kToolFreeDraw)) << "the tool stays";
    EXPECT_EQ(Title(), "Draw");
    ChooseNestedItem(kEditMenu, kMaskEditOptionsMenu, kEraseMaskCommand);
    EXPECT_EQ(gOperationParameterBlock.engineContext->eraseMask, 1);
    EXPECT_EQ(Title(), "Erase");

    ASSERT_EQ(RequestMutexSem(canvas->operationMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    ChooseNestedItem(kToolsMenu, kMaskModeMenu, kMaskOffCommand);
    ExpectBusyMessage(kMaskOffWhileBusy);
    ClickButton(shell::kToolMasking, 2);
    ExpectBusyMessage(kMaskOffWhileBusy);
    EXPECT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 1);
    ReleaseMutexSem(canvas->operationMutex);

    ClickButton(shell::kToolMasking, 2);
    EXPECT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 0);
    EXPECT_EQ(gOperationParameterBlock.floatMask.NoFloat(), 1);
    EXPECT_EQ(gOperationParameterBlock.engineContext->maskEditMode, 0);
    EXPECT_FALSE(ShowsPressed(shell::kToolMasking));
    EXPECT_EQ(Title(), "");
}

// With mask mode on from the Masking button, a free-hand stroke paints the canvas's mask along its
// path and leaves the rest of the mask clear; mask mode off frees the mask.
TEST_F(ToolsWindowTest, AFreeDrawingInMaskModePaintsTheMask) {
    StartProgram();
    canvas::CanvasRecord* canvas = NewCanvas(20, 20);
    ASSERT_NE(canvas, nullptr);
    ClickButton(shell::kToolMasking);
    ASSERT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 1);
    const std::vector<POINTL> path = {{20, 20}, {40, 25}, {60, 50}};
    Stroke(canvas, path);
    const std::vector<bool> mask = MaskBits(canvas);
    auto set = [&](int32_t x, int32_t y) { return mask[static_cast<size_t>(y) * canvas->width + x]; };
    for (const POINTL& at : path) EXPECT_TRUE(set(at.x, at.y)) << at.x << "," << at.y;
    EXPECT_FALSE(set(100, 100));
    EXPECT_FALSE(set(20, 60));

    const POINTL painted = ImagePointOnDesktop(*canvas, path[1].x, path[1].y);
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(painted.x, painted.y) != 0xFFFFFFu; })) << "tinted";

    ClickButton(shell::kToolMasking, 2);
    ASSERT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 0);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(painted.x, painted.y) == 0xFFFFFFu; }))
        << "the canvas shows its image again, without the tint";

    OnCanvasImage(canvas, [](engine::EngineContext* context) {
        EXPECT_EQ(context->currentImage->currentMask, nullptr) << "the work buffers are freed";
    });
}

// Insert on a canvas switches mask editing between drawing and erasing, and the tools window's
// title follows; a stroke then erases the mask along its path. Outside mask mode Insert does
// nothing.
TEST_F(ToolsWindowTest, InsertSwitchesMaskEditingBetweenDrawingAndErasing) {
    StartProgram();
    canvas::CanvasRecord* canvas = NewCanvas(20, 20);
    ASSERT_NE(canvas, nullptr);
    const uint8_t& erasing = gOperationParameterBlock.engineContext->eraseMask;
    Key(VK_INSERT);
    ClickButton(shell::kToolMasking);
    ASSERT_EQ(gOperationParameterBlock.floatMask.MaskMode(), 1);
    EXPECT_EQ(erasing, 0) << "Insert outside mask mode";
    EXPECT_EQ(Title(), "Draw");

    const std::vector<POINTL> path = {{20, 20}, {40, 25}, {60, 50}};
    Stroke(canvas, path);
    const auto set = [&](const std::vector<bool>& mask, POINTL at) {
        return mask[static_cast<size_t>(at.y) * canvas->width + at.x];
    };
    ASSERT_TRUE(set(MaskBits(canvas), path[1]));

    Key(VK_INSERT);
    ASSERT_TRUE(WaitFor([&] { return erasing == 1 && Title() == "Erase"; }));
    Stroke(canvas, path);
    const std::vector<bool> erased = MaskBits(canvas);
    for (const POINTL& at : path) EXPECT_FALSE(set(erased, at)) << at.x << "," << at.y;

    Key(VK_INSERT);
    EXPECT_TRUE(WaitFor([&] { return erasing == 0 && Title() == "Draw"; }));
}

// The style, position and visibility at exit go to TN.INI.
TEST_F(ToolsWindowTest, TheLayoutAtExitIsStored) {
    StartProgram();
    ChooseStyle(canvas::kHorizontalTextStyle);
    SetWindowPos(tools, 0, 120, 240, 0, 0, SWP_MOVE);
    Idle();
    SWP shown{};
    QueryWindowPos(tools, &shown);
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kViewMenu, kToggleToolsCommand);
    EXPECT_FALSE(IsWindowVisible(tools));
    Key(0, 'x', display::kCtrl);
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_EQ(shell::ReadToolsWindowStyle(kWidth, kHeight), canvas::kHorizontalTextStyle);
    const shell::StoredWindowLayout stored = shell::ReadToolsWindowLayout(kWidth, kHeight);
    EXPECT_TRUE(stored.positionInside);
    EXPECT_EQ(stored.position.x, 120);
    EXPECT_EQ(stored.position.y, 240);
    EXPECT_EQ(stored.position.cx, shown.cx);
    EXPECT_EQ(stored.position.cy, shown.cy);
    EXPECT_TRUE(stored.visibilityStored);
    EXPECT_FALSE(stored.visible);
}

// A stored layout comes back on the same screen size: the style always, the position and the
// visibility only when the stored rectangle lies on the screen (one pel past the right edge does
// not, and then the window is shown where its style puts it).
struct StoredLayoutCase {
    const char* name;
    int32_t x;
    bool applied;
};
class ToolsWindowRestoreTest : public ToolsWindowTest,
                               public ::testing::WithParamInterface<StoredLayoutCase> {};

TEST_P(ToolsWindowRestoreTest, TheStoredLayoutIsRestored) {
    const StoredLayoutCase& c = GetParam();
    const int32_t width = kWidth, height = kHeight, hidden = 0;
    const uint8_t style = canvas::kHorizontalIconStyle;
    SWP position{};
    position.x = c.x;
    position.y = 300;
    position.cx = 100;
    position.cy = 50;
    WriteProgramProfileValue("SCREENINFO", "SCREENWIDTH", &width, 4);
    WriteProgramProfileValue("SCREENINFO", "SCREENHEIGHT", &height, 4);
    WriteProgramProfileValue("TNVIEWS", "TOOLSWINDOWSTYLE", &style, 1);
    WriteProgramProfileValue("TNVIEWS", "TOOLSWINDOWPOS", &position, sizeof position);
    WriteProgramProfileValue("TNVIEWS", "TOOLSWINDOWVISIBILITY", &hidden, 4);
    StartProgram();
    EXPECT_EQ(shell::gWindowLayout.toolsWindowStyle, style);
    EXPECT_TRUE(StyleItemChecked(canvas::kFirstToolsStyleCommand + style));
    EXPECT_EQ(InClient(canvas::kCurrentColorButton).x, 2) << "the swatch starts the icon row";
    const RECTL window = DesktopRect(tools);
    if (c.applied) {
        EXPECT_FALSE(IsWindowVisible(tools));
        EXPECT_EQ(window.xLeft, 200);
        EXPECT_EQ(window.yBottom, 300);
        EXPECT_EQ(window.xRight - window.xLeft, 100);
    } else {
        EXPECT_TRUE(IsWindowVisible(tools));
        EXPECT_EQ(window.yBottom, DesktopRect(Workspace()).yBottom);
        EXPECT_EQ(ClientSize().cy, QuerySystemValue(SV_CYICON) + 4);
    }
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, ToolsWindowRestoreTest,
                         ::testing::Values(StoredLayoutCase{"inside", 200, true},
                                           StoredLayoutCase{"one pel past the right edge",
                                                            ProgramTest::kWidth - 99, false}));

}  // namespace
}  // namespace program_test
