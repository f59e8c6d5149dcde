// The whole-canvas geometric commands as the user gives them with mask mode off: mirror and flip
// from the Image menu change the canvas in place and Undo/Redo takes them back; the quarter and
// half turns, rotations, resizes, Resize Canvas and Map to Distortion Mask open a new canvas with
// the new image; Copy puts the whole canvas on the clipboard; a kill from the Status Indicator
// during a large turn or rotation leaves both canvases whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/operation_thread.h"
#include "engine/floating_image.h"
#include "engine/geometric_transforms.h"
#include "engine/image_list.h"
#include "engine/memory.h"
#include "engine/row_access.h"
#include "platform/win/input.h"
#include "resources/dialog_ids.h"
#include "shell/operation_list.h"
#include "shell/parameter_block.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

using shell::gOperationParameterBlock;

constexpr uint16_t kFileMenu = 1010, kNewCommand = 101, kEditMenu = 1020, kImageMenu = 930;
constexpr uint16_t kFloatingImageMenu = 459, kUndoRedoCommand = 194, kStatusIndicatorCommand = 435;
constexpr uint16_t kArbitraryRotateItem = 494, kResizeItem = 489, kResizeCanvasItem = 933;
constexpr uint16_t kCopyItem = 451, kPasteItem = 452, kMapToDistortionMaskItem = 469;
constexpr uint16_t kMirrorItem = 460, kFlipItem = 461, kRotate90Item = 462, kRotate180Item = 463,
                   kRotate270Item = 464;

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
void PrintTo(const Rgb& c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The colour of a place the rotated image does not cover (bytes 250, 255, 255 in memory).
constexpr Rgb kKey{255, 255, 250};

// A colour that differs at every pixel of a canvas up to 4096 pixels a side.
Rgb Pattern(int32_t x, int32_t y) {
    return Rgb{x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255};
}

// The pattern packed as the engine's work copies hold it (bytes blue, green, red), for working a
// transform apart from the program.
class PackedPattern {
  public:
    PackedPattern(int32_t width, int32_t height)
        : image{static_cast<uint8_t*>(engine::AllocateMemory(engine::PackedBytes(width, height))), width,
                height} {
        for (int32_t y = 0; image.pixels != nullptr && y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const Rgb c = Pattern(x, y);
                uint8_t* p = image.pixels + engine::PackedBytes(width, y) + 3 * x;
                p[0] = uint8_t(c.b), p[1] = uint8_t(c.g), p[2] = uint8_t(c.r);
            }
    }
    ~PackedPattern() { engine::FreeMemory(&image.pixels); }
    PackedPattern(const PackedPattern&) = delete;
    PackedPattern& operator=(const PackedPattern&) = delete;
    Rgb At(int32_t x, int32_t y) const {
        const uint8_t* p = image.pixels + engine::PackedBytes(image.width, y) + 3 * x;
        return Rgb{p[2], p[1], p[0]};
    }

    engine::PackedImage image;
};

class GeometryProgramTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
        ASSERT_TRUE(WaitUntilRunning());
    }

    static HWND Bar() { return WindowFromID(MainFrame(), FID_MENU); }

    static canvas::CanvasRecord* ActiveCanvas() {
        return canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
    }

    // File > New, with a size in pixels when given, compressed when asked; the new canvas filled
    // with the pattern.
    canvas::CanvasRecord* NewPatternCanvas(const char* width = nullptr, const char* height = nullptr,
                                           bool compressed = false) {
        const size_t before = CanvasFrames().size();
        ChooseMenuItem(Bar(), kFileMenu, kNewCommand);
        const HWND create = WaitForTopWindow();
        if (create == 0) return nullptr;
        if (width != nullptr) {
            TypeInto(create, dlg::CreateCanvas::kWidthField, width);
            TypeInto(create, dlg::CreateCanvas::kHeightField, height);
        }
        if (compressed) ClickWindow(QueryDialogItem(create, dlg::CreateCanvas::kCompression));
        PressButton(create, "~OK");
        if (!WaitFor([&] { return CanvasFrames().size() == before + 1; })) return nullptr;
        canvas::CanvasRecord* canvas = ActiveCanvas();
        // Clear of the menus, which a repainting canvas would otherwise miss commands from.
        SetWindowPos(CanvasFrames().front(), HWND_TOP, 600, 10, 300, 250, SWP_MOVE | SWP_SIZE);
        WaitForCanvas(canvas);
        OnImage(canvas, [canvas](engine::EngineContext* context) {
            std::vector<uint8_t> row(static_cast<size_t>(canvas->width) * 3);
            for (int32_t y = 0; y < canvas->height; ++y) {
                for (int32_t x = 0; x < canvas->width; ++x) {
                    const Rgb c = Pattern(x, y);
                    row[3 * x] = uint8_t(c.b), row[3 * x + 1] = uint8_t(c.g), row[3 * x + 2] = uint8_t(c.r);
                }
                engine::WritePixels(context, 0, y, canvas->width, row.data());
            }
            if (context->currentImage->compressed != 0) engine::FlushRowCache(context);
        });
        return canvas;
    }

    static void OnImage(const canvas::CanvasRecord* canvas,
                        const std::function<void(engine::EngineContext*)>& work) {
        canvas::RunOnCanvasImage(gOperationParameterBlock, canvas, [&](engine::EngineContext* context) {
            work(context);
            return 0;
        });
    }
    // Where the top-left width x height pixels of the canvas first differ from the expected
    // colours, read row by row; empty when they all match.
    static std::string Difference(const canvas::CanvasRecord* canvas, int32_t width, int32_t height,
                                  const std::function<Rgb(int32_t, int32_t)>& expected) {
        std::string found;
        OnImage(canvas, [&](engine::EngineContext* context) {
            std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
            for (int32_t y = 0; y < height && found.empty(); ++y) {
                engine::ReadImagePixels(context, 0, y, width, row.data());
                for (int32_t x = 0; x < width && found.empty(); ++x) {
                    const Rgb actual{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
                    if (!(actual == expected(x, y)))
                        found = "at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                                testing::PrintToString(actual) + " instead of " +
                                testing::PrintToString(expected(x, y));
                }
            }
        });
        return found;
    }
    static Rgb PixelAt(const canvas::CanvasRecord* canvas, int32_t x, int32_t y) {
        uint8_t bytes[3] = {};
        OnImage(canvas,
                [&](engine::EngineContext* context) { engine::ReadImagePixels(context, x, y, 1, bytes); });
        return Rgb{bytes[2], bytes[1], bytes[0]};
    }

    // The canvas a command opened once there are more frames than before, after the work it was
    // handed has ended (its change is counted when the work starts); null when none came.
    static canvas::CanvasRecord* ResultCanvas(size_t framesBefore) {
        if (!WaitFor([&] { return CanvasFrames().size() == framesBefore + 1; })) return nullptr;
        canvas::CanvasRecord* result = ActiveCanvas();
        if (!WaitFor([&] { return result->changeCount == 1; }) || !OperationEnded(result)) return nullptr;
        WaitForCanvas(result);
        return result;
    }
    // Closes the canvas, answering No when asked to save its changes; the close frees its rows,
    // which for a compressed canvas the program's end alone would not.
    static void CloseWithoutSaving(canvas::CanvasRecord* canvas) {
        const size_t before = CanvasFrames().size();
        const bool changed = canvas->changeCount != 0;
        PostMessage(canvas->clientWindow, WM_CLOSE, 0, 0);
        if (changed) {
            const HWND box = WaitForTopWindow();
            ASSERT_NE(box, 0u);
            PressButton(box, "~No");
        }
        ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == before - 1; }));
    }
    // Brings the canvas to the front, where the commands find it.
    static void Activate(canvas::CanvasRecord* canvas) {
        SetWindowPos(canvas->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
        WaitForCanvas(canvas);
    }
    // The canvas's floating rectangle: left, top, right, bottom.
    static std::vector<int32_t> FloatRect(const canvas::CanvasRecord* canvas) {
        std::vector<int32_t> rect;
        OnImage(canvas, [&](engine::EngineContext* context) {
            const engine::FloatingImage& f = *context->currentImage->floatingImage;
            rect = {f.left, f.top, f.right, f.bottom};
        });
        return rect;
    }
    static void SetFloatRect(const canvas::CanvasRecord* canvas, int32_t left, int32_t top, int32_t right,
                             int32_t bottom) {
        OnImage(canvas, [&](engine::EngineContext* context) {
            engine::FloatingImage& f = *context->currentImage->floatingImage;
            f.left = f.pasteX = left;
            f.top = f.pasteY = top;
            f.right = right;
            f.bottom = bottom;
        });
    }

    static void WaitForCanvas(canvas::CanvasRecord* canvas) {
        Idle();
        ASSERT_TRUE(WaitFor([&] { return canvas::BusyCountOf(*canvas).load() == 0; }));
        Idle();
    }
    // Image > Floating Image > item: without mask mode the command is the whole canvas's.
    static void ChooseImageItem(uint16_t itemId) {
        ChooseMenuItem(Bar(), kImageMenu, kFloatingImageMenu, itemId);
    }
    // Waits until no operation is starting on the canvas or works on it any more and its mutex is
    // free, then until the menu refreshes the operation posts at its end have been handled (the
    // main window reads the main context, which the pixel reads here select images in).
    static bool OperationEnded(canvas::CanvasRecord* canvas) {
        const bool ended = WaitFor(
            [&] {
                if (canvas::StartingOperationsOf(*canvas).load() != 0 ||
                    shell::gOperationList.isCanvasUsedByOperation(canvas) != 0)
                    return false;
                if (platform::RequestMutexSem(canvas->operationMutex, 0) != 0) return false;
                platform::ReleaseMutexSem(canvas->operationMutex);
                return true;
            },
            30000);
        Idle();
        return ended;
    }
    // Opens the canvas's Status Indicator and presses Kill, then Close once the operation ended.
    static void KillFromStatusIndicator(canvas::CanvasRecord* canvas) {
        PostMessage(canvas->frameWindow, WM_COMMAND, kStatusIndicatorCommand, MakeParam(CMDSRC_MENU, 0));
        const HWND status = WaitForTitledWindow(std::string("Status Indicator - ") + canvas->name);
        ASSERT_NE(status, 0u);
        PressButton(status, "~Kill");
        ASSERT_TRUE(OperationEnded(canvas));
        PressButton(status, "~Close");
        WaitForCanvas(canvas);
    }
    // Image > Arbitrary Rotate, the angle typed into its field, then the button pressed.
    static void RotateBy(const char* angle, const char* button) {
        ChooseMenuItem(Bar(), kImageMenu, kArbitraryRotateItem);
        const HWND dialog = WaitForTitledWindow("Arbitrary Rotate");
        ASSERT_NE(dialog, 0u);
        const HWND field = QueryDialogItem(dialog, dlg::ArbitraryRotate::kAngle);
        ASSERT_TRUE(WaitFor([&] { return QueryFocus() == field; })) << "the angle has the focus";
        TypeInto(dialog, dlg::ArbitraryRotate::kAngle, angle);
        ASSERT_EQ(wintest::ItemText(dialog, dlg::ArbitraryRotate::kAngle), angle);
        PressButton(dialog, button);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
    }
    // Edit > Undo/Redo: one step toward Undo on the step bar, then OK.
    void UndoOneStep(canvas::CanvasRecord* canvas) {
        PostMessage(MainFrame(), WM_COMMAND, kUndoRedoCommand, MakeParam(CMDSRC_MENU, 0));
        const HWND dialog = WaitForTitledWindow(std::string("Undo/Redo - ") + canvas->name);
        ASSERT_NE(dialog, 0u);
        const RECTL bar = DesktopRect(QueryDialogItem(dialog, dlg::UndoRedo::kStepBar));
        Click(bar.xRight - 2, (bar.yBottom + bar.yTop) / 2);
        Idle();
        PressButton(dialog, "~OK");
        WaitForCanvas(canvas);
    }
};

using Colours = std::function<Rgb(int32_t, int32_t)>;

// Mirror and flip each leave the exact mirrored image; Undo brings back the original.
TEST_F(GeometryProgramTest, MirrorAndFlipChangeTheWholeCanvasAndUndoRestoresIt) {
    canvas::CanvasRecord* canvas = NewPatternCanvas("130", "110");
    ASSERT_NE(canvas, nullptr);
    const int32_t w = canvas->width, h = canvas->height;
    ASSERT_EQ(w, 130);
    ASSERT_EQ(Difference(canvas, w, h, Pattern), "");
    struct Case {
        uint16_t item;
        Colours result;
    };
    const Case cases[] = {
        {kMirrorItem, [w](int32_t x, int32_t y) { return Pattern(w - 1 - x, y); }},
        {kFlipItem, [h](int32_t x, int32_t y) { return Pattern(x, h - 1 - y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int32_t changes = canvas->changeCount;
        ChooseImageItem(c.item);
        ASSERT_TRUE(WaitFor([&] { return canvas->changeCount == changes + 1; }));
        ASSERT_TRUE(OperationEnded(canvas));
        WaitForCanvas(canvas);
        EXPECT_EQ(Difference(canvas, w, h, c.result), "");
        ASSERT_NO_FATAL_FAILURE(UndoOneStep(canvas));
        EXPECT_EQ(Difference(canvas, w, h, Pattern), "");
    }
}

// Each turn opens an "Untitled" canvas of the turned size holding the turned image; the source
// canvas is left as it was.
TEST_F(GeometryProgramTest, TurnsOpenANewCanvasWithTheTurnedImage) {
    canvas::CanvasRecord* source = NewPatternCanvas("130", "110");
    ASSERT_NE(source, nullptr);
    const int32_t w = source->width, h = source->height;
    struct Case {
        uint16_t item;
        int32_t width, height;
        Colours result;
    };
    const Case cases[] = {
        {kRotate90Item, h, w, [w](int32_t x, int32_t y) { return Pattern(w - 1 - y, x); }},
        {kRotate180Item, w, h, [w, h](int32_t x, int32_t y) { return Pattern(w - 1 - x, h - 1 - y); }},
        {kRotate270Item, h, w, [h](int32_t x, int32_t y) { return Pattern(y, h - 1 - x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The command acts on the active canvas: the source is brought to the front.
        SetWindowPos(source->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
        WaitForCanvas(source);
        const size_t before = CanvasFrames().size();
        ChooseImageItem(c.item);
        ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == before + 1; }));
        canvas::CanvasRecord* result = ActiveCanvas();
        ASSERT_NE(result, source);
        // The change is counted once the turn's work has been handed to the result canvas.
        ASSERT_TRUE(WaitFor([&] { return result->changeCount == 1; }));
        ASSERT_TRUE(OperationEnded(result));
        WaitForCanvas(result);
        EXPECT_EQ(result->width, c.width);
        EXPECT_EQ(result->height, c.height);
        EXPECT_EQ(Difference(result, c.width, c.height, c.result), "");
        EXPECT_EQ(Difference(source, w, h, Pattern), "");
    }
}

// Kill while a large canvas flips and while it turns: wherever the kill came, the flipped canvas
// holds either its whole original or the whole flip, and the turned one either the whole turn or
// nothing but its own background; the source of the turn is untouched. Unkilled, the flip of the
// same canvas completes.
TEST_F(GeometryProgramTest, AKillDuringALargeTransformLeavesTheCanvasWhole) {
    canvas::CanvasRecord* source = NewPatternCanvas("4000", "3000");
    ASSERT_NE(source, nullptr);
    const int32_t w = source->width, h = source->height;
    ASSERT_EQ(w, 4000);

    const int32_t changes = source->changeCount;
    ChooseImageItem(kFlipItem);
    ASSERT_TRUE(WaitFor([&] { return source->changeCount == changes + 1; }));
    ASSERT_NO_FATAL_FAILURE(KillFromStatusIndicator(source));
    const std::string notOriginal = Difference(source, w, h, Pattern);
    const Colours flip = [h](int32_t x, int32_t y) { return Pattern(x, h - 1 - y); };
    if (!notOriginal.empty()) {
        EXPECT_EQ(Difference(source, w, h, flip), "") << "nor the original " << notOriginal;
    }
    const Colours before = notOriginal.empty() ? Colours(Pattern) : flip;

    const size_t frames = CanvasFrames().size();
    ChooseImageItem(kRotate90Item);
    ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == frames + 1; }));
    canvas::CanvasRecord* result = ActiveCanvas();
    ASSERT_NE(result, source);
    ASSERT_TRUE(WaitFor([&] { return result->changeCount == 1; }));
    ASSERT_NO_FATAL_FAILURE(KillFromStatusIndicator(result));
    const Rgb background = PixelAt(result, h - 1, w - 1);
    const std::string notBlank = Difference(result, h, w, [&](int32_t, int32_t) { return background; });
    if (!notBlank.empty()) {
        EXPECT_EQ(Difference(result, h, w, [&](int32_t x, int32_t y) { return before(y, h - 1 - x); }), "")
            << "nor blank " << notBlank;
    }
    EXPECT_EQ(Difference(source, w, h, before), "");

    // Left to run, the same flip of the same canvas completes.
    SetWindowPos(source->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    WaitForCanvas(source);
    const int32_t unkilled = source->changeCount;
    ChooseImageItem(kFlipItem);
    ASSERT_TRUE(WaitFor([&] { return source->changeCount == unkilled + 1; }));
    ASSERT_TRUE(OperationEnded(source));
    EXPECT_EQ(Difference(source, w, h, [&](int32_t x, int32_t y) { return before(x, h - 1 - y); }), "");
}

// Image > Arbitrary Rotate, the angle typed and Apply: a new canvas of the rotated size, whose
// corners outside the turned image hold the key colour and whose middle shows the source's middle.
// Past 90 degrees a quarter turn comes first (the size exchanges width and height); exactly 180 is
// the exact half turn; Cancel makes no canvas.
TEST_F(GeometryProgramTest, ArbitraryRotateMakesACanvasOfTheRotatedSize) {
    canvas::CanvasRecord* source = NewPatternCanvas("130", "110");
    ASSERT_NE(source, nullptr);
    const int32_t w = source->width, h = source->height;
    // The bounding box of the turn by the residual angle, width and height exchanged by a quarter turn.
    const auto rotatedSize = [](double residual, int32_t width, int32_t height) {
        const double r = residual * 0.0174533;
        return std::pair{static_cast<int32_t>(height * std::sin(r) + width * std::cos(r) + 1),
                         static_cast<int32_t>(width * std::sin(r) + height * std::cos(r) + 1)};
    };
    struct Case {
        const char* angle;
        std::pair<int32_t, int32_t> size;
    };
    const Case cases[] = {
        {"45", rotatedSize(45, w, h)}, {"100", rotatedSize(10, h, w)}, {"330", rotatedSize(60, h, w)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        SetWindowPos(source->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
        WaitForCanvas(source);
        const size_t before = CanvasFrames().size();
        ASSERT_NO_FATAL_FAILURE(RotateBy(c.angle, "~Apply"));
        ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == before + 1; }));
        canvas::CanvasRecord* result = ActiveCanvas();
        ASSERT_TRUE(WaitFor([&] { return result->changeCount == 1; }));
        ASSERT_TRUE(OperationEnded(result));
        EXPECT_EQ(result->width, c.size.first);
        EXPECT_EQ(result->height, c.size.second);
        const int32_t right = c.size.first - 1, top = c.size.second - 1;
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, top}, std::pair{right, top}})
            EXPECT_EQ(PixelAt(result, x, y), kKey) << x << ", " << y;
        EXPECT_NE(PixelAt(result, right / 2, top / 2), kKey) << "the middle is covered";
        EXPECT_EQ(Difference(source, w, h, Pattern), "");
    }

    SetWindowPos(source->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    WaitForCanvas(source);
    const size_t before = CanvasFrames().size();
    ASSERT_NO_FATAL_FAILURE(RotateBy("180", "~Apply"));
    ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == before + 1; }));
    canvas::CanvasRecord* half = ActiveCanvas();
    ASSERT_TRUE(WaitFor([&] { return half->changeCount == 1; }));
    ASSERT_TRUE(OperationEnded(half));
    EXPECT_EQ(half->width, w);
    EXPECT_EQ(Difference(half, w, h, [&](int32_t x, int32_t y) { return Pattern(w - 1 - x, h - 1 - y); }),
              "");

    SetWindowPos(source->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    WaitForCanvas(source);
    ASSERT_NO_FATAL_FAILURE(RotateBy("45", "~Cancel"));
    Idle();
    EXPECT_EQ(CanvasFrames().size(), before + 1) << "no canvas after Cancel";
}

// Image > Resize with the fixed aspect ratio: a width of 65 for the 130 x 110 canvas makes the height
// 55.00, and Apply opens a 65 x 55 canvas holding the image resampled with the interpolation setting,
// the source left as it was.
TEST_F(GeometryProgramTest, ResizeOpensACanvasOfTheNewSizeWithTheResampledImage) {
    canvas::CanvasRecord* source = NewPatternCanvas("130", "110");
    ASSERT_NE(source, nullptr);
    const int32_t w = source->width, h = source->height;
    const size_t before = CanvasFrames().size();
    ChooseMenuItem(Bar(), kImageMenu, kResizeItem);
    const HWND dialog = WaitForTitledWindow("Resize");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(wintest::ItemText(dialog, dlg::Resize::kNewGroup), "New Size - Pixels");
    EXPECT_EQ(wintest::ItemText(dialog, dlg::Resize::kWidthRange), "(2.00 ...12000.00)");
    TypeInto(dialog, dlg::Resize::kWidthField, "65");
    EXPECT_EQ(wintest::ItemText(dialog, dlg::Resize::kHeightField), "55.00");
    PressButton(dialog, "~Apply");
    ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == before + 1; }));
    canvas::CanvasRecord* result = ActiveCanvas();
    ASSERT_TRUE(WaitFor([&] { return result->changeCount == 1; }));
    ASSERT_TRUE(OperationEnded(result));
    ASSERT_EQ(result->width, 101) << "raised to the smallest canvas";
    ASSERT_EQ(result->height, 101);

    // The same resample of the pattern, worked apart from the program.
    PackedPattern expected(w, h);
    ASSERT_NE(expected.image.pixels, nullptr);
    const uint8_t interpolation = gOperationParameterBlock.settings.interpolation;
    ASSERT_EQ(engine::ResizeImage(&expected.image, 65, 55, interpolation, nullptr), engine::kOk);
    EXPECT_EQ(Difference(result, 65, 55, [&](int32_t x, int32_t y) { return expected.At(x, y); }), "");
    EXPECT_EQ(Difference(source, w, h, Pattern), "");
}

// Image > Resize Canvas with the fixed aspect ratio off and a position box clicked (the middle one
// when none): Apply opens a canvas of the typed size holding the old image at the box's place,
// counted from image row 0 at the bottom, and the new canvas's own background elsewhere; a side
// that shrinks keeps the first columns or rows. The whole canvas was the selection. Undo takes
// the new canvas back to its background. A compressed canvas gives a compressed one.
TEST_F(GeometryProgramTest, ResizeCanvasPutsTheImageWhereThePositionBoxSays) {
    namespace ids = dlg::ResizeCanvas;
    struct Case {
        bool compressed;
        uint16_t box;
        int32_t width, height;
        int32_t x, y;  // where the old image's first pixel lands
    };
    const Case cases[] = {
        {false, 0, 200, 150, 35, 20},
        {false, ids::kTopRight, 200, 150, 70, 40},
        {false, ids::kBottom, 250, 120, 60, 0},
        {true, ids::kTopLeft, 120, 300, 0, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Compressed canvases code their rows losslessly (the settings' other choice), so that
        // pixels compare exactly.
        gOperationParameterBlock.settings.compressionTechnique = 1;
        canvas::CanvasRecord* source = NewPatternCanvas("130", "110", c.compressed);
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(source->compressed, c.compressed);
        const int32_t w = source->width, h = source->height;
        SetFloatRect(source, 5, 5, 9, 9);
        const size_t before = CanvasFrames().size();
        ChooseMenuItem(Bar(), kImageMenu, kResizeCanvasItem);
        const HWND dialog = WaitForTitledWindow("Resize Canvas");
        ASSERT_NE(dialog, 0u);
        ClickWindow(QueryDialogItem(dialog, ids::kFixedAspect));
        TypeInto(dialog, ids::kWidthField, std::to_string(c.width));
        TypeInto(dialog, ids::kHeightField, std::to_string(c.height));
        if (c.box != 0) ClickWindow(QueryDialogItem(dialog, c.box));
        PressButton(dialog, "~Apply");
        canvas::CanvasRecord* result = ResultCanvas(before);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->width, c.width);
        ASSERT_EQ(result->height, c.height);
        EXPECT_EQ(result->compressed, c.compressed);

        const Rgb background = PixelAt(result, 0, 0);
        const int32_t cols = std::min(w, c.width), rows = std::min(h, c.height);
        const Colours placed = [&](int32_t x, int32_t y) {
            const bool inside = x >= c.x && x < c.x + cols && y >= c.y && y < c.y + rows;
            return inside ? Pattern(x - c.x, y - c.y) : background;
        };
        EXPECT_EQ(Difference(result, c.width, c.height, placed), "");
        EXPECT_EQ(Difference(source, w, h, Pattern), "");
        EXPECT_EQ(FloatRect(source), (std::vector<int32_t>{0, 0, w - 1, h - 1}));

        ASSERT_NO_FATAL_FAILURE(UndoOneStep(result));
        EXPECT_EQ(Difference(result, c.width, c.height, [&](int32_t, int32_t) { return background; }), "");
        if (c.compressed) {
            ASSERT_NO_FATAL_FAILURE(CloseWithoutSaving(result));
            ASSERT_NO_FATAL_FAILURE(CloseWithoutSaving(source));
        }
    }
}

// Edit > Copy with mask mode off puts the whole canvas on the clipboard, whatever the floating
// rectangle held before, and counts a change; Edit > Paste makes a canvas of it with the same image.
TEST_F(GeometryProgramTest, CopyTakesTheWholeCanvasToTheClipboard) {
    canvas::CanvasRecord* source = NewPatternCanvas("130", "110");
    ASSERT_NE(source, nullptr);
    const int32_t w = source->width, h = source->height;
    SetFloatRect(source, 5, 5, 9, 9);
    const int32_t changes = source->changeCount;
    ChooseMenuItem(Bar(), kEditMenu, kCopyItem);
    ASSERT_TRUE(WaitFor([&] { return source->changeCount == changes + 1; }));
    Idle();
    EXPECT_EQ(FloatRect(source), (std::vector<int32_t>{0, 0, w - 1, h - 1}));

    const size_t before = CanvasFrames().size();
    ChooseMenuItem(Bar(), kEditMenu, kPasteItem);
    ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == before + 1; }));
    Idle();
    canvas::CanvasRecord* pasted = ActiveCanvas();
    ASSERT_NE(pasted, source);
    WaitForCanvas(pasted);
    EXPECT_EQ(pasted->width, w);
    EXPECT_EQ(pasted->height, h);
    EXPECT_EQ(Difference(pasted, w, h, Pattern), "");
}

// Image > Floating Image > Map to Distortion Mask with mask mode off: a canvas of the saved
// Distortion Mask's bounding box (each side at least 101) takes the whole image, result row k from
// source row k x 110 / 22 = 5k stretched or squeezed into the mask bits of its image row, every
// other pixel key-coloured. Rows 30 to 40 of the mask span the width; rows 41 to 51 hold only the
// first 65 columns, so they take every second source pixel. The source keeps its image and stays
// without a current mask.
TEST_F(GeometryProgramTest, MapToDistortionMaskReshapesTheWholeImageIntoANewCanvas) {
    canvas::CanvasRecord* source = NewPatternCanvas("130", "110");
    ASSERT_NE(source, nullptr);
    const int32_t w = source->width, h = source->height;
    OnImage(source, [&](engine::EngineContext* context) {
        engine::EngineImage& image = *context->currentImage;
        ASSERT_EQ(image.currentMask, nullptr);
        const size_t rowBytes = (static_cast<size_t>(w) + 8) / 8;
        for (int32_t y = 30; y <= 51; ++y)
            for (int32_t x = 0; x < (y <= 40 ? w : 65); ++x)
                image.distortionMask[y * rowBytes + x / 8] |= static_cast<uint8_t>(1u << (x % 8));
    });
    const size_t before = CanvasFrames().size();
    ChooseImageItem(kMapToDistortionMaskItem);
    ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == before + 1; }));
    canvas::CanvasRecord* result = ActiveCanvas();
    ASSERT_TRUE(WaitFor([&] { return result->changeCount == 1; }));
    WaitForCanvas(result);
    EXPECT_EQ(result->width, w);
    EXPECT_EQ(result->height, 101);
    EXPECT_EQ(Difference(result, w, 22,
                         [&](int32_t x, int32_t y) {
                             if (y <= 10) return Pattern(x, 5 * y);
                             return x < 65 ? Pattern(2 * x, 5 * y) : kKey;
                         }),
              "");
    EXPECT_EQ(Difference(source, w, h, Pattern), "");
    OnImage(source,
            [](engine::EngineContext* context) { EXPECT_EQ(context->currentImage->currentMask, nullptr); });
}

// Kill during a large arbitrary rotation: the result canvas holds either nothing but its own
// background or the whole rotation, exactly as the engine makes it from the same image.
TEST_F(GeometryProgramTest, AKillDuringALargeRotationLeavesTheResultWhole) {
    canvas::CanvasRecord* source = NewPatternCanvas("3000", "2000");
    ASSERT_NE(source, nullptr);
    const int32_t w = source->width, h = source->height;
    const size_t frames = CanvasFrames().size();
    ASSERT_NO_FATAL_FAILURE(RotateBy("15", "~Apply"));
    ASSERT_TRUE(WaitFor([&] { return CanvasFrames().size() == frames + 1; }));
    canvas::CanvasRecord* result = ActiveCanvas();
    ASSERT_NE(result, source);
    ASSERT_TRUE(WaitFor([&] { return result->changeCount == 1; }));
    ASSERT_NO_FATAL_FAILURE(KillFromStatusIndicator(result));

    PackedPattern rotated(w, h);
    ASSERT_NE(rotated.image.pixels, nullptr);
    ASSERT_EQ(engine::RotateByAngle(&rotated.image, 15, nullptr), engine::kOk);
    const int32_t width = rotated.image.width, height = rotated.image.height;
    ASSERT_EQ(result->width, width);
    ASSERT_EQ(result->height, height);
    const Rgb background = PixelAt(result, 0, 0);
    const std::string notBlank =
        Difference(result, width, height, [&](int32_t, int32_t) { return background; });
    if (!notBlank.empty()) {
        EXPECT_EQ(Difference(result, width, height, [&](int32_t x, int32_t y) { return rotated.At(x, y); }),
                  "")
            << "nor blank " << notBlank;
    }
    EXPECT_EQ(Difference(source, w, h, Pattern), "");
}

}  // namespace
}  // namespace program_test
