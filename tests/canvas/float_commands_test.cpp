// The floating image on a canvas window, driven as the user drives it: a mask painted in mask mode
// and floated, the float dragged with the mouse, mirrored, flipped, turned, resized by a handle,
// merged by each mode and switch, mapped to the distortion mask, undone and redone, and discarded;
// the canvas's pixels compared with results worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "canvas/canvas_paint.h"
#include "canvas/canvas_record.h"
#include "canvas/canvas_window.h"
#include "canvas/float_mask_commands.h"
#include "canvas/undo_redo.h"
#include "canvas/view_transform.h"
#include "canvas/zoom_request.h"
#include "engine/image_list.h"
#include "engine/mask_painting.h"
#include "engine/mask_planes.h"
#include "engine/undo_copy.h"
#include "platform/win/clipboard.h"
#include "platform/win/controls/scroll_bar.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"

namespace canvas_test {
namespace {

using shell::gOperationParameterBlock;

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
void PrintTo(const Rgb& c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr int32_t kWidth = 40, kHeight = 30;
// The canvas is B with the masked rectangle (4..9, 3..7) in F, one pixel of it the key colour.
constexpr Rgb kBack{200, 100, 50}, kFront{40, 150, 120}, kKey{255, 255, 250}, kNudged{255, 255, 249};
constexpr int32_t kMaskLeft = 4, kMaskBottom = 3, kMaskWidth = 6, kMaskHeight = 5;
constexpr int32_t kKeyX = 5, kKeyY = 4;
// The float is dragged to here.
constexpr int32_t kDropX = 14, kDropY = 8;

constexpr uint32_t kUndoFloat = 4210, kFloatSavedMask = 4211, kDiscard = 4212, kMirror = 4213, kFlip = 4214,
                   kTurn = 4215, kMapToDistortion = 4216, kMerge = 4217, kRecomposite = 4218,
                   kResizeMode = 4219;

engine::EngineContext* Main() {
    return gOperationParameterBlock.engineContext;
}

// The colour of original pixel (x, y), before the float.
Rgb Original(int32_t x, int32_t y) {
    if (x == kKeyX && y == kKeyY) return kKey;
    const bool masked =
        x >= kMaskLeft && x < kMaskLeft + kMaskWidth && y >= kMaskBottom && y < kMaskBottom + kMaskHeight;
    return masked ? kFront : kBack;
}
// The float's pixel (i, j) as lifted: the key colour nudged so that it is no hole.
Rgb Lifted(int32_t i, int32_t j) {
    const Rgb c = Original(kMaskLeft + i, kMaskBottom + j);
    return c == kKey ? kNudged : c;
}

// The expected canvas: the original with a float of w x h pixels at the drop point, pixel (i, j)
// given by `at` (nullopt-like holes are given as the original below).
using FloatPixel = std::function<Rgb(int32_t i, int32_t j)>;

class MaskCanvas : public CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        client = MakeCanvas(kWidth, kHeight, 0);
        ASSERT_NE(client, 0u);
        canvas = Canvas(client);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) Set(x, y, Original(x, y));
        gOperationParameterBlock.settings.interpolation = 0;
        PaintMask();
    }
    void TearDown() override {
        CloseAll();
        CanvasTest::TearDown();
    }

    // Mask mode on and the rectangle painted into the mask, then kept as the image mask, as the
    // Masking tool and Save and Float Image Mask leave it.
    void PaintMask() {
        gOperationParameterBlock.floatMask.SetMaskMode(1);
        Main()->maskEditMode = 1;
        WithImage([](engine::EngineContext* context) {
            ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context), 0);
            for (int32_t y = kMaskBottom; y < kMaskBottom + kMaskHeight; ++y)
                engine::PaintMaskSpanAt(kMaskLeft, y, context, kMaskWidth);
            engine::StoreImageMask(context);
        });
        canvas->maskOverlayShown = 1;
        ASSERT_NE(Pixel(kMaskLeft, kMaskBottom), kFront) << "the painted mask is tinted";
    }

    void WithImage(const std::function<void(engine::EngineContext*)>& work) const {
        ASSERT_EQ(engine::SelectImageByBuffer(Main(), canvas->pixelRows), 0);
        work(Main());
    }

    void Post(uint32_t msg, MPARAM mp1 = 0, MPARAM mp2 = 0) const {
        PostMessage(client, msg, mp1, mp2);
        WaitForPaints(client);
    }

    uint8_t* At(int32_t x, int32_t y) const { return canvas->pixelRows + y * canvas->rowBytes + 3 * x; }
    Rgb Pixel(int32_t x, int32_t y) const {
        const uint8_t* p = At(x, y);
        return Rgb{p[2], p[1], p[0]};
    }
    void Set(int32_t x, int32_t y, Rgb c) const {
        uint8_t* p = At(x, y);
        p[0] = static_cast<uint8_t>(c.b);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.r);
    }

    // Every pixel of the canvas: the float's w x h pixels at (fx, fy), holes and the rest showing
    // `under` (the original unless told otherwise).
    void ExpectCanvas(int32_t fx, int32_t fy, int32_t w, int32_t h, const FloatPixel& floatPixel,
                      const FloatPixel& under = Original) const {
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                Rgb expected = under(x, y);
                if (x >= fx && x < fx + w && y >= fy && y < fy + h) {
                    const Rgb f = floatPixel(x - fx, y - fy);
                    if (!(f == kKey)) expected = f;
                }
                ASSERT_EQ(Pixel(x, y), expected) << "at " << x << ", " << y;
            }
        }
    }

    // The window point of an image point of a canvas, inside the pixel.
    static POINTL WindowPoint(const CanvasRecord* on, int32_t x, int32_t y) {
        const float zoom = on->zoom;
        return POINTL{static_cast<int32_t>((static_cast<float>(x) - on->viewOriginX) * zoom + zoom / 2),
                      static_cast<int32_t>((static_cast<float>(y) - on->viewOriginY) * zoom + zoom / 2)};
    }
    POINTL WindowPoint(int32_t x, int32_t y) const { return WindowPoint(canvas, x, y); }
    static POINTL OnDesktop(HWND window, POINTL p) {
        MapWindowPoints(window, HWND_DESKTOP, &p, 1);
        return p;
    }
    // Button 1 pressed at one image point (the pointer resting there first, as the handle under
    // it is found only while no button is down), moved in two steps and released at another.
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const {
        const POINTL from = OnDesktop(client, WindowPoint(fromX, fromY));
        const POINTL via = OnDesktop(client, WindowPoint((fromX + toX) / 2, (fromY + toY) / 2));
        const POINTL to = OnDesktop(client, WindowPoint(toX, toY));
        ASSERT_TRUE(wintest::MovePointer(from.x, from.y));
        ASSERT_TRUE(wintest::PressButton(from.x, from.y));
        ASSERT_TRUE(wintest::MovePointer(via.x, via.y));
        ASSERT_TRUE(wintest::MovePointer(to.x, to.y));
        ASSERT_TRUE(wintest::ReleaseButton(to.x, to.y));
        WaitForPaints(client);
    }
    // The float, dragged by its middle from where it was lifted to the drop point.
    void DragToDropPoint() const { Drag(kMaskLeft + 2, kMaskBottom + 2, kDropX + 2, kDropY + 2); }

    HWND client = 0;
    CanvasRecord* canvas = nullptr;
};

Rgb Tinted(Rgb c) {
    engine::TintMaskOverlay(Main(), &c.r, &c.g, &c.b);
    return c;
}
bool InMaskRectangle(int32_t x, int32_t y) {
    return x >= kMaskLeft && x < kMaskLeft + kMaskWidth && y >= kMaskBottom && y < kMaskBottom + kMaskHeight;
}

// Invert tints everything but the painted rectangle; Clear leaves the untinted image; Show Image
// Mask brings the kept rectangle back; Show Distortion Mask, being empty, clears the mask again.
TEST_F(MaskCanvas, InvertClearAndShowSavedMaskTintExactlyTheirMasks) {
    const auto none = [](int32_t, int32_t) { return kKey; };
    canvas::InvertImageMask(canvas);
    WaitForPaints(client);
    ExpectCanvas(0, 0, 0, 0, none, [](int32_t x, int32_t y) {
        return InMaskRectangle(x, y) ? Original(x, y) : Tinted(Original(x, y));
    });
    canvas::ClearImageMask(canvas);
    WaitForPaints(client);
    ExpectCanvas(0, 0, 0, 0, none);
    canvas::ShowSavedImageMask(canvas);
    WaitForPaints(client);
    ExpectCanvas(0, 0, 0, 0, none, [](int32_t x, int32_t y) {
        return InMaskRectangle(x, y) ? Tinted(Original(x, y)) : Original(x, y);
    });
    canvas::ShowSavedDistortionMask(canvas);
    WaitForPaints(client);
    ExpectCanvas(0, 0, 0, 0, none);
}

// The whole 40 x 30 canvas masked and floated, copied to the clipboard and pasted: a 100 x 100
// canvas whose bottom 30 rows hold the 40 pixels each from the left edge.
TEST_F(MaskCanvas, AFloatCopiedAndPastedMakesACanvasOfAtLeast100WithItsRowsAtTheBottomLeft) {
    WithImage([](engine::EngineContext* context) {
        for (int32_t y = 0; y < kHeight; ++y) engine::PaintMaskSpanAt(0, y, context, kWidth);
        engine::StoreImageMask(context);
    });
    Post(kFloatSavedMask);
    canvas::CopyFloatToClipboard(canvas);
    ASSERT_TRUE(OpenClipboard(0));
    BITMAPINFOHEADER2 size{};
    size.cbFix = kShortBitmapHeader;
    const auto bitmap = static_cast<HBITMAP>(QueryClipboardData(0, CF_BITMAP));
    EXPECT_TRUE(QueryBitmapParameters(bitmap, &size));
    EXPECT_TRUE(CloseClipboard(0));
    EXPECT_EQ(size.cx, 40u);
    EXPECT_EQ(size.cy, 30u);

    canvas::PasteClipboardAsCanvas();
    const CanvasRecord* pasted = shell::GetActiveCanvas();
    ASSERT_NE(pasted, canvas);
    WaitForPaints(pasted->clientWindow);
    EXPECT_EQ(pasted->width, 100);
    EXPECT_EQ(pasted->height, 100);
    for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            const uint8_t* p = pasted->pixelRows + y * pasted->rowBytes + 3 * x;
            const Rgb c{p[2], p[1], p[0]};
            if (x < kWidth && y < kHeight) {
                ASSERT_EQ(c, Original(x, y) == kKey ? kNudged : Original(x, y)) << x << ", " << y;
            } else {
                ASSERT_NE(c, kBack) << x << ", " << y;
            }
        }
    }
}

// Mask mode with the painted mask floated (Float Saved Image Mask).
class FloatCanvas : public MaskCanvas {
  protected:
    void SetUp() override {
        MaskCanvas::SetUp();
        Post(kFloatSavedMask);
    }
};

TEST_F(FloatCanvas, TheFloatedMaskIsLiftedUntintedAndDragsWithTheMouseKeyColourKept) {
    EXPECT_EQ(gOperationParameterBlock.floatMask.NoFloat(), 0);
    EXPECT_EQ(gOperationParameterBlock.floatMask.FloatCanvas(), canvas);
    ExpectCanvas(kMaskLeft, kMaskBottom, kMaskWidth, kMaskHeight, Lifted);
    DragToDropPoint();
    // Lifting copies: the original area stays, and the key-coloured pixel lands as 249, not a hole.
    ExpectCanvas(kDropX, kDropY, kMaskWidth, kMaskHeight, Lifted);
    EXPECT_EQ(Pixel(kDropX + kKeyX - kMaskLeft, kDropY + kKeyY - kMaskBottom), kNudged);
}

// Each reshaping command, its result, then float undo giving the float back and float redo the
// result again.
TEST_F(FloatCanvas, MirrorFlipAndTurnsReshapeTheFloatAndFloatUndoAndRedoSwapThem) {
    struct Case {
        const char* name;
        uint32_t msg;
        MPARAM command;
        int32_t w, h;
        FloatPixel result;
        uint8_t operation;
    };
    const int32_t w = kMaskWidth, h = kMaskHeight;
    const Case cases[] = {
        {"mirror", kMirror, 0, w, h, [=](int32_t i, int32_t j) { return Lifted(w - 1 - i, j); }, 0},
        {"flip", kFlip, 0, w, h, [=](int32_t i, int32_t j) { return Lifted(i, h - 1 - j); }, 1},
        {"quarter clockwise", kTurn, 462, h, w, [=](int32_t i, int32_t j) { return Lifted(w - 1 - j, i); },
         2},
        {"half", kTurn, 463, w, h, [=](int32_t i, int32_t j) { return Lifted(w - 1 - i, h - 1 - j); }, 2},
        {"quarter counter-clockwise", kTurn, 464, h, w,
         [=](int32_t i, int32_t j) { return Lifted(j, h - 1 - i); }, 2},
    };
    DragToDropPoint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Post(c.msg, c.command);
        EXPECT_EQ(gOperationParameterBlock.floatMask.floatOperation, c.operation);
        ExpectCanvas(kDropX, kDropY, c.w, c.h, c.result);
        Post(kUndoFloat);
        ExpectCanvas(kDropX, kDropY, w, h, Lifted);
        Post(kUndoFloat);
        ExpectCanvas(kDropX, kDropY, c.w, c.h, c.result);
        Post(kUndoFloat);
    }
}

// The float over B merged by each mode and switch, worked by hand from F = (40, 150, 120) and
// B = (200, 100, 50), and the nudged key colour N = (255, 255, 249); the merge is an undo record of the
// canvas and counts as a change.
TEST_F(FloatCanvas, MergeModesOpacityAndChannelsCompositeAsWorkedByHandAndMergeIsUndoable) {
    struct Case {
        const char* name;
        uint8_t mode;
        int32_t opacity;
        uint8_t red, green, blue;
        Rgb merged, mergedNudged;
    };
    const Case cases[] = {
        {"always", 0, 100, 1, 1, 1, kFront, kNudged},
        {"if lighter keeps the lighter image", 1, 100, 1, 1, 1, kBack, kNudged},
        {"if darker", 2, 100, 1, 1, 1, kFront, kBack},
        {"add", 3, 100, 1, 1, 1, {240, 250, 170}, {255, 255, 255}},
        {"subtract", 4, 100, 1, 1, 1, {160, 0, 0}, {0, 0, 0}},
        {"multiply", 5, 100, 1, 1, 1, {255, 255, 255}, {255, 255, 255}},
        {"half opacity", 0, 50, 1, 1, 1, {120, 125, 85}, {227, 177, 149}},
        {"red only", 0, 100, 1, 0, 0, {40, 100, 50}, {255, 100, 50}},
        {"add, green and blue at a quarter", 3, 25, 0, 1, 1, {200, 137, 80}, {200, 138, 101}},
    };
    DragToDropPoint();
    const auto merged = [](const Case& c) {
        return [&c](int32_t i, int32_t j) { return Lifted(i, j) == kFront ? c.merged : c.mergedNudged; };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main()->floatMergeMode = c.mode;
        Main()->floatMergeOpacity = c.opacity;
        Main()->floatChannelRed = c.red;
        Main()->floatChannelGreen = c.green;
        Main()->floatChannelBlue = c.blue;
        Post(kRecomposite);
        ExpectCanvas(kDropX, kDropY, kMaskWidth, kMaskHeight, merged(c));
    }
    Main()->floatMergeMode = 0;
    Main()->floatMergeOpacity = 100;
    Main()->floatChannelRed = Main()->floatChannelGreen = Main()->floatChannelBlue = 1;
    Post(kRecomposite);
    const int32_t changes = canvas->changeCount;
    Post(kMerge);
    EXPECT_EQ(canvas->changeCount, changes + 1);
    ASSERT_EQ(canvas::CountUndoRecords(canvas), 1);
    ExpectCanvas(kDropX, kDropY, kMaskWidth, kMaskHeight, Lifted);

    // Undo gives the area back as it was without the float, redo the merged float.
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(canvas, 1, gOperationParameterBlock), 0);
    ExpectCanvas(0, 0, 0, 0, Lifted);
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(canvas, 1, gOperationParameterBlock), 0);
    ExpectCanvas(kDropX, kDropY, kMaskWidth, kMaskHeight, Lifted);
}

// 4219 enters float-resize mode; dragging the top-right handle stretches the float to the pointer,
// float undo gives the old size back, and 4219 again leaves the mode.
TEST_F(FloatCanvas, AHandleDragResizesTheFloatAndFloatUndoGivesTheOldSizeBack) {
    DragToDropPoint();
    Post(kResizeMode);
    ASSERT_EQ(gOperationParameterBlock.floatMask.FloatResize(), 1);
    const shell::FloatMaskState& s = gOperationParameterBlock.floatMask;
    EXPECT_EQ((std::array{s.marqueeLeft, s.marqueeBottom, s.marqueeRight, s.marqueeTop}),
              (std::array{kDropX, kDropY, kDropX + kMaskWidth, kDropY + kMaskHeight}));

    // The handle is one past the last pixel; the new corner is one past the far pixel too.
    Drag(kDropX + kMaskWidth, kDropY + kMaskHeight, kDropX + 2 * kMaskWidth, kDropY + 2 * kMaskHeight);
    EXPECT_EQ(s.floatOperation, 4);
    // Nearest neighbour: new pixel (i, j) takes old pixel (i / 2, j / 2).
    ExpectCanvas(kDropX, kDropY, 2 * kMaskWidth, 2 * kMaskHeight,
                 [](int32_t i, int32_t j) { return Lifted(i / 2, j / 2); });

    Post(kUndoFloat);
    ExpectCanvas(kDropX, kDropY, kMaskWidth, kMaskHeight, Lifted);
    Post(kResizeMode);
    EXPECT_EQ(s.FloatResize(), 0);
    Post(kResizeMode);
    EXPECT_EQ(s.FloatResize(), 1);
}

// A triangle of a Distortion Mask (rows of 1 to 5 pixels from column 30, rows 20 to 24) reshapes
// the 6 x 5 float: row k of the new float is lifted row k, squeezed by nearest neighbour into the
// row's k + 1 masked pixels (column m from trunc(m x 6 / (k + 1))), the rest holes.
TEST_F(FloatCanvas, MapToTheDistortionMaskReshapesTheFloatIntoATriangleAndFloatUndoBringsItBack) {
    WithImage([](engine::EngineContext* context) {
        engine::ClearMaskPlane(context);
        engine::StoreDistortionMask(context);
    });
    DragToDropPoint();
    Post(kMapToDistortion);
    ExpectCanvas(kDropX, kDropY, kMaskWidth, kMaskHeight, Lifted);  // an empty mask changes nothing

    WithImage([](engine::EngineContext* context) {
        engine::ClearMaskPlane(context);
        context->maskEditMode = 0;
        for (int32_t k = 0; k < 5; ++k) {
            for (int32_t m = 0; m <= k; ++m) {
                size_t byte = 0;
                uint8_t bit = 0;
                engine::LocateMaskBit(context, 30 + m, 20 + k, &byte, &bit);
                context->currentImage->currentMask[byte] |= bit;
            }
        }
        engine::StoreDistortionMask(context);
        engine::LoadImageMask(context);
        context->maskEditMode = 1;
    });
    Post(kMapToDistortion);
    EXPECT_EQ(gOperationParameterBlock.floatMask.floatOperation, 3);
    ExpectCanvas(kDropX, kDropY, 5, 5,
                 [](int32_t i, int32_t k) { return i <= k ? Lifted(i * 6 / (k + 1), k) : kKey; });
    Post(kUndoFloat);
    ExpectCanvas(kDropX, kDropY, kMaskWidth, kMaskHeight, Lifted);
}

// Dragged with button 2 onto another canvas, the float lands there with its lower-left corner at
// the drop point; its old canvas keeps its untinted image and no mask.
TEST_F(FloatCanvas, AFloatDraggedOntoAnotherCanvasLandsWithItsCornerAtTheDropPoint) {
    const HWND otherClient = MakeCanvas(kWidth, kHeight, 0, nullptr, 400, 300);
    ASSERT_NE(otherClient, 0u);
    CanvasRecord* other = Canvas(otherClient);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = other->pixelRows + y * other->rowBytes + 3 * x;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(x + y);
        }
    const auto before = [](int32_t x, int32_t y) { return Rgb{x + y, x + y, x + y}; };

    const POINTL from = OnDesktop(client, WindowPoint(kMaskLeft + 2, kMaskBottom + 2));
    const POINTL away = OnDesktop(client, WindowPoint(kMaskLeft + 8, kMaskBottom + 8));
    const POINTL drop = OnDesktop(otherClient, WindowPoint(other, 20, 10));
    ASSERT_TRUE(wintest::MovePointer(from.x, from.y));
    ASSERT_TRUE(wintest::PressButton(from.x, from.y, 2));
    ASSERT_TRUE(wintest::MovePointer(away.x, away.y));
    ASSERT_TRUE(wintest::MovePointer(drop.x, drop.y));
    ASSERT_TRUE(wintest::ReleaseButton(drop.x, drop.y, 2));
    WaitForPaints(otherClient);

    EXPECT_EQ(gOperationParameterBlock.floatMask.FloatCanvas(), other);
    EXPECT_EQ(gOperationParameterBlock.floatMask.NoFloat(), 0);
    EXPECT_EQ(canvas->maskOverlayShown, 0);
    ExpectCanvas(0, 0, 0, 0, Lifted);
    const CanvasRecord* dropped = other;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool inFloat = x >= 20 && x < 20 + kMaskWidth && y >= 10 && y < 10 + kMaskHeight;
            const uint8_t* p = dropped->pixelRows + y * dropped->rowBytes + 3 * x;
            ASSERT_EQ((Rgb{p[2], p[1], p[0]}), inFloat ? Lifted(x - 20, y - 10) : before(x, y))
                << x << ", " << y;
        }
    }
}

TEST_F(FloatCanvas, DiscardDropsTheFloatAndTintsTheMaskAgain) {
    DragToDropPoint();
    Post(kDiscard);
    EXPECT_EQ(gOperationParameterBlock.floatMask.NoFloat(), 1);
    // The image without the float, and the mask tinted on it again.
    ExpectCanvas(kMaskLeft, kMaskBottom, kMaskWidth, kMaskHeight,
                 [](int32_t i, int32_t j) { return Tinted(Original(kMaskLeft + i, kMaskBottom + j)); });
}

// The float's XOR outline on the screen at zoom 8, in a client narrower and lower than the image,
// two image pixels a scroll line; the float lies across the client's right edge.
class FloatOutlineOnScreen : public FloatCanvas {
  protected:
    static constexpr float kZoom = 8;
    static constexpr int32_t kLine = 2;
    static constexpr int32_t kFloatY = 2;  // the float's bottom row once dragged

    void SetUp() override {
        FloatCanvas::SetUp();
        gOperationParameterBlock.settings.panScrollSpeed = kLine;
        Post(canvas::kZoomMessage, reinterpret_cast<MPARAM>(new canvas::ZoomRequest{kZoom, 0, 0}));
        SetWindowPos(FrameOf(client), HWND_TOP, 10, 10, 220, 160, SWP_SIZE | SWP_MOVE);
        WaitForPaints(client);
        // Scrolled to the lower-left corner of the image.
        Scroll(WM_HSCROLL, SB_PAGELEFT);
        Scroll(WM_HSCROLL, SB_PAGELEFT);
        Scroll(WM_VSCROLL, SB_PAGEDOWN);
        Scroll(WM_VSCROLL, SB_PAGEDOWN);
        ASSERT_EQ(canvas->viewOriginX, 0.0f);
        ASSERT_EQ(canvas->viewOriginY, 0.0f);
        QueryWindowRect(client, &area);
        const int32_t columns = area.xRight / static_cast<int32_t>(kZoom);
        ASSERT_LT(columns + kLine, kWidth) << "room to scroll right";
        ASSERT_GT(area.yTop, (kFloatY + kMaskHeight + kLine) * static_cast<int32_t>(kZoom)) << "in view";
        // The float's middle column on the client's last column: its right half lies beyond.
        floatX = columns - 1 - kMaskWidth / 2;
        Drag(kMaskLeft + kMaskWidth / 2, kMaskBottom + 2, columns - 1, kFloatY + 2);
    }

    void Scroll(uint32_t msg, uint16_t command) const {
        const uint16_t bar = msg == WM_HSCROLL ? FID_HORZSCROLL : FID_VERTSCROLL;
        Post(msg, MakeParam(bar, 0), MakeParam(0, command));
    }
    std::vector<uint8_t> Screen() const {
        RECTL r = area;
        MapWindowPoints(client, HWND_DESKTOP, reinterpret_cast<POINTL*>(&r), 2);
        return wintest::ScreenBytes(r);
    }
    // The client points (y upward from the bottom row) where the screen differs from a plain paint
    // of the image. The client is then invalidated: the paints must bring back the screen as it was.
    std::set<std::pair<int32_t, int32_t>> Outline() const {
        const std::vector<uint8_t> shown = Screen();
        {
            const MutexHold painting(canvas->paintMutex);
            EXPECT_EQ(canvas::PaintCanvasRect(*canvas, area), 0);
        }
        const std::vector<uint8_t> plain = Screen();
        InvalidateRect(client, nullptr, false);
        WaitForPaints(client);
        EXPECT_TRUE(Screen() == shown) << "a paint of the whole client shows the outline as before";
        std::set<std::pair<int32_t, int32_t>> points;
        for (int32_t y = 0; y < area.yTop; ++y)
            for (int32_t x = 0; x < area.xRight; ++x) {
                const size_t i = (static_cast<size_t>(y) * area.xRight + x) * 3;
                if (!std::equal(&shown[i], &shown[i] + 3, &plain[i])) points.insert({x, y});
            }
        EXPECT_FALSE(points.empty()) << "the outline is on the screen";
        return points;
    }

    // Each scroll moves the outline with the view: where the client showed it before, it is
    // shifted by the scroll; the strip the scroll uncovered shows it as a fresh paint does.
    void ExpectOutlineFollowsScrolls() const {
        struct Step {
            const char* name;
            uint32_t msg;
            uint16_t command;
        };
        const Step steps[] = {{"a line right", WM_HSCROLL, SB_LINERIGHT},
                              {"a line up", WM_VSCROLL, SB_LINEUP},
                              {"a line down", WM_VSCROLL, SB_LINEDOWN},
                              {"a line left", WM_HSCROLL, SB_LINELEFT},
                              {"left at the edge: no shift", WM_HSCROLL, SB_LINELEFT},
                              {"down at the edge: no shift", WM_VSCROLL, SB_LINEDOWN}};
        std::set<std::pair<int32_t, int32_t>> before = Outline();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const float originX = canvas->viewOriginX, originY = canvas->viewOriginY;
            Scroll(step.msg, step.command);
            const auto dx = static_cast<int32_t>((originX - canvas->viewOriginX) * kZoom);
            const auto dy = static_cast<int32_t>((originY - canvas->viewOriginY) * kZoom);
            const std::set<std::pair<int32_t, int32_t>> after = Outline();
            for (int32_t y = 0; y < area.yTop; ++y)
                for (int32_t x = 0; x < area.xRight; ++x) {
                    const int32_t fromX = x - dx, fromY = y - dy;
                    if (fromX < 0 || fromX >= area.xRight || fromY < 0 || fromY >= area.yTop) continue;
                    ASSERT_EQ(after.count({x, y}), before.count({fromX, fromY})) << "at " << x << ", " << y;
                }
            before = after;
        }
        EXPECT_EQ(canvas->viewOriginX, 0.0f);
        EXPECT_EQ(canvas->viewOriginY, 0.0f);
    }

    RECTL area{};
    int32_t floatX = 0;
};

// The marquee box is the outline of the float's window rectangle, one pixel past its last
// pixel, inside the client; paints and scrolls keep it so.
TEST_F(FloatOutlineOnScreen, TheMarqueeBoxOutlinesTheFloatThroughPaintsAndScrolls) {
    const auto z = static_cast<int32_t>(kZoom);
    const int32_t left = floatX * z, bottom = kFloatY * z;
    const int32_t right = left + kMaskWidth * z, top = bottom + kMaskHeight * z;
    std::set<std::pair<int32_t, int32_t>> box;
    for (int32_t y = bottom; y <= top; ++y)
        for (int32_t x = left; x <= std::min(right, area.xRight - 1); ++x)
            if (x == left || x == right || y == bottom || y == top) box.insert({x, y});
    EXPECT_EQ(Outline(), box);
    ExpectOutlineFollowsScrolls();
}

TEST_F(FloatOutlineOnScreen, TheResizeRectangleAndItsHandlesStayThroughPaintsAndScrolls) {
    Post(kResizeMode);
    ASSERT_EQ(gOperationParameterBlock.floatMask.FloatResize(), 1);
    ExpectOutlineFollowsScrolls();
}

}  // namespace
}  // namespace canvas_test
