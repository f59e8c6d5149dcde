// The brushes: every shape and size read from the brush bitmaps with the extents of its table,
// the three softening kernels by hand-worked cases, every brush stamped into and erased from a
// mask, the brush set and menu bitmaps, and the Brush Settings dialog's OK and Cancel.
#include "canvas/brushes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "canvas/canvas_dialogs.h"
#include "canvas/popup_menu.h"
#include "engine/brush_stamp.h"
#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "engine/mask_painting.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
#include "platform/gpi/gpi.h"
#include "platform/win/controls/slider.h"
#include "platform/win/dialogs.h"
#include "platform/win/menus.h"
#include "platform/win/system.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;
using shell::kBrushMaskBytes;
using shell::kBrushSide;

constexpr int32_t kSide = kBrushSide;
using Mask = std::vector<uint8_t>;

shell::BrushState& Brushes() {
    return shell::gOperationParameterBlock.brushes;
}
engine::EngineContext* Main() {
    return shell::gOperationParameterBlock.engineContext;
}
// Returns a copy, so a test can keep it and compare it after the stamp has changed.
Mask Stamp() {
    const uint8_t* shape = Main()->brushStamp->shape;
    return {shape, shape + kBrushMaskBytes};
}

// The bounding box of the 0 bytes (the brush) of a mask.
struct Box {
    // The starting values are turned inside out so that the first brush pixel sets all four edges.
    // A mask without brush pixels keeps right below left and a count of 0.
    int32_t left = kSide, bottom = kSide, right = -1, top = -1, count = 0;
};
Box BrushBox(const Mask& mask) {
    Box box;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            // Only full-strength pixels count; the intermediate values of a softened mask are
            // passed over like the background.
            if (mask[y * kSide + x] != 0) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::min(box.bottom, y);
            box.top = std::max(box.top, y);
            ++box.count;
        }
    }
    return box;
}

class BrushesTest : public canvas_test::CanvasTest {
  protected:
    // The brushes are set up after the base fixture and released before it, since they live in the
    // global block and the main engine context.
    void SetUp() override {
        CanvasTest::SetUp();
        canvas::InitializeBrushes();
    }
    void TearDown() override {
        canvas::ReleaseBrushes();
        CanvasTest::TearDown();
    }
    // The order matters: LoadBrushShapeBitmaps takes no argument and goes by the shape stored just
    // before it, and the size is then picked from the bitmaps of that shape.
    static void Select(uint8_t shape, int32_t sizeId) {
        Brushes().brushShape = shape;
        canvas::LoadBrushShapeBitmaps();
        canvas::SelectBrushSize(sizeId);
    }
};

// The extents expected of one shape, indexed by size: entry 0 belongs to kFirstBrushSizeId and
// entry 11 to the last size.
struct ShapeCase {
    const char* name;
    uint8_t shape;
    int32_t widths[12];
    int32_t heights[12];
    bool line;  // a diagonal: count and direction instead of a full box
};
constexpr ShapeCase kShapes[] = {
    {"Disc",
     0,
     {1, 2, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20},
     {1, 2, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20},
     false},
    {"Square",
     1,
     {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22},
     {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22},
     false},
    {"HorizontalBar",
     2,
     {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25},
     {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
     false},
    {"VerticalBar",
     3,
     {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
     {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25},
     false},
    {"RisingDiagonal",
     4,
     {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25},
     {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25},
     true},
    {"FallingDiagonal",
     5,
     {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25},
     {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25},
     true},
};

// Runs each test below once per entry of kShapes, with the brushes set up anew every time.
class BrushShapeTest : public BrushesTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BrushShapeTest, EverySizeIsTheBitmapsBrushCentredWithItsExtent) {
    const ShapeCase& c = GetParam();
    for (int32_t index = 0; index < 12; ++index) {
        Select(c.shape, canvas::kFirstBrushSizeId + index);
        const Mask mask = Stamp();
        // A freshly selected brush is not softened, so only full brush (0) and full background
        // (255) may occur.
        EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](uint8_t v) { return v == 0 || v == 255; }));
        // Selecting a size has to update the kept mask together with the stamp of the engine.
        EXPECT_EQ(Mask(Brushes().keptBrushMask, Brushes().keptBrushMask + kBrushMaskBytes), mask);
        const Box box = BrushBox(mask);
        EXPECT_EQ(box.right - box.left + 1, c.widths[index]) << "size " << index;
        EXPECT_EQ(box.top - box.bottom + 1, c.heights[index]) << "size " << index;
        // Equal margins make left + right equal to kSide - 1. A brush whose width is odd where
        // kSide is even, or the reverse, cannot be centred exactly, hence the tolerance of one.
        EXPECT_LE(std::abs(box.left + box.right - (kSide - 1)), 1) << "size " << index;
        EXPECT_LE(std::abs(box.bottom + box.top - (kSide - 1)), 1) << "size " << index;
        if (!c.line) {
            // A disc leaves the corners of its box empty, so the full-box count holds only for
            // squares and bars.
            if (c.shape != 0) {
                EXPECT_EQ(box.count, c.widths[index] * c.heights[index]) << "size " << index;
            }
            continue;
        }
        // About two pixels thick: each row of the box holds one to three brush pixels, and the
        // bottom row (row 0 is the bitmap's bottom) lies left for a rising line, right for a falling one.
        for (int32_t y = box.bottom; y <= box.top; ++y) {
            const auto row = mask.begin() + y * kSide;
            const auto inRow = std::count(row, row + kSide, 0);
            EXPECT_GE(inRow, 1) << "size " << index << " row " << y;
            EXPECT_LE(inRow, 3) << "size " << index << " row " << y;
        }
        // Both bottom corners are checked, so a line in the wrong direction fails, and so does a
        // filled box.
        const bool bottomLeft = mask[box.bottom * kSide + box.left] == 0;
        const bool bottomRight = mask[box.bottom * kSide + box.right] == 0;
        EXPECT_EQ(bottomLeft, c.shape == 4) << "size " << index;
        EXPECT_EQ(bottomRight, c.shape == 5) << "size " << index;
    }
}

// Mask painting with this brush: stamped at the middle of a plain image the mask takes exactly the
// brush's pixels, tinted once; erased with the same stamp every bit clears and the pixels return.
TEST_P(BrushShapeTest, EverySizeStampsAndErasesExactlyItsPixelsInTheMask) {
    constexpr int32_t kImage = 48, kAt = 24;
    engine::PixelFormatRequest request = engine::TrueColorPixelFormat();
    // The painting is done in a context of its own, while the main context goes on supplying the
    // selected brush.
    engine::EngineContext* context = engine::CreateEngineContext(&request);
    ASSERT_NE(context, nullptr);
    uint8_t* buffer = nullptr;
    engine::CompressedRowPair** pairs = nullptr;
    engine::EngineImageParams params{};
    params.engineContext = context;
    params.width = params.height = kImage;
    params.bytesPerRow = 3 * (kImage + 1);
    params.lossless = 1;
    params.pixelBuffer = &buffer;
    params.rowPairsOut = &pairs;
    ASSERT_EQ(engine::CreateImageRecord(&params), 0);
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context), 0);
    ASSERT_EQ(engine::AllocateBrushShape(context, kSide, kSide), 0);
    context->maskEditMode = 1;
    // One bit per pixel, with a spare byte at the end of the row: (48 + 8) / 8 = 7, though 48
    // pixels fill 6.
    const size_t rowBytes = (kImage + 8) / 8;
    const auto bitOf = [&](int32_t x, int32_t y) {
        // The lowest bit is the leftmost pixel: x = 10 is bit 2 of byte 1 in its row.
        return (context->currentImage->currentMask[y * rowBytes + x / 8] >> (x % 8)) & 1;
    };
    // The image position of the stamp's first column and row when its middle, (kSide - 1) / 2,
    // lies on kAt.
    const int32_t offset = kAt - (kSide - 1) / 2;

    for (int32_t index = 0; index < 12; ++index) {
        Select(GetParam().shape, canvas::kFirstBrushSizeId + index);
        // Select changes only the main context's stamp, so the shape has to be copied over again
        // for each size.
        engine::CopyBrushShape(Main()->brushStamp->shape, context);
        context->eraseMask = 0;
        engine::StampBrushAlongRow(kAt, kAt, context, 1);
        const Mask mask = Stamp();
        // The whole image is walked, not just the area under the stamp, so a bit set outside the
        // brush fails too.
        for (int32_t y = 0; y < kImage; ++y) {
            for (int32_t x = 0; x < kImage; ++x) {
                const int32_t bx = x - offset, by = y - offset;
                // The range tests come first because they guard the lookup in the mask; pixels
                // beside the stamp have no mask byte.
                const bool brush =
                    bx >= 0 && bx < kSide && by >= 0 && by < kSide && mask[by * kSide + bx] == 0;
                ASSERT_EQ(bitOf(x, y), brush ? 1 : 0) << "size " << index << " at " << x << "," << y;
                uint32_t pixel = 0;
                engine::ReadPixel(context, x, y, &pixel);
                // The tint leaves one channel of the white pixel at 255 and takes the other two to
                // 127, which is 255 / 2 rounded down.
                ASSERT_EQ(pixel, brush ? 0xFF7F7Fu : 0xFFFFFFu)
                    << "size " << index << " at " << x << "," << y;
            }
        }
        // Erasing at the same place with the same shape also brings back the blank mask and white
        // image that the next size starts from.
        context->eraseMask = 1;
        engine::StampBrushAlongRow(kAt, kAt, context, 1);
        EXPECT_TRUE(std::all_of(context->currentImage->currentMask,
                                context->currentImage->currentMask + rowBytes * kImage,
                                [](uint8_t v) { return v == 0; }))
            << "size " << index;
        // Covers the whole stride of 147 bytes per row, including the 3 beyond the 144 that hold
        // pixels.
        EXPECT_TRUE(
            std::all_of(buffer, buffer + params.bytesPerRow * kImage, [](uint8_t v) { return v == 255; }))
            << "size " << index;
    }
    engine::DestroyImageRecord(context, buffer);
    std::free(buffer);
    engine::DestroyEngineContext(context, 0);
}

// The names become part of the test names, where only letters, digits and underscores are allowed,
// so a new shape needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(Shapes, BrushShapeTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST_F(BrushesTest, StartUpHoldsTheFifthDiscUnsoftened) {
    EXPECT_EQ(Brushes().brushShape, 0);
    // The ids start at 42, so 46 is index 4, for which the disc table gives the width 6 tested
    // below.
    EXPECT_EQ(Brushes().brushSizeId, 46);
    EXPECT_EQ(Brushes().brushSoftening, canvas::kHeavySoftening);
    EXPECT_EQ(Main()->brushStamp->width, kSide);
    const Box box = BrushBox(Stamp());
    EXPECT_EQ(box.right - box.left + 1, 6);
}

TEST_F(BrushesTest, ASizeIdOutsideTheTwelveGivesTheFirstSize) {
    // 58 lies past the last size id, 53. The id is stored as given, and only the choice of the
    // bitmap falls back to the first size, a square of one pixel.
    Select(1, 58);
    EXPECT_EQ(Brushes().brushSizeId, 58);
    EXPECT_EQ(BrushBox(Stamp()).count, 1);
    // Both ids fit 846 + 12 * shape + index: 846 + 12 + 0 = 858 for the fallback to the first
    // size, and 846 + 60 + 11 = 917 for the last size of the last shape.
    EXPECT_EQ(canvas::BrushBitmapId(1, 58), 858u);
    EXPECT_EQ(canvas::BrushBitmapId(5, 53), 917u);
}

// A one-pixel brush in the middle, and one in a corner for the border rule.
Mask PixelAt(int32_t x, int32_t y) {
    Mask mask(kBrushMaskBytes, 255);
    mask[y * kSide + x] = 0;
    return mask;
}

TEST(BrushSoftening, EachKernelAveragesItsNeighbourhood) {
    struct Case {
        int32_t kernel;
        int32_t radius;
        bool cross;
        uint8_t inside;  // every byte the kernel reaches from the brush pixel
    };
    // With one brush pixel of 0 among n averaged bytes the result is (n - 1) * 255 / n, rounded
    // down: 4 * 255 / 5 = 204 for the cross, 8 * 255 / 9 = 226 for the 3 x 3 square and 24 * 255 /
    // 25 = 244 for the 5 x 5 square.
    for (const Case c :
         {Case{canvas::kLightSoftening, 1, true, 204}, Case{canvas::kHeavySoftening, 1, false, 226},
          Case{canvas::kWideSoftening, 2, false, 244}}) {
        const Mask source = PixelAt(20, 20);
        // The target starts at 1, which is no expected result, so a byte the kernel fails to write
        // is noticed.
        Mask target(kBrushMaskBytes, 1);
        canvas::SoftenBrushMaskOnce(source.data(), target.data(), c.kernel);
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const int32_t dx = std::abs(x - 20), dy = std::abs(y - 20);
                // The cross reaches only along its row and column, so a pixel off in both
                // directions is out of its range.
                const bool reached = dx <= c.radius && dy <= c.radius && !(c.cross && dx != 0 && dy != 0);
                ASSERT_EQ(target[y * kSide + x], reached ? c.inside : 255)
                    << c.kernel << " at " << x << "," << y;
            }
        }
    }
}

TEST(BrushSoftening, ANeighbourOutsideTheMaskCountsAsTheCentre) {
    const Mask source = PixelAt(0, 0);
    Mask target(kBrushMaskBytes, 1);
    canvas::SoftenBrushMaskOnce(source.data(), target.data(), canvas::kLightSoftening);
    // The missing left and lower neighbours take the centre's 0, while the right and upper ones
    // are background: 510 / 5 = 102.
    EXPECT_EQ(target[0], (0 + 0 + 0 + 255 + 255) / 5);
    // Here the centre is background, so the missing lower neighbour counts as 255: 1020 / 5 = 204.
    EXPECT_EQ(target[1], (255 * 3 + 0 + 255) / 5);  // left neighbour 0, below it the centre
    canvas::SoftenBrushMaskOnce(source.data(), target.data(), canvas::kHeavySoftening);
    // Three real neighbours are background and the centre is 0: 765 / 9 = 85.
    EXPECT_EQ(target[0], (5 * 0 + 3 * 255 + 0) / 9);  // five missing neighbours take the centre 0
}

TEST_F(BrushesTest, SofteningRunsThePassesOfTheSoftnessWithTheChosenKernel) {
    const Mask brush = PixelAt(20, 20);
    for (const int32_t kernel : {canvas::kLightSoftening, canvas::kHeavySoftening, canvas::kWideSoftening}) {
        Brushes().brushSoftening = kernel;
        // Softness is the number of passes, so 0 must leave the mask as it was whichever kernel is
        // chosen.
        Main()->brushSoftness = 0;
        Mask mask = brush;
        canvas::SoftenCurrentBrush(mask.data());
        EXPECT_EQ(mask, brush) << kernel;

        // The mask still equals the brush after the check above, so it serves as the input of the
        // two passes.
        Main()->brushSoftness = 2;
        Mask once(kBrushMaskBytes), twice(kBrushMaskBytes);
        canvas::SoftenBrushMaskOnce(brush.data(), once.data(), kernel);
        // The second pass works on the output of the first, not on the brush again.
        canvas::SoftenBrushMaskOnce(once.data(), twice.data(), kernel);
        canvas::SoftenCurrentBrush(mask.data());
        EXPECT_EQ(mask, twice) << kernel;
    }
}

TEST_F(BrushesTest, SofteningTheDialogsBuffersKeepsTheStampUnsoftenedInA) {
    Select(1, 44);  // a 4 x 4 square
    Main()->brushSoftness = 1;
    Brushes().brushSoftening = canvas::kLightSoftening;
    Mask a = Stamp(), b(kBrushMaskBytes);
    // Kept apart because the call is given a for writing as well as b.
    const Mask unsoftened = a;
    Mask expected(kBrushMaskBytes);
    canvas::SoftenBrushMaskOnce(unsoftened.data(), expected.data(), canvas::kLightSoftening);
    // The softened result belongs in b, while a must come back with the original stamp, so that a
    // later change of softness can start from it.
    canvas::SoftenBrushBuffers(a.data(), b.data());
    EXPECT_EQ(b, expected);
    EXPECT_EQ(a, unsoftened);
}

TEST_F(BrushesTest, TheBrushSetShowsEachSizeDarkOnTheDialogBackground) {
    const RGBColor background = QuerySystemColor(SYSCLR_DIALOGBACKGROUND);
    const uint8_t red = (background >> 16) & 0xFF;
    // The background is red, green and blue from the high byte down, and it counts as grey only
    // when the three are equal: 0xCCCCCC gives 204 around the brush, whereas a coloured background
    // gives 255.
    const bool grey = red == ((background >> 8) & 0xFF) && red == (background & 0xFF);
    const uint8_t outside = grey ? red : 255;
    for (int32_t index = 0; index < 12; ++index) {
        // The shape is still the disc from start-up, whose twelve bitmaps make up the set.
        canvas::SelectBrushSize(canvas::kFirstBrushSizeId + index);
        const Mask mask = Stamp();
        std::vector<uint8_t> bits(3 * kBrushMaskBytes);
        BITMAPINFOHEADER2 info{};
        info.cbFix = sizeof(info);
        info.cPlanes = 1;
        // Asking for 24 bits makes the query return three bytes per pel, whatever the format of
        // the bitmap itself.
        info.cBitCount = 24;
        ASSERT_EQ(QueryBitmapBits(Brushes().brushSet[index].memoryPs, 0, kSide, bits.data(), &info), kSide);
        // Mask byte i is compared with the pel at 3 * i, which holds as long as the 24-bit rows
        // carry no padding.
        for (int32_t i = 0; i < kBrushMaskBytes; ++i) {
            const uint8_t v = mask[i] == 0 ? 0 : outside;
            ASSERT_EQ(bits[3 * i], v) << "size " << index << " byte " << i;
            ASSERT_EQ(bits[3 * i + 2], v) << "size " << index << " byte " << i;
        }
    }
}

TEST_F(BrushesTest, TheBrushMenuItemsShowTheBrushSet) {
    HWND popup = 0;
    // The menu is loaded on the user interface thread of the fixture, so its window belongs to
    // that thread's message queue.
    ui.Run([&] { popup = canvas::LoadPopupMenu(); });
    ASSERT_NE(popup, 0u);
    canvas::ShowBrushSetInMenu(popup);
    for (int32_t index = 0; index < 12; ++index) {
        const auto id = static_cast<uint16_t>(canvas::kFirstBrushSizeId + index);
        // Comparing the handles is enough here, since the test above checks the pixels of the same
        // bitmaps.
        EXPECT_EQ(static_cast<HBITMAP>(SendMessage(popup, MM_QUERYITEMHANDLE, MakeParam(id, 1), 0)),
                  Brushes().brushSet[index].bitmap)
            << id;
    }
}

// ---- The Brush Settings dialog ------------------------------------------------------------------

class BrushDialogTest : public BrushesTest {
  protected:
    // The dialog call does not return until the dialog is closed, so it runs on a thread of its
    // own while the test waits for the window and then drives it.
    HWND Open() {
        modal = std::make_unique<dialogs_test::ModalThread>([this] {
            canvas::ShowBrushSettingsDialog(mainFrame);
            return 0u;
        });
        return WaitForBox();
    }
    void Close(HWND dialog, uint32_t command) {
        // The command is posted, and the join then waits for the dialog call to return, so what
        // the test reads afterwards is the final state.
        PostMessage(dialog, WM_COMMAND, command, 0);
        modal->Join();
        modal.reset();
    }
    static void SetSlider(HWND dialog, uint16_t id, int32_t position) {
        // The position is given in slider increments and not in pels, so it equals the index of
        // the size or the softness.
        SendDialogItemMessage(dialog, id, SLM_SETSLIDERINFO,
                              MakeParam(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                              static_cast<MPARAM>(position));
    }
    static void PressShape(HWND dialog, uint16_t id) {
        const HWND button = QueryDialogItem(dialog, id);
        RECTL r{};
        QueryWindowRect(button, &r);
        // The rectangle is relative to the button itself, so half its width and height is the
        // middle.
        ClickAt(button, r.xRight / 2, r.yTop / 2);
        // Lets the click be handled before the test looks at its effect.
        Idle();
    }
    std::unique_ptr<dialogs_test::ModalThread> modal;
};

TEST_F(BrushDialogTest, CancelPutsShapeSizeAndSoftnessBack) {
    const Mask before = Stamp();
    const HWND dialog = Open();
    ASSERT_NE(dialog, 0u);
    // The text counts sizes from 1, so index 4 is shown as 5.
    EXPECT_EQ(TextOf(QueryDialogItem(dialog, dlg::BrushSettings::kSizeText)), "5");
    PressShape(dialog, dlg::BrushSettings::kSquare);
    // Changes take effect while the dialog is open, so Cancel has to undo them and cannot simply
    // drop them.
    EXPECT_EQ(Brushes().brushShape, 1);
    SetSlider(dialog, dlg::BrushSettings::kSizeSlider, 9);
    SetSlider(dialog, dlg::BrushSettings::kSoftnessSlider, 3);
    // Slider position 9 on top of the first id 42 gives 51.
    EXPECT_EQ(Brushes().brushSizeId, 51);
    EXPECT_EQ(Main()->brushSoftness, 3);
    EXPECT_EQ(TextOf(QueryDialogItem(dialog, dlg::BrushSettings::kSoftnessText)), "3");
    Close(dialog, DID_CANCEL);
    EXPECT_EQ(Brushes().brushShape, 0);
    EXPECT_EQ(Brushes().brushSizeId, 46);
    EXPECT_EQ(Main()->brushSoftness, 0);
    // The ids alone would not prove the return: the stamp and the kept mask must be byte for byte
    // what they were before the dialog.
    EXPECT_EQ(Stamp(), before);
    EXPECT_EQ(Mask(Brushes().keptBrushMask, Brushes().keptBrushMask + kBrushMaskBytes), before);
}

TEST_F(BrushDialogTest, OkKeepsTheSoftenedBrushOfTheChosenShapeAndSize) {
    const HWND dialog = Open();
    ASSERT_NE(dialog, 0u);
    PressShape(dialog, dlg::BrushSettings::kVerticalBar);
    // Position 2 is id 44, the vertical bar 2 wide and 7 high.
    SetSlider(dialog, dlg::BrushSettings::kSizeSlider, 2);
    // The kernel is chosen before the softness is raised, so the single pass is made with the
    // light one.
    SendDialogItemMessage(dialog, dlg::BrushSettings::kLight, BM_CLICK, 0, 0);
    SetSlider(dialog, dlg::BrushSettings::kSoftnessSlider, 1);
    Close(dialog, DID_OK);
    EXPECT_EQ(Brushes().brushShape, 3);
    EXPECT_EQ(Brushes().brushSizeId, 44);
    EXPECT_EQ(Brushes().brushSoftening, canvas::kLightSoftening);
    EXPECT_EQ(Main()->brushSoftness, 1);

    // Copied before the Select below, which overwrites both the stamp and the kept mask.
    const Mask kept(Brushes().keptBrushMask, Brushes().keptBrushMask + kBrushMaskBytes);
    EXPECT_EQ(Stamp(), kept);
    // Selecting the same brush again gives its stamp without softening, even though the softness
    // is still 1; one light pass over it must then give what OK kept.
    Select(3, 44);
    Mask expected(kBrushMaskBytes);
    canvas::SoftenBrushMaskOnce(Stamp().data(), expected.data(), canvas::kLightSoftening);
    EXPECT_EQ(kept, expected);
}

}  // namespace
