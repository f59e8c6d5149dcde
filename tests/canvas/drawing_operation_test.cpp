// The drawing operation on canvases without windows: shapes composited into the current mask in
// mask-paint mode (plain and compressed images, one processor and bands), the fill, free-draw
// steps, bounds, feathered edges and undo.
#include "canvas/drawing_operation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "canvas/canvas_creation.h"
#include "canvas/feathered_edges.h"
#include "canvas/operation_snapshot.h"
#include "canvas/shape_mask.h"
#include "canvas/stroke_row_cache.h"
#include "canvas/undo_redo.h"
#include "engine/brush_stamp.h"
#include "engine/lines_and_shapes.h"
#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "engine/row_access.h"
#include "engine/row_codec.h"
#include "tests/canvas/band_fixture.h"

namespace {

using shell::gOperationParameterBlock;

// Draws shapes, fills, strokes, curves and text on a 48 x 64 canvas with the drawing operation and
// compares the result pixel by pixel with point sets computed here. A test writes its tool
// settings into the shared operation parameter block and the main engine context. Draw then takes
// a snapshot of them, runs the operation and releases the snapshot, so settings have to be in
// place before the call. Results are read back three ways: the current mask, the shape mask and
// the image's pixels. The mask tests first switch mask painting on; the feathering tests leave it
// off and look at blurred edges and undo records. Both groups run on a plain and on a compressed
// image.
constexpr int32_t kWidth = 48, kHeight = 64;

// Laid over raw image bytes by memcpy and a cast, so it has to stay exactly three bytes in the
// order blue, green, red.
struct Pixel {
    uint8_t blue, green, red;
    bool operator==(const Pixel&) const = default;
};

// The mask overlay's colour for a pixel: blue and green halved, red averaged with 255, fractions
// dropped. Grey 100 becomes blue 50, green 50, red 177. The sum with 255 is computed as int, so it
// can't wrap.
Pixel RedTint(Pixel p) {
    return Pixel{static_cast<uint8_t>(p.blue / 2), static_cast<uint8_t>(p.green / 2),
                 static_cast<uint8_t>((p.red + 255) / 2)};
}

// A point set: true for each pixel x + y * kWidth that belongs.
using PixelSet = std::vector<bool>;

// Both corners belong to the box, so Box(5, 4, 14, 11) has 10 x 8 pixels. Parts outside the canvas
// are cut off, and a box whose corners are reversed is empty.
PixelSet Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    PixelSet set(kWidth * kHeight, false);
    for (int32_t y = std::max(y0, 0); y <= std::min(y1, kHeight - 1); ++y)
        for (int32_t x = std::max(x0, 0); x <= std::min(x1, kWidth - 1); ++x) set[x + y * kWidth] = true;
    return set;
}

// Left, lower, right and upper bounds of the rectangles of bounds and undo records.
struct Corners {
    int32_t left, lower, right, upper;
    // The second slot holds the smaller row. In a ChangeArea that is the field called top, in a
    // RECTL it is yBottom.
    explicit Corners(const canvas::ChangeArea& a) : Corners{a.left, a.top, a.right, a.bottom} {}
    explicit Corners(const platform::RECTL& r) : Corners{r.xLeft, r.yBottom, r.xRight, r.yTop} {}
    explicit Corners(const canvas::UndoRecord& r) : Corners{r.x0, r.y0, r.x1, r.y1} {}
    // The explicit constructors stop Corners from being an aggregate, so this one is needed for
    // them to delegate to and for expected values written as four numbers.
    Corners(int32_t l, int32_t b, int32_t r, int32_t t) : left(l), lower(b), right(r), upper(t) {}
    bool operator==(const Corners&) const = default;
};
// googletest finds this by argument-dependent lookup and prints the corners in a failure message
// instead of raw bytes.
void PrintTo(const Corners& c, std::ostream* out) {
    *out << "(" << c.left << ", " << c.lower << ", " << c.right << ", " << c.upper << ")";
}

// Takes its first set by value and uses that copy as the result. Both sets must have the same
// size, as b is indexed by a's length.
PixelSet Minus(PixelSet a, const PixelSet& b) {
    for (size_t i = 0; i < a.size(); ++i) a[i] = a[i] && !b[i];
    return a;
}

// Owns one canvas without a window and brings the shared parameter block to a known start: no
// float, a new stroke, a one-pixel brush. Derived fixtures choose between the plain (0) and the
// compressed (1) image.
class DrawingCanvas : public ::testing::Test {
  protected:
    explicit DrawingCanvas(uint8_t compressed) : image({kWidth, kHeight, compressed, 1}) {}

    void SetUp() override {
        ASSERT_TRUE(image.ready());
        ASSERT_TRUE(canvas::CreateShapeMaskBitmap(&image.canvas));
        image.canvas.undoLevels = 4;
        gOperationParameterBlock.floatMask.SetNoFloat(1);
        // Marks the next free-draw step as the first of a stroke; the operation clears it once
        // that step is drawn.
        gOperationParameterBlock.newStroke = 1;
        // With a one-pixel brush an outline or a stroke covers just the points of its path, which
        // keeps the expected sets simple.
        SetBrush(1);
    }
    void TearDown() override {
        // A stroke test may end with its stroke still held, so it is released first, while the
        // undo records and the shape mask still exist.
        canvas::ReleaseHeldStroke(&image.canvas);
        canvas::FreeAllUndoRecords(&image.canvas);
        const canvas::CanvasRecord& c = image.canvas;
        canvas::DestroyMaskBitmap(c.shapeMaskDC, c.shapeMaskPS, c.shapeMaskBitmap);
    }

    // The main context, which the snapshot's own context in image.block is separate from. Changes
    // made here reach a drawing through the next snapshot.
    static engine::EngineContext* Main() { return gOperationParameterBlock.engineContext; }
    static shell::ToolGroups& Tools() { return gOperationParameterBlock.tools.current; }

    // An opaque square brush of that odd side, centred on the painted point.
    static void SetBrush(int32_t side) {
        // In the brush shape 0 marks a painted cell and 255 an empty one, so the square is cut out
        // of a grid filled with 255.
        std::vector<uint8_t> shape(shell::kBrushMaskBytes, 255);
        // The first row and column of the square. On a grid of 40 the centre is cell 19, so side 3
        // starts at 18 and covers 18 to 20; side 9 covers 15 to 23. An even side would have no
        // middle cell.
        const int32_t from = (shell::kBrushSide - 1) / 2 - side / 2;
        for (int32_t r = from; r < from + side; ++r)
            for (int32_t c = from; c < from + side; ++c) shape[r * shell::kBrushSide + c] = 0;
        // The shape is allocated at full grid size before the copy. A failed assertion returns
        // from this helper alone; the calling test goes on.
        ASSERT_EQ(engine::AllocateBrushShape(Main(), shell::kBrushSide, shell::kBrushSide), 0);
        engine::CopyBrushShape(shape.data(), Main());
    }
    // Mask painting is set in two places, the float and mask state of the parameter block and the
    // main context. Call it before the first Draw, whose snapshot has to see both.
    static void EnterMaskPainting() {
        gOperationParameterBlock.floatMask.SetMaskMode(1);
        Main()->maskEditMode = 1;
    }
    // The corners are inclusive. At the canvas's starting view they are also image pixels; the
    // bounds test sets a zoom and reads them as window points.
    static void SetRectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t filled) {
        Tools().rectangle.shape = engine::RectangleShape{x0, y0, x1, y1, 0};
        Tools().rectangle.settings.filled = filled;
    }

    // One drawing with the tool as the operation thread runs it: snapshot, work, release.
    void Draw(int32_t tool, uint8_t processors = 1) {
        // Tool and operation kind must be set before the snapshot is taken, since the operation
        // works from the snapshot's block.
        gOperationParameterBlock.currentTool = tool;
        gOperationParameterBlock.operationKind = canvas::kOperationDraw;
        // When the snapshot fails, the assertion leaves Draw before the operation can run on an
        // unprepared block.
        ASSERT_EQ(image.Snapshot(processors), 0);
        canvas::RunDrawingOperation(&image.block, &image.privateCanvas, &image.canvas);
        // Released after the work, so that the next Draw takes a new snapshot with the settings
        // changed in between.
        canvas::ReleaseOperationContext(&image.block);
    }

    // The mask that painting adds to, read bit by bit through the engine's own locator, so the
    // tests don't depend on how the plane packs its bits.
    PixelSet MaskBits() const {
        PixelSet set(kWidth * kHeight, false);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                size_t byte = 0;
                uint8_t bit = 0;
                engine::LocateMaskBit(Main(), x, y, &byte, &bit);
                set[x + y * kWidth] = engine::IsCurrentMaskBitSet(Main(), byte, bit) != 0;
            }
        }
        return set;
    }
    // The shape as the operation drew it, before it went into the mask. Comparing it with MaskBits
    // shows whether compositing added exactly that shape. The reader gives one byte per pixel,
    // non-zero where the shape covers it.
    PixelSet ShapeMask() const {
        PixelSet set(kWidth * kHeight, false);
        canvas::MaskRowReader reader;
        for (int32_t y = 0; y < kHeight; ++y) {
            const uint8_t* row = reader.Read(image.canvas.shapeMaskPS, y, kWidth);
            for (int32_t x = 0; x < kWidth; ++x) set[x + y * kWidth] = row[x] != 0;
        }
        return set;
    }
    // Copies the image's bytes straight over the pixels. This relies on rows without padding: 48
    // pixels take 144 bytes, already a multiple of four.
    std::vector<Pixel> Pixels() {
        const std::vector<uint8_t> bytes = image.Pixels();
        std::vector<Pixel> pixels(kWidth * kHeight);
        std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }
    void SetPixels(const std::vector<Pixel>& pixels) {
        for (int32_t y = 0; y < kHeight; ++y)
            engine::WritePixels(Main(), 0, y, kWidth, reinterpret_cast<const uint8_t*>(&pixels[y * kWidth]));
        // Rows written to a compressed image go through the row cache; the flush stores them in
        // the image before a drawing reads it.
        if (image.canvas.compressed == 1) engine::FlushRowCache(Main());
    }

    // Every pixel of the set tinted from its value before, every other one unchanged.
    static void ExpectTintedExactly(const std::vector<Pixel>& before, const std::vector<Pixel>& after,
                                    const PixelSet& set) {
        // Stops at the first wrong pixel, so one misplaced shape doesn't flood the log. The index
        // is printed as column and row.
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(after[i], set[i] ? RedTint(before[i]) : before[i]) << i % kWidth << "," << i / kWidth;
        }
    }

    band_test::BandCanvas image;
};

// ---- Mask painting -----------------------------------------------------------------------------

class MaskPainting : public DrawingCanvas, public ::testing::WithParamInterface<uint8_t> {
  protected:
    MaskPainting() : DrawingCanvas(GetParam()) {}
};

// Each case draws its rectangles in turn; the mask then holds exactly the expected pixels, tinted,
// and every other pixel is as it was (erased pixels get their undo copy back).
TEST_P(MaskPainting, RectanglesAddOrEraseExactlyTheirPixels) {
    struct Rectangle {
        int32_t x0, y0, x1, y1;
        int32_t filled;
        uint8_t erase;
    };
    struct Case {
        const char* name;
        int32_t brush;
        std::vector<Rectangle> drawn;
        PixelSet expected;
    };
    // With a brush of 3 the outline reaches one pixel to either side of its path. Around (5,
    // 4)-(14, 11) that gives the outer box (4, 3)-(15, 12) and leaves the hole (7, 6)-(12, 9).
    const Case cases[] = {
        {"filled", 1, {{5, 4, 14, 11, 1, 0}}, Box(5, 4, 14, 11)},
        {"outline as wide as the brush",
         3,
         {{5, 4, 14, 11, 0, 0}},
         Minus(Box(4, 3, 15, 12), Box(7, 6, 12, 9))},
        {"erased inside",
         1,
         {{5, 4, 24, 21, 1, 0}, {10, 8, 19, 15, 1, 1}},
         Minus(Box(5, 4, 24, 21), Box(10, 8, 19, 15))},
    };
    EnterMaskPainting();
    // Taken once for the whole table, which works because each case ends by erasing the mask and
    // so restoring this picture.
    const std::vector<Pixel> before = Pixels();
    for (const Case& c : cases) {
        SetBrush(c.brush);
        for (const Rectangle& r : c.drawn) {
            // Set on the main context before Draw, so the snapshot carries it into this rectangle.
            Main()->eraseMask = r.erase;
            SetRectangle(r.x0, r.y0, r.x1, r.y1, r.filled);
            Draw(shell::kToolRectangle);
        }
        EXPECT_EQ(MaskBits(), c.expected) << c.name;
        ExpectTintedExactly(before, Pixels(), c.expected);
        // Back to the picture before: every pixel of the mask erased.
        Main()->eraseMask = 1;
        // A filled rectangle over the full canvas in erase mode empties the mask. Halving loses
        // the lowest bit of a colour, so the tint can't be computed backwards; equality with the
        // first picture shows that the saved copy was used.
        SetRectangle(0, 0, kWidth - 1, kHeight - 1, 1);
        Draw(shell::kToolRectangle);
        // Fatal, because the later cases take this picture as their start.
        ASSERT_EQ(Pixels(), before) << c.name;
        Main()->eraseMask = 0;
    }
}

TEST_P(MaskPainting, AFilledShapeAddsExactlyTheShapeItDrewInBandsAsOnOneProcessor) {
    EnterMaskPainting();
    // Centre (24, 30) with half axes 17 and 25, which is about 1335 pixels of area and lies inside
    // the canvas.
    Tools().ellipse.shape = engine::EllipseShape{24, 30, 17, 25, 0};
    Tools().ellipse.filled = 1;
    for (const uint8_t processors : {uint8_t{1}, uint8_t{4}}) {
        // Both passes draw the same ellipse, so the mask has to be empty again for the second to
        // prove that the bands added it.
        engine::ClearMaskPlane(Main());
        const std::vector<Pixel> before = Pixels();
        Draw(shell::kToolEllipse, processors);
        const PixelSet shape = ShapeMask();
        // Without this floor two empty sets would compare equal. The ellipse's area of about 1335
        // leaves room for rounding at its edge.
        EXPECT_GT(std::count(shape.begin(), shape.end(), true), 1000) << int{processors};
        EXPECT_EQ(MaskBits(), shape) << int{processors};
        // Pixels already in the mask are not painted again.
        if (processors == 1) ExpectTintedExactly(before, Pixels(), shape);
    }
}

TEST_P(MaskPainting, AFillAddsTheConnectedRegionWithinItsTolerance) {
    // Grey 100 everywhere; a wall of 200 at column 20 with a one-pixel gap at row 40; a pixel 25
    // away from the seed's value (inside the 10 percent tolerance) and one 26 away (outside).
    std::vector<Pixel> pixels(kWidth * kHeight, Pixel{100, 100, 100});
    for (int32_t y = 0; y < kHeight; ++y) pixels[20 + y * kWidth] = Pixel{200, 200, 200};
    // Ten percent of 255 is 25.5, so green 125 against 100 is within the tolerance, while red 74
    // in the next pixel is 26 away and stays out.
    pixels[5 + 5 * kWidth] = Pixel{100, 125, 100};
    pixels[7 + 5 * kWidth] = Pixel{100, 100, 74};
    struct Case {
        bool gap;
        int32_t model;
        PixelSet expected;
    };
    // The gap pixel (20, 40) counts as open, not as wall. Through it the fill gets from the seed's
    // side to columns 21 to 47.
    const PixelSet wall = Minus(Box(20, 0, 20, kHeight - 1), Box(20, 40, 20, 40)), odd = Box(7, 5, 7, 5);
    const PixelSet open = Minus(Box(0, 0, kWidth - 1, kHeight - 1), wall);
    // Models 0 and 4 compare in different colour spaces and so disagree about the pixel at (5, 5).
    // With the gap closed, the fill stays in columns 0 to 19. Model 2 selects nothing at all.
    const Case cases[] = {
        {true, 0, Minus(open, odd)},
        // In hue, lightness and saturation both tinted pixels lie far off the grey's hue 0.
        {true, 4, Minus(Minus(open, odd), Box(5, 5, 5, 5))},
        {false, 0, Minus(Box(0, 0, 19, kHeight - 1), odd)},
        {true, 2, PixelSet(kWidth * kHeight, false)},
    };
    EnterMaskPainting();
    for (const Case& c : cases) {
        pixels[20 + 40 * kWidth] = c.gap ? Pixel{100, 100, 100} : Pixel{200, 200, 200};
        // The whole picture is written again for each case, because the fill before it tinted its
        // region, the seed pixel included.
        SetPixels(pixels);
        engine::ClearMaskPlane(Main());
        // The last two numbers are the seed, (3, 60), left of the wall; the three tens are the
        // tolerances in percent.
        Tools().fill = shell::FillToolSettings{c.model, {10, 10, 10}, 3, 60};
        Draw(shell::kToolFill);
        EXPECT_EQ(MaskBits(), c.expected) << c.gap << " " << c.model;
    }
}

TEST_P(MaskPainting, AConnectedFreeDrawStrokeContinuesFromItsLastPoint) {
    EnterMaskPainting();
    Tools().freeDraw.strokeMode = 1;
    // A segment of no length: the first step paints the single point (5, 5) and starts the stroke.
    Tools().freeDraw.segment = engine::FreeDrawSegment{5, 5, 5, 5};
    Draw(shell::kToolFreeDraw);
    EXPECT_EQ(gOperationParameterBlock.newStroke, 0);
    // Just the end point is moved. The operation has to supply the start, and after drawing it
    // leaves the segment's start at (30, 17) for the next step.
    Tools().freeDraw.segment.x1 = 30;
    Tools().freeDraw.segment.y1 = 17;
    Draw(shell::kToolFreeDraw);
    PixelSet expected(kWidth * kHeight, false);
    // The expected points come from the engine's own line tracer. The callback doesn't check
    // bounds, so the segment has to lie inside the canvas.
    engine::TraceBrushSegment(engine::LineSegmentShape{5, 5, 30, 17},
                              [&](int32_t x, int32_t y) { expected[x + y * kWidth] = true; });
    EXPECT_EQ(MaskBits(), expected);
    EXPECT_EQ(Tools().freeDraw.segment.x0, 30);
    EXPECT_EQ(Tools().freeDraw.segment.y0, 17);
}

// Thirty steps overlap heavily under a brush of 9, so many pixels are passed over repeatedly; they
// must still be tinted once. On a compressed image the stored codes must then equal a fresh
// encoding of the final rows.
TEST_P(MaskPainting, AStrokeStoresTheCodesOfThePixelsItPaintsOnceItEnds) {
    EnterMaskPainting();
    SetBrush(9);
    const std::vector<Pixel> before = Pixels();
    Tools().freeDraw.strokeMode = 1;
    Tools().freeDraw.segment = engine::FreeDrawSegment{6, 6, 6, 6};
    // The brush reaches 4 pixels round every point of the segments between the stroke's points.
    PixelSet path(kWidth * kHeight, false);
    const auto stamp = [&path](int32_t x, int32_t y) {
        const PixelSet box = Box(x - 4, y - 4, x + 4, y + 4);
        for (size_t i = 0; i < path.size(); ++i) path[i] = path[i] || box[i];
    };
    for (int32_t k = 0; k < 30; ++k) {
        engine::FreeDrawSegment& point = Tools().freeDraw.segment;
        // The start is read from the settings, where the step before left its end. The end runs
        // from (6, 6) to (35, 54), as 29 * 5 / 3 is 48 in integers, so the brush stays inside the
        // canvas.
        const engine::LineSegmentShape segment{point.x0, point.y0, 6 + k, 6 + (k * 5) / 3};
        engine::TraceBrushSegment(segment, stamp);
        point.x1 = segment.x1;
        point.y1 = segment.y1;
        Draw(shell::kToolFreeDraw);
    }
    // Ends the stroke. It has to come before the row pairs are compared, since the codes of the
    // painted pixels are stored when the stroke is released.
    canvas::ReleaseHeldStroke(&image.canvas);
    EXPECT_EQ(MaskBits(), path);
    ExpectTintedExactly(before, Pixels(), path);
    if (image.canvas.compressed == 0) return;
    // Every pair holds the codec's own code of its rows.
    const std::vector<uint8_t> rows = image.Pixels();
    const size_t rowBytes = 3 * kWidth;
    // One coded pair holds two image rows: pair p covers rows 2p and 2p + 1, giving 32 pairs for
    // 64 rows.
    for (int32_t p = 0; p < kHeight / 2; ++p) {
        // Starts zeroed, with null buffers; the ones the encoder fills in are freed at the end of
        // the loop body.
        engine::CompressedRowPair fresh{};
        std::vector<uint8_t> first(rows.begin() + 2 * p * rowBytes, rows.begin() + (2 * p + 1) * rowBytes);
        std::vector<uint8_t> second(rows.begin() + (2 * p + 1) * rowBytes,
                                    rows.begin() + (2 * p + 2) * rowBytes);
        // Leaves room for one zero pixel after the row's 144 bytes.
        first.resize(first.size() + 3);
        second.resize(second.size() + 3);
        engine::EncodeRowPair(first.data(), second.data(), kWidth, &fresh, 1);
        const engine::CompressedRowPair& stored = *image.canvas.compressedRows[p];
        ASSERT_EQ(stored.rawFlags, fresh.rawFlags) << p;
        for (const int plane : {0, 1, 3}) {  // the planes a lossless pair codes
            // Fatal, because the comparison below reads the stored size from both buffers.
            ASSERT_EQ(stored.sizes[plane], fresh.sizes[plane]) << p;
            EXPECT_EQ(std::memcmp(stored.buffers[plane], fresh.buffers[plane], stored.sizes[plane]), 0) << p;
        }
        for (uint8_t*& buffer : fresh.buffers) engine::FreeMemory(&buffer);
    }
}

// The stroke isn't released by hand here, so the fill itself has to find it in the image. If the
// fill still read the old uniform grey, its seed would match the whole canvas.
TEST_P(MaskPainting, AnotherDrawingFindsTheStrokeInTheCanvas) {
    SetPixels(std::vector<Pixel>(kWidth * kHeight, Pixel{100, 100, 100}));
    EnterMaskPainting();
    SetBrush(3);
    const std::vector<Pixel> before = Pixels();
    Tools().freeDraw.strokeMode = 1;
    Tools().freeDraw.segment = engine::FreeDrawSegment{10, 10, 10, 10};
    Draw(shell::kToolFreeDraw);
    Tools().freeDraw.segment.x1 = 20;
    Draw(shell::kToolFreeDraw);
    // A fill seeded on the stroke finds just its tinted pixels, not the grey around them.
    Tools().fill = shell::FillToolSettings{0, {0, 0, 0}, 15, 10};
    Draw(shell::kToolFill);
    // The path from (10, 10) to (20, 10) widened by one pixel on each side. The fill finds pixels
    // that are in the mask already, so neither the mask nor the tint may change.
    const PixelSet stroke = Box(9, 9, 21, 11);
    EXPECT_EQ(MaskBits(), stroke);
    ExpectTintedExactly(before, Pixels(), stroke);
}

TEST_P(MaskPainting, ACurveAddsTheCurveItDrewAndNothingWithoutItsPoints) {
    EnterMaskPainting();
    platform::POINTL points[3] = {{5, 5}, {24, 50}, {43, 5}};
    int32_t sharpness[3] = {65536, 65536, 65536};
    struct Case {
        int32_t filled;
        bool points;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{0, false}}) {
        engine::ClearMaskPlane(Main());
        // A curve without points draws nothing, so the curve of the case before would otherwise
        // still be in the shape mask and spoil the comparison.
        canvas::ClearShapeMask(&image.canvas);
        shell::ToolSettings& tools = gOperationParameterBlock.tools;
        tools.curve.filled = c.filled;
        tools.curve.curveType = 0;
        // The count stays 3 even when the pointers are null, so the last case shows that missing
        // points alone prevent the drawing.
        tools.curvePointCount = 3;
        tools.curvePoints = c.points ? points : nullptr;
        tools.curveSharpness = c.points ? sharpness : nullptr;
        Draw(shell::kToolCurve);
        const PixelSet bits = MaskBits();
        EXPECT_EQ(bits, ShapeMask()) << c.filled << c.points;
        if (!c.points) {
            EXPECT_EQ(std::count(bits.begin(), bits.end(), true), 0);
            continue;
        }
        // Through both ends, below the control point, and around the middle only when filled.
        EXPECT_TRUE(bits[5 + 5 * kWidth] && bits[43 + 5 * kWidth]) << c.filled;
        // The middle point (24, 50) pulls the curve but isn't on it. Pixel (24, 12) lies between
        // the curve and the line joining its ends, so it is set just when the curve is filled.
        EXPECT_FALSE(bits[24 + 50 * kWidth]) << c.filled;
        EXPECT_EQ(bits[24 + 12 * kWidth], c.filled == 1);
    }
    // The arrays are locals of this test, while the parameter block outlives it; the pointers must
    // not stay behind.
    gOperationParameterBlock.tools.curvePoints = nullptr;
    gOperationParameterBlock.tools.curveSharpness = nullptr;
}

TEST_P(MaskPainting, TextAddsItsLettersFilledOrStampsTheirOutlines) {
    EnterMaskPainting();
    shell::TextToolSettings& text = gOperationParameterBlock.tools.text;
    std::snprintf(text.text, sizeof text.text, "%s", "HI");
    std::snprintf(text.font.faceName, sizeof text.font.faceName, "%s", "Helv");
    text.font.recordLength = sizeof text.font;
    text.pointWidth = text.pointHeight = 24;
    text.angleX = 1;
    text.direction = 1;
    text.positionX = 4;
    text.positionY = 8;
    int64_t filledCount = 0;
    // The filled letters come first because their pixel count is the upper limit for the outlined
    // ones.
    for (const uint16_t selection : {uint16_t{0}, uint16_t{platform::FATTR_SEL_OUTLINE}}) {
        engine::ClearMaskPlane(Main());
        text.font.selection = selection;
        gOperationParameterBlock.floatMask.blendFilledEdges = 3;
        Draw(shell::kToolText);
        const PixelSet bits = MaskBits();
        const int64_t count = std::count(bits.begin(), bits.end(), true);
        EXPECT_EQ(bits, ShapeMask()) << selection;
        if (selection == 0) {
            filledCount = count;
            // The lower limits catch text that drew nothing, for which mask and shape mask would
            // agree as well.
            EXPECT_GT(count, 100);
        } else {
            EXPECT_GT(count, 20);
            EXPECT_LT(count, filledCount);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Images, MaskPainting, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

// ---- Outside mask mode: feathering and undo ----------------------------------------------------

class Feathering : public DrawingCanvas, public ::testing::WithParamInterface<uint8_t> {
  protected:
    Feathering() : DrawingCanvas(GetParam()) {}
};

TEST_P(Feathering, OnlyAFeatheredFilledShapeChangesPixelsYetEveryDrawingSavesItsUndo) {
    struct Case {
        int32_t filled;
        uint8_t width;
        bool changes;
    };
    // Feathering needs both a filled shape and a width above 0. The first two cases lack one of
    // them and must leave the pixels alone, yet still count as a change and save an undo record.
    for (const Case& c : {Case{1, 0, false}, Case{0, 3, false}, Case{1, 2, true}}) {
        gOperationParameterBlock.floatMask.blendFilledEdges = c.width;
        const std::vector<Pixel> before = Pixels();
        const int32_t changes = image.canvas.changeCount;
        SetRectangle(8, 6, 27, 21, c.filled);
        Draw(shell::kToolRectangle);
        EXPECT_EQ(Pixels() != before, c.changes) << c.filled << " " << int{c.width};
        EXPECT_EQ(image.canvas.changeCount, changes + 1);
        EXPECT_EQ(image.canvas.lastDrawTool, shell::kToolRectangle);
        ASSERT_NE(image.canvas.undoNewest, nullptr);
        // The change area: the rectangle widened by half the 40-pixel brush, cut to the canvas.
        EXPECT_EQ(Corners(*image.canvas.undoNewest), (Corners{0, 0, kWidth - 1, 41}));
    }
}

TEST_P(Feathering, WidthOneAveragesTheBlockAroundASinglePixelInPlace) {
    // A single grey pixel of 90 on black: the 3 x 3 block around it, bottom row first and left to
    // right, each pixel becoming the average of its nine, earlier results included.
    std::vector<Pixel> pixels(kWidth * kHeight, Pixel{0, 0, 0});
    pixels[20 + 30 * kWidth] = Pixel{90, 90, 90};
    SetPixels(pixels);
    gOperationParameterBlock.floatMask.blendFilledEdges = 1;
    SetRectangle(20, 30, 20, 30, 1);
    Draw(shell::kToolRectangle);
    // Worked in order with fractions dropped: 90 / 9 = 10, then (10 + 90) / 9 = 11, then (11 + 90)
    // / 9 = 11. The centre gets (10 + 11 + 11 + 12 + 90) / 9 = 14, and the pixel to its right (11
    // + 11 + 14) / 9 = 4, as the 90 is gone by then. Another visiting order would give other
    // numbers.
    const uint8_t expected[3][3] = {{10, 11, 11}, {12, 14, 4}, {2, 3, 2}};
    const std::vector<Pixel> after = Pixels();
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool block = x >= 19 && x <= 21 && y >= 29 && y <= 31;
            const uint8_t v = block ? expected[y - 29][x - 19] : 0;
            EXPECT_EQ(after[x + y * kWidth], (Pixel{v, v, v})) << x << "," << y;
        }
    }
    // A single pixel is all edge, so one pass takes it out of the shape mask and leaves that
    // empty.
    EXPECT_EQ(ShapeMask(), PixelSet(kWidth * kHeight, false));
}

TEST_P(Feathering, ChangesOnlyABandAroundTheEdgeAndShrinksTheShapeMask) {
    for (const uint8_t width : {uint8_t{2}, uint8_t{4}}) {
        gOperationParameterBlock.floatMask.blendFilledEdges = width;
        // Taken anew for each width, as the second run starts from the picture that the first has
        // already blurred.
        const std::vector<Pixel> before = Pixels();
        SetRectangle(8, 6, 27, 41, 1);
        Draw(shell::kToolRectangle);
        const std::vector<Pixel> after = Pixels();
        // Each pass blurs the blocks around the edge pixels, which reach one pixel past them: from
        // one pixel outside the edge to the width's ring inside it.
        const PixelSet band = Minus(Box(7, 5, 28, 42), Box(9 + width, 7 + width, 26 - width, 40 - width));
        int32_t changed = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            // A blurred pixel may happen to keep its value, so unchanged pixels inside the band
            // are accepted; a changed one outside it is an error.
            if (after[i] == before[i]) continue;
            ++changed;
            EXPECT_TRUE(band[i]) << i % kWidth << "," << i / kWidth << " width " << int{width};
        }
        // The band check alone would pass if nothing had been blurred.
        EXPECT_GT(changed, 100);
        // Each pass takes one ring off the shape: width 2 leaves (10, 8)-(25, 39), width 4 leaves
        // (12, 10)-(23, 37).
        EXPECT_EQ(ShapeMask(), Box(8 + width, 6 + width, 27 - width, 41 - width)) << int{width};
    }
}

TEST_P(Feathering, UndoPutsBackEveryByteOfTheCanvas) {
    std::vector<engine::CompressedRowPair> pairs;
    std::vector<std::vector<uint8_t>> codes;
    // Copies the code bytes of the four planes and the raw flags of each pair, so the comparison
    // doesn't depend on buffers the drawing may replace. A plain image gives an empty list.
    const auto storedCodes = [this] {
        std::vector<std::vector<uint8_t>> all;
        if (image.canvas.compressed == 0) return all;
        for (int32_t p = 0; p < kHeight / 2; ++p) {
            const engine::CompressedRowPair* pair = image.canvas.compressedRows[p];
            for (int plane = 0; plane < 4; ++plane)
                all.emplace_back(pair->buffers[plane], pair->buffers[plane] + pair->sizes[plane]);
            all.push_back({pair->rawFlags});
        }
        return all;
    };
    const std::vector<Pixel> before = Pixels();
    const std::vector<std::vector<uint8_t>> codesBefore = storedCodes();
    gOperationParameterBlock.floatMask.blendFilledEdges = 3;
    Tools().ellipse.shape = engine::EllipseShape{24, 30, 15, 22, 0};
    Tools().ellipse.filled = 1;
    Draw(shell::kToolEllipse);
    // Shows that there is something to undo; otherwise the comparisons below would hold without
    // any undo.
    ASSERT_NE(Pixels(), before);
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(&image.canvas, 1, gOperationParameterBlock), 0);
    EXPECT_EQ(Pixels(), before);
    // Equal pixels could still come from different codes, so the stored bytes are compared too.
    EXPECT_EQ(storedCodes(), codesBefore);
}

INSTANTIATE_TEST_SUITE_P(Images, Feathering, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

// ---- Bounds and the free-draw undo ------------------------------------------------------------

class PlainDrawing : public DrawingCanvas {
  protected:
    PlainDrawing() : DrawingCanvas(0) {}
};

TEST_F(PlainDrawing, BoundsMapTheShapeToImagePixelsAndWidenByTheBrush) {
    // Image position is view origin plus window position over zoom: x 10 gives 3 + 10 / 2 = 8, and
    // y 40 gives 4 + 40 / 2 = 24.
    image.canvas.zoom = 2.0f;
    image.canvas.viewOriginX = 3.0f;
    image.canvas.viewOriginY = 4.0f;
    SetRectangle(10, 20, 30, 40, 1);
    gOperationParameterBlock.currentTool = shell::kToolRectangle;
    ASSERT_EQ(image.Snapshot(1), 0);
    const canvas::DrawingBounds bounds = canvas::ComputeDrawingBounds(&image.block, &image.privateCanvas);
    // Window x 10..30 shows columns 8..18, window y 20..40 rows 14..24; half the brush at zoom 2 is
    // 40 window pels.
    EXPECT_EQ(Corners(bounds.shape), (Corners{8, 14, 18, 24}));
    // Widened by 20 image pixels: 8 - 20 and 14 - 20 are cut to 0, while 18 + 20 = 38 and 24 + 20
    // = 44 fit. The window rectangle below is not cut to the canvas and keeps its negative corner.
    EXPECT_EQ(Corners(bounds.change), (Corners{0, 0, 38, 44}));
    EXPECT_EQ(Corners(bounds.window), (Corners{-30, -20, 70, 80}));
    canvas::ReleaseOperationContext(&image.block);
}

TEST_F(PlainDrawing, TheGradientGeometryFollowsTheShapeAreaByStyle) {
    struct Case {
        uint8_t style;
        int32_t centreX, centreY, extent;
        double radius;
    };
    // The shape area from (10, 20) to (30, 60): 20 across, 40 up.
    const Case cases[] = {{1, 10, 20, 20, 0},
                          {2, 10, 20, 40, 0},
                          {3, 10, 20, 60, 0},
                          {0, 20, 40, 400, 20.0},
                          {4, 20, 40, 30, 0}};
    canvas::DrawingBounds bounds{};
    bounds.shape = canvas::ChangeArea{10, 20, 30, 60};
    engine::GradientSettings& main = Main()->effects.gradient;
    main.gradientNoise = 0.25f;
    for (const Case& c : cases) {
        for (const uint8_t processors : {uint8_t{1}, uint8_t{4}}) {
            // A value no case produces, so a write to the main context shows up and the absence of
            // one does too.
            main.gradientCenterX = main.gradientExtent = -7;
            ASSERT_EQ(image.Snapshot(processors), 0);
            // Style, radius and noise are set on the snapshot's context after it was taken, so the
            // main context doesn't have them. Noise 0.5 against 0.25 there would reveal a copy of
            // the whole settings.
            engine::GradientSettings& gradient = image.block.engineContext->effects.gradient;
            gradient.gradientStyle = c.style;
            gradient.gradientRadius = 0;
            gradient.gradientNoise = 0.5f;
            canvas::ComputeGradientGeometry(&image.block, bounds);
            EXPECT_EQ(gradient.gradientCenterX, c.centreX) << int{c.style};
            EXPECT_EQ(gradient.gradientCenterY, c.centreY) << int{c.style};
            EXPECT_EQ(gradient.gradientExtent, c.extent) << int{c.style};
            EXPECT_DOUBLE_EQ(gradient.gradientRadius, c.radius) << int{c.style};
            // More than one processor: the bands read the geometry from the main context, whose
            // noise stays its own.
            EXPECT_EQ(main.gradientExtent, processors == 1 ? -7 : c.extent) << int{c.style};
            EXPECT_EQ(main.gradientNoise, 0.25f);
            canvas::ReleaseOperationContext(&image.block);
        }
    }
}

TEST_F(PlainDrawing, AFillThatFindsNothingHasTheEmptyMasksBounds) {
    // A colour model neither RGB nor HLS: the mask stays empty, its bounds (0, 0, 1, 1).
    Tools().fill = shell::FillToolSettings{3, {0, 0, 0}, 10, 10};
    Draw(shell::kToolFill);
    ASSERT_NE(image.canvas.undoNewest, nullptr);
    // The bounds (0, 0, 1, 1) grow by 20 on each side and are cut at 0. The undo record is saved
    // even though nothing was filled.
    EXPECT_EQ(Corners(*image.canvas.undoNewest), (Corners{0, 0, 21, 21}));
}

TEST_F(PlainDrawing, AStrokeSavesItsUndoRecordOnceAndGrowsItWithItsSteps) {
    Tools().freeDraw.strokeMode = 1;
    Tools().freeDraw.segment = engine::FreeDrawSegment{10, 10, 10, 10};
    Draw(shell::kToolFreeDraw);
    ASSERT_NE(image.canvas.undoNewest, nullptr);
    // Kept across the second step, which must extend this same record and not add another.
    const canvas::UndoRecord* record = image.canvas.undoNewest;
    // Rows 10 - 20 .. 10 + 20 around the point, widened by half the brush again: rows 0 .. 50.
    EXPECT_EQ(record->y0, 0);
    EXPECT_EQ(record->y1, 50);
    Tools().freeDraw.segment.x1 = 12;
    Tools().freeDraw.segment.y1 = 50;
    Draw(shell::kToolFreeDraw);
    EXPECT_EQ(image.canvas.undoNewest, record);
    EXPECT_EQ(canvas::CountUndoRecords(&image.canvas), 1);
    // The step to row 50 would reach 50 + 20 + 20 = 90, which is cut to the last row, 63.
    EXPECT_EQ(record->y1, kHeight - 1);
}

}  // namespace
