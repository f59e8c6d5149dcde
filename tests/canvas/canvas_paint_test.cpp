// Painting a canvas into a client bitmap at several zooms, plain and compressed, compared pel for
// pel with the row arithmetic of the paint; and that arithmetic on its own.
#include "canvas/canvas_paint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas/band_threads.h"
#include "tests/canvas/paint_fixture.h"

namespace canvas {
namespace {

using platform::RECTL;
using test::PaintFixture;
using test::Pixel;

// Paints canvases into a client bitmap and compares the result with a separate calculation of what
// the pels should hold. A PaintCase gives zoom, image size, client size and view origin;
// PaintFixture builds a canvas of that size, the test sets zoom and origin on it before painting,
// and ExpectClientMatches then walks the whole client, asking ExpectedPel for the pels inside the
// rectangle. Further tests give the grid, row and band arithmetic plain numbers, and the last
// paints through a palette selected in the strip.
struct PaintCase {
    const char* name;
    float zoom;
    int32_t width, height;
    int32_t clientWidth, clientHeight;
    float originX, originY;
};

int32_t Trunc(float v) {
    return static_cast<int32_t>(v);
}

// The pel the paint must leave at (x, y) of a paint of rect: image row from the row arithmetic,
// image column from the stretch of strip columns trunc(L / zoom + origin) .. trunc(R / zoom + origin).
Pixel ExpectedPel(PaintFixture& fixture, const PaintCase& c, const RECTL& rect, int32_t x, int32_t y) {
    // The division by the zoom is truncated before the origin is added, and the sum is truncated
    // again. At zoom 3 with origin 2.5, window row 7 gives 2, then 4.5, then image row 4.
    const int32_t firstRow =
        Trunc(static_cast<float>(Trunc(static_cast<float>(rect.yBottom) / c.zoom)) + c.originY);
    // Above zoom 1 each image row fills a whole number of window rows, so integer division does:
    // zoom 3 from row 3 puts y = 7 on row 7 / 3 + 3 = 5. At zoom 1 and below the step is one or
    // more image rows, so zoom 1/2 puts y = 7 on row 14.
    int32_t row = c.zoom > 1.0f
                      ? (y - rect.yBottom) / Trunc(c.zoom) + firstRow
                      : Trunc(static_cast<float>(y - rect.yBottom) / c.zoom + static_cast<float>(firstRow));
    // A row past the end of the image repeats its last row, unlike a column past the edge, which
    // leaves the pel untouched.
    row = std::min(row, c.height - 1);
    const int32_t left = Trunc(static_cast<float>(rect.xLeft) / c.zoom + c.originX);
    const int32_t right = Trunc(static_cast<float>(rect.xRight) / c.zoom + c.originX);
    // Multiplying before dividing keeps the stretch in integers. At zoom 3 with origin 2 and a
    // rectangle 60 wide, left is 2 and right is 22, so x = 7 shows column 2 + 7 * 20 / 60 = 4.
    const int32_t column = left + (x - rect.xLeft) * (right - left) / (rect.xRight - rect.xLeft);
    if (column >= c.width) {
        return PaintFixture::kUntouched;
    }
    return fixture.Shown(test::ImagePixel(column, row));
}

void ExpectClientMatches(PaintFixture& fixture, const PaintCase& c, const RECTL& rect) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < c.clientHeight; ++y) {
        for (int32_t x = 0; x < c.clientWidth; ++x) {
            // The rectangle takes in its left and bottom edges but not its right and top ones.
            // Pels beyond it must still be untouched, which catches a paint that spills over.
            const bool inside = x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
            const Pixel expected = inside ? ExpectedPel(fixture, c, rect, x, y) : PaintFixture::kUntouched;
            // Every mismatch is counted but only the first three are reported by position, so a
            // wholly wrong paint does not flood the log.
            if (!(fixture.ClientPixel(x, y) == expected) && ++wrong <= 3) {
                ADD_FAILURE() << c.name << ": pel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << c.name;
}

class CanvasPaintAtZoom : public ::testing::TestWithParam<std::tuple<PaintCase, bool>> {};

TEST_P(CanvasPaintAtZoom, ClientShowsTheRowsAndColumnsOfTheZoom) {
    const auto& [c, compressed] = GetParam();
    PaintFixture fixture(c.width, c.height, c.clientWidth, c.clientHeight, compressed);
    CanvasRecord& canvas = fixture.canvas();
    canvas.zoom = c.zoom;
    canvas.viewOriginX = c.originX;
    canvas.viewOriginY = c.originY;
    const RECTL rect{0, 0, c.clientWidth, c.clientHeight};
    ASSERT_EQ(PaintCanvasRect(canvas, rect), 0);
    ExpectClientMatches(fixture, c, rect);
}

// The last case has a client 30 wide over an image 20 wide, so columns 20 to 29 must stay
// untouched.
const PaintCase kZoomCases[] = {
    {"zoom 1 over several strip bands", 1.0f, 80, 130, 60, 120, 3.0f, 4.0f},
    {"zoom 3", 3.0f, 30, 24, 60, 48, 2.0f, 3.0f},
    {"zoom 1/2", 0.5f, 70, 130, 35, 60, 0.0f, 0.0f},
    {"zoom 1/7", 1.0f / 7.0f, 70, 56, 10, 8, 0.0f, 0.0f},
    {"zoom 1 wider than the image", 1.0f, 20, 10, 30, 10, 0.0f, 0.0f},
};

// Each of the five cases runs twice, with a plain and with a compressed canvas, against the same
// expected pels.
INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, CanvasPaintAtZoom,
                         ::testing::Combine(::testing::ValuesIn(kZoomCases), ::testing::Bool()));

// At zoom 4 the edges move outward to multiples of 4, so 5 becomes 4 and 9 becomes 12. At zoom 1/2
// the rectangle is left alone.
TEST(CanvasPaintTest, AnUpdateRectangleAtZoom4IsWidenedToTheGrid) {
    RECTL rect{5, 5, 9, 9};
    AlignRectToZoomGrid(4.0f, rect);
    EXPECT_EQ(rect.xLeft, 4);
    EXPECT_EQ(rect.yBottom, 4);
    EXPECT_EQ(rect.xRight, 12);
    EXPECT_EQ(rect.yTop, 12);
    RECTL reduced{5, 5, 9, 9};
    AlignRectToZoomGrid(0.5f, reduced);
    EXPECT_EQ(reduced.xLeft, 5);
    EXPECT_EQ(reduced.yTop, 9);
}

TEST(CanvasPaintTest, PartialUpdateAtZoom4PaintsOnlyItsGridCells) {
    const PaintCase c{"zoom 4 partial", 4.0f, 20, 20, 40, 40, 1.0f, 2.0f};
    PaintFixture fixture(c.width, c.height, c.clientWidth, c.clientHeight, false);
    fixture.canvas().zoom = c.zoom;
    fixture.canvas().viewOriginX = c.originX;
    fixture.canvas().viewOriginY = c.originY;
    ASSERT_EQ(PaintCanvasRect(fixture.canvas(), {5, 5, 9, 9}), 0);
    // The paint is given 5 to 9 but must fill 4 to 12: two cells each way, showing image columns 2
    // and 3 and image rows 3 and 4.
    ExpectClientMatches(fixture, c, {4, 4, 12, 12});
}

TEST(CanvasPaintTest, RowArithmetic) {
    const RECTL rect{0, 6, 10, 30};
    EXPECT_EQ(CountImageRowsInRect(1.0f, rect), 24);
    EXPECT_EQ(CountImageRowsInRect(3.0f, rect), 8);
    // At a reduction the count is one row per window row, 24 here, not the 48 image rows the
    // rectangle spans.
    EXPECT_EQ(CountImageRowsInRect(0.5f, rect), 24);
    EXPECT_EQ(MapWindowYToImageRow(3.0f, 2.5f, 7), 4);
    EXPECT_EQ(MapWindowYToImageRow(0.5f, 1.0f, 7), 15);
    EXPECT_FLOAT_EQ(GetZoomReduction(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(GetZoomReduction(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(GetWindowPixelsPerImageRow(3.0f, rect, 8), 3.0f);
    // With no image rows the answer is 1, not a division by zero.
    EXPECT_FLOAT_EQ(GetWindowPixelsPerImageRow(3.0f, rect, 0), 1.0f);
    EXPECT_FLOAT_EQ(GetWindowPixelsPerImageRow(0.5f, rect, 24), 1.0f);
}

TEST(CanvasPaintTest, BandCountKeepsEveryBandAtLeastFiftyRows) {
    struct Case {
        float zoom;
        int32_t processors, windowRows, count, rows;
    };
    const Case cases[] = {
        {1.0f, 4, 121, 2, 60},  // four bands of 30 and three of 40 are too thin
        {1.0f, 8, 1001, 8, 125},
        {3.0f, 8, 1001, 6, 166},  // bands of 125 and 142 rows show fewer than 50 image rows
        {1.0f, 4, 80, 1, 40},     // one band; the rows keep the value for two
    };
    for (const Case& c : cases) {
        // The count is read and written: it goes in as the number of processors and comes back as
        // the number of bands. At zoom 3 six bands of 166 window rows show 55 image rows each,
        // enough for the minimum.
        int32_t count = c.processors;
        int32_t rows = 0;
        ChooseRenderThreadCount(c.zoom, rows, count, c.windowRows, kMinimumBandRows);
        EXPECT_EQ(count, c.count) << c.windowRows << " rows at zoom " << c.zoom;
        EXPECT_EQ(rows, c.rows) << c.windowRows << " rows at zoom " << c.zoom;
    }
}

TEST(CanvasPaintBandsTest, CompressedCanvasPaintedInBandsMatchesOneThread) {
    for (const PaintCase& c : {PaintCase{"bands at zoom 1", 1.0f, 64, 420, 64, 400, 0.0f, 5.0f},
                               PaintCase{"bands at zoom 2", 2.0f, 40, 300, 80, 480, 0.0f, 10.0f},
                               PaintCase{"bands at zoom 1/2", 0.5f, 64, 840, 32, 400, 0.0f, 0.0f}}) {
        PaintFixture fixture(c.width, c.height, c.clientWidth, c.clientHeight, true);
        CanvasRecord& canvas = fixture.canvas();
        canvas.zoom = c.zoom;
        canvas.viewOriginX = c.originX;
        canvas.viewOriginY = c.originY;
        const RECTL rect{0, 0, c.clientWidth, c.clientHeight};
        ASSERT_EQ(PaintCanvasBands(canvas, rect, 8), 0);
        // The expected pels know nothing of bands, so a row lost, repeated or shifted where two
        // bands meet shows up as a mismatch.
        ExpectClientMatches(fixture, c, rect);
    }
}

// A canvas with its own display palette shows every pixel as the nearest palette entry of its 4-bit
// levels; with dithering the ordered offsets of the column and strip row tip grey 124 either way.
TEST(CanvasPalettePaint, RowsShowThroughThePaletteSelectedInTheStrip) {
    PaintFixture fixture(8, 4, 8, 4, false);
    CanvasRecord& canvas = fixture.canvas();
    for (int32_t row = 0; row < 4; ++row)
        std::memset(canvas.pixelRows + row * canvas.rowBytes, 124, 3 * 8);  // red shows 131
    // Every entry but one is the dark grey, so a pel can only come out as one of two colours, and
    // the light one proves that entry 1 was chosen.
    std::vector<platform::RGBColor> colors(236, 0x707070);
    colors[1] = 0x808080;
    const platform::HPAL palette = platform::CreatePalette(236, colors.data());
    platform::SelectPalette(canvas.stripPS, palette);
    canvas.customPalette = 1;
    const RECTL rect{0, 0, 8, 4};
    for (const uint8_t dither : {0, 1}) {
        canvas.dither = dither;
        // Without clearing, a second paint that did nothing would pass on the pels left by the
        // first.
        fixture.ClearClient();
        ASSERT_EQ(PaintCanvasRect(canvas, rect), 0);
        const Pixel light{0x80, 0x80, 0x80}, dark{0x70, 0x70, 0x70};
        EXPECT_EQ(fixture.ClientPixel(0, 0), dark) << int{dither};
        // Grey 124 is in 4-bit level 7; adding 8 makes it 132, level 8, which matches the light
        // entry.
        EXPECT_EQ(fixture.ClientPixel(3, 0), dither != 0 ? light : dark);  // offset +8 at column 3, row 0
        EXPECT_EQ(fixture.ClientPixel(1, 2), dither != 0 ? light : dark);  // offset +7 at column 1, row 2
        EXPECT_EQ(fixture.ClientPixel(2, 2), dark);                        // offset -6 at column 2, row 2
    }
    // The palette is still selected in the strip here, so this shows that the flag, not the
    // selection, decides between palette and 24-bit colour.
    canvas.customPalette = 0;
    fixture.ClearClient();
    ASSERT_EQ(PaintCanvasRect(canvas, rect), 0);
    EXPECT_EQ(fixture.ClientPixel(0, 0), (Pixel{124, 124, 131}));  // 24 bits without the palette
    // The palette is taken out of the strip before it is deleted, so the presentation space never
    // holds a deleted one.
    platform::SelectPalette(canvas.stripPS, 0);
    platform::DeletePalette(palette);
}

}  // namespace
}  // namespace canvas
