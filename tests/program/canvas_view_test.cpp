// A canvas's view as a user changes it with the zoom keys: the frame fits the picture at the new
// zoom and every pel of the client shows the image pixel under it. Shapes drawn while the view
// scrolls at the client's edge or zooms land on the image pixels they were started on, and a
// drawing in progress ends cleanly however the user leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/operation_snapshot.h"
#include "canvas/operation_thread.h"
#include "canvas/tools_window.h"
#include "canvas/zoom_view.h"
#include "engine/image_list.h"
#include "engine/undo_copy.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/running_operations.h"
#include "shell/shell_state.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kNewCommand = 101;
constexpr uint16_t kFirstRecentImage = 833;
constexpr uint16_t kToggleToolsCommand = 200;

using canvas::CanvasRecord;

// Each pixel tells where it is: red the low byte of x, green the low byte of y, blue the high
// bits of both.
void FillWithPositions(CanvasRecord& canvas) {
    for (int32_t y = 0; y < canvas.height; ++y) {
        uint8_t* row = canvas.pixelRows + static_cast<size_t>(y) * canvas.rowBytes;
        for (int32_t x = 0; x < canvas.width; ++x) {
            row[x * 3] = static_cast<uint8_t>((x >> 8) | (y >> 8) << 4);
            row[x * 3 + 1] = static_cast<uint8_t>(y);
            row[x * 3 + 2] = static_cast<uint8_t>(x);
        }
    }
}

struct Mismatch {
    int32_t count = 0;
    std::string first;
};

// Compares the client's pels, every third one, with the image pixels the view puts there: a pel
// beyond the image or two pixels away from its place is a mismatch.
Mismatch CompareClientWithImage(const CanvasRecord& canvas) {
    const RECTL client = ProgramTest::DesktopRect(canvas.clientWindow);
    const int32_t width = client.xRight - client.xLeft;
    const std::vector<uint8_t> bytes = wintest::ScreenBytes(client);
    Mismatch found;
    for (int32_t wy = 0; wy < client.yTop - client.yBottom; wy += 3) {
        for (int32_t wx = 0; wx < width; wx += 3) {
            const uint8_t* p = &bytes[(static_cast<size_t>(wy) * width + wx) * 3];
            const int32_t x = p[2] | (p[0] & 0x0F) << 8;
            const int32_t y = p[1] | (p[0] >> 4) << 8;
            const auto ex = static_cast<int32_t>(static_cast<float>(wx) / canvas.zoom + canvas.viewOriginX);
            const auto ey = static_cast<int32_t>(static_cast<float>(wy) / canvas.zoom + canvas.viewOriginY);
            const bool inside = ex < canvas.width && ey < canvas.height;
            if (inside && std::abs(x - ex) <= 2 && std::abs(y - ey) <= 2) continue;
            if (found.count++ == 0) {
                found.first = "pel " + std::to_string(wx) + "," + std::to_string(wy) + " shows " +
                              std::to_string(x) + "," + std::to_string(y) + " for " + std::to_string(ex) +
                              "," + std::to_string(ey);
            }
        }
    }
    return found;
}

// Drags by the pointer in steps, waiting for the program after each when slow.
void DragInSteps(POINTL from, POINTL to, int32_t steps, bool slow) {
    display::InputEvent e;
    e.button = 1;
    auto send = [&](display::InputKind kind, POINTL at) {
        e.kind = kind;
        e.x = at.x;
        e.y = at.y;
        display::InjectInput(e);
        if (slow) ProgramTest::Idle();
    };
    send(display::InputKind::PointerMove, from);
    send(display::InputKind::ButtonDown, from);
    for (int32_t i = 1; i <= steps; ++i) {
        send(display::InputKind::PointerMove,
             POINTL{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    send(display::InputKind::ButtonUp, to);
    ProgramTest::Idle();
}

bool Overlap(const RECTL& a, const RECTL& b) {
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

class CanvasViewTest : public ProgramTest {
  protected:
    // Opens a picture (451 x 300 unless asked) as a recent image, fills it with its pixels'
    // positions and waits until it is painted.
    CanvasRecord* OpenPicture(int32_t width = 451, int32_t height = 300) {
        const std::string image = FolderPath("picture.bmp");
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        if (std::system(("gm convert -size " + size + " xc:black '" + image + "'").c_str()) != 0)
            return nullptr;
        shell::gRecentImageList.count = 1;
        std::strcpy(shell::gRecentImageList.paths[0], image.c_str());
        shell::WriteRecentImages();
        shell::gRecentImageList.count = 0;
        Start();
        if (!WaitUntilRunning()) return nullptr;
        // The tools window would cover part of a large view; these tests compare the whole client.
        PostMessage(MainFrame(), WM_COMMAND, kToggleToolsCommand, MakeParam(CMDSRC_MENU, 0));
        if (!WaitFor([] { return !IsWindowVisible(canvas::ToolsWindow()); })) return nullptr;
        ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kFirstRecentImage);
        if (!WaitFor([] { return CanvasFrames().size() == 1 && Loaded(); })) return nullptr;
        CanvasRecord* canvas = canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
        // The pixels are changed under the paint mutex, as no paint then reads them.
        RequestMutexSem(canvas->paintMutex, SEM_INDEFINITE_WAIT);
        FillWithPositions(*canvas);
        ReleaseMutexSem(canvas->paintMutex);
        InvalidateRect(canvas->clientWindow, nullptr, false);
        return canvas;
    }
    static bool Loaded() {
        if (shell::RunningFileOperationCanvas() != nullptr) return false;
        return shell::IsCanvasBusy(
                   canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT))) == 0;
    }
    // Waits until the canvas is painted and shows its image at its zoom; the mismatch otherwise.
    static Mismatch WaitForView(const CanvasRecord& canvas) {
        const std::atomic_ref<const int32_t> busy(canvas.busyCount);
        Mismatch last;
        WaitFor([&] {
            Idle();
            if (busy.load() != 0) return false;
            last = CompareClientWithImage(canvas);
            return last.count == 0;
        });
        return last;
    }
    // Mask painting, as the Masking button turns it on: what the tools draw shows in the mask.
    static void PaintTheMask(const CanvasRecord& canvas) {
        shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
        block.floatMask.SetMaskMode(1);
        block.floatMask.SetNoFloat(1);
        RequestMutexSem(block.engineMutex, SEM_INDEFINITE_WAIT);
        block.engineContext->maskEditMode = 1;
        EXPECT_EQ(engine::SelectImageByBuffer(block.engineContext, canvas.pixelRows), 0);
        EXPECT_EQ(engine::AllocateMaskAndUndoBuffers(block.engineContext), 0);
        ReleaseMutexSem(block.engineMutex);
    }
    // Opens the picture, waits until it shows, and turns mask painting on, the mask as it starts
    // in `mask`; null when it cannot.
    CanvasRecord* OpenPictureToPaintTheMask(std::vector<uint8_t>& mask, int32_t width = 451) {
        CanvasRecord* canvas = OpenPicture(width);
        if (canvas == nullptr) return nullptr;
        const Mismatch view = WaitForView(*canvas);
        if (view.count != 0) {
            ADD_FAILURE() << view.first;
            return nullptr;
        }
        PaintTheMask(*canvas);
        mask = MaskBytes(*canvas);
        return mask.empty() ? nullptr : canvas;
    }
    // The canvas's mask, a bit a pixel, (width + 8) / 8 bytes a row.
    static std::span<uint8_t> MaskOf(const CanvasRecord& canvas) {
        shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
        RequestMutexSem(block.engineMutex, SEM_INDEFINITE_WAIT);
        engine::EngineImage* image = nullptr;
        const bool found = engine::FindImageByBuffer(block.engineContext, canvas.pixelRows, &image) == 0;
        ReleaseMutexSem(block.engineMutex);
        if (!found || image->currentMask == nullptr) return {};
        return {image->currentMask, static_cast<size_t>((canvas.width + 8) / 8) * canvas.height};
    }
    static std::vector<uint8_t> MaskBytes(const CanvasRecord& canvas) {
        const std::span<uint8_t> mask = MaskOf(canvas);
        return {mask.begin(), mask.end()};
    }
    // A point of the client on the desktop.
    static POINTL OnScreen(const CanvasRecord& canvas, POINTL at) {
        const RECTL client = DesktopRect(canvas.clientWindow);
        return POINTL{client.xLeft + at.x, client.yBottom + at.y};
    }
    static void Pointer(display::InputKind kind, POINTL desktop, int32_t button = 1) {
        display::InputEvent e;
        e.kind = kind;
        e.x = desktop.x;
        e.y = desktop.y;
        e.button = button;
        display::InjectInput(e);
        Idle();
    }
    static void ClickOn(const CanvasRecord& canvas, POINTL at, int32_t button = 1) {
        const POINTL p = OnScreen(canvas, at);
        Click(p.x, p.y, button);
    }
    static void MoveOver(const CanvasRecord& canvas, POINTL at) {
        Pointer(display::InputKind::PointerMove, OnScreen(canvas, at));
    }
    static bool WaitForDrawing(CanvasRecord& canvas) {
        const std::atomic_ref<const int32_t> busy(canvas.busyCount);
        return WaitFor([&] {
            Idle();
            return canvas::StartingOperationsOf(canvas).load() == 0 && shell::IsCanvasBusy(&canvas) == 0 &&
                   busy.load() == 0;
        });
    }
    // What the drawing operation itself makes of the geometry `place` sets (window points of the
    // canvas's present view) on the mask the canvas had before: drawn there in place of the
    // user's result.
    static std::vector<uint8_t> DrawnByTheOperation(CanvasRecord& canvas, const std::vector<uint8_t>& before,
                                                    const std::function<void()>& place) {
        const std::span<uint8_t> mask = MaskOf(canvas);
        std::copy(before.begin(), before.end(), mask.begin());
        place();
        EXPECT_EQ(canvas::StartCanvasOperation(&canvas, canvas::kOperationDraw), 0);
        EXPECT_TRUE(WaitForDrawing(canvas));
        return MaskBytes(canvas);
    }
    // The program ending, unsaved changes given up when it asks.
    int EndGivingUpChanges() {
        const HWND box = WaitForTopWindow(2000);
        if (box != 0) PressButton(box, "~No");
        return WaitForEnd();
    }
    int ExitGivingUpChanges() {
        Key(0, 'x', display::kCtrl);
        return EndGivingUpChanges();
    }
    static bool MenuBarEnabled() { return IsWindowEnabled(WindowFromID(MainFrame(), FID_MENU)); }
    // Where the present view shows an image pixel, and the image pixel under a client pel, with
    // the view's whole-pixel origin and a zoom of 1 or more.
    static POINTL InView(const CanvasRecord& canvas, POINTL image) {
        const auto zoom = static_cast<int32_t>(canvas.zoom);
        return POINTL{(image.x - static_cast<int32_t>(canvas.viewOriginX)) * zoom,
                      (image.y - static_cast<int32_t>(canvas.viewOriginY)) * zoom};
    }
    static POINTL InImage(const CanvasRecord& canvas, POINTL pel) {
        const auto zoom = static_cast<int32_t>(canvas.zoom);
        return POINTL{pel.x / zoom + static_cast<int32_t>(canvas.viewOriginX),
                      pel.y / zoom + static_cast<int32_t>(canvas.viewOriginY)};
    }
    // At 100 % in a frame narrower than the picture, as the user sizes it; false when the view
    // does not show the picture so.
    static bool ShowAtFullSizeInANarrowFrame(CanvasRecord& canvas) {
        if (!ZoomWithKey(canvas, VK_F4, 1.0f)) return false;
        SetWindowPos(canvas.frameWindow, 0, 0, 0, 600, 300, SWP_SIZE);
        const Mismatch view = WaitForView(canvas);
        EXPECT_EQ(view.count, 0) << view.first;
        return view.count == 0;
    }
    // A zoom key pressed, and the canvas at the new zoom with nothing running.
    static bool ZoomWithKey(CanvasRecord& canvas, uint32_t key, float zoom) {
        Key(key);
        const std::atomic_ref<const int32_t> busy(canvas.busyCount);
        return WaitFor([&] { return canvas.zoom == zoom && busy.load() == 0; });
    }
};

// F3 zooms out and the frame shrinks to the whole picture; F4 and F2 zoom to 100 % and 200 %, and
// every zoom shows the picture at it across the whole client.
TEST_F(CanvasViewTest, EachZoomKeyShowsThePictureAtTheNewZoomInAFrameThatFitsIt) {
    CanvasRecord* canvas = OpenPicture();
    ASSERT_NE(canvas, nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(canvas->displayTableRed[i], i) << "plain display tables";
    ASSERT_EQ(canvas->zoom, 1.0f);
    Mismatch view = WaitForView(*canvas);
    ASSERT_EQ(view.count, 0) << view.first;

    struct Step {
        uint32_t key;
        float zoom;
        bool fitsTheWholePicture;
    } steps[] = {{VK_F3, 0.9f, true}, {VK_F4, 1.0f, true}, {VK_F2, 2.0f, false}, {VK_F4, 1.0f, true}};
    for (const Step& step : steps) {
        Key(step.key);
        ASSERT_TRUE(WaitFor([&] { return canvas->zoom == step.zoom; })) << step.zoom;
        view = WaitForView(*canvas);
        EXPECT_EQ(view.count, 0) << "at " << step.zoom << ": " << view.first;
        if (!step.fitsTheWholePicture) continue;
        const RECTL full = canvas::GetFullViewClientRect(*canvas);
        const SIZEL client = WindowSize(canvas->clientWindow);
        EXPECT_EQ(client.cx, full.xRight + 1) << "at " << step.zoom;
        EXPECT_EQ(client.cy, full.yTop + 1) << "at " << step.zoom;
    }

    // At 200 % the user drags the frame's top right corner outward; F4 then shrinks it again.
    Key(VK_F2);
    ASSERT_TRUE(WaitFor([&] { return canvas->zoom == 2.0f; }));
    const RECTL frame = DesktopRect(canvas->frameWindow);
    const SIZEL before = WindowSize(canvas->frameWindow);
    DragInSteps(POINTL{frame.xRight - 2, frame.yTop - 2}, POINTL{frame.xRight + 100, frame.yTop + 80}, 1,
                true);
    ASSERT_GT(WindowSize(canvas->frameWindow).cx, before.cx) << "the frame grew";
    view = WaitForView(*canvas);
    EXPECT_EQ(view.count, 0) << "grown at 200 %: " << view.first;
    Key(VK_F4);
    ASSERT_TRUE(WaitFor([&] { return canvas->zoom == 1.0f; }));
    view = WaitForView(*canvas);
    EXPECT_EQ(view.count, 0) << "back at 100 %: " << view.first;
    EXPECT_EQ(WindowSize(canvas->clientWindow).cx, canvas::GetFullViewClientRect(*canvas).xRight + 1);

    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

// A dialog closed over the picture, or dragged across it and back first (in quick steps or
// slowly), leaves the screen as it was: the windows beneath paint all it uncovered.
TEST_F(CanvasViewTest, WhatAClosedOrDraggedDialogUncoversIsPaintedByTheWindowsBeneath) {
    CanvasRecord* canvas = OpenPicture();
    ASSERT_NE(canvas, nullptr);
    const Mismatch view = WaitForView(*canvas);
    ASSERT_EQ(view.count, 0) << view.first;
    const RECTL screen{0, 0, kWidth, kHeight};
    const std::vector<uint8_t> before = wintest::ScreenBytes(screen);
    const HWND bar = WindowFromID(MainFrame(), FID_MENU);
    const std::atomic_ref<const int32_t> busy(canvas->busyCount);
    struct Case {
        const char* name;
        int32_t steps;  // of each drag; 0 closes the dialog where it opened
        bool slow;
    } cases[] = {{"closed", 0, false}, {"dragged quickly", 40, false}, {"dragged slowly", 5, true}};
    for (const Case& c : cases) {
        ChooseMenuItem(bar, kFileMenu, kNewCommand);
        const HWND dialog = WaitForTopWindow();
        ASSERT_NE(dialog, 0u);
        ASSERT_TRUE(Overlap(DesktopRect(dialog), DesktopRect(canvas->clientWindow)));
        if (c.steps > 0) {
            const RECTL title = DesktopRect(WindowFromID(dialog, FID_TITLEBAR));
            const POINTL start{(title.xLeft + title.xRight) / 2, (title.yBottom + title.yTop) / 2};
            const POINTL away{start.x - 150, start.y - 90};
            const POINTL across{start.x + 100, start.y + 60};
            DragInSteps(start, away, c.steps, c.slow);
            DragInSteps(away, across, c.steps, c.slow);
            DragInSteps(across, start, c.steps, c.slow);
        }
        PressButton(dialog, "~Cancel");
        EXPECT_TRUE(WaitFor([&] { return busy.load() == 0 && wintest::ScreenBytes(screen) == before; }))
            << c.name;
    }
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

// With the frame narrower than the picture, a line dragged past the client's right edge scrolls
// the view a line at every move out there; its first point stays on the pixel it was put on.
TEST_F(CanvasViewTest, ALineDraggedPastTheRightEdgeScrollsTheViewAndStartsWhereItWasPut) {
    std::vector<uint8_t> before;
    CanvasRecord* canvas = OpenPictureToPaintTheMask(before, 1600);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(ShowAtFullSizeInANarrowFrame(*canvas));
    shell::LineToolSettings& line = shell::gOperationParameterBlock.tools.current.line;
    shell::gOperationParameterBlock.currentTool = shell::kToolLine;
    line.drawingMethod = 2;
    const SIZEL client = WindowSize(canvas->clientWindow);
    const POINTL first{client.cx - 150, client.cy / 2};
    const auto startX = static_cast<int32_t>(canvas->viewOriginX);
    ClickOn(*canvas, first);
    EXPECT_FALSE(MenuBarEnabled());
    const int32_t step = shell::gOperationParameterBlock.settings.panScrollSpeed;
    for (int i = 1; i <= 3; ++i) {
        MoveOver(*canvas, {client.cx + 30, client.cy / 2 + 10});
        ASSERT_TRUE(WaitFor([&] { return static_cast<int32_t>(canvas->viewOriginX) == startX + i * step; }))
            << "move " << i;
    }
    const int32_t scrolled = 3 * step;
    EXPECT_EQ(line.shape.x0 + scrolled, first.x) << "the first point stays on its image pixel";
    const POINTL last{client.cx - 40, client.cy / 2 + 10};
    MoveOver(*canvas, last);
    ClickOn(*canvas, last);
    ASSERT_TRUE(WaitForDrawing(*canvas));
    EXPECT_TRUE(MenuBarEnabled());
    EXPECT_EQ(QueryCapture(), 0u);
    const std::vector<uint8_t> drawn = MaskBytes(*canvas);
    EXPECT_NE(drawn, before);
    EXPECT_EQ(drawn, DrawnByTheOperation(*canvas, before, [&] {
                  line.shape = engine::LineSegmentShape{first.x - scrolled, first.y, last.x, last.y};
              }));
    EXPECT_EQ(ExitGivingUpChanges(), 0);
}

// F2 during a triangle's third corner doubles the zoom; the first edge stays on its pixels and
// the third corner goes where the user clicks at the new zoom.
TEST_F(CanvasViewTest, AZoomKeyDuringATriangleKeepsItsFirstEdgeOnThePixelsItWasDrawnOn) {
    std::vector<uint8_t> before;
    CanvasRecord* canvas = OpenPictureToPaintTheMask(before);
    ASSERT_NE(canvas, nullptr);
    shell::TriangleToolSettings& triangle = shell::gOperationParameterBlock.tools.current.triangle;
    shell::gOperationParameterBlock.currentTool = shell::kToolTriangle;
    triangle.settings = shell::ShapeToolSettings{2, 0, 0};
    const POINTL corners[3] = {{60, 60}, {260, 70}, {160, 200}};  // image pixels, at zoom 1 too
    for (int i = 0; i < 2; ++i) {
        MoveOver(*canvas, corners[i]);
        ClickOn(*canvas, corners[i]);
    }
    MoveOver(*canvas, corners[2]);
    Key(VK_F2);
    const std::atomic_ref<const int32_t> busy(canvas->busyCount);
    ASSERT_TRUE(WaitFor([&] { return canvas->zoom == 2.0f && busy.load() == 0; }));
    ASSERT_EQ(QueryCapture(), canvas->clientWindow);
    const POINTL origin{static_cast<int32_t>(canvas->viewOriginX), static_cast<int32_t>(canvas->viewOriginY)};
    const auto inView = [&](POINTL image) {
        return POINTL{(image.x - origin.x) * 2, (image.y - origin.y) * 2};
    };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(triangle.shape.x[i], inView(corners[i]).x) << i;
        EXPECT_EQ(triangle.shape.y[i], inView(corners[i]).y) << i;
    }
    const POINTL third = inView(corners[2]);
    const SIZEL client = WindowSize(canvas->clientWindow);
    ASSERT_TRUE(third.x > 0 && third.x < client.cx && third.y > 0 && third.y < client.cy);
    MoveOver(*canvas, third);
    ClickOn(*canvas, third);
    ASSERT_TRUE(WaitForDrawing(*canvas));
    const std::vector<uint8_t> drawn = MaskBytes(*canvas);
    EXPECT_NE(drawn, before);
    EXPECT_EQ(drawn, DrawnByTheOperation(*canvas, before, [&] {
                  for (int i = 0; i < 3; ++i) {
                      triangle.shape.x[i] = inView(corners[i]).x;
                      triangle.shape.y[i] = inView(corners[i]).y;
                  }
              }));
    EXPECT_EQ(ExitGivingUpChanges(), 0);
}

// A curve whose first points were put before the view scrolled past the right edge and then
// zoomed in is drawn through the image pixels they were put on: as the drawing operation draws
// those pixels' curve at 100 %.
TEST_F(CanvasViewTest, ACurvesPointsStayOnTheirPixelsWhileTheViewScrollsAndZooms) {
    std::vector<uint8_t> before;
    CanvasRecord* canvas = OpenPictureToPaintTheMask(before, 1600);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(ShowAtFullSizeInANarrowFrame(*canvas));
    shell::ToolSettings& tools = shell::gOperationParameterBlock.tools;
    shell::gOperationParameterBlock.currentTool = shell::kToolCurve;
    tools.curve = shell::CurveToolSettings{};
    const SIZEL client = WindowSize(canvas->clientWindow);
    // A curve cancelled after the view scrolled under it leaves the view as clean as it was.
    for (const POINTL at : {POINTL{40, 60}, POINTL{client.cx - 60, 200}}) {
        MoveOver(*canvas, at);
        ClickOn(*canvas, at);
    }
    const auto scrolledFrom = static_cast<int32_t>(canvas->viewOriginX);
    MoveOver(*canvas, {client.cx + 30, 120});
    ASSERT_TRUE(WaitFor([&] { return static_cast<int32_t>(canvas->viewOriginX) > scrolledFrom; }));
    MoveOver(*canvas, {client.cx / 2, 20});
    Key(VK_ESC);
    ASSERT_EQ(QueryCapture(), 0u);
    const Mismatch cancelled = WaitForView(*canvas);
    EXPECT_EQ(cancelled.count, 0) << cancelled.first;
    std::vector<POINTL> image;  // the pixels the points were put on
    for (const POINTL at : {POINTL{40, 60}, POINTL{200, 200}, POINTL{client.cx - 60, 90}}) {
        MoveOver(*canvas, at);
        ClickOn(*canvas, at);
        image.push_back(InImage(*canvas, at));
    }
    const auto startX = static_cast<int32_t>(canvas->viewOriginX);
    const int32_t step = shell::gOperationParameterBlock.settings.panScrollSpeed;
    for (int i = 1; i <= 3; ++i) {
        MoveOver(*canvas, {client.cx + 30, 120});
        ASSERT_TRUE(WaitFor([&] { return static_cast<int32_t>(canvas->viewOriginX) == startX + i * step; }))
            << "move " << i;
    }
    MoveOver(*canvas, {client.cx / 2, 20});
    ASSERT_TRUE(ZoomWithKey(*canvas, VK_F2, 2.0f));
    ASSERT_EQ(QueryCapture(), canvas->clientWindow);
    const SIZEL zoomed = WindowSize(canvas->clientWindow);
    const POINTL last{zoomed.cx / 2, zoomed.cy - 30};
    for (const POINTL p : image)
        ASSERT_GT(std::abs(InView(*canvas, p).x - last.x) + std::abs(InView(*canvas, p).y - last.y), 40);
    MoveOver(*canvas, last);
    ClickOn(*canvas, last);
    image.push_back(InImage(*canvas, last));
    for (size_t i = 0; i < image.size(); ++i) {
        EXPECT_EQ(tools.curvePoints[i].x, InView(*canvas, image[i]).x) << i;
        EXPECT_EQ(tools.curvePoints[i].y, InView(*canvas, image[i]).y) << i;
    }
    Key(VK_NEWLINE);
    ASSERT_TRUE(WaitForDrawing(*canvas));
    EXPECT_EQ(QueryCapture(), 0u);
    const std::vector<uint8_t> drawn = MaskBytes(*canvas);
    EXPECT_NE(drawn, before);
    ASSERT_TRUE(ZoomWithKey(*canvas, VK_F4, 1.0f));
    EXPECT_EQ(drawn, DrawnByTheOperation(*canvas, before, [&] {
                  tools.curvePointCount = static_cast<int32_t>(image.size());
                  for (size_t i = 0; i < image.size(); ++i) tools.curvePoints[i] = InView(*canvas, image[i]);
              }));
    EXPECT_EQ(ExitGivingUpChanges(), 0);
}

// A placed text keeps its start on its image pixel through F2, its letters drawn at the new
// zoom; turned and drawn after the zoom, it lands where the drawing operation puts it at 100 %.
TEST_F(CanvasViewTest, APlacedTextKeepsItsImagePositionThroughAZoom) {
    std::vector<uint8_t> before;
    CanvasRecord* canvas = OpenPictureToPaintTheMask(before);
    ASSERT_NE(canvas, nullptr);
    shell::TextToolSettings& text = shell::gOperationParameterBlock.tools.text;
    std::memset(text.text, 0, sizeof text.text);
    std::strcpy(text.text, "Kept");
    text.direction = 1;
    text.pointWidth = text.pointHeight = 24;
    text.font = shell::FontAttributes{};
    text.font.recordLength = 56;
    std::strcpy(text.font.faceName, "Helv");
    shell::gOperationParameterBlock.currentTool = shell::kToolText;
    const POINTL start{70, 80}, end{200, 120};  // image pixels, at zoom 1 too
    ClickOn(*canvas, {40, 40});
    MoveOver(*canvas, start);
    ClickOn(*canvas, start);
    SIZEF box{};
    ASSERT_TRUE(QueryCharBox(canvas->clientPS, &box));
    MoveOver(*canvas, {start.x + 10, start.y});
    ASSERT_TRUE(ZoomWithKey(*canvas, VK_F2, 2.0f));
    ASSERT_EQ(QueryCapture(), canvas->clientWindow);
    EXPECT_EQ(text.positionX, InView(*canvas, start).x);
    EXPECT_EQ(text.positionY, InView(*canvas, start).y);
    SIZEF zoomedBox{};
    ASSERT_TRUE(QueryCharBox(canvas->clientPS, &zoomedBox));
    EXPECT_EQ(zoomedBox.cx, 2 * box.cx) << "the band's letters at the new zoom";
    EXPECT_EQ(zoomedBox.cy, 2 * box.cy);
    MoveOver(*canvas, InView(*canvas, end));
    ClickOn(*canvas, InView(*canvas, end));
    ASSERT_TRUE(WaitForDrawing(*canvas));
    const std::vector<uint8_t> drawn = MaskBytes(*canvas);
    EXPECT_NE(drawn, before);
    ASSERT_TRUE(ZoomWithKey(*canvas, VK_F4, 1.0f));
    EXPECT_EQ(drawn, DrawnByTheOperation(*canvas, before, [&] {
                  text.positionX = InView(*canvas, start).x;
                  text.positionY = InView(*canvas, start).y;
              }));
    EXPECT_EQ(ExitGivingUpChanges(), 0);
}

// A stroke whose button is released outside the window ends there; a line given up with button 2
// leaves the picture as it was; a line still being drawn when the program is closed lets it end.
TEST_F(CanvasViewTest, ADrawingInProgressEndsCleanlyOutsideTheWindowOnButtonTwoAndOnClose) {
    std::vector<uint8_t> before;
    CanvasRecord* canvas = OpenPictureToPaintTheMask(before);
    ASSERT_NE(canvas, nullptr);
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;

    block.currentTool = shell::kToolFreeDraw;
    Pointer(display::InputKind::PointerMove, OnScreen(*canvas, {100, 100}));
    Pointer(display::InputKind::ButtonDown, OnScreen(*canvas, {100, 100}));
    MoveOver(*canvas, {150, 120});
    const RECTL frame = DesktopRect(canvas->frameWindow);
    const POINTL outside{frame.xRight + 40, (frame.yBottom + frame.yTop) / 2};
    ASSERT_TRUE(outside.x < kWidth);
    Pointer(display::InputKind::PointerMove, outside);
    Pointer(display::InputKind::ButtonUp, outside);
    ASSERT_TRUE(WaitForDrawing(*canvas));
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_EQ(block.newStroke, 1);
    const std::vector<uint8_t> stroked = MaskBytes(*canvas);
    EXPECT_NE(stroked, before);
    // The pointer back over the canvas draws nothing without the button.
    MoveOver(*canvas, {60, 200});
    ASSERT_TRUE(WaitForDrawing(*canvas));
    EXPECT_EQ(MaskBytes(*canvas), stroked);

    block.currentTool = shell::kToolLine;
    ClickOn(*canvas, {60, 60});
    MoveOver(*canvas, {200, 150});
    ClickOn(*canvas, {200, 150}, 2);
    EXPECT_EQ(QueryCapture(), 0u);
    EXPECT_TRUE(MenuBarEnabled());
    ASSERT_TRUE(WaitForDrawing(*canvas));
    EXPECT_EQ(MaskBytes(*canvas), stroked) << "the cancelled line draws nothing";

    ClickOn(*canvas, {60, 60});
    MoveOver(*canvas, {200, 150});
    ASSERT_EQ(QueryCapture(), canvas->clientWindow);
    display::InputEvent close;
    close.kind = display::InputKind::Close;
    display::InjectInput(close);
    EXPECT_EQ(EndGivingUpChanges(), 0);
}

}  // namespace
}  // namespace program_test
