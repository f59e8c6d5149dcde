// The drawing tools driven by injected pointer and key input on the headless display: the Line
// tool's XOR rubber band, its drawing against the same drawing run directly, free-draw strokes,
// and shapes and strokes in progress ending cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "canvas/canvas_window.h"
#include "canvas/cursor_guidelines.h"
#include "canvas/drawing_operation.h"
#include "canvas/operation_snapshot.h"
#include "canvas/operation_thread.h"
#include "canvas/undo_redo.h"
#include "engine/brush_stamp.h"
#include "engine/image_list.h"
#include "engine/mask_planes.h"
#include "platform/display/display.h"
#include "platform/keys.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"
#include "shell/running_operations.h"
#include "shell/shell_state.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"

namespace canvas_test {
namespace {

using shell::gOperationParameterBlock;

// The default canvas size. Set and DrawnDirectly fall back on it, so a test with another size must
// pass its own.
constexpr int32_t kWidth = 120, kHeight = 90;

// Prepares mask painting with a known brush, so that whatever a tool draws can be read back bit by
// bit. Most tests draw once through mouse input and once by starting the operation on geometry
// they write themselves, then compare the two masks. Points are given in client coordinates and
// turned into desktop ones by the helpers.
class ToolsTest : public CanvasTest {
  protected:
    // The base set-up has to come first, because the main engine context and the main frame are
    // used straight after it.
    void SetUp() override {
        CanvasTest::SetUp();
        canvas::InstallDrawingOperation();
        engine::EngineContext* main = gOperationParameterBlock.engineContext;
        // Mask painting, where every drawn pixel shows as a mask bit, with a 3 x 3 square brush.
        gOperationParameterBlock.floatMask.SetMaskMode(1);
        gOperationParameterBlock.floatMask.SetNoFloat(1);
        main->maskEditMode = 1;
        std::vector<uint8_t> shape(shell::kBrushMaskBytes, 255);
        // In this mask 0 marks the cells that paint and 255 the ones that do not. The block starts
        // one cell before the centre: for a side of 9, from would be 3 and cells 3 to 5 would lie
        // about the centre cell 4.
        const int32_t from = (shell::kBrushSide - 1) / 2 - 1;
        for (int32_t r = from; r < from + 3; ++r)
            for (int32_t c = from; c < from + 3; ++c) shape[r * shell::kBrushSide + c] = 0;
        ASSERT_EQ(engine::AllocateBrushShape(main, shell::kBrushSide, shell::kBrushSide), 0);
        engine::CopyBrushShape(shape.data(), main);
        // A stand-in menu bar, to see it disabled while a shape is drawn.
        ui.Run([&] {
            RegisterClass("ToolsTestMenuBar", DefaultWindowProc, 0, 0);
            // It is a child of the main frame with the id FID_MENU, the id by which MenuBarEnabled
            // looks it up.
            menuBar = CreateWindow(mainFrame, "ToolsTestMenuBar", "", WS_VISIBLE, 0, 0, 10, 10, mainFrame,
                                   HWND_TOP, FID_MENU, nullptr);
        });
        ASSERT_NE(menuBar, 0u);
    }
    // The canvases are closed first, and the mask settings go back before the base tear-down,
    // while the engine context can still be written to.
    void TearDown() override {
        CloseAll();
        gOperationParameterBlock.floatMask.SetMaskMode(0);
        gOperationParameterBlock.engineContext->maskEditMode = 0;
        CanvasTest::TearDown();
    }

    // As the menu command does it, but waiting until the canvas's thread has switched them.
    static void ToggleGuidelines(HWND client) { SendMessage(client, canvas::kToggleGuidelinesMessage, 0, 0); }
    // The point is taken by value, so the mapping in place leaves the caller's client coordinates
    // as they were.
    static POINTL OnDesktop(HWND client, POINTL at) {
        MapWindowPoints(client, HWND_DESKTOP, &at, 1);
        return at;
    }
    // A failed ASSERT in this and the following input helpers leaves only the helper. The failure
    // is recorded, but the test that called it runs on.
    static void Press(HWND client, POINTL at, int32_t button = 1) {
        const POINTL p = OnDesktop(client, at);
        ASSERT_TRUE(wintest::PressButton(p.x, p.y, button));
    }
    static void Release(HWND client, POINTL at, int32_t button = 1) {
        const POINTL p = OnDesktop(client, at);
        ASSERT_TRUE(wintest::ReleaseButton(p.x, p.y, button));
    }
    // Both halves happen at one point. The shape tools carry on with the button up between clicks,
    // unlike free draw, whose tests use Press and Release apart.
    static void Click(HWND client, POINTL at, int32_t button = 1) {
        Press(client, at, button);
        Release(client, at, button);
    }
    static void MoveTo(HWND client, POINTL at) {
        const POINTL p = OnDesktop(client, at);
        ASSERT_TRUE(wintest::MovePointer(p.x, p.y));
    }
    static std::vector<uint8_t> ClientScreen(HWND client) {
        RECTL rect{};
        QueryWindowRect(client, &rect);
        // The window rectangle's right and top lie one past the last pixel, while the screen is
        // read between inclusive corners. A client of 200 x 150 is read from (0, 0) to (199, 149).
        POINTL corners[2] = {{0, 0}, {rect.xRight - 1, rect.yTop - 1}};
        MapWindowPoints(client, HWND_DESKTOP, corners, 2);
        return wintest::ScreenBytes(RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
    }
    // Waits until the drawings started on the canvas have ended.
    static void WaitForDrawing(CanvasRecord* canvas) {
        // Both conditions are needed: an operation may still be starting and not yet count as
        // using the canvas, or have started and still be drawing on it.
        ASSERT_TRUE(WaitFor([&] {
            return canvas::StartingOperationsOf(*canvas).load() == 0 &&
                   shell::IsCanvasUsedByOperation(canvas) == 0;
        }));
        // The paints are waited for as well, so that a screen read after this call shows the
        // finished drawing.
        WaitForPaints(canvas->clientWindow);
    }
    // The canvas's current mask, bit by bit, row 0 first.
    static std::vector<bool> MaskOf(const CanvasRecord* canvas) {
        engine::EngineContext* main = gOperationParameterBlock.engineContext;
        std::vector<bool> bits;
        // The mutex is held over the whole read. The bit lookups work on the context's current
        // image, and another user of the engine selecting its own image halfway would mix two
        // masks.
        RequestMutexSem(gOperationParameterBlock.engineMutex, SEM_INDEFINITE_WAIT);
        engine::SelectImageByBuffer(main, canvas->pixelRows);
        for (int32_t y = 0; y < canvas->height; ++y) {
            for (int32_t x = 0; x < canvas->width; ++x) {
                size_t byte = 0;
                uint8_t bit = 0;
                // The byte and bit are asked of the engine for each pixel, so the result does not
                // depend on how its mask rows are laid out.
                engine::LocateMaskBit(main, x, y, &byte, &bit);
                bits.push_back(engine::IsCurrentMaskBitSet(main, byte, bit) != 0);
            }
        }
        ReleaseMutexSem(gOperationParameterBlock.engineMutex);
        return bits;
    }
    // The width must be that of the canvas the mask was read from. With 120 columns, pixel (80,
    // 50) is entry 50 * 120 + 80 = 6080.
    static bool Set(const std::vector<bool>& mask, int32_t x, int32_t y, int32_t width = kWidth) {
        return mask[y * width + x];
    }
    // Whatever XOR drawing is left on the client shows as a difference from a fresh paint.
    static bool ShowsOnlyTheImage(HWND client) {
        // Pending paints are let through first, so that they do not count as a difference. Call
        // this only once the shape has ended, because a paint puts a live band back and the
        // comparison would not notice it.
        WaitForPaints(client);
        const std::vector<uint8_t> shown = ClientScreen(client);
        InvalidateRect(client, nullptr, false);
        WaitForPaints(client);
        return ClientScreen(client) == shown;
    }
    static POINTL ViewOrigin(HWND client) {
        const CanvasRecord* canvas = Canvas(client);
        return POINTL{static_cast<int32_t>(canvas->viewOriginX), static_cast<int32_t>(canvas->viewOriginY)};
    }
    static SIZEL ClientSize(HWND client) {
        RECTL rect{};
        QueryWindowRect(client, &rect);
        return SIZEL{rect.xRight, rect.yTop};
    }
    // The drawing the operation makes of the tool's geometry as it now stands, on another canvas.
    std::vector<bool> DrawnDirectly(int32_t tool, uint8_t compressed, int32_t width = kWidth,
                                    int32_t height = kHeight) {
        // The caller writes the tool's geometry into the global block first, in image pixels. The
        // tool is selected here, and the new canvas stays open until CloseAll.
        CanvasRecord* reference = Canvas(MakeCanvas(width, height, compressed, nullptr, 400, 300));
        gOperationParameterBlock.currentTool = tool;
        EXPECT_EQ(canvas::StartCanvasOperation(reference, canvas::kOperationDraw), 0);
        WaitForDrawing(reference);
        return MaskOf(reference);
    }
    bool MenuBarEnabled() const { return IsWindowEnabled(WindowFromID(mainFrame, FID_MENU)); }
    // A canvas with a shape of the tool begun at `first` and the pointer at `pointer`.
    HWND CanvasWithShapeBegun(int32_t tool, POINTL first, POINTL pointer) {
        // The tool has to be chosen before the click, which starts whatever tool is current. If no
        // canvas could be made the result is 0, which callers must check.
        gOperationParameterBlock.currentTool = tool;
        const HWND client = MakeCanvas(kWidth, kHeight, 0);
        if (client == 0) return 0;
        // The click presses and releases, and the shape stays in progress afterwards, so the move
        // that follows drags its band.
        Click(client, first);
        MoveTo(client, pointer);
        return client;
    }

    HWND menuBar = 0;
};

// Kept at namespace scope because the replacement body captures nothing, and atomic because that
// body need not run on the test's thread.
std::atomic<int> gDrawings{0};

TEST_F(ToolsTest, RubberBandsAreErasedExactlyByEscapeAndButtonTwo) {
    gDrawings = 0;
    // The replacement counts its runs and draws nothing. SetUp calls InstallDrawingOperation anew
    // for the next test.
    canvas::ReplaceOperationBody(canvas::kOperationDraw, [](shell::OperationParameterBlock*, CanvasRecord*,
                                                            CanvasRecord*) { ++gDrawings; });
    const HWND client = MakeCanvas(kWidth, kHeight, 0);
    ASSERT_NE(client, 0u);
    WaitForPaints(client);
    // Taken once for all the tools: every cancelled shape must bring back exactly this picture, so
    // a pixel left by one tool also fails the ones after it.
    const std::vector<uint8_t> before = ClientScreen(client);
    shell::ToolGroups& tools = gOperationParameterBlock.tools.current;
    // With method 2 the line and the rectangle run from the first click. With method 1 the circle
    // and the ellipse lie about it.
    tools.line.drawingMethod = tools.rectangle.settings.drawingMethod = 2;
    tools.circle.drawingMethod = tools.ellipse.drawingMethod = 1;
    for (const int32_t tool :
         {shell::kToolLine, shell::kToolRectangle, shell::kToolCircle, shell::kToolEllipse,
          shell::kToolTriangle, shell::kToolParallelogram, shell::kToolPolygon}) {
        gOperationParameterBlock.currentTool = tool;
        for (const bool byEscape : {true, false}) {
            Click(client, {40, 40});
            // While a shape is in progress its canvas holds the pointer capture and the menu bar
            // is disabled. Both must be undone however the shape ends.
            EXPECT_EQ(QueryCapture(), client) << tool;
            EXPECT_FALSE(MenuBarEnabled()) << tool;
            // Each move erases the band where it was and draws it again at the pointer; the
            // three-click shapes are cancelled in their second stage.
            MoveTo(client, {70, 45});
            // The second click fixes the first edge of these two shapes, so the next move already
            // drags their second stage.
            if (tool == shell::kToolTriangle || tool == shell::kToolParallelogram) Click(client, {70, 45});
            MoveTo(client, {80, 50});
            // Without this check a band that was never drawn would pass the comparison after the
            // cancel.
            EXPECT_NE(ClientScreen(client), before) << tool;
            if (byEscape) {
                ASSERT_TRUE(wintest::PressKey(VK_ESC));
            } else {
                Click(client, {80, 50}, 2);
            }
            EXPECT_EQ(QueryCapture(), 0u) << tool << " " << byEscape;
            EXPECT_TRUE(MenuBarEnabled()) << tool << " " << byEscape;
            EXPECT_EQ(ClientScreen(client), before) << tool << " " << byEscape;
        }
    }
    // A drawing started by mistake gets the time to run and be counted before the count is read.
    WaitForDrawing(Canvas(client));
    EXPECT_EQ(gDrawings.load(), 0) << "a cancelled shape draws nothing";
}

// Sets the geometry the drawing of the tool reads: the line's ends, the rectangle's corners, or
// the ellipse's centre and radii.
void SetGeometry(int32_t tool, const int32_t (&g)[4]) {
    shell::ToolGroups& tools = gOperationParameterBlock.tools.current;
    if (tool == shell::kToolLine) tools.line.shape = {g[0], g[1], g[2], g[3]};
    if (tool == shell::kToolRectangle) tools.rectangle.shape = {g[0], g[1], g[2], g[3], 0};
    // The polygon's drawing reads finished vertices and not a centre and radius, so they are
    // worked out here. For {70, 50, 10} they are (70, 60), (60, 50), (70, 40) and (80, 50).
    if (tool == shell::kToolPolygon) {
        // A square: its four vertices about (g[0], g[1]) at a distance of g[2].
        const int32_t x = g[0], y = g[1], r = g[2];
        tools.polygon.shape = {{x, x - r, x, x + r}, {y + r, y, y - r, y}, 4, 0};
    }
    // The circle has no shape of its own here: it is written to the ellipse's, with two equal
    // radii.
    if (tool == shell::kToolCircle || tool == shell::kToolEllipse)
        tools.ellipse.shape = {g[0], g[1], g[2], g[3], 0};
}

TEST_F(ToolsTest, ShapesDrawnWithTheMouseMatchTheSameShapesDrawnDirectly) {
    shell::ToolGroups& tools = gOperationParameterBlock.tools.current;
    struct Case {
        const char* name;
        // Method 1 puts the first click at the centre. The line from (50, 40) to (80, 50) then
        // starts at 2 * 50 - 80 = 20 and 2 * 40 - 50 = 30, and the rectangle about (60, 40) has
        // its other corner at (40, 30).
        int32_t tool, method;
        uint8_t compressed;
        POINTL first;  // the second click is always at (80, 50)
        // A pixel the outline must cross. Without it two empty masks would count as a match.
        POINTL onShape;
        // Laid out as SetGeometry takes it. The circle's radius is the horizontal distance alone:
        // from (60, 40) to (80, 50) it is 20. Under method 2 its centre has the pointer's x and
        // the first click's y, (80, 40), while the ellipse's centre is the pointer itself.
        int32_t geometry[4];
    };
    // clang-format off
    const Case cases[] = {
        {"line from the first click", shell::kToolLine, 2, 0, {20, 20}, {80, 50}, {20, 20, 80, 50}},
        {"line centred on the first click", shell::kToolLine, 1, 0, {50, 40}, {20, 30}, {20, 30, 80, 50}},
        {"line on a compressed canvas", shell::kToolLine, 2, 1, {20, 20}, {80, 50}, {20, 20, 80, 50}},
        {"rectangle from the first corner", shell::kToolRectangle, 2, 0, {20, 20}, {80, 20}, {20, 20, 80, 50}},
        {"rectangle centred on the first click", shell::kToolRectangle, 1, 1, {60, 40}, {40, 50}, {40, 30, 80, 50}},
        {"circle about the first click", shell::kToolCircle, 1, 0, {60, 40}, {40, 40}, {60, 40, 20, 20}},
        {"circle on the pointer's x", shell::kToolCircle, 2, 0, {60, 40}, {100, 40}, {80, 40, 20, 20}},
        {"ellipse about the first click", shell::kToolEllipse, 1, 1, {60, 40}, {60, 50}, {60, 40, 20, 10}},
        {"square about the first click", shell::kToolPolygon, 1, 0, {70, 50}, {70, 60}, {70, 50, 10, 0}},
        {"square about the pointer", shell::kToolPolygon, 2, 1, {70, 50}, {80, 60}, {80, 50, 10, 0}},
        {"ellipse about the pointer", shell::kToolEllipse, 2, 0, {60, 40}, {100, 50}, {80, 50, 20, 10}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gOperationParameterBlock.currentTool = c.tool;
        // The method is set for all these tools at once, though only the current one is used in
        // each round.
        tools.line.drawingMethod = tools.rectangle.settings.drawingMethod = c.method;
        tools.circle.drawingMethod = tools.ellipse.drawingMethod = tools.polygon.drawingMethod = c.method;
        // Unfilled shapes leave just the outline in the mask, so the comparison depends on where
        // the edges run.
        tools.rectangle.settings.filled = tools.circle.filled = tools.ellipse.filled = tools.polygon.filled =
            0;
        tools.polygon.sides = 4;
        const HWND client = MakeCanvas(kWidth, kHeight, c.compressed);
        ASSERT_NE(client, 0u);
        WaitForPaints(client);
        Click(client, c.first);
        // The band is dragged to the end point before the click there, as a real pointer would do
        // it.
        MoveTo(client, {80, 50});
        Click(client, {80, 50});
        EXPECT_EQ(QueryCapture(), 0u);
        EXPECT_TRUE(MenuBarEnabled());
        WaitForDrawing(Canvas(client));
        // The mouse's drawing has ended and its mask is saved before the tool's geometry is
        // overwritten for the reference drawing.
        const std::vector<bool> drawn = MaskOf(Canvas(client));
        EXPECT_TRUE(Set(drawn, c.onShape.x, c.onShape.y));
        SetGeometry(c.tool, c.geometry);
        EXPECT_EQ(drawn, DrawnDirectly(c.tool, c.compressed));
        // Closes the reference canvas too, so each case starts with none open.
        CloseAll();
    }
}

TEST_F(ToolsTest, ThreeClickShapesMatchTheSameShapesDrawnDirectly) {
    shell::ToolGroups& tools = gOperationParameterBlock.tools.current;
    struct Case {
        const char* name;
        int32_t tool, method;
        // In the centred triangle the first edge reaches from 2 * 50 - 70 = 30 to 70. The third
        // click lies 30 above the centre, which moves the edge 30 below it, to y = 40 - 30 = 10.
        POINTL clicks[3];
        // The parallelogram's fourth corner is the first plus the third less the second: 20 + 80 -
        // 60 = 40 and 20 + 50 - 20 = 50.
        POINTL corners[4];  // the parallelogram's fourth completes the other three
    };
    // clang-format off
    const Case cases[] = {
        {"triangle", shell::kToolTriangle, 2, {{20, 20}, {80, 20}, {50, 60}}, {{20, 20}, {80, 20}, {50, 60}}},
        // The first edge is centred on the first click and moves against the third corner.
        {"centred triangle", shell::kToolTriangle, 1, {{50, 40}, {70, 40}, {50, 70}},
         {{30, 10}, {70, 10}, {50, 70}}},
        {"parallelogram", shell::kToolParallelogram, 2, {{20, 20}, {60, 20}, {80, 50}},
         {{20, 20}, {60, 20}, {80, 50}, {40, 50}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gOperationParameterBlock.currentTool = c.tool;
        tools.triangle.settings = tools.parallelogram.settings = shell::ShapeToolSettings{c.method, 0, 0};
        const HWND client = MakeCanvas(kWidth, kHeight, 0);
        ASSERT_NE(client, 0u);
        WaitForPaints(client);
        // Each corner is reached by a move and then clicked, so every stage has followed the
        // pointer before it is fixed.
        for (const POINTL& at : c.clicks) {
            MoveTo(client, at);
            Click(client, at);
        }
        EXPECT_EQ(QueryCapture(), 0u);
        WaitForDrawing(Canvas(client));
        const std::vector<bool> drawn = MaskOf(Canvas(client));
        // A triangle's row gives three corners. The fourth is left at (0, 0) and must not be
        // looked for in the mask.
        const int corners = c.tool == shell::kToolTriangle ? 3 : 4;
        for (int i = 0; i < corners; ++i) EXPECT_TRUE(Set(drawn, c.corners[i].x, c.corners[i].y)) << i;
        // Both shapes are filled in whatever the case, since the reference drawing reads only that
        // of the tool it is given.
        for (int i = 0; i < 3; ++i) {
            tools.triangle.shape.x[i] = c.corners[i].x;
            tools.triangle.shape.y[i] = c.corners[i].y;
        }
        for (int i = 0; i < 4; ++i) {
            tools.parallelogram.shape.x[i] = c.corners[i].x;
            tools.parallelogram.shape.y[i] = c.corners[i].y;
        }
        // The corners can serve as image pixels directly, because the clicks were made in a view
        // neither zoomed nor scrolled.
        EXPECT_EQ(drawn, DrawnDirectly(c.tool, 0));
        CloseAll();
    }
}

TEST_F(ToolsTest, LinkedLinesStartTheNextLineWhereTheLastOneEnded) {
    shell::LineToolSettings& line = gOperationParameterBlock.tools.current.line;
    gOperationParameterBlock.currentTool = shell::kToolLine;
    struct Case {
        const char* name;
        // Linking 2 starts the next line at the last one's end, and 1 starts it at the same first
        // click.
        int32_t linking, method, tSquare;
        // The point where the next line must begin. With T-Square the line from (20, 20) to (80,
        // 30) is wider than it is high, so it is levelled and ends at (80, 20).
        POINTL first, second, next;
    };
    // clang-format off
    const Case cases[] = {
        {"chained", 2, 2, 0, {20, 20}, {80, 50}, {80, 50}},
        // The drawn line is snapped level, and the next one starts at its snapped end.
        {"chained with T-Square", 2, 2, 1, {20, 20}, {80, 30}, {80, 20}},
        {"same start", 1, 2, 0, {20, 20}, {80, 50}, {20, 20}},
        // With the Center method the shape starts again at its centre, not at its computed start.
        {"same start centred", 1, 1, 0, {50, 40}, {80, 50}, {50, 40}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.linking = c.linking;
        line.drawingMethod = c.method;
        line.tSquare = c.tSquare;
        const HWND client = MakeCanvas(kWidth, kHeight, 0);
        ASSERT_NE(client, 0u);
        WaitForPaints(client);
        Click(client, c.first);
        MoveTo(client, c.second);
        // This click ends the line and, through the linking, also begins the next one, so the
        // capture is expected back without further input.
        Click(client, c.second);
        // The posted click began the next line there; it waits for its second click.
        ASSERT_TRUE(WaitFor([&] { return QueryCapture() == client; }));
        // The shape now belongs to the line in progress, so its first point is the new start.
        EXPECT_EQ(line.shape.x0, c.next.x);
        EXPECT_EQ(line.shape.y0, c.next.y);
        // A delayed repaint waits for the capture, so the drawing ends once the next line does.
        ASSERT_TRUE(wintest::PressKey(VK_ESC));
        EXPECT_EQ(QueryCapture(), 0u);
        WaitForDrawing(Canvas(client));
        if (c.tSquare != 0) {
            const std::vector<bool> drawn = MaskOf(Canvas(client));
            // The brush reaches one pixel to each side, so a line levelled at y = 20 covers rows
            // 19 to 21 and cannot touch the row that was clicked, 30.
            EXPECT_TRUE(Set(drawn, 80, 20));
            EXPECT_FALSE(Set(drawn, 80, 30));
        }
        CloseAll();
    }
    // The settings are in the global block, where a linking left on would begin unwanted lines in
    // later drawing.
    line.linking = 0;
    line.tSquare = 0;
}

TEST_F(ToolsTest, OneClickToolsDrawAtOnce) {
    const HWND client = MakeCanvas(kWidth, kHeight, 0);
    ASSERT_NE(client, 0u);
    WaitForPaints(client);
    // Full Canvas covers every pixel whatever the click.
    gOperationParameterBlock.currentTool = shell::kToolFullCanvas;
    // A single click completes this tool, so neither the capture nor the disabled menu bar may
    // outlast it.
    Click(client, {30, 30});
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_TRUE(MenuBarEnabled());
    WaitForDrawing(Canvas(client));
    EXPECT_EQ(MaskOf(Canvas(client)), std::vector<bool>(kWidth * kHeight, true));
    // The tool leaves the whole canvas as its box in the rectangle tool's shape. The corners are
    // inclusive: 119 and 89 for 120 x 90.
    const engine::RectangleShape& box = gOperationParameterBlock.tools.current.rectangle.shape;
    EXPECT_EQ(box.x1, kWidth - 1);
    EXPECT_EQ(box.y1, kHeight - 1);

    gOperationParameterBlock.currentTool = shell::kToolFill;
    // The mask is already full from the step before, so only the seed point is checked here and
    // not what the fill paints.
    Click(client, {35, 25});
    WaitForDrawing(Canvas(client));
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_EQ(gOperationParameterBlock.tools.current.fill.seedX, 35);
    EXPECT_EQ(gOperationParameterBlock.tools.current.fill.seedY, 25);
}

TEST_F(ToolsTest, FreeDrawStrokeMatchesItsStepsDrawnDirectly) {
    gOperationParameterBlock.currentTool = shell::kToolFreeDraw;
    gOperationParameterBlock.tools.current.freeDraw.strokeMode = 1;
    const HWND client = MakeCanvas(kWidth, kHeight, 0);
    ASSERT_NE(client, 0u);
    const std::vector<POINTL> path = {{20, 20}, {30, 15}, {50, 40}, {52, 70}};
    // Free draw works with the button held: the stroke and its capture begin with the press and
    // end with the release.
    Press(client, path[0]);
    EXPECT_EQ(QueryCapture(), client);
    for (size_t i = 1; i < path.size(); ++i) MoveTo(client, path[i]);
    // The pointer leaving the client does not strand the stroke: the release outside ends it.
    MoveTo(client, {kWidth + 30, 70});
    Release(client, {kWidth + 30, 70});
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_EQ(gOperationParameterBlock.newStroke, 1);
    WaitForPaints(client);
    const std::vector<bool> drawn = MaskOf(Canvas(client));

    // The same segments as drawing operations of their own on another canvas.
    CanvasRecord* reference = Canvas(MakeCanvas(kWidth, kHeight, 0, nullptr, 400, 300));
    engine::FreeDrawSegment& segment = gOperationParameterBlock.tools.current.freeDraw.segment;
    // The first segment starts and ends at the same point, which stands for the dab made by the
    // press.
    segment = engine::FreeDrawSegment{path[0].x, path[0].y, path[0].x, path[0].y};
    std::vector<POINTL> points = path;
    // The point outside the canvas belongs to the stroke as well: the segment from (52, 70)
    // towards x = 150 paints up to the canvas's edge.
    points.push_back({kWidth + 30, 70});
    for (const POINTL& at : points) {
        // Only the end is set here, and the loop relies on the operation to carry the start
        // forward. If the start stayed at path[0], the segments would fan out from there.
        segment.x1 = at.x;
        segment.y1 = at.y;
        ASSERT_EQ(canvas::StartCanvasOperation(reference, canvas::kOperationDraw), 0);
        // The next round changes the shared segment, so the operation working from it has to be
        // finished first.
        WaitForDrawing(reference);
    }
    const std::vector<bool> expected = MaskOf(reference);
    // The path's own points are checked too, because two empty masks would also be equal.
    for (const POINTL& at : path) EXPECT_TRUE(Set(drawn, at.x, at.y)) << at.x << "," << at.y;
    EXPECT_EQ(drawn, expected);
}

TEST_F(ToolsTest, ShiftAtTheStartOfAStrokeExtendsTheLastFreeDrawUndoRecord) {
    // Switches off the mask painting that SetUp turned on, so that the strokes go to the image.
    gOperationParameterBlock.floatMask.SetMaskMode(0);
    gOperationParameterBlock.engineContext->maskEditMode = 0;
    gOperationParameterBlock.currentTool = shell::kToolFreeDraw;
    const HWND client = MakeCanvas(kWidth, kHeight, 0);
    ASSERT_NE(client, 0u);
    CanvasRecord* canvas = Canvas(client);
    // Room for more records than the test makes, so that none is dropped and the counts show only
    // whether records were joined.
    canvas->undoLevels = 4;
    auto stroke = [&](POINTL from, POINTL to, uint32_t modifiers) {
        const POINTL a = OnDesktop(client, from), b = OnDesktop(client, to);
        ASSERT_TRUE(wintest::MovePointer(a.x, a.y));
        // The press is built by hand because it has to carry the modifiers. The move and the
        // release go without them: Shift counts at the start of the stroke.
        display::InputEvent down;
        down.kind = display::InputKind::ButtonDown;
        down.x = a.x;
        down.y = a.y;
        down.button = 1;
        down.modifiers = modifiers;
        display::InjectInput(down);
        Idle();
        ASSERT_TRUE(wintest::MovePointer(b.x, b.y));
        ASSERT_TRUE(wintest::ReleaseButton(b.x, b.y));
    };
    struct Step {
        POINTL from, to;
        uint32_t modifiers;
        // The number of undo records expected after this stroke. The shifted one adds none.
        uint8_t records;
    };
    // The shifted stroke grows the first stroke's record, even to rows it did not cover.
    for (const Step& s : {Step{{10, 10}, {40, 20}, 0, 1}, Step{{10, 60}, {40, 70}, display::kShift, 1},
                          Step{{60, 30}, {90, 35}, 0, 2}}) {
        stroke(s.from, s.to, s.modifiers);
        EXPECT_EQ(canvas::CountUndoRecords(canvas), s.records) << s.from.y;
    }
    // Levels count back from the newest record, so with two records the first stroke's is at level
    // 2.
    const canvas::UndoRecord* first = canvas::FindUndoRecordByLevel(canvas, 2);
    ASSERT_NE(first, nullptr);
    // The strokes covered y from 10 to 20 and from 60 to 70, so the joined record must span 10 to
    // 70. It may be larger, since the brush is wider than the path.
    EXPECT_LE(first->y0, 10);
    EXPECT_GE(first->y1, 70);
}

TEST_F(ToolsTest, ALineDraggedPastTheClientsEdgeScrollsTheViewAndKeepsItsStartOnItsPixel) {
    constexpr int32_t kSide = 400;  // larger than the client both ways
    gOperationParameterBlock.currentTool = shell::kToolLine;
    gOperationParameterBlock.tools.current.line.drawingMethod = 2;
    struct Case {
        const char* name;
        uint32_t pageMessage;  // a page scrolled first, so that the drag can scroll back; 0 none
        uint16_t pageCommand;
        POINTL direction;  // the side the pointer leaves by
    };
    const Case cases[] = {
        {"right", 0, 0, {1, 0}},
        {"top", 0, 0, {0, 1}},
        {"left", WM_HSCROLL, SB_PAGERIGHT, {-1, 0}},
        {"bottom", WM_VSCROLL, SB_PAGEUP, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND client = MakeCanvas(kSide, kSide, 0);
        ASSERT_NE(client, 0u);
        // A new view cannot scroll further left or down, so those two cases first move a page the
        // other way. The scroll command goes in the high half of the second parameter.
        if (c.pageMessage != 0) SendMessage(client, c.pageMessage, 0, MakeParam(0, c.pageCommand));
        WaitForPaints(client);
        const SIZEL size = ClientSize(client);
        const POINTL centre{size.cx / 2, size.cy / 2};
        // From the centre toward the edge and beyond it, twice: each move out scrolls one line.
        const POINTL first{centre.x - c.direction.x * 30, centre.y - c.direction.y * 30};
        // On the other axis the pointer stays at the centre, so only the axis under test can
        // scroll.
        const POINTL beyond{c.direction.x > 0   ? size.cx + 20
                            : c.direction.x < 0 ? -20
                                                : centre.x,
                            c.direction.y > 0   ? size.cy + 20
                            : c.direction.y < 0 ? -20
                                                : centre.y};
        const POINTL origin = ViewOrigin(client);
        Click(client, first);
        MoveTo(client, beyond);
        // The same move works a second time because the pointer was put back inside the client
        // after the first, as checked further down.
        MoveTo(client, beyond);
        const POINTL scrolled = ViewOrigin(client);
        const int32_t speed = gOperationParameterBlock.settings.panScrollSpeed;
        // One step per move in the direction of the drag, so towards the left or the bottom the
        // origin gets smaller. The other axis must not change at all.
        EXPECT_EQ(scrolled.x - origin.x, c.direction.x * 2 * speed);
        EXPECT_EQ(scrolled.y - origin.y, c.direction.y * 2 * speed);
        EXPECT_EQ(QueryCapture(), client);
        POINTL pointer{};
        QueryPointerPos(&pointer);
        MapWindowPoints(HWND_DESKTOP, client, &pointer, 1);
        EXPECT_TRUE(pointer.x >= 0 && pointer.x < size.cx && pointer.y >= 0 && pointer.y < size.cy)
            << "the pointer is put back on the client's edge";
        const engine::LineSegmentShape& line = gOperationParameterBlock.tools.current.line.shape;
        // The start is kept in client coordinates and has to shift against the scrolling. If the
        // view moves from 0 to 20, a start at 100 becomes 80, and 80 + 20 is still image pixel
        // 100.
        EXPECT_EQ(line.x0 + scrolled.x, first.x + origin.x);
        EXPECT_EQ(line.y0 + scrolled.y, first.y + origin.y);
        Click(client, centre);
        WaitForDrawing(Canvas(client));
        EXPECT_TRUE(ShowsOnlyTheImage(client)) << "the band leaves nothing behind";
        const std::vector<bool> drawn = MaskOf(Canvas(client));
        // At zoom 1 a window point shows the image pixel at it plus the view origin.
        gOperationParameterBlock.tools.current.line.shape = {first.x + origin.x, first.y + origin.y,
                                                             centre.x + scrolled.x, centre.y + scrolled.y};
        // The reference canvas must have the same size, or the two masks would differ in length
        // and row width.
        EXPECT_EQ(drawn, DrawnDirectly(shell::kToolLine, 0, kSide, kSide));
        CloseAll();
    }
}

TEST_F(ToolsTest, ARepaintUnderARubberBandShowsItAgainAndEscapeStillErasesItExactly) {
    const HWND client = CanvasWithShapeBegun(shell::kToolRectangle, {20, 20}, {70, 50});
    ASSERT_NE(client, 0u);
    const std::vector<uint8_t> banded = ClientScreen(client);
    // As a window moved away from the canvas would make it.
    InvalidateRect(client, nullptr, false);
    WaitForPaints(client);
    // The band is drawn by XOR, so the paint has to bring it back exactly once: a second drawing
    // would erase it. Escape below then erases a band that is really there.
    EXPECT_EQ(ClientScreen(client), banded);
    ASSERT_TRUE(wintest::PressKey(VK_ESC));
    EXPECT_TRUE(ShowsOnlyTheImage(client));
}

TEST_F(ToolsTest, PanningOffKeepsTheViewStillWhileAShapeIsDraggedPastTheEdge) {
    gOperationParameterBlock.settings.panningEnabled = 0;
    gOperationParameterBlock.currentTool = shell::kToolRectangle;
    const HWND client = MakeCanvas(400, 400, 0);
    ASSERT_NE(client, 0u);
    const SIZEL size = ClientSize(client);
    Click(client, {40, 40});
    MoveTo(client, {size.cx + 20, 50});
    // The pointer is past the right edge, which would scroll the view if panning were on. With the
    // view still, the start also keeps its client x of 40.
    EXPECT_EQ(ViewOrigin(client).x, 0);
    EXPECT_EQ(gOperationParameterBlock.tools.current.rectangle.shape.x0, 40);
    ASSERT_TRUE(wintest::PressKey(VK_ESC));
    EXPECT_TRUE(ShowsOnlyTheImage(client));
    // The setting is global, so it is switched on again for the tests after this one.
    gOperationParameterBlock.settings.panningEnabled = 1;
}

TEST_F(ToolsTest, AZoomKeyDuringATrianglesSecondStageKeepsItsFirstEdgeOnItsPixels) {
    shell::TriangleToolSettings& triangle = gOperationParameterBlock.tools.current.triangle;
    gOperationParameterBlock.currentTool = shell::kToolTriangle;
    triangle.settings = shell::ShapeToolSettings{2, 0, 0};
    const HWND client = MakeCanvas(kWidth, kHeight, 0);
    ASSERT_NE(client, 0u);
    for (const POINTL at : {POINTL{20, 20}, POINTL{80, 20}}) {
        MoveTo(client, at);
        Click(client, at);
    }
    MoveTo(client, {50, 60});
    // The key is pressed with the first edge fixed and the third corner still open, so the points
    // already stored have to be converted to the new zoom.
    ASSERT_TRUE(wintest::PressKey(VK_F2));
    WaitForPaints(client);
    ASSERT_EQ(Canvas(client)->zoom, 2.0f);
    ASSERT_EQ(QueryCapture(), client);
    const POINTL origin = ViewOrigin(client);
    for (int i = 0; i < 2; ++i) {
        // At zoom 2 a client point is halved and moved by the view origin to give its image pixel.
        // With an origin of 10, pixel 20 is stored as (20 - 10) * 2 = 20, and 20 / 2 + 10 is 20
        // again.
        EXPECT_EQ(triangle.shape.x[i] / 2 + origin.x, i == 0 ? 20 : 80) << i;
        EXPECT_EQ(triangle.shape.y[i] / 2 + origin.y, 20) << i;
    }
    // The third corner at image pixel (50, 60), as the view at zoom 2 now shows it.
    const POINTL third{(50 - origin.x) * 2, (60 - origin.y) * 2};
    const SIZEL size = ClientSize(client);
    // A third corner outside the client would bring in panning, which this test must keep out.
    ASSERT_TRUE(third.x < size.cx && third.y < size.cy);
    MoveTo(client, third);
    Click(client, third);
    WaitForDrawing(Canvas(client));
    EXPECT_TRUE(ShowsOnlyTheImage(client));
    const std::vector<bool> drawn = MaskOf(Canvas(client));
    // Given in image pixels again, since the reference canvas is drawn on without the zoom.
    triangle.shape = engine::TriangleShape{{20, 80, 50}, {20, 20, 60}, 0};
    EXPECT_EQ(drawn, DrawnDirectly(shell::kToolTriangle, 0));
}

TEST_F(ToolsTest, TheCloneSourceToolChoosesTheSourcePointAndNonAlignedStrokesClearTheAnchor) {
    engine::EngineContext* main = gOperationParameterBlock.engineContext;
    const HWND client = MakeCanvas(kWidth, kHeight, 0);
    ASSERT_NE(client, 0u);
    CanvasRecord* canvas = Canvas(client);
    gOperationParameterBlock.currentTool = shell::kToolCloneSource;
    Click(client, {30, 40});
    // The source is kept in image pixels: at zoom 1 that is the clicked client point plus the view
    // origin.
    EXPECT_EQ(main->effects.clone.sourceOffsetX, 30 + static_cast<int32_t>(canvas->viewOriginX));
    EXPECT_EQ(main->effects.clone.sourceOffsetY, 40 + static_cast<int32_t>(canvas->viewOriginY));
    EXPECT_EQ(QueryCapture(), 0u);

    main->effects.clone.active = 1;
    struct Case {
        const char* name;
        int32_t tool;
        uint8_t nonAligned;
    };
    const Case cases[] = {{"free draw, non aligned", shell::kToolFreeDraw, 1},
                          {"free draw, aligned", shell::kToolFreeDraw, 0},
                          {"line, non aligned", shell::kToolLine, 1},
                          {"line, aligned", shell::kToolLine, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gOperationParameterBlock.currentTool = c.tool;
        gOperationParameterBlock.floatMask.cloneNonAligned = c.nonAligned;
        // Where an earlier stroke began cloning.
        canvas->cloneOffsetX = 60;
        canvas->cloneOffsetY = 20;
        Press(client, {50, 20});
        MoveTo(client, {70, 20});
        Release(client, {70, 20});
        // For free draw the press, move and release above are the whole stroke. The line has only
        // its first click by then and needs a second one to be drawn.
        if (c.tool == shell::kToolLine) Click(client, {70, 30});
        WaitForDrawing(canvas);
        // -1 means that no anchor is set. Non-aligned strokes clear it, while aligned ones keep
        // the 60 and 20 that were there.
        EXPECT_EQ(canvas->cloneOffsetX, c.nonAligned == 1 ? -1 : 60);
        EXPECT_EQ(canvas->cloneOffsetY, c.nonAligned == 1 ? -1 : 20);
    }
    // Cloning is switched off again in the shared context and block, so that later strokes paint
    // with the plain brush.
    main->effects.clone.active = 0;
    gOperationParameterBlock.floatMask.cloneNonAligned = 0;
}

TEST_F(ToolsTest, CursorGuidelinesFollowThePointerOutlastPaintsAndGoWhenThePointerLeaves) {
    gOperationParameterBlock.currentTool = shell::kToolLine;
    const HWND client = MakeCanvas(kWidth, kHeight, 0);
    const HWND other = MakeCanvas(kWidth, kHeight, 0, nullptr, 300, 10);
    ASSERT_NE(client, 0u);
    ASSERT_NE(other, 0u);
    SetActiveWindow(FrameOf(client));  // the first canvas becomes the active one again
    ASSERT_TRUE(WaitFor([&] { return shell::GetActiveCanvas() == Canvas(client); }));
    WaitForPaints(client);
    // The reference without guidelines, to which the client must return when the pointer leaves
    // it.
    const std::vector<uint8_t> plain = ClientScreen(client);
    // Switched on while a paint is pending: the switch is not lost to the busy canvas.
    SendMessage(client, canvas::kBusyCountMessage, 1, 0);
    ToggleGuidelines(client);
    // In 16 bits 65535 is -1, which takes back the 1 added to the busy count above.
    SendMessage(client, canvas::kBusyCountMessage, 65535, 0);
    MoveTo(client, {40, 30});
    const std::vector<uint8_t> first = ClientScreen(client);
    EXPECT_NE(first, plain);
    MoveTo(client, {60, 50});
    const std::vector<uint8_t> moved = ClientScreen(client);
    EXPECT_NE(moved, first);
    InvalidateRect(client, nullptr, false);
    WaitForPaints(client);
    // The guidelines are XOR drawing as well: drawn twice after a paint they would vanish, and not
    // drawn at all they would be missing.
    EXPECT_EQ(ClientScreen(client), moved) << "a paint under them draws them again once";
    // Over another window they are erased and held off, and come back with the pointer.
    MoveTo(other, {40, 40});
    EXPECT_EQ(ClientScreen(client), plain);
    // Held is not the same as off: they stay switched on, and the pointer's return below shows
    // them again without another toggle.
    EXPECT_EQ(Canvas(client)->guidelinesHeld, canvas::kGuidelinesHeld);
    MoveTo(client, {40, 30});
    EXPECT_EQ(ClientScreen(client), first);
    // With a rubber band over them, through a zoom and back, and switched off at the end.
    Click(client, {20, 20});
    MoveTo(client, {60, 50});
    // The keys zoom in and back out while both the band and the guidelines are showing, so each
    // has to be taken off and redrawn at every change.
    for (const uint32_t key : {VK_F2, VK_F4}) ASSERT_TRUE(wintest::PressKey(key));
    WaitForPaints(client);
    ASSERT_TRUE(wintest::PressKey(VK_ESC));
    // The zoom may have moved and resized the frame: a fresh paint is the reference.
    MoveTo(client, {40, 30});
    const std::vector<uint8_t> shown = ClientScreen(client);
    ToggleGuidelines(client);
    // The field is written by the canvas's own thread, so it is read through LoadLiveField.
    EXPECT_EQ(canvas::LoadLiveField(Canvas(client)->guidelinesOn), 0);
    EXPECT_NE(ClientScreen(client), shown);
    EXPECT_TRUE(ShowsOnlyTheImage(client));
}

TEST_F(ToolsTest, ClosingACanvasDuringALineReleasesTheCaptureAndTheMenuBar) {
    const HWND client = CanvasWithShapeBegun(shell::kToolLine, {20, 20}, {60, 30});
    ASSERT_NE(client, 0u);
    ASSERT_EQ(QueryCapture(), client);
    // The canvas goes while the line still waits for its second click. If its capture and the
    // disabled menu bar outlived it, no shape would be left to release them.
    CloseAll();
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_TRUE(MenuBarEnabled());
}

}  // namespace
}  // namespace canvas_test
