// The whole-canvas geometric commands as the user gives them with mask mode off: mirror and flip
// from the Image menu change the canvas in place and Undo/Redo takes them back; the quarter and
// half turns, rotations, resizes, Resize Canvas and Map to Distortion Mask open a new canvas with
// the new image; Copy puts the whole canvas on the clipboard; a kill from the Status Indicator
// during a large turn or rotation leaves both canvases whole; the warps' edges, control lines and
// rectangles are drawn in their dialogs' previews and warp the canvas or the float.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/float_commands.h"
#include "canvas/operation_thread.h"
#include "effects/coons_warp_dialog.h"
#include "effects/lab_preview.h"
#include "engine/coons_warp.h"
#include "engine/floating_image.h"
#include "engine/geometric_transforms.h"
#include "engine/image_list.h"
#include "engine/memory.h"
#include "engine/point_warp.h"
#include "engine/row_access.h"
#include "platform/gpi/gpi.h"
#include "platform/stddlg/file_dialog.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/input.h"
#include "resources/dialog_ids.h"
#include "shell/operation_list.h"
#include "shell/parameter_block.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

using shell::gOperationParameterBlock;

constexpr uint16_t kFileMenu = 1010, kNewCommand = 101, kEditMenu = 1020, kImageMenu = 930;
constexpr uint16_t kFloatingImageMenu = 459, kUndoRedoCommand = 194, kStatusIndicatorCommand = 435;
constexpr uint16_t kArbitraryRotateItem = 494, kResizeItem = 489, kResizeCanvasItem = 933,
                   kCoonsWarpItem = 490, kPointWarpItem = 491, kElasticImageItem = 929;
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
    std::vector<uint8_t> Bytes() const {
        return std::vector<uint8_t>(image.pixels,
                                    image.pixels + engine::PackedBytes(image.width, image.height));
    }
    Rgb At(int32_t x, int32_t y) const {
        const uint8_t* p = image.pixels + engine::PackedBytes(image.width, y) + 3 * x;
        return Rgb{p[2], p[1], p[0]};
    }

    engine::PackedImage image;
};

// The pattern of a canvas reduced to a preview of cx x cy by nearest pixel.
std::vector<uint8_t> ReducedPattern(int32_t width, int32_t height, platform::SIZEL preview) {
    const float fx = static_cast<float>(width) / static_cast<float>(preview.cx);
    const float fy = static_cast<float>(height) / static_cast<float>(preview.cy);
    std::vector<uint8_t> pixels(engine::PackedBytes(preview.cx, preview.cy));
    for (int32_t y = 0; y < preview.cy; ++y)
        for (int32_t x = 0; x < preview.cx; ++x) {
            const Rgb c = Pattern(effects::PreviewSourceIndex(x, fx, width),
                                  effects::PreviewSourceIndex(y, fy, height));
            uint8_t* p = &pixels[engine::PackedBytes(preview.cx, y) + 3 * x];
            p[0] = uint8_t(c.b), p[1] = uint8_t(c.g), p[2] = uint8_t(c.r);
        }
    return pixels;
}

using Colours = std::function<Rgb(int32_t, int32_t)>;

// The colours Image > Rotate 90 makes from a canvas w pixels wide showing before.
Colours TurnedBy90(Colours before, int32_t w) {
    return [before = std::move(before), w](int32_t x, int32_t y) { return before(w - 1 - y, x); };
}

// The colours of a packed image w pixels wide.
Colours PackedColours(const std::vector<uint8_t>& packed, int32_t w) {
    return [&packed, w](int32_t x, int32_t y) {
        const uint8_t* p = packed.data() + engine::PackedBytes(w, y) + 3 * x;
        return Rgb{p[2], p[1], p[0]};
    };
}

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
        ASSERT_TRUE(ProgramTest::WaitForCanvas(canvas));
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

    // The open Coons Warp dialog: its record, control window and preview (clients).
    struct CoonsDialog {
        HWND dialog = 0;
        effects::CoonsDialogRecord* record = nullptr;
        HWND control = 0, preview = 0;
        // The record is the dialog thread's: read once the program is idle.
        engine::CoonsEdge* edges() const {
            Idle();
            return record->warp->edges;
        }
        uint8_t edgeType() const {
            Idle();
            return record->warp->edgeType;
        }
    };
    static CoonsDialog WaitForCoonsWarp() {
        const HWND dialog = WaitForTitledWindow("Coons Warp");
        if (dialog == 0) return {};
        auto* record = DialogDataOf<effects::CoonsDialogRecord>(dialog);
        Idle();
        return {dialog, record, WindowFromID(record->controlFrame, FID_CLIENT),
                WindowFromID(record->previewFrame, FID_CLIENT)};
    }
    static bool Closed(HWND dialog) { return !IsWindow(dialog) || !IsWindowVisible(dialog); }
    // The dialog's edges with the offsets given, in the control space of the window's client.
    static engine::CoonsWarpControls ControlsOf(const CoonsDialog& d, HWND space, int32_t topOffset) {
        engine::CoonsWarpControls controls{};
        std::memcpy(controls.edges, d.edges(), sizeof controls.edges);
        controls.edgeType = d.edgeType();
        controls.topOffset = topOffset;
        const SIZEL size = WindowSize(space);
        controls.areaWidth = size.cx;
        controls.areaHeight = size.cy;
        return controls;
    }
    static bool SameEdges(const engine::CoonsEdge* a, const engine::CoonsEdge* b) {
        return std::memcmp(a, b, 4 * sizeof(engine::CoonsEdge)) == 0;
    }
    // Opens an Image menu warp on the active canvas: its dialog, once shown.
    static HWND OpenWarpDialog(uint16_t item, const char* title) {
        ChooseMenuItem(Bar(), kImageMenu, item);
        const HWND dialog = WaitForTitledWindow(title);
        if (dialog != 0) Idle();
        return dialog;
    }
    static void Press(HWND dialog, const char* button) {
        PressButton(dialog, button);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
    }
    // The preview pixels that differ from the expected packed picture of the client's size, with the
    // pointer away from the dialog; -1 for a client of no size.
    // The marker cells drawn over the given points are left out.
    static int32_t PreviewMismatches(HWND client, const std::vector<uint8_t>& expected,
                                     const std::vector<POINTL>& markers = {}) {
        EXPECT_TRUE(wintest::MovePointer(kWidth - 1, kHeight - 1));
        Idle();
        const platform::SIZEL size = WindowSize(client);
        const std::vector<uint8_t> shown = wintest::ScreenBytes(DesktopRect(client));
        if (shown.empty() || shown.size() != expected.size()) return -1;
        const auto onMarker = [&](int32_t x, int32_t y) {
            return std::any_of(markers.begin(), markers.end(), [&](POINTL m) {
                return std::abs(x - m.x) <= platform::kMarkerCellSize / 2 &&
                       std::abs(y - m.y) <= platform::kMarkerCellSize / 2;
            });
        };
        int32_t mismatches = 0;
        for (int32_t y = 0; y < size.cy; ++y)
            for (int32_t x = 0; x < size.cx; ++x) {
                const size_t i = engine::PackedBytes(size.cx, y) + 3 * static_cast<size_t>(x);
                if (!onMarker(x, y) && !std::equal(&shown[i], &shown[i] + 3, &expected[i])) ++mismatches;
            }
        return mismatches;
    }
    // Pressing a button that takes the dialog's controls to the canvas: one more change, the warp
    // run, the canvas compared with the expected packed image.
    void ApplyAndCompare(HWND dialog, canvas::CanvasRecord* canvas, const std::vector<uint8_t>& expected) {
        const int32_t changes = canvas->changeCount;
        ASSERT_NO_FATAL_FAILURE(Press(dialog, "~Apply"));
        ASSERT_TRUE(WaitFor([&] { return canvas->changeCount == changes + 1; }));
        ASSERT_TRUE(OperationEnded(canvas));
        WaitForCanvas(canvas);
        EXPECT_EQ(Difference(canvas, canvas->width, canvas->height, PackedColours(expected, canvas->width)),
                  "");
    }
    // Cancel leaves the canvas as it was, with no change counted.
    void CancelKeepsTheCanvas(HWND dialog, canvas::CanvasRecord* canvas) {
        const int32_t changes = canvas->changeCount;
        ASSERT_NO_FATAL_FAILURE(Press(dialog, "~Cancel"));
        WaitForCanvas(canvas);
        EXPECT_TRUE(OperationEnded(canvas));
        EXPECT_EQ(canvas->changeCount, changes);
        EXPECT_EQ(Difference(canvas, canvas->width, canvas->height, Pattern), "");
    }
};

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
        {kRotate90Item, h, w, TurnedBy90(Pattern, w)},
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
        EXPECT_EQ(Difference(result, h, w, TurnedBy90(before, w)), "") << "nor blank " << notBlank;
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

// The engine's Coons warp of a w x h packed source: at the source's size with the sampler and
// interpolation of the whole-canvas and float applies, or at the size of a preview with the nearest
// pixel (the preview rows taken from rows of the source's length that the sampler writes).
std::vector<uint8_t> WarpedByEngine(engine::CoonsWarpControls controls, const std::vector<uint8_t>& source,
                                    int32_t w, int32_t h, uint8_t interpolation) {
    std::vector<uint8_t> result(source.size());
    const engine::WarpBuffers buffers{source.data(), result.data(), w, h, interpolation, nullptr};
    EXPECT_EQ(engine::RunCoonsWarp(controls, engine::SampleWarpSource, buffers), engine::kOk);
    return result;
}
std::vector<uint8_t> PreviewByEngine(engine::CoonsWarpControls controls, const std::vector<uint8_t>& source,
                                     int32_t w, int32_t h, SIZEL preview) {
    EXPECT_LE(preview.cx, w) << "the preview rows fit the source's";
    engine::ScaleCoonsEdgesToImage(&controls, w, h);
    std::vector<uint8_t> rows(engine::PackedBytes(w, preview.cy));
    const engine::WarpBuffers buffers{source.data(), rows.data(), w, h, engine::kNearestNeighbour, nullptr};
    engine::CoonsEdge* e = controls.edges;
    EXPECT_EQ(engine::WarpByCoonsPatch(&e[0], &e[1], &e[2], &e[3], preview.cx, preview.cy, controls.edgeType,
                                       engine::SampleWarpSource, buffers),
              engine::kOk);
    std::vector<uint8_t> shown;
    for (int32_t y = 0; y < preview.cy; ++y) {
        const auto row = rows.begin() + static_cast<std::ptrdiff_t>(engine::PackedBytes(w, y));
        shown.insert(shown.end(), row, row + 3 * preview.cx);
    }
    return shown;
}

// Image > Coons Warp on the whole canvas. Cancel changes nothing. A point of the lower edge
// dragged up in the control window moves that point alone, and a point dragged over the preview
// moves as in the control window; with a Top offset of 2 the preview
// shows the engine's warp of the image at the preview's size, and Apply warps the canvas as the
// engine does, which Undo takes back.
TEST_F(GeometryProgramTest, CoonsWarpOfTheWholeCanvasFollowsTheDraggedEdgeAndUndoRestoresIt) {
    canvas::CanvasRecord* canvas = NewPatternCanvas("400", "300");
    ASSERT_NE(canvas, nullptr);
    const int32_t w = canvas->width, h = canvas->height;
    const int32_t changes = canvas->changeCount;
    ChooseMenuItem(Bar(), kImageMenu, kCoonsWarpItem);
    CoonsDialog d = WaitForCoonsWarp();
    ASSERT_NE(d.dialog, 0u);
    PressButton(d.dialog, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return Closed(d.dialog); }));
    WaitForCanvas(canvas);
    EXPECT_EQ(canvas->changeCount, changes);
    EXPECT_EQ(canvas->coonsRecord, nullptr);
    EXPECT_EQ(Difference(canvas, w, h, Pattern), "");

    ChooseMenuItem(Bar(), kImageMenu, kCoonsWarpItem);
    d = WaitForCoonsWarp();
    ASSERT_NE(d.dialog, 0u);
    ASSERT_EQ(d.edgeType(), engine::kCurvedEdges);
    const engine::CoonsEdge lower = d.edges()[2];
    const engine::ControlPoint middle = lower.points[2];
    const POINTL to{middle.x, middle.y + 24};
    Drag(d.control, {middle.x, middle.y}, to);
    const engine::CoonsEdge& dragged = d.edges()[2];
    EXPECT_EQ(dragged.points[2].x, to.x);
    EXPECT_EQ(dragged.points[2].y, to.y);
    for (int p : {0, 1, 3, 4}) {
        EXPECT_EQ(dragged.points[p].x, lower.points[p].x) << p;
        EXPECT_EQ(dragged.points[p].y, lower.points[p].y) << p;
    }
    // Over the preview the pointer works as at the same place of the control window, the two being
    // of one size: a point of the left edge dragged right there moves in the control window.
    ASSERT_EQ(WindowSize(d.preview).cx, WindowSize(d.control).cx);
    ASSERT_EQ(WindowSize(d.preview).cy, WindowSize(d.control).cy);
    const engine::ControlPoint left = d.edges()[3].points[2];
    Drag(d.preview, {left.x, left.y}, {left.x + 30, left.y});
    EXPECT_EQ(d.edges()[3].points[2].x, left.x + 30);
    EXPECT_EQ(d.edges()[3].points[2].y, left.y);
    TypeInto(d.dialog, dlg::CoonsWarp::kTopOffset, "2");

    const std::vector<uint8_t> pattern = PackedPattern(w, h).Bytes();
    const SIZEL previewSize = WindowSize(d.preview);
    const std::vector<uint8_t> preview =
        PreviewByEngine(ControlsOf(d, d.preview, 2), pattern, w, h, previewSize);
    PressButton(d.dialog, "~Preview");
    EXPECT_TRUE(WaitFor([&] { return wintest::ScreenBytes(DesktopRect(d.preview)) == preview; }));

    const std::vector<uint8_t> warped = WarpedByEngine(ControlsOf(d, d.control, 2), pattern, w, h,
                                                       gOperationParameterBlock.settings.interpolation);
    ASSERT_NE(warped, pattern) << "the warp moves pixels";
    PressButton(d.dialog, "~Apply");
    ASSERT_TRUE(WaitFor([&] { return canvas->changeCount == changes + 1; }));
    ASSERT_TRUE(OperationEnded(canvas));
    WaitForCanvas(canvas);
    EXPECT_EQ(canvas->coonsRecord, nullptr) << "the operation freed the edges";
    EXPECT_EQ(Difference(canvas, w, h, PackedColours(warped, w)), "");
    ASSERT_NO_FATAL_FAILURE(UndoOneStep(canvas));
    EXPECT_EQ(Difference(canvas, w, h, Pattern), "");
}

// In mask mode the dialog bends the floating image. Line and Curve each reset the edges to their
// defaults; Apply with straight edges leaves the engine's warp of the float, labelled Warp, and
// Edit > Undo/Redo Float > Undo brings the float back.
TEST_F(GeometryProgramTest, CoonsWarpInMaskModeBendsTheFloatAndUndoBringsItBack) {
    constexpr uint16_t kFloatUndoMenu = 484, kFloatUndoCommand = 485;
    canvas::CanvasRecord* canvas = NewPatternCanvas("200", "150");
    ASSERT_NE(canvas, nullptr);
    std::vector<uint8_t> before;
    int32_t w = 0, h = 0;
    OnImage(canvas, [&](engine::EngineContext* context) {
        ASSERT_EQ(engine::FloatWholeImage(context), engine::kOk);
        const engine::FloatingImage& f = *context->currentImage->floatingImage;
        w = engine::FloatWidth(f), h = engine::FloatHeight(f);
        before.assign(f.pixels, f.pixels + engine::PackedBytes(w, h));
    });
    const auto floatPixels = [&] {
        std::vector<uint8_t> pixels;
        OnImage(canvas, [&](engine::EngineContext* context) {
            const engine::FloatingImage& f = *context->currentImage->floatingImage;
            if (f.pixels != nullptr) pixels.assign(f.pixels, f.pixels + engine::PackedBytes(w, h));
        });
        return pixels;
    };
    shell::FloatMaskState& mask = gOperationParameterBlock.floatMask;
    mask.SetMaskMode(1);
    mask.SetNoFloat(0);
    mask.SetFloatCanvas(canvas);
    mask.floatUndo = 1;

    // The command as the menu gives it (the float here is made straight in the engine).
    PostMessage(MainFrame(), WM_COMMAND, kCoonsWarpItem, 0);
    const CoonsDialog d = WaitForCoonsWarp();
    ASSERT_NE(d.dialog, 0u);
    engine::CoonsEdge curves[4], lines[4];
    std::memcpy(curves, d.edges(), sizeof curves);
    ClickWindow(QueryDialogItem(d.dialog, dlg::CoonsWarp::kLine));
    ASSERT_EQ(d.edgeType(), engine::kStraightEdges);
    std::memcpy(lines, d.edges(), sizeof lines);
    EXPECT_FALSE(SameEdges(lines, curves));
    ClickWindow(QueryDialogItem(d.dialog, dlg::CoonsWarp::kCurve));
    ASSERT_EQ(d.edgeType(), engine::kCurvedEdges);
    EXPECT_TRUE(SameEdges(d.edges(), curves));
    ClickWindow(QueryDialogItem(d.dialog, dlg::CoonsWarp::kLine));
    ASSERT_EQ(d.edgeType(), engine::kStraightEdges);
    EXPECT_TRUE(SameEdges(d.edges(), lines));

    const std::vector<uint8_t> warped = WarpedByEngine(ControlsOf(d, d.control, 0), before, w, h,
                                                       gOperationParameterBlock.settings.interpolation);
    ASSERT_NE(warped, before);
    PressButton(d.dialog, "~Apply");
    EXPECT_TRUE(WaitFor([&] { return floatPixels() == warped; }));
    // The canvas thread ends the change (and lets the pointer go) before the menu is used.
    WaitForCanvas(canvas);
    EXPECT_EQ(mask.floatOperation, ::canvas::kFloatWarped);
    EXPECT_EQ(mask.floatState, 0) << "the Edit menu offers Undo";

    ChooseMenuItem(Bar(), kEditMenu, kFloatUndoMenu, kFloatUndoCommand);
    EXPECT_TRUE(WaitFor([&] { return floatPixels() == before; }));
    mask.SetMaskMode(0);
    mask.SetNoFloat(1);
}

// Save Warp Controls writes the edges into a 169-byte file of the "cwarp" folder, which the list
// shows at once; choosing it brings back the saved straight edges and moves the radio mark to
// Line. A damaged file in the list is refused with a message and leaves the edges as they were.
TEST_F(GeometryProgramTest, WarpControlsAreSavedListedAndLoadedAndADamagedOneIsRefused) {
    namespace fs = std::filesystem;
    namespace ids = dlg::CoonsWarp;
    canvas::CanvasRecord* canvas = NewPatternCanvas("130", "110");
    ASSERT_NE(canvas, nullptr);
    fs::create_directories(FolderPath("cwarp"));
    std::ofstream(FolderPath("cwarp/broken.cwc"), std::ios::binary) << std::string(100, 'x');

    ChooseMenuItem(Bar(), kImageMenu, kCoonsWarpItem);
    const CoonsDialog d = WaitForCoonsWarp();
    ASSERT_NE(d.dialog, 0u);
    EXPECT_EQ(wintest::ItemText(d.dialog, ids::kControlsList), "Default");
    const auto listed = [&] {
        return static_cast<int32_t>(
            SendDialogItemMessage(d.dialog, ids::kControlsList, LM_QUERYITEMCOUNT, 0, 0));
    };
    EXPECT_EQ(listed(), 1);
    ClickWindow(QueryDialogItem(d.dialog, ids::kLine));
    ASSERT_EQ(d.edgeType(), engine::kStraightEdges);
    const engine::ControlPoint end = d.edges()[0].points[1];
    const POINTL moved{end.x - 20, end.y - 15};
    Drag(d.control, {end.x, end.y}, moved);
    ASSERT_EQ(d.edges()[0].points[1].x, moved.x);
    ASSERT_EQ(d.edges()[0].points[1].y, moved.y);
    engine::CoonsEdge saved[4];
    std::memcpy(saved, d.edges(), sizeof saved);

    PressButton(d.dialog, "~Save Warp Controls...");
    const HWND save = WaitForTitledWindow("Save Warp Controls");
    ASSERT_NE(save, 0u);
    TypeInto(save, DID_FILENAME_ED, "bent");
    PressButton(save, "~OK");
    const std::string path = FolderPath("cwarp/bent.cwc");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(path) && fs::file_size(path) == 169; }));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto read32 = [&](size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    EXPECT_EQ(read32(8), moved.x) << "edge 0, point 1";
    EXPECT_EQ(read32(12), moved.y);
    EXPECT_EQ(bytes[160], engine::kStraightEdges);
    SWP frame{};
    QueryWindowPos(d.record->controlFrame, &frame);
    EXPECT_EQ(read32(161), frame.cx);
    EXPECT_EQ(read32(165), frame.cy);
    ASSERT_TRUE(WaitFor([&] { return listed() == 2; })) << "the list is filled again";

    ClickWindow(QueryDialogItem(d.dialog, ids::kCurve));
    ASSERT_EQ(d.edgeType(), engine::kCurvedEdges);
    PostMessage(QueryDialogItem(d.dialog, ids::kControlsList), LM_SELECTITEM, 0, 1);  // bent.cwc
    EXPECT_EQ(d.edgeType(), engine::kStraightEdges);
    EXPECT_TRUE(SameEdges(d.edges(), saved));
    EXPECT_TRUE(WaitFor([&] {
        return SendDialogItemMessage(d.dialog, ids::kLine, BM_QUERYCHECK, 0, 0) == 1 &&
               SendDialogItemMessage(d.dialog, ids::kCurve, BM_QUERYCHECK, 0, 0) == 0;
    }));

    PostMessage(QueryDialogItem(d.dialog, ids::kControlsList), LM_SELECTITEM, 1, 1);  // broken.cwc
    const HWND box = WaitForTitledWindow("Load Controls");
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(
        ShowsMessage(box, "Load Controls",
                     "The warp controls file broken.cwc is damaged (it must hold four edges, an edge type "
                     "of 0 or 1 and the size of the window they were drawn in, 169 bytes); nothing was "
                     "loaded.",
                     MB_OK | MB_ERROR | MB_MOVEABLE));
    PressButton(box, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    EXPECT_EQ(d.edgeType(), engine::kStraightEdges);
    EXPECT_TRUE(SameEdges(d.edges(), saved));
    PressButton(d.dialog, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return Closed(d.dialog); }));
}

float Ratio(int32_t a, int32_t b) {
    return static_cast<float>(a) / static_cast<float>(b);
}

// The pattern of width x height warped by the pairs, drawn in a space of the given size, with the
// border anchored, as the canvas's warp should make it.
std::vector<uint8_t> WarpedPattern(int32_t w, int32_t h, const engine::LinePairList& sources,
                                   const engine::LinePairList& destinations, platform::SIZEL space) {
    const std::vector<uint8_t> image = PackedPattern(w, h).Bytes();
    std::vector<uint8_t> warped(image.size());
    EXPECT_EQ(
        engine::WarpPointToPoint(
            sources, destinations, engine::PointWarpSettingsForImage(w, h, space.cx, space.cy, 1),
            engine::SampleWarpSource,
            {image.data(), warped.data(), w, h, gOperationParameterBlock.settings.interpolation, nullptr}),
        engine::kOk);
    return warped;
}

// The same pairs as the preview of the given size shows them: the pattern sampled at the preview's
// scale, by nearest pixel and in the key colour outside the picture. The engine's sampler reads the
// pattern padded with the key colour to at least the preview's size.
std::vector<uint8_t> PreviewOfWarpedPattern(int32_t w, int32_t h, const engine::LinePairList& sources,
                                            const engine::LinePairList& destinations, platform::SIZEL space,
                                            platform::SIZEL preview) {
    const int32_t pw = std::max(w, preview.cx), ph = std::max(h, preview.cy);
    const std::vector<uint8_t> image = PackedPattern(w, h).Bytes();
    std::vector<uint8_t> padded(engine::PackedBytes(pw, ph)), warped(padded.size());
    for (int32_t y = 0; y < ph; ++y)
        for (int32_t x = 0; x < pw; ++x)
            std::copy_n(x < w && y < h ? &image[engine::PackedBytes(w, y) + 3 * x] : engine::kKeyPixel, 3,
                        &padded[engine::PackedBytes(pw, y) + 3 * x]);
    EXPECT_EQ(
        engine::WarpPointToPoint(sources, destinations,
                                 {Ratio(w, preview.cx), Ratio(h, preview.cy), Ratio(w, space.cx),
                                  Ratio(h, space.cy), space.cx, space.cy, 1},
                                 engine::SampleWarpSource,
                                 {padded.data(), warped.data(), pw, ph, engine::kNearestNeighbour, nullptr}),
        engine::kOk);
    std::vector<uint8_t> shown(engine::PackedBytes(preview.cx, preview.cy));
    for (int32_t y = 0; y < preview.cy; ++y)
        std::copy_n(&warped[engine::PackedBytes(pw, y)], engine::PackedBytes(preview.cx, 1),
                    &shown[engine::PackedBytes(preview.cx, y)]);
    return shown;
}

// The pattern reduced to the preview and warped by the controls in turn, each on the result of the
// ones before it, as the Elastic Image preview should show it.
std::vector<uint8_t> ElasticPreviewOfPattern(int32_t w, int32_t h, platform::SIZEL preview,
                                             const std::vector<engine::ElasticControl>& controls) {
    std::vector<uint8_t> warped = ReducedPattern(w, h, preview), before = warped;
    const size_t stride = engine::PackedBytes(preview.cx, 1);
    engine::ElasticProgress progress{0, 0, nullptr};
    for (const engine::ElasticControl& e : controls) {
        const size_t origin = stride * e.top + 3 * e.left;
        engine::WarpQuadrantsAroundCenter(before.data() + origin, warped.data() + origin, e.draggedX - e.left,
                                          e.draggedY - e.top, e.centreX - e.left, e.centreY - e.top, true,
                                          e.width - 1, e.height - 1, stride, &progress);
        before = warped;
    }
    return warped;
}

// Point to Point Warp: a line drawn in the source window appears in both control windows, and its
// end dragged in the destination window makes a pair that moves the picture; button 2 on a line
// end deletes its pair, the last pair taking its place. Preview shows the warp of the reduced
// picture, Apply warps the canvas in place with the border anchored, and Undo brings the picture
// back; Cancel changes nothing.
TEST_F(GeometryProgramTest, PointToPointWarpMovesThePictureByTheLinesDrawn) {
    canvas::CanvasRecord* canvas = NewPatternCanvas("130", "110");
    ASSERT_NE(canvas, nullptr);
    const int32_t w = canvas->width, h = canvas->height;
    const HWND dialog = OpenWarpDialog(kPointWarpItem, "Point to Point Warp ");
    ASSERT_NE(dialog, 0u);
    namespace ids = dlg::PointWarp;
    const HWND source = WindowOverItem(dialog, ids::kSourceArea);
    const HWND destination = WindowOverItem(dialog, ids::kDestinationArea);
    const HWND preview = WindowOverItem(dialog, ids::kPreviewArea);
    ASSERT_NE(source, QueryDialogItem(dialog, ids::kSourceArea)) << "a control window lies over the area";
    const platform::SIZEL space = WindowSize(source), shown = WindowSize(preview);
    ASSERT_GT(space.cx, 60);
    ASSERT_GT(space.cy, 45);
    EXPECT_EQ(PreviewMismatches(preview, ReducedPattern(w, h, shown)), 0) << "no lines: the plain picture";

    Drag(source, {10, 10}, {25, 12});
    const std::vector<uint8_t> plainDestination = wintest::ScreenBytes(DesktopRect(destination));
    Drag(source, {30, 20}, {50, 40});
    EXPECT_NE(wintest::ScreenBytes(DesktopRect(destination)), plainDestination) << "shown in both windows";
    Drag(destination, {50, 40}, {58, 30});
    const RECTL s = DesktopRect(source);
    Click(s.xLeft + 10, s.yBottom + 10, 2);
    const engine::LinePairList sources{0, {{30, 20, 50, 40}}}, destinations{0, {{30, 20, 58, 30}}};

    PressButton(dialog, "~Preview");
    Idle();
    const std::vector<uint8_t> expectedPreview =
        PreviewOfWarpedPattern(w, h, sources, destinations, space, shown);
    EXPECT_EQ(PreviewMismatches(preview, expectedPreview), 0);
    EXPECT_GT(PreviewMismatches(preview, ReducedPattern(w, h, shown)), 0) << "the picture moved";

    const std::vector<uint8_t> expected = WarpedPattern(w, h, sources, destinations, space);
    ASSERT_NO_FATAL_FAILURE(ApplyAndCompare(dialog, canvas, expected));
    ASSERT_NO_FATAL_FAILURE(UndoOneStep(canvas));
    EXPECT_EQ(Difference(canvas, w, h, Pattern), "");

    const HWND again = OpenWarpDialog(kPointWarpItem, "Point to Point Warp ");
    ASSERT_NE(again, 0u);
    Drag(WindowOverItem(again, ids::kSourceArea), {20, 20}, {40, 30});
    CancelKeepsTheCanvas(again, canvas);
}

// Elastic Image: a rectangle grows about the point where button 1 went down and the pointer moves
// to its middle; one of 9 pixels or less is dropped; at the window's edge the mirrored corner is
// cut, so that the middle moves off the start point, which stays the control point. Dragging a
// point stretches its rectangle: the preview shows the controls' warp of the reduced picture, in
// order, and Apply warps the canvas the same way; Undo brings the picture back. Button 2 on a point
// deletes its control, Clear Controls shows the plain picture again, and Cancel changes nothing. (The canvas
// is wider than the picture area, so that the fitted picture keeps clear of the buttons.)
TEST_F(GeometryProgramTest, ElasticImageStretchesEachRectangleAboutItsDraggedPoint) {
    canvas::CanvasRecord* canvas = NewPatternCanvas("160", "100");
    ASSERT_NE(canvas, nullptr);
    const int32_t w = canvas->width, h = canvas->height;
    const HWND dialog = OpenWarpDialog(kElasticImageItem, "Elastic Image");
    ASSERT_NE(dialog, 0u);
    namespace ids = dlg::ElasticImage;
    const HWND client = WindowOverItem(dialog, ids::kPictureArea);
    ASSERT_NE(client, QueryDialogItem(dialog, ids::kPictureArea));
    const platform::SIZEL space = WindowSize(client);
    ASSERT_GT(space.cx, 100);
    ASSERT_GT(space.cy, 60);
    const RECTL r = DesktopRect(client);
    const auto pointer = [&] {
        POINTL p{};
        QueryPointerPos(&p);
        return std::pair{p.x - r.xLeft, p.y - r.yBottom};
    };
    const POINTL c{space.cx / 2, space.cy / 2};
    Drag(client, c, {c.x + 20, c.y + 15});
    EXPECT_EQ(pointer(), std::pair(c.x, c.y)) << "moved to the middle of the new rectangle";
    Drag(client, {12, 12}, {15, 15});
    EXPECT_EQ(pointer(), std::pair(15, 15)) << "7 x 7 is dropped";
    Drag(client, {5, c.y}, {25, c.y + 12});
    EXPECT_EQ(pointer(), std::pair(13, c.y)) << "cut at the left edge: 26 x 25 from column 0";
    Drag(client, c, {c.x + 8, c.y + 4});
    Idle();

    const std::vector<engine::ElasticControl> controls{
        {1, 31, 41, c.y - 15, c.x - 20, c.x + 8, c.y + 4, c.x, c.y},
        {1, 25, 26, c.y - 12, 0, 5, c.y, 5, c.y}};
    const std::vector<POINTL> markers{{c.x + 8, c.y + 4}, {5, c.y}};
    EXPECT_EQ(PreviewMismatches(client, ElasticPreviewOfPattern(w, h, space, controls), markers), 0);
    EXPECT_GT(PreviewMismatches(client, ReducedPattern(w, h, space), markers), 0) << "the picture moved";

    std::vector<uint8_t> expected = PackedPattern(w, h).Bytes();
    engine::PackedImage image{expected.data(), w, h};
    ASSERT_EQ(engine::RunElasticImage({space.cy, space.cx, controls.data(), 2}, &image, nullptr),
              engine::kOk);
    ASSERT_NO_FATAL_FAILURE(ApplyAndCompare(dialog, canvas, expected));
    ASSERT_NO_FATAL_FAILURE(UndoOneStep(canvas));
    EXPECT_EQ(Difference(canvas, w, h, Pattern), "");

    const HWND again = OpenWarpDialog(kElasticImageItem, "Elastic Image");
    ASSERT_NE(again, 0u);
    const HWND picture = WindowOverItem(again, ids::kPictureArea);
    Drag(picture, c, {c.x + 20, c.y + 15});
    Drag(picture, c, {c.x - 10, c.y});
    Drag(picture, {c.x + 30, c.y}, {c.x + 45, c.y + 12});
    Drag(picture, {c.x + 30, c.y}, {c.x + 36, c.y + 3});
    // Button 2 on the first control's point deletes it; the second takes its place.
    const RECTL p = DesktopRect(picture);
    Click(p.xLeft + c.x - 10, p.yBottom + c.y, 2);
    Idle();
    const std::vector<engine::ElasticControl> second{
        {1, 25, 31, c.y - 12, c.x + 15, c.x + 36, c.y + 3, c.x + 30, c.y}};
    EXPECT_EQ(PreviewMismatches(picture, ElasticPreviewOfPattern(w, h, space, second), {{c.x + 36, c.y + 3}}),
              0);
    PressButton(again, "C~lear Controls");
    Idle();
    EXPECT_EQ(PreviewMismatches(picture, ReducedPattern(w, h, space)), 0) << "no controls, no markers";
    CancelKeepsTheCanvas(again, canvas);
}

// Kill from the Status Indicator while a large canvas is warped: the canvas holds either its whole
// original or the whole warp, never a part of it.
TEST_F(GeometryProgramTest, AKillDuringALargeWarpLeavesTheCanvasWhole) {
    canvas::CanvasRecord* canvas = NewPatternCanvas("4000", "3000");
    ASSERT_NE(canvas, nullptr);
    const int32_t w = canvas->width, h = canvas->height;
    ASSERT_EQ(w, 4000);
    const HWND dialog = OpenWarpDialog(kPointWarpItem, "Point to Point Warp ");
    ASSERT_NE(dialog, 0u);
    const HWND source = WindowOverItem(dialog, dlg::PointWarp::kSourceArea);
    const platform::SIZEL space = WindowSize(source);
    Drag(source, {30, 20}, {50, 40});
    Drag(WindowOverItem(dialog, dlg::PointWarp::kDestinationArea), {50, 40}, {58, 30});
    const int32_t changes = canvas->changeCount;
    ASSERT_NO_FATAL_FAILURE(Press(dialog, "~Apply"));
    ASSERT_TRUE(WaitFor([&] { return canvas->changeCount == changes + 1; }));
    ASSERT_NO_FATAL_FAILURE(KillFromStatusIndicator(canvas));
    const std::string notOriginal = Difference(canvas, w, h, Pattern);
    if (!notOriginal.empty()) {
        const std::vector<uint8_t> expected =
            WarpedPattern(w, h, {0, {{30, 20, 50, 40}}}, {0, {{30, 20, 58, 30}}}, space);
        EXPECT_EQ(Difference(canvas, w, h, PackedColours(expected, w)), "")
            << "nor the original " << notOriginal;
    }
}

// Point to Point Warp keeps room for the four border pairs: after 26 pairs a press away from every
// line end sounds the alarm and starts no line, while a line end can still be dragged.
TEST_F(GeometryProgramTest, PointToPointWarpTakesAtMost26Pairs) {
    canvas::CanvasRecord* canvas = NewPatternCanvas("130", "110");
    ASSERT_NE(canvas, nullptr);
    const HWND dialog = OpenWarpDialog(kPointWarpItem, "Point to Point Warp ");
    ASSERT_NE(dialog, 0u);
    const HWND source = WindowOverItem(dialog, dlg::PointWarp::kSourceArea);
    const HWND destination = WindowOverItem(dialog, dlg::PointWarp::kDestinationArea);
    const platform::SIZEL space = WindowSize(source);
    ASSERT_GT(space.cx, 200);
    ASSERT_GT(space.cy, 175);
    for (int32_t k = 0; k < 26; ++k) {
        const POINTL start{10 + k % 6 * 35, 10 + k / 6 * 35};
        Drag(source, start, {start.x + 15, start.y + 8});
    }
    const uint32_t alarms = QueryAlarmCount();
    const std::vector<uint8_t> shown = wintest::ScreenBytes(DesktopRect(destination));
    Drag(source, {20, 170}, {60, 175});
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
    EXPECT_EQ(wintest::ScreenBytes(DesktopRect(destination)), shown) << "no 27th line";
    Drag(destination, {25, 18}, {30, 30});
    EXPECT_NE(wintest::ScreenBytes(DesktopRect(destination)), shown) << "a line end moved";
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
    CancelKeepsTheCanvas(dialog, canvas);
}

}  // namespace
}  // namespace program_test
