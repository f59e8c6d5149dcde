// The Text and Curve tools as the user draws with them in the program: the text tool's font
// chosen in the font dialog, the text placed and turned with clicks, the message for an empty
// text, the curve's points clicked, dragged, inserted and removed, Enter ending it and Escape
// cancelling it; drawings compared with the drawing operation for the same geometry, and the
// rubber bands erased exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_dialogs.h"
#include "canvas/canvas_record.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/operation_snapshot.h"
#include "canvas/operation_thread.h"
#include "canvas/zoom_view.h"
#include "engine/mask_planes.h"
#include "platform/display/display.h"
#include "platform/stddlg/font_dialog.h"
#include "platform/win/controls/list_box.h"
#include "shell/parameter_block.h"
#include "shell/running_operations.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

using shell::gOperationParameterBlock;

// The area of the canvases the tests draw in and compare, in image pixels.
constexpr int32_t kAreaWidth = 160, kAreaHeight = 110;

using Points = std::vector<std::pair<int32_t, int32_t>>;

shell::TextToolSettings& Text() {
    return gOperationParameterBlock.tools.text;
}
shell::ToolSettings& Tools() {
    return gOperationParameterBlock.tools;
}

class TextCurveToolsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
        ASSERT_TRUE(WaitUntilRunning());
        client = OpenCanvas(620, 10);
        ASSERT_NE(client, 0u);
        // Mask painting, where every drawn pixel shows as a mask bit.
        gOperationParameterBlock.floatMask.SetMaskMode(1);
        gOperationParameterBlock.engineContext->maskEditMode = 1;
    }

    // The program is ended with no paint of the canvas still running.
    void TearDown() override {
        if (client != 0 && IsWindow(client)) WaitForDrawing(client);
        ProgramTest::TearDown();
    }

    // A new canvas with its frame at (x, y), clear of the menus, and its client.
    HWND OpenCanvas(int32_t x, int32_t y) {
        const HWND frame = NewCanvasFrame();
        if (frame == 0) return 0;
        SetWindowPos(frame, HWND_TOP, x, y, 380, 300, SWP_MOVE | SWP_SIZE);
        const HWND canvasClient = WindowFromID(frame, FID_CLIENT);
        FocusCanvas(canvasClient);
        return canvasClient;
    }
    // Gives the canvas the focus and waits for what that repaints, so that the next click is
    // the tool's (a click that takes the focus, or comes during a paint, draws nothing).
    static void FocusCanvas(HWND window) {
        SetFocus(window);
        Idle();
        WaitForDrawing(window);
    }
    static canvas::CanvasRecord* Canvas(HWND window) { return canvas::GetCanvasOfWindow(window); }
    // Waits until no drawing of the canvas is starting or running and its paints are done.
    static void WaitForDrawing(HWND window) { ASSERT_TRUE(ProgramTest::WaitForDrawing(Canvas(window))); }
    static POINTL OnDesktop(HWND window, POINTL at) {
        MapWindowPoints(window, HWND_DESKTOP, &at, 1);
        return at;
    }
    static void MoveTo(HWND window, POINTL at) {
        const POINTL p = OnDesktop(window, at);
        ASSERT_TRUE(wintest::MovePointer(p.x, p.y));
    }
    static void ClickAt(HWND window, POINTL at, int32_t button = 1) {
        const POINTL p = OnDesktop(window, at);
        ASSERT_TRUE(wintest::PressButton(p.x, p.y, button));
        ASSERT_TRUE(wintest::ReleaseButton(p.x, p.y, button));
    }
    // A click with Shift held.
    static void ShiftClickAt(HWND window, POINTL at) {
        const POINTL p = OnDesktop(window, at);
        ASSERT_TRUE(wintest::MovePointer(p.x, p.y));
        for (const display::InputKind kind : {display::InputKind::ButtonDown, display::InputKind::ButtonUp}) {
            display::InputEvent event;
            event.kind = kind;
            event.x = p.x;
            event.y = p.y;
            event.button = 1;
            event.modifiers = display::kShift;
            display::InjectInput(event);
        }
        Idle();
    }
    static void Drag(HWND window, POINTL from, POINTL to) {
        const POINTL a = OnDesktop(window, from), b = OnDesktop(window, to);
        ASSERT_TRUE(wintest::PressButton(a.x, a.y));
        ASSERT_TRUE(wintest::MovePointer(b.x, b.y));
        ASSERT_TRUE(wintest::ReleaseButton(b.x, b.y));
    }
    static std::vector<uint8_t> ClientScreen(HWND window) {
        const RECTL area = DesktopRect(window);
        return wintest::ScreenBytes(RECTL{area.xLeft, area.yBottom, area.xRight - 1, area.yTop - 1});
    }
    static bool MenuBarEnabled() { return IsWindowEnabled(WindowFromID(MainFrame(), FID_MENU)); }

    // The canvas's mask bits over the compared area, row 0 first; none set before any drawing
    // gave the canvas its mask.
    static std::vector<bool> MaskOf(HWND window) {
        std::vector<bool> bits;
        canvas::RunOnCanvasImage(
            gOperationParameterBlock, Canvas(window), [&](engine::EngineContext* context) {
                if (context->currentImage->currentMask == nullptr) {
                    bits.assign(kAreaWidth * kAreaHeight, false);
                    return 0;
                }
                for (int32_t y = 0; y < kAreaHeight; ++y) {
                    for (int32_t x = 0; x < kAreaWidth; ++x) {
                        size_t byte = 0;
                        uint8_t bit = 0;
                        engine::LocateMaskBit(context, x, y, &byte, &bit);
                        bits.push_back(engine::IsCurrentMaskBitSet(context, byte, bit) != 0);
                    }
                }
                return 0;
            });
        return bits;
    }
    static bool Set(const std::vector<bool>& mask, int32_t x, int32_t y) { return mask[y * kAreaWidth + x]; }
    static size_t Count(const std::vector<bool>& mask) { return std::count(mask.begin(), mask.end(), true); }
    // The drawing operation on a new canvas with the tool's geometry as it now stands.
    std::vector<bool> DrawnDirectly(int32_t tool) {
        const HWND reference = OpenCanvas(620, 330);
        EXPECT_NE(reference, 0u);
        if (reference == 0) return {};
        EXPECT_EQ(Canvas(reference)->zoom, Canvas(client)->zoom);
        gOperationParameterBlock.currentTool = tool;
        EXPECT_EQ(canvas::StartCanvasOperation(Canvas(reference), canvas::kOperationDraw), 0);
        WaitForDrawing(reference);
        const std::vector<bool> mask = MaskOf(reference);
        PostMessage(QueryWindow(reference, QW_PARENT), WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(reference); }));
        FocusCanvas(client);
        return mask;
    }

    // Runs the text tool's font dialog as the Text page's button does, on a thread of its own,
    // and answers the dialog once it shows.
    static int ChooseTextFont(const std::function<void(HWND dialog)>& answer) {
        dialogs_test::ModalThread modal(
            [] { return static_cast<uint32_t>(canvas::SelectTextFont(MainFrame())); });
        const HWND dialog = WaitForTitledWindow("Font");
        EXPECT_NE(dialog, 0u);
        // The size field shows the text tool's size once the dialog's own start-up is over.
        EXPECT_TRUE(WaitFor([&] {
            return wintest::ItemText(dialog, DID_FONT_SIZE_CB) == std::to_string(Text().pointHeight);
        }));
        if (dialog != 0) answer(dialog);
        return static_cast<int>(modal.Join());
    }
    // The font dialog answered; the canvases it covered repainted (a click on a canvas while it
    // paints is not taken).
    int ChooseTextFontAndWait(const std::function<void(HWND dialog)>& answer) {
        const int chosen = ChooseTextFont(answer);
        FocusCanvas(client);
        return chosen;
    }
    static void ChooseFace(HWND dialog, const std::string& face) {
        ASSERT_TRUE(wintest::ChooseListItem(dialog, DID_FONT_NAME_LB, face)) << face;
    }

    // The tool chosen from the Tools menu, as the user does.
    void ChooseTool(int32_t tool) {
        constexpr uint16_t kToolsMenu = 1050, kCurveCommand = 203, kTextCommand = 204;
        if (gOperationParameterBlock.currentTool == tool) return;
        ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kToolsMenu,
                       tool == shell::kToolText ? kTextCommand : kCurveCommand);
        Idle();
        EXPECT_EQ(gOperationParameterBlock.currentTool, tool);
        FocusCanvas(client);
    }

    void SetText(const char* text) {
        std::memset(Text().text, 0, sizeof Text().text);
        std::strcpy(Text().text, text);
    }
    // The curve's points as the tool holds them.
    static Points CurvePoints() {
        Points points;
        for (int32_t i = 0; i < Tools().curvePointCount; ++i)
            points.emplace_back(Tools().curvePoints[i].x, Tools().curvePoints[i].y);
        return points;
    }

    HWND client = 0;
};

TEST_F(TextCurveToolsTest, FontDialogChoosesTheTextFontAndCancelKeepsIt) {
    Text().pointWidth = Text().pointHeight = 36;
    const shell::FontAttributes before = Text().font;
    // Cancelled after changing face and size: nothing changes.
    EXPECT_EQ(ChooseTextFont([](HWND dialog) {
                  ChooseFace(dialog, "Tms Rmn");
                  TypeInto(dialog, DID_FONT_SIZE_CB, "50");
                  PressButton(dialog, "~Cancel");
              }),
              2);
    EXPECT_EQ(std::memcmp(&Text().font, &before, sizeof before), 0);
    EXPECT_EQ(Text().pointHeight, 36);
    // Chosen at 12 points: both point sizes and the font's attributes.
    EXPECT_EQ(ChooseTextFont([](HWND dialog) {
                  EXPECT_EQ(wintest::ListItems(dialog, DID_FONT_SIZE_CB).size(), 131u)
                      << "strings 230 and 231";
                  ChooseFace(dialog, "Courier");
                  TypeInto(dialog, DID_FONT_SIZE_CB, "12");
                  PressButton(dialog, "~OK");
              }),
              1);
    EXPECT_STREQ(Text().font.faceName, "Courier");
    EXPECT_EQ(Text().font.recordLength, 56);
    EXPECT_EQ(Text().pointWidth, 12);
    EXPECT_EQ(Text().pointHeight, 12);
}

TEST_F(TextCurveToolsTest, TextIsDrawnInTheChosenFontAtTheClickedPlaceAndAngle) {
    SetText("Tg8");
    Text().direction = 1;
    Text().pointWidth = Text().pointHeight = 30;
    ASSERT_EQ(ChooseTextFontAndWait([](HWND dialog) {
                  ChooseFace(dialog, "Courier");
                  PressButton(dialog, "~OK");
              }),
              1);
    ChooseTool(shell::kToolText);
    ClickAt(client, {10, 10});
    EXPECT_EQ(QueryCapture(), client);
    EXPECT_FALSE(MenuBarEnabled());
    MoveTo(client, {20, 30});
    ClickAt(client, {20, 30});  // placed where the pointer took it
    MoveTo(client, {120, 50});  // the baseline turned towards the pointer
    ClickAt(client, {120, 50});
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_TRUE(MenuBarEnabled());
    WaitForDrawing(client);
    const std::vector<bool> drawn = MaskOf(client);
    EXPECT_EQ(Text().positionX, 20);
    EXPECT_EQ(Text().positionY, 30);
    EXPECT_EQ(Text().angleX, 100);
    EXPECT_EQ(Text().angleY, 20);
    EXPECT_GT(Count(drawn), 100u);
    EXPECT_EQ(drawn, DrawnDirectly(shell::kToolText));
    // The same text in another face is another drawing.
    std::strcpy(Text().font.faceName, "Tms Rmn");
    Text().font.match = 0;
    EXPECT_NE(drawn, DrawnDirectly(shell::kToolText));
}

TEST_F(TextCurveToolsTest, ArrowKeysSizeAndSpaceTheTextWhileItIsDrawn) {
    SetText("Wide");
    Text().direction = 1;
    Text().pointWidth = Text().pointHeight = 20;
    Text().font = shell::FontAttributes{};
    Text().font.recordLength = 56;
    std::strcpy(Text().font.faceName, "Helv");
    // The frame shows part of the image (its full view needs a larger frame): the arrows the text
    // takes do not scroll the view as well.
    RECTL frame{};
    QueryWindowRect(QueryWindow(client, QW_PARENT), &frame);
    const RECTL whole = canvas::GetFullViewFrameRect(*Canvas(client));
    ASSERT_LT(frame.xRight - frame.xLeft, whole.xRight - whole.xLeft);
    FocusCanvas(client);
    const std::vector<uint8_t> before = ClientScreen(client);
    ChooseTool(shell::kToolText);
    ClickAt(client, {10, 30});
    MoveTo(client, {15, 30});
    ClickAt(client, {15, 30});
    MoveTo(client, {150, 30});
    struct Case {
        const char* name;
        uint32_t key;
        uint32_t modifiers;
        int32_t width, height, spacing;  // after the key
    };
    // clang-format off
    const Case cases[] = {
        {"Up: both sizes", VK_UP, 0, 22, 22, 0},
        {"Shift+Up: the height", VK_UP, display::kShift, 22, 24, 0},
        {"Right: the spacing", VK_RIGHT, 0, 22, 24, 1},
        {"Shift+Right: the width", VK_RIGHT, display::kShift, 24, 24, 1},
        {"Down: both sizes", VK_DOWN, 0, 22, 22, 1},
        {"Shift+Down: the height", VK_DOWN, display::kShift, 22, 20, 1},
        {"Shift+Left: the width", VK_LEFT, display::kShift, 20, 20, 1},
        {"Left: the spacing", VK_LEFT, 0, 20, 20, 0},
        {"Up twice more", VK_UP, 0, 22, 22, 0},
        {"", VK_UP, 0, 24, 24, 0},
        {"Right twice more", VK_RIGHT, 0, 24, 24, 1},
        {"", VK_RIGHT, 0, 24, 24, 2},
    };
    // clang-format on
    std::vector<uint8_t> band = ClientScreen(client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(wintest::PressKey(c.key, 0, c.modifiers));
        EXPECT_EQ(Text().pointWidth, c.width);
        EXPECT_EQ(Text().pointHeight, c.height);
        EXPECT_EQ(Text().extraSpacing, c.spacing);
        const std::vector<uint8_t> now = ClientScreen(client);
        EXPECT_NE(now, band) << "the band shows the change";
        band = now;
    }
    EXPECT_EQ(Canvas(client)->viewOriginX, 0.0f);
    EXPECT_EQ(Canvas(client)->viewOriginY, 0.0f);
    // The band drawn at every size is erased exactly.
    ASSERT_TRUE(wintest::PressKey(VK_ESC));
    EXPECT_EQ(ClientScreen(client), before);
    // Drawn, the text has the size and spacing the keys gave it: larger than it started.
    ClickAt(client, {10, 30});
    MoveTo(client, {15, 30});
    ClickAt(client, {15, 30});
    MoveTo(client, {150, 30});
    for (const uint32_t key : {VK_UP, VK_UP, VK_RIGHT, VK_RIGHT}) ASSERT_TRUE(wintest::PressKey(key));
    ClickAt(client, {150, 30});
    WaitForDrawing(client);
    const std::vector<bool> drawn = MaskOf(client);
    EXPECT_EQ(drawn, DrawnDirectly(shell::kToolText));
    Text().pointWidth = Text().pointHeight = 20;
    Text().extraSpacing = 0;
    const std::vector<bool> smaller = DrawnDirectly(shell::kToolText);
    EXPECT_GT(Count(drawn), Count(smaller) + 20);
}

TEST_F(TextCurveToolsTest, EmptyTextShowsItsMessageAndStartsNothing) {
    SetText("");
    ChooseTool(shell::kToolText);
    const POINTL p = OnDesktop(client, {40, 40});
    wintest::PressButton(p.x, p.y);
    // The release shows the box, which waits for its answer on the canvas thread.
    display::InputEvent up;
    up.kind = display::InputKind::ButtonUp;
    up.x = p.x;
    up.y = p.y;
    up.button = 1;
    display::InjectInput(up);
    const HWND box = WaitForTopWindow();
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(
        ShowsMessage(box, nullptr,
                     "Text must first be defined in the text settings menu. Double click the text tool "
                     "icon, then enter the text you want to draw with.",
                     MB_OK | MB_ERROR | MB_MOVEABLE));
    PressButton(box, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_TRUE(MenuBarEnabled());
    EXPECT_EQ(shell::IsCanvasUsedByOperation(Canvas(client)), 0);
}

TEST_F(TextCurveToolsTest, RubberBandsAreErasedExactlyByEscape) {
    SetText("Band");
    Text().pointWidth = Text().pointHeight = 20;
    Text().font = shell::FontAttributes{};
    Text().font.recordLength = 56;
    std::strcpy(Text().font.faceName, "Helv");
    const std::vector<uint8_t> before = ClientScreen(client);
    struct Case {
        const char* name;
        int32_t tool;
        uint8_t curveType;
        std::vector<POINTL> clicks;
    };
    const Case cases[] = {
        {"text following the pointer", shell::kToolText, 0, {{30, 40}}},
        {"text turned towards the pointer", shell::kToolText, 0, {{30, 40}, {40, 50}}},
        {"spline", shell::kToolCurve, 0, {{20, 20}, {60, 90}, {100, 30}, {140, 80}}},
        {"sharp fillets", shell::kToolCurve, 1, {{20, 20}, {60, 90}, {100, 30}, {140, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseTool(c.tool);
        Tools().curve.curveType = c.curveType;
        for (const POINTL& at : c.clicks) {
            MoveTo(client, at);
            ClickAt(client, at);
        }
        MoveTo(client, {150, 100});  // away from every curve point
        EXPECT_NE(ClientScreen(client), before);
        ASSERT_TRUE(wintest::PressKey(VK_ESC));
        EXPECT_EQ(QueryCapture(), 0u);
        EXPECT_TRUE(MenuBarEnabled());
        EXPECT_EQ(ClientScreen(client), before);
        EXPECT_EQ(QueryCharSet(Canvas(client)->clientPS), 0) << "the text font is released";
    }
    WaitForDrawing(client);
    EXPECT_EQ(Count(MaskOf(client)), 0u) << "a cancelled shape draws nothing";
}

TEST_F(TextCurveToolsTest, CurvesOfClickedPointsEndWithEnterAndMatchTheDrawingOperation) {
    ChooseTool(shell::kToolCurve);
    Tools().curve.filled = 0;
    const Points clicks = {{20, 20}, {50, 90}, {90, 30}, {120, 80}, {150, 20}};
    for (const uint8_t type : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(type == 0 ? "spline" : "sharp fillets");
        Tools().curve.curveType = type;
        for (const auto& [x, y] : clicks) {
            MoveTo(client, {x, y});
            ClickAt(client, {x, y});
        }
        EXPECT_EQ(CurvePoints(), clicks);
        // The keypad's Enter ends the spline on its release, the main Enter the other one.
        ASSERT_TRUE(wintest::PressKey(type == 0 ? VK_ENTER : VK_NEWLINE));
        EXPECT_EQ(QueryCapture(), 0u);
        EXPECT_TRUE(MenuBarEnabled());
        WaitForDrawing(client);
        const std::vector<bool> drawn = MaskOf(client);
        // The curve runs from the first point to the last one.
        EXPECT_TRUE(Set(drawn, 20, 20));
        EXPECT_TRUE(Set(drawn, 150, 20));
        EXPECT_EQ(drawn, DrawnDirectly(shell::kToolCurve));
        // The next curve starts afresh on a cleared mask.
        canvas::RunOnCanvasImage(gOperationParameterBlock, Canvas(client),
                                 [](engine::EngineContext* context) {
                                     engine::ClearMaskPlane(context);
                                     return 0;
                                 });
    }
}

TEST_F(TextCurveToolsTest, CurvePointsAreDraggedInsertedAndRemoved) {
    ChooseTool(shell::kToolCurve);
    for (const POINTL& at : {POINTL{20, 20}, POINTL{100, 100}, POINTL{180, 20}}) {
        MoveTo(client, at);
        ClickAt(client, at);
    }
    // Dragged: the point under button 1 follows the pointer, and no point is added.
    MoveTo(client, {105, 95});  // within half a pointer cell
    Drag(client, {105, 95}, {120, 160});
    EXPECT_EQ(CurvePoints(), (Points{{20, 20}, {120, 160}, {180, 20}}));
    struct Case {
        const char* name;
        uint8_t curveType;
        POINTL on;
        Points after;
    };
    // clang-format off
    const Case inserts[] = {
        {"halfway to the next point", 0, {20, 20}, {{20, 20}, {70, 90}, {120, 160}, {180, 20}}},
        // On the last point, the one before it is taken.
        {"before the last point", 0, {180, 20}, {{20, 20}, {70, 90}, {120, 160}, {150, 90}, {180, 20}}},
        // The second halfway to the first.
        {"two for sharp fillets", 1, {70, 90},
         {{20, 20}, {70, 90}, {82, 107}, {95, 125}, {120, 160}, {150, 90}, {180, 20}}},
    };
    // clang-format on
    for (const Case& c : inserts) {
        SCOPED_TRACE(c.name);
        Tools().curve.curveType = c.curveType;
        ShiftClickAt(client, c.on);
        EXPECT_EQ(CurvePoints(), c.after);
    }
    // Escape and button 2 over a point remove it; the curve goes on.
    Points points = CurvePoints();
    MoveTo(client, {150, 90});
    ASSERT_TRUE(wintest::PressKey(VK_ESC));
    points.erase(points.begin() + 5);
    EXPECT_EQ(CurvePoints(), points);
    EXPECT_EQ(QueryCapture(), client);
    MoveTo(client, {70, 90});
    ClickAt(client, {70, 90}, 2);
    points.erase(points.begin() + 1);
    EXPECT_EQ(CurvePoints(), points);
    EXPECT_EQ(QueryCapture(), client);
    // Button 2 away from the points leaves the curve as it is.
    MoveTo(client, {250, 200});
    ClickAt(client, {250, 200}, 2);
    EXPECT_EQ(CurvePoints(), points);
    ASSERT_TRUE(wintest::PressKey(VK_ESC));
    EXPECT_EQ(QueryCapture(), 0u);
}

TEST_F(TextCurveToolsTest, CurveTakesAtMostTwoThousandPoints) {
    ChooseTool(shell::kToolCurve);
    ClickAt(client, {5, 5});
    // Clicks posted as the canvas receives them, all at one place left of the client, where
    // their band costs least to draw.
    const auto left = static_cast<uint16_t>(-200);
    for (int i = 1; i < 2010; ++i) PostMessage(client, WM_BUTTON1UP, MakeParam(left, 80), 0);
    ASSERT_TRUE(WaitFor([] { return WaitUntilIdle(1000); }, 240000));
    EXPECT_EQ(Tools().curvePointCount, 2000);
    MoveTo(client, {200, 150});  // away from the points, so that Escape cancels
    ASSERT_TRUE(wintest::PressKey(VK_ESC));
    EXPECT_EQ(QueryCapture(), 0u);
}

TEST_F(TextCurveToolsTest, ClosingTheCanvasDuringTextOrACurveEndsTheShapeCleanly) {
    SetText("Close");
    for (const int32_t tool : {shell::kToolText, shell::kToolCurve}) {
        SCOPED_TRACE(tool);
        ChooseTool(tool);
        ClickAt(client, {30, 30});
        MoveTo(client, {60, 50});
        ClickAt(client, {60, 50});
        ASSERT_EQ(QueryCapture(), client);
        const HWND frame = QueryWindow(client, QW_PARENT);
        PostMessage(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(frame); }));
        EXPECT_EQ(QueryCapture(), 0u);
        EXPECT_TRUE(MenuBarEnabled());
        client = OpenCanvas(620, 10);
        ASSERT_NE(client, 0u);
    }
}

}  // namespace
}  // namespace program_test
