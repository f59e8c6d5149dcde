// The floating image as the user handles it in the program: a mask painted in mask mode, Ctrl+F
// (Save and Float Image Mask), the float dragged with the mouse, flipped from the Image menu,
// merged and discarded from the Edit menu; the canvas's pixels against results worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/display_palette.h"
#include "canvas/undo_redo.h"
#include "engine/geometric_transforms.h"
#include "engine/mask_painting.h"
#include "engine/point_warp.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
#include "platform/display/display.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/spin_button.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

using shell::gOperationParameterBlock;

constexpr uint16_t kEditMenu = 1020, kImageMenu = 930, kFloatingImageMenu = 459;
constexpr uint16_t kMergeCommand = 457, kDiscardCommand = 450, kFlipLeftRightCommand = 460;
constexpr uint16_t kMergeControlCommand = 458, kArbitraryRotateCommand = 494, kResizeCommand = 489;
constexpr uint16_t kPointWarpCommand = 491, kElasticImageCommand = 929;
// Items of the Floating Image Merge Control.
constexpr uint16_t kOpacitySpin = 101, kModeList = 102, kRedBox = 107, kGreenBox = 105, kBlueBox = 106;
constexpr uint16_t kEdgeSlider = 4203;

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
void PrintTo(const Rgb& c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// B everywhere but the masked rectangle (4..9, 3..7), whose colour grows to the right.
constexpr int32_t kMaskLeft = 4, kMaskBottom = 3, kMaskWidth = 6, kMaskHeight = 5;
constexpr Rgb kBack{200, 100, 50};
bool InRectangle(int32_t x, int32_t y) {
    return x >= kMaskLeft && x < kMaskLeft + kMaskWidth && y >= kMaskBottom && y < kMaskBottom + kMaskHeight;
}
Rgb Original(int32_t x, int32_t y) {
    return InRectangle(x, y) ? Rgb{40 + 10 * (x - kMaskLeft), 150, 120} : kBack;
}
constexpr int32_t kArea = 30;  // the pixels compared: (0, 0) to (29, 29)

class FloatProgramTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
        ASSERT_TRUE(WaitUntilRunning());
        frame = NewCanvasFrame();
        ASSERT_NE(frame, 0u);
        client = WindowFromID(frame, FID_CLIENT);
        canvas = canvas::GetCanvasOfWindow(client);
        ASSERT_NE(canvas, nullptr);
        // Clear of the menus: a canvas repainting what a closing menu uncovered drops the command
        // the menu posts, as a busy canvas drops every command.
        SetWindowPos(frame, HWND_TOP, 600, 10, 300, 250, SWP_MOVE | SWP_SIZE);
        WaitForCanvas();
        OnImage([](engine::EngineContext* context) {
            for (int32_t y = 0; y < kArea; ++y)
                for (int32_t x = 0; x < kArea; ++x) {
                    const Rgb c = Original(x, y);
                    const uint8_t bytes[3] = {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r)};
                    engine::WritePixels(context, x, y, 1, bytes);
                }
            if (context->currentImage->compressed != 0) engine::FlushRowCache(context);
        });
    }

    void OnImage(const std::function<void(engine::EngineContext*)>& work) const {
        OnCanvasImage(canvas, work);
    }
    Rgb Pixel(int32_t x, int32_t y) const {
        uint8_t bytes[3] = {};
        OnImage([&](engine::EngineContext* context) { engine::ReadImagePixels(context, x, y, 1, bytes); });
        return Rgb{bytes[2], bytes[1], bytes[0]};
    }
    void ExpectArea(const std::function<Rgb(int32_t, int32_t)>& expected) const {
        ExpectRegion({0, 0, kArea, kArea}, expected);
    }
    void WaitForCanvas() const { ASSERT_TRUE(ProgramTest::WaitForCanvas(canvas)); }

    // Mask mode on and the rectangle painted into the current mask, tinting it, as the Masking
    // tool leaves it.
    void PaintMask() const {
        gOperationParameterBlock.floatMask.SetMaskMode(1);
        OnImage([](engine::EngineContext* context) {
            context->maskEditMode = 1;
            ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context), 0);
            for (int32_t y = kMaskBottom; y < kMaskBottom + kMaskHeight; ++y)
                engine::PaintMaskSpanAt(kMaskLeft, y, context, kMaskWidth);
            if (context->currentImage->compressed != 0) engine::FlushRowCache(context);
        });
        canvas->maskOverlayShown = 1;
    }

    POINTL DesktopPoint(int32_t x, int32_t y) const { return ImagePointOnDesktop(*canvas, x, y); }
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const {
        const POINTL from = DesktopPoint(fromX, fromY), to = DesktopPoint(toX, toY);
        ASSERT_TRUE(wintest::MovePointer(from.x, from.y));
        ASSERT_TRUE(wintest::PressButton(from.x, from.y));
        ASSERT_TRUE(wintest::MovePointer(to.x, to.y));
        ASSERT_TRUE(wintest::ReleaseButton(to.x, to.y));
        WaitForCanvas();
    }
    // Float resize mode chosen from the Image menu, its handles drawn.
    void EnterFloatResizeMode() const {
        constexpr uint16_t kFloatingResizeMenu = 527, kResizeModeCommand = 488;
        const HWND bar = WindowFromID(MainFrame(), FID_MENU);
        OpenMenu(bar, kImageMenu);
        for (const uint16_t id : {kFloatingImageMenu, kFloatingResizeMenu, kResizeModeCommand}) {
            const RECTL r = MenuItemRect(bar, id);
            Click((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
        }
        ASSERT_TRUE(WaitFor([] { return gOperationParameterBlock.floatMask.FloatResize() == 1; }));
        WaitForCanvas();
    }
    static void ChooseFloatingImageItem(uint16_t itemId) {
        ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kImageMenu, kFloatingImageMenu, itemId);
    }

    void FloatThePaintedMask() const {
        PaintMask();
        ASSERT_NE(Pixel(kMaskLeft, kMaskBottom), Original(kMaskLeft, kMaskBottom)) << "the mask is tinted";
        Key(0, 'f', display::kCtrl);
        ASSERT_TRUE(WaitFor([] { return gOperationParameterBlock.floatMask.NoFloat() == 0; }));
        WaitForCanvas();
    }

    // The float dragged by button 2 onto an empty place of the workspace; the new canvas it makes
    // becomes the one the test looks at.
    void DropFloatOnWorkspace() {
        POINTL empty{200, 300};
        MapWindowPoints(Workspace(), HWND_DESKTOP, &empty, 1);
        const POINTL from = DesktopPoint(kMaskLeft + 2, kMaskBottom + 2),
                     away = DesktopPoint(kMaskLeft + 8, kMaskBottom + 8);
        ASSERT_TRUE(wintest::MovePointer(from.x, from.y));
        ASSERT_TRUE(wintest::PressButton(from.x, from.y, 2));
        ASSERT_TRUE(wintest::MovePointer(away.x, away.y));
        ASSERT_TRUE(wintest::MovePointer(empty.x, empty.y));
        ASSERT_TRUE(wintest::ReleaseButton(empty.x, empty.y, 2));
        ASSERT_TRUE(WaitFor([] { return CanvasFrames().size() == 2; }));
        canvas::CanvasRecord* created =
            canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
        ASSERT_NE(created, canvas);
        canvas = created;
        WaitForCanvas();
    }

    // Whether the float is pasted at `at` now.
    bool FloatIsAt(POINTL at) const {
        POINTL paste{};
        OnImage([&](engine::EngineContext* context) {
            paste = {context->currentImage->floatingImage->pasteX,
                     context->currentImage->floatingImage->pasteY};
        });
        return paste.x == at.x && paste.y == at.y;
    }
    // The image with the lifted float pasted at (px, py) over what `under` shows.
    static std::function<Rgb(int32_t, int32_t)> FloatAt(
        int32_t px, int32_t py, std::function<Rgb(int32_t, int32_t)> under = Original) {
        return [=](int32_t x, int32_t y) {
            const int32_t fx = kMaskLeft + x - px, fy = kMaskBottom + y - py;
            return InRectangle(fx, fy) ? Original(fx, fy) : under(x, y);
        };
    }
    void ExpectRegion(RECTL r, const std::function<Rgb(int32_t, int32_t)>& expected) const {
        for (int32_t y = r.yBottom; y < r.yTop; ++y)
            for (int32_t x = r.xLeft; x < r.xRight; ++x)
                ASSERT_EQ(Pixel(x, y), expected(x, y)) << "at " << x << ", " << y;
    }

    // The float's pixels as they are now.
    std::vector<uint8_t> FloatPixels() const {
        std::vector<uint8_t> pixels;
        OnImage([&](engine::EngineContext* context) {
            const engine::FloatingImage& f = *context->currentImage->floatingImage;
            pixels.assign(f.pixels,
                          f.pixels + engine::PackedBytes(f.right - f.left + 1, f.bottom - f.top + 1));
        });
        return pixels;
    }
    // Opens an Image menu warp, lets the user work in it and presses Apply: the float is warped at
    // once, on this canvas, named "Warp" for Undo. The warp must change the float.
    void ApplyWarpDialog(uint16_t command, const char* title, const std::function<void(HWND)>& work) const {
        const size_t canvases = CanvasFrames().size();
        const std::vector<uint8_t> before = FloatPixels();
        ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kImageMenu, command);
        const HWND dialog = WaitForTitledWindow(title);
        ASSERT_NE(dialog, 0u);
        Idle();
        work(dialog);
        // Apply is clicked at its lower edge: the picture area fitted to a float of this shape
        // reaches down over the rest of it.
        const RECTL apply = DesktopRect(WindowFromID(dialog, DID_OK));
        ASSERT_EQ(WindowFromPoint({apply.xLeft + 2, apply.yBottom + 1}), WindowFromID(dialog, DID_OK));
        Click(apply.xLeft + 2, apply.yBottom + 1);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
        // The warp runs on the canvas's thread: until it has, the float keeps its pixels.
        ASSERT_TRUE(WaitFor([&] { return FloatPixels() != before; }));
        WaitForCanvas();
        EXPECT_EQ(gOperationParameterBlock.floatMask.floatOperation, 5);
        EXPECT_EQ(CanvasFrames().size(), canvases) << "no new canvas in mask mode";
    }

    HWND frame = 0, client = 0;
    canvas::CanvasRecord* canvas = nullptr;
};

TEST_F(FloatProgramTest, APaintedMaskFloatsWithCtrlFDragsFlipsMergesAndIsDiscarded) {
    FloatThePaintedMask();
    ExpectArea(Original);  // lifted untinted, in place

    // Dragged by its middle 10 right and 5 up: the float lands at (14, 8), the lifted area stays.
    Drag(kMaskLeft + 2, kMaskBottom + 2, kMaskLeft + 12, kMaskBottom + 7);
    const auto moved = [](int32_t dx, std::function<int32_t(int32_t)> column) {
        return [dx, column](int32_t x, int32_t y) {
            const int32_t i = x - (kMaskLeft + dx), j = y - (kMaskBottom + 5);
            return InRectangle(kMaskLeft + i, kMaskBottom + j)
                       ? Original(kMaskLeft + column(i), kMaskBottom + j)
                       : Original(x, y);
        };
    };
    ExpectArea(moved(10, [](int32_t i) { return i; }));

    ChooseFloatingImageItem(kFlipLeftRightCommand);
    WaitForCanvas();
    const auto flipped = moved(10, [](int32_t i) { return kMaskWidth - 1 - i; });
    ExpectArea(flipped);

    const int32_t changes = canvas->changeCount;
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kEditMenu, kMergeCommand);
    WaitForCanvas();
    EXPECT_EQ(canvas->changeCount, changes + 1);
    EXPECT_EQ(canvas::CountUndoRecords(canvas), 1);
    ExpectArea(flipped);

    // Discarding keeps the merged float and tints the mask again.
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kEditMenu, kDiscardCommand);
    WaitForCanvas();
    EXPECT_EQ(gOperationParameterBlock.floatMask.NoFloat(), 1);
    ExpectArea([&](int32_t x, int32_t y) {
        Rgb c = flipped(x, y);
        if (InRectangle(x, y)) {
            OnImage(
                [&](engine::EngineContext* context) { engine::TintMaskOverlay(context, &c.r, &c.g, &c.b); });
        }
        return c;
    });
}

// In mask mode Arbitrary Rotate turns the float at once, in place of a new canvas: 90 degrees by the
// quarter turn (6 x 5 becomes 5 x 6), 45 by the shears into the bounding box trunc(5 cos 45 +
// 6 sin 45 + 1) square, whose corners hold the key colour; the Undo item then reads Rotate.
TEST_F(FloatProgramTest, ArbitraryRotateTurnsTheFloatAtOnce) {
    FloatThePaintedMask();
    const size_t canvases = CanvasFrames().size();
    const auto floatSize = [&] {
        std::pair<int32_t, int32_t> size;
        OnImage([&](engine::EngineContext* context) {
            const engine::FloatingImage& f = *context->currentImage->floatingImage;
            size = {f.right - f.left + 1, f.bottom - f.top + 1};
        });
        return size;
    };
    const HWND bar = WindowFromID(MainFrame(), FID_MENU);
    for (const auto& [angle, size] :
         {std::pair{"90", std::pair{kMaskHeight, kMaskWidth}}, std::pair{"45", std::pair{8, 8}}}) {
        SCOPED_TRACE(angle);
        ChooseMenuItem(bar, kImageMenu, kArbitraryRotateCommand);
        const HWND dialog = WaitForTitledWindow("Arbitrary Rotate");
        ASSERT_NE(dialog, 0u);
        Key(VK_BACKSPACE);
        for (const char* c = angle; *c != '\0'; ++c) Key(0, static_cast<uint8_t>(*c));
        PressButton(dialog, "~Apply");
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
        WaitForCanvas();
        EXPECT_EQ(floatSize(), size);
    }
    OnImage([](engine::EngineContext* context) {
        const uint8_t* corner = context->currentImage->floatingImage->pixels;
        EXPECT_TRUE(corner[0] == 250 && corner[1] == 255 && corner[2] == 255) << "key colour at the corner";
    });
    EXPECT_EQ(gOperationParameterBlock.floatMask.floatOperation, 2);
    EXPECT_EQ(CanvasFrames().size(), canvases) << "no new canvas in mask mode";
}

// In mask mode Resize starts at the float's 6 x 5 and resamples the float at once: a width of 3
// keeps the aspect ratio at a height of 2.50, which the float takes as 2 whole rows at its place.
TEST_F(FloatProgramTest, ResizeResamplesTheFloatAtOnce) {
    FloatThePaintedMask();
    const size_t canvases = CanvasFrames().size();
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kImageMenu, kResizeCommand);
    const HWND dialog = WaitForTitledWindow("Resize");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(wintest::ItemText(dialog, dlg::Resize::kOriginalWidth), "6.00 ");
    EXPECT_EQ(wintest::ItemText(dialog, dlg::Resize::kOriginalHeight), "5.00 ");
    TypeInto(dialog, dlg::Resize::kWidthField, "3");
    EXPECT_EQ(wintest::ItemText(dialog, dlg::Resize::kHeightField), "2.50 ");
    PressButton(dialog, "~Apply");
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
    WaitForCanvas();
    OnImage([](engine::EngineContext* context) {
        const engine::FloatingImage& f = *context->currentImage->floatingImage;
        EXPECT_EQ(f.right - f.left + 1, 3);
        EXPECT_EQ(f.bottom - f.top + 1, 2);
        EXPECT_EQ(f.pasteX, kMaskLeft);
        EXPECT_EQ(f.pasteY, kMaskBottom);
    });
    EXPECT_EQ(gOperationParameterBlock.floatMask.floatOperation, 4);
    EXPECT_EQ(CanvasFrames().size(), canvases) << "no new canvas in mask mode";
}

// The Floating Image Merge Control merges the float again with what it is set to: "Add (A+B)" on
// red alone adds the lifted pixels to the ones beneath (the same pixels); with no channel ticked
// OK is refused with a message and the dialog stays; Cancel changes nothing.
TEST_F(FloatProgramTest, TheMergeControlMergesTheFloatAgainWithItsSettings) {
    FloatThePaintedMask();
    const HWND bar = WindowFromID(MainFrame(), FID_MENU);
    const auto setBox = [](HWND dialog, uint16_t id, bool on) {
        SendMessage(WindowFromID(dialog, id), BM_SETCHECK, on ? 1 : 0, 0);
    };

    ChooseMenuItem(bar, kEditMenu, kMergeControlCommand);
    HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    for (uint16_t id : {kRedBox, kGreenBox, kBlueBox}) setBox(dialog, id, false);
    PressButton(dialog, "~OK");
    const HWND box = WaitForTopWindow();
    ASSERT_NE(box, dialog) << "no channel: a message, the dialog stays";
    PressButton(box, "~OK");
    ASSERT_TRUE(WaitFor([&] { return WaitForTopWindow(100) == dialog; }));
    PressButton(dialog, "~Cancel");
    WaitForCanvas();
    ExpectArea(Original);
    EXPECT_EQ(gOperationParameterBlock.engineContext->floatChannelGreen, 1) << "Cancel keeps the channels";

    ChooseMenuItem(bar, kEditMenu, kMergeControlCommand);
    dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    SendMessage(WindowFromID(dialog, kModeList), LM_SELECTITEM, 3, 1);
    SendMessage(WindowFromID(dialog, kOpacitySpin), SPBM_SETCURRENTVALUE, 100, 0);
    setBox(dialog, kGreenBox, false);
    setBox(dialog, kBlueBox, false);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([] { return gOperationParameterBlock.engineContext->floatMergeMode == 3; }));
    WaitForCanvas();
    ExpectArea([](int32_t x, int32_t y) {
        const Rgb c = Original(x, y);
        return InRectangle(x, y) ? Rgb{std::min(2 * c.r, 255), c.g, c.b} : c;
    });
}

// One step of the Edges slider softens the float's edge: the pixels along its outline are blended
// with their neighbours, those further inside and those away from it stay as they were.
TEST_F(FloatProgramTest, ASoftEdgeFeathersTheFloatsOutlineOnly) {
    FloatThePaintedMask();
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kEditMenu, kMergeControlCommand);
    const HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    SetFocus(WindowFromID(dialog, kEdgeSlider));
    Key(VK_RIGHT);
    ASSERT_EQ(gOperationParameterBlock.tools.current.floatEdge.edgeSoftness, 1);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([] { return WaitForTopWindow(100) == 0; }));
    WaitForCanvas();
    EXPECT_NE(Pixel(kMaskLeft, kMaskBottom + 2), Original(kMaskLeft, kMaskBottom + 2)) << "on the outline";
    EXPECT_EQ(Pixel(kMaskLeft + 2, kMaskBottom + 2), Original(kMaskLeft + 2, kMaskBottom + 2)) << "inside";
    EXPECT_EQ(Pixel(kMaskLeft - 3, kMaskBottom + 2), kBack) << "away from it";
}

// Dropped on the workspace, the float becomes a new canvas of at least 100 x 100 with the float's
// rows at its bottom left, changed and holding the float no more.
TEST_F(FloatProgramTest, AFloatDroppedOnTheWorkspaceBecomesANewCanvas) {
    FloatThePaintedMask();
    DropFloatOnWorkspace();
    EXPECT_EQ(canvas->width, 100);
    EXPECT_EQ(canvas->height, 100);
    EXPECT_EQ(canvas->changeCount, 1);
    EXPECT_EQ(gOperationParameterBlock.floatMask.NoFloat(), 1);
    for (int32_t y = 0; y < kMaskHeight; ++y)
        for (int32_t x = 0; x < kMaskWidth; ++x)
            ASSERT_EQ(Pixel(x, y), Original(kMaskLeft + x, kMaskBottom + y)) << x << ", " << y;
}

// A float dropped from a canvas that shows through its own palette makes a canvas that shows
// through a copy of that palette.
TEST_F(FloatProgramTest, ADroppedFloatKeepsItsCanvasPalette) {
    std::vector<RGBColor> entries(236);
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<RGBColor>(i * 0x010203);
    canvas->customPalette = 1;
    canvas::SelectGroupPalette(canvas->canvasId,
                               CreatePalette(static_cast<int32_t>(entries.size()), entries.data()));
    FloatThePaintedMask();
    const canvas::CanvasRecord* source = canvas;
    DropFloatOnWorkspace();
    EXPECT_EQ(canvas->customPalette, 1);
    const HPAL copy = QueryPalette(canvas->stripPS);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, QueryPalette(source->stripPS)) << "a copy of its own";
    std::vector<RGBColor> shown(entries.size());
    EXPECT_EQ(QueryPaletteInfo(copy, 0, static_cast<int32_t>(shown.size()), shown.data()), 236);
    EXPECT_EQ(shown, entries);
}

// In mask mode the warps act on the float at once: a line pair drawn and moved in Point to Point
// Warp, and an elastic rectangle whose point is dragged, each warp the float's pixels as the
// engine does with the lines or rectangles scaled from the dialog's windows to the float.
TEST_F(FloatProgramTest, TheWarpsWarpTheFloatAtOnce) {
    FloatThePaintedMask();
    const std::vector<uint8_t> lifted = FloatPixels();
    const uint8_t interpolation = gOperationParameterBlock.settings.interpolation;
    platform::SIZEL space{};
    ApplyWarpDialog(kPointWarpCommand, "Point to Point Warp ", [&](HWND dialog) {
        const HWND source = WindowOverItem(dialog, dlg::PointWarp::kSourceArea);
        space = WindowSize(source);
        ProgramTest::Drag(source, {20, 20}, {60, 50});
        ProgramTest::Drag(WindowOverItem(dialog, dlg::PointWarp::kDestinationArea), {60, 50}, {30, 70});
    });
    std::vector<uint8_t> expected(lifted.size());
    const auto ratio = [](int32_t a, int32_t b) { return static_cast<float>(a) / static_cast<float>(b); };
    ASSERT_EQ(
        engine::WarpPointToPoint(
            {0, {{20, 20, 60, 50}}}, {0, {{20, 20, 30, 70}}},
            {1.0f, 1.0f, ratio(kMaskWidth, space.cx), ratio(kMaskHeight, space.cy), space.cx, space.cy, 1},
            engine::SampleWarpSource,
            {lifted.data(), expected.data(), kMaskWidth, kMaskHeight, interpolation, nullptr}),
        engine::kOk);
    EXPECT_EQ(FloatPixels(), expected);
    EXPECT_NE(expected, lifted);

    const std::vector<uint8_t> warped = FloatPixels();
    std::vector<engine::ElasticControl> controls;
    ApplyWarpDialog(kElasticImageCommand, "Elastic Image", [&](HWND dialog) {
        const HWND picture = WindowOverItem(dialog, dlg::ElasticImage::kPictureArea);
        space = WindowSize(picture);
        const POINTL c{space.cx / 2, space.cy / 2};
        ProgramTest::Drag(picture, c, {space.cx - 2, space.cy - 2});
        ProgramTest::Drag(picture, c, {c.x + 30, c.y + 20});
        const int32_t width = 2 * (space.cx - 2 - c.x) + 1, height = 2 * (space.cy - 2 - c.y) + 1;
        controls.push_back(
            {1, height, width, c.y - height / 2, c.x - width / 2, c.x + 30, c.y + 20, c.x, c.y});
    });
    expected = warped;
    engine::PackedImage image{expected.data(), kMaskWidth, kMaskHeight};
    ASSERT_EQ(engine::RunElasticImage({space.cy, space.cx, controls.data(), 1}, &image, nullptr),
              engine::kOk);
    EXPECT_EQ(FloatPixels(), expected);
    EXPECT_NE(expected, warped);
}

// A warp chosen in float resize mode has the canvas's own thread end the mode before the warp's
// dialog opens.
TEST_F(FloatProgramTest, AWarpChosenInFloatResizeModeEndsTheModeBeforeItsDialogOpens) {
    FloatThePaintedMask();
    EnterFloatResizeMode();
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kImageMenu, kPointWarpCommand);
    const HWND dialog = WaitForTitledWindow("Point to Point Warp ");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(gOperationParameterBlock.floatMask.FloatResize(), 0);
    EXPECT_EQ(gOperationParameterBlock.floatMask.NoFloat(), 0) << "the float stays for the warp";
    SendMessage(dialog, WM_COMMAND, DID_CANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
}

// The arrows move the float one image pixel each; Up raises it, as image rows count upward.
TEST_F(FloatProgramTest, TheArrowKeysMoveTheFloatOnePixel) {
    FloatThePaintedMask();
    const struct {
        uint32_t key;
        int32_t dx, dy;
    } steps[] = {{VK_RIGHT, 1, 0}, {VK_RIGHT, 2, 0}, {VK_UP, 2, 1},
                 {VK_LEFT, 1, 1},  {VK_DOWN, 1, 0},  {VK_DOWN, 1, -1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        Key(step.key);
        const POINTL at{kMaskLeft + step.dx, kMaskBottom + step.dy};
        ASSERT_TRUE(WaitFor([&] { return FloatIsAt(at); }));
        WaitForCanvas();
        ExpectArea(FloatAt(at.x, at.y));
    }
}

// F2 pressed while the float is held with button 1 leaves the zoom alone and the drag goes on;
// once the float is put down F2 zooms in.
TEST_F(FloatProgramTest, AZoomKeyDoesNothingWhileTheFloatIsDragged) {
    FloatThePaintedMask();
    const float zoom = canvas->zoom;
    const POINTL from = DesktopPoint(kMaskLeft + 2, kMaskBottom + 2),
                 to = DesktopPoint(kMaskLeft + 5, kMaskBottom + 4);
    ASSERT_TRUE(wintest::MovePointer(from.x, from.y));
    ASSERT_TRUE(wintest::PressButton(from.x, from.y));
    ASSERT_TRUE(wintest::MovePointer(to.x, to.y));
    Key(VK_F2);
    ASSERT_TRUE(wintest::ReleaseButton(to.x, to.y));
    ASSERT_TRUE(WaitFor([&] { return FloatIsAt(POINTL{kMaskLeft + 3, kMaskBottom + 2}); }));
    WaitForCanvas();
    EXPECT_EQ(canvas->zoom, zoom);
    EXPECT_EQ(QueryCapture(), 0u);
    ExpectArea(FloatAt(kMaskLeft + 3, kMaskBottom + 2));

    Key(VK_F2);
    EXPECT_TRUE(WaitFor([&] { return canvas->zoom > zoom; }));
}

// At zoom 1 in a frame narrower than the picture, with panning on.
class FloatPanningTest : public FloatProgramTest {
  protected:
    void SetUp() override {
        FloatProgramTest::SetUp();
        FloatThePaintedMask();
        Key(VK_F4);
        ASSERT_TRUE(WaitFor([&] { return canvas->zoom == 1.0f; }));
        SetWindowPos(frame, HWND_TOP, 600, 10, 300, 250, SWP_MOVE | SWP_SIZE);
        WaitForCanvas();
        gOperationParameterBlock.settings.panningEnabled = 1;
        size = WindowSize(client);
        ASSERT_GT(canvas->width, size.cx + kScrolls * Step()) << "room to scroll";
        ASSERT_EQ(static_cast<int32_t>(canvas->viewOriginX), 0);
        originY = static_cast<int32_t>(canvas->viewOriginY);
    }
    // What one scroll at the edge moves the view: a line, none with panning off.
    static int32_t Step() {
        const auto& settings = gOperationParameterBlock.settings;
        return settings.panningEnabled != 0 ? settings.panScrollSpeed : 0;
    }

    // Button 1 pressed at the desktop point `grab`, then every move past the client's right edge
    // waited on until the view has scrolled its step and the pointer is back on the edge;
    // released there, after `whileHeld` has run.
    void DragPastTheRightEdge(
        POINTL grab, const std::function<void()>& whileHeld = [] {}) const {
        POINTL edge{size.cx - 1, 0};
        MapWindowPoints(client, HWND_DESKTOP, &edge, 1);
        edge.y = grab.y;
        ASSERT_TRUE(wintest::MovePointer(grab.x, grab.y));
        ASSERT_TRUE(wintest::PressButton(grab.x, grab.y));
        for (int32_t i = 1; i <= kScrolls; ++i) {
            ASSERT_TRUE(wintest::MovePointer(edge.x + 3, edge.y));
            ASSERT_TRUE(WaitFor([&] {
                POINTL pointer{};
                QueryPointerPos(&pointer);
                return static_cast<int32_t>(canvas->viewOriginX) == i * Step() && pointer.x == edge.x;
            })) << "move "
                << i;
        }
        whileHeld();
        ASSERT_TRUE(wintest::ReleaseButton(edge.x, edge.y));
    }
    // The image column under the client's last column once the drag has scrolled.
    int32_t EdgeColumn() const { return size.cx - 1 + kScrolls * Step(); }
    void ExpectDragEnded() const {
        WaitForCanvas();
        EXPECT_EQ(static_cast<int32_t>(canvas->viewOriginY), originY);
        EXPECT_EQ(QueryCapture(), 0u);
    }

    static constexpr int32_t kScrolls = 3;
    platform::SIZEL size{};
    int32_t originY = 0;
};

// Every move of the dragged float past the client's right edge scrolls the view a line and puts
// the pointer back on the edge; the float lands with the pixel it was grabbed by under the
// pointer's image point.
TEST_F(FloatPanningTest, AFloatDraggedPastTheRightEdgeScrollsTheViewAndLandsUnderThePointer) {
    const Rgb paper = Pixel(canvas->width - 1, kMaskBottom);
    const auto before = [paper](int32_t x, int32_t y) {
        return x < kArea && y < kArea ? Original(x, y) : paper;
    };
    ASSERT_EQ(paper, (Rgb{255, 255, 255}));
    constexpr int32_t kGrabbed = kMaskWidth - 1;  // the float's column held
    // The view has scrolled past the float's first place: the client shows white paper with the
    // float's box outlined once at the pointer, no trace of the boxes before the scrolls.
    const auto onlyTheBoxShows = [&] {
        WaitForCanvas();
        const shell::FloatMaskState& box = gOperationParameterBlock.floatMask;
        const auto onBox = [&](int32_t x, int32_t y) {
            return x >= box.boxFirstX && x <= box.boxSecondX && y >= box.boxFirstY && y <= box.boxSecondY &&
                   (x == box.boxFirstX || x == box.boxSecondX || y == box.boxFirstY || y == box.boxSecondY);
        };
        POINTL corner{0, 0};
        MapWindowPoints(client, HWND_DESKTOP, &corner, 1);
        const std::vector<uint8_t> shown =
            wintest::ScreenBytes({corner.x, corner.y, corner.x + size.cx, corner.y + size.cy});
        int32_t wrong = 0, outlined = 0;
        for (int32_t y = 0; y < size.cy; ++y)
            for (int32_t x = 0; x < size.cx; ++x) {
                const uint8_t* p = &shown[(static_cast<size_t>(y) * size.cx + x) * 3];
                const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
                outlined += onBox(x, y) ? 1 : 0;
                wrong += white == onBox(x, y) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
        // The box keeps the grabbed pixel (the float's last column) under the pointer on the
        // client's last column; its left side and most of its top and bottom reach into the
        // client, over the strip each scroll uncovered.
        EXPECT_EQ(box.boxFirstX, size.cx - 1 - kGrabbed);
        EXPECT_EQ(outlined, kMaskHeight + 1 + 2 * kGrabbed);
    };
    DragPastTheRightEdge(DesktopPoint(kMaskLeft + kGrabbed, kMaskBottom + 2), onlyTheBoxShows);
    const POINTL landed{EdgeColumn() - kGrabbed, kMaskBottom};
    ASSERT_TRUE(WaitFor([&] { return FloatIsAt(landed); }));
    ExpectDragEnded();
    ExpectRegion({landed.x - 1, landed.y - 1, landed.x + kMaskWidth + 1, landed.y + kMaskHeight + 1},
                 FloatAt(landed.x, landed.y, before));
    ExpectArea(before);
}

// With panning off the pointer is held on the client's edge and the view stays: the float lands
// with its grabbed pixel on the last column shown.
TEST_F(FloatPanningTest, WithPanningOffTheDraggedFloatStopsAtTheEdge) {
    gOperationParameterBlock.settings.panningEnabled = 0;
    DragPastTheRightEdge(DesktopPoint(kMaskLeft + 2, kMaskBottom + 2));
    const POINTL landed{size.cx - 1 - 2, kMaskBottom};
    ASSERT_TRUE(WaitFor([&] { return FloatIsAt(landed); }));
    ExpectDragEnded();
    EXPECT_EQ(static_cast<int32_t>(canvas->viewOriginX), 0);
    ExpectRegion({landed.x, landed.y, landed.x + kMaskWidth, landed.y + kMaskHeight},
                 FloatAt(landed.x, landed.y));
}

// In float-resize mode the top-right handle dragged past the right edge scrolls the view as well;
// the float is stretched to the image column under the pointer, one past its last pixel.
TEST_F(FloatPanningTest, AResizeHandleDraggedPastTheRightEdgeStretchesTheFloatToThePointer) {
    EnterFloatResizeMode();
    const shell::FloatMaskState& s = gOperationParameterBlock.floatMask;
    const POINTL handle = DesktopPoint(s.marqueeRight, s.marqueeTop);
    ASSERT_TRUE(wintest::MovePointer(handle.x, handle.y));
    ASSERT_TRUE(WaitFor([&] { return s.handleUnderPointer == 4; }));
    DragPastTheRightEdge(handle);
    engine::FloatingImage f{};
    ASSERT_TRUE(WaitFor([&] {
        OnImage([&](engine::EngineContext* context) { f = *context->currentImage->floatingImage; });
        return f.right - f.left + 1 == EdgeColumn() - kMaskLeft;
    }));
    ExpectDragEnded();
    EXPECT_EQ(f.pasteX, kMaskLeft);
    EXPECT_EQ(f.pasteY, kMaskBottom);
    EXPECT_EQ(f.bottom - f.top + 1, kMaskHeight);
}

}  // namespace
}  // namespace program_test
