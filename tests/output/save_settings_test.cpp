// What a save takes from the canvas besides its pixels: the resolution in pixels per inch and the
// optimized palette of its most frequent colours; and the row cache it leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/row_access.h"
#include "engine/row_codec.h"
#include "image_file_fixture.h"
#include "output/image_files.h"
#include "output/optimized_palette.h"

namespace output_test {
namespace {

using namespace platform;

TEST(ResolutionDpi, UnitsConvertAt25Point6MillimetresAnInchAndRoundToNearest) {
    struct Case {
        uint8_t unit;
        float resolution;
        int32_t dpi;
    } cases[] = {
        {canvas::kUnitPixels, 72.4f, 72},
        {canvas::kUnitInches, 299.5f, 300},
        {canvas::kUnitCentimetres, 100.0f, 256},
        {canvas::kUnitMillimetres, 11.8f, 302},
        {canvas::kUnitInches, std::numeric_limits<float>::quiet_NaN(), 0},
        {canvas::kUnitMillimetres, 1e30f, 0},
        {canvas::kUnitInches, -5.0f, 0},
    };
    for (const Case& c : cases) {
        canvas::CanvasRecord canvas{};
        canvas.unit = c.unit;
        canvas.resolutionX = c.resolution;
        canvas.resolutionY = c.resolution * 2;
        int32_t x = -1, y = -1;
        output::ComputeResolutionDpi(&canvas, &x, &y);
        EXPECT_EQ(x, c.dpi) << int(c.unit) << " " << c.resolution;
        if (c.dpi > 0) {
            EXPECT_NEAR(y, 2 * c.dpi, 1);
        }
    }
}

class SaveSettings : public ImageFileTest {
  protected:
    TempFolder folder;
};

TEST_F(SaveSettings, TheFileCarriesTheCanvasResolutionInPixelsPerInch) {
    MakeCanvas(16, 16);
    canvas.unit = canvas::kUnitCentimetres;
    canvas.resolutionX = 50.0f;   // 128 dpi
    canvas.resolutionY = 100.0f;  // 256 dpi
    ASSERT_EQ(Save(folder / "dpi.tif", IMGLOW_SAVE_TIFF), 0);
    canvas.fileFormat = canvas::kNeverSavedFormat;
    ASSERT_EQ(ReadHeader(folder / "dpi.tif"), 0);
    EXPECT_EQ(record.resolutionX, 128);
    EXPECT_EQ(record.resolutionY, 256);
    EXPECT_EQ(canvas.fileFormat, canvas::kNeverSavedFormat);  // a header read leaves the canvas alone
}

// The colour of the optimized palette's cell for bin b (blue b / 256, green b / 16 mod 16, red
// b mod 16, each a 16-level step), as a pixel of that cell.
std::array<uint8_t, 3> PixelOfBin(int32_t bin) {
    return {uint8_t((bin / 256) * 16 + 5), uint8_t(((bin / 16) % 16) * 16 + 5), uint8_t((bin % 16) * 16 + 5)};
}

// 236 bins seen once fill the table in bin order; a later bin seen twice takes the first slot of
// the least counted, a later one seen once (no more than the least) takes none.
TEST_F(SaveSettings, OptimizedPaletteKeepsTheMostFrequentBinsInSlotOrder) {
    MakeCanvas(239, 1);
    std::vector<uint8_t> row;
    for (int32_t bin = 0; bin < 236; ++bin) {
        const auto p = PixelOfBin(bin * 3);
        row.insert(row.end(), p.begin(), p.end());
    }
    for (int32_t bin : {4000, 4000, 4001}) {
        const auto p = PixelOfBin(bin);
        row.insert(row.end(), p.begin(), p.end());
    }
    WriteRow(0, row);
    uint32_t table[output::kOptimizedPaletteEntries] = {};
    ASSERT_EQ(output::BuildOptimizedPalette(&canvas, table, context.get()), 0);
    auto entry = [](int32_t bin) {
        return uint32_t((bin % 16) * 16) << 16 | uint32_t(((bin / 16) % 16) * 16) << 8 |
               uint32_t((bin / 256) * 16);
    };
    EXPECT_EQ(table[0], entry(4000));
    for (int32_t slot = 1; slot < 236; ++slot) ASSERT_EQ(table[slot], entry(slot * 3)) << slot;
}

TEST_F(SaveSettings, OptimizedPaletteOfFewColoursLeavesTheOtherSlotsBlack) {
    MakeCanvas(3, 2);
    WriteRow(0, {250, 10, 10, 250, 10, 10, 0, 0, 0});
    WriteRow(1, {250, 10, 10, 0, 0, 0, 0, 0, 0});
    uint32_t table[output::kOptimizedPaletteEntries];
    std::fill(std::begin(table), std::end(table), 0xFFFFFFFFu);
    ASSERT_EQ(output::BuildOptimizedPalette(&canvas, table, context.get()), 0);
    EXPECT_EQ(table[0], 0u);         // bin 0, black
    EXPECT_EQ(table[1], 0x0000F0u);  // blue 250 in the top cell, red and green 10 in the bottom one
    for (int32_t slot = 2; slot < 236; ++slot) ASSERT_EQ(table[slot], 0u) << slot;
}

// The save and the palette build only read the rows of a compressed canvas: they leave its row
// cache empty, so that when another record (a processor band, a paint) writes a pair afterwards
// the canvas reads the new rows, not the ones the reader left in the cache.
TEST_F(SaveSettings, ReadersOfACompressedCanvasLeaveItsRowCacheEmpty) {
    struct Case {
        const char* name;
        std::function<int32_t()> read;
    } cases[] = {
        {"24-bit save", [&] { return Save(folder / "rows.bmp", IMGLOW_SAVE_BMP); }},
        {"8-bit save", [&] { return Save(folder / "rows.bmp", IMGLOW_SAVE_BMP, 8, output::kDitherOrdered); }},
        {"palette build",
         [&] {
             uint32_t table[output::kOptimizedPaletteEntries];
             return output::BuildOptimizedPalette(&canvas, table, context.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCanvas(8, 6, true);
        engine::FlushRowCache(context.get());
        ASSERT_EQ(c.read(), 0);
        std::vector<uint8_t> first(9 * 3, 40), second(9 * 3, 80);  // a canvas row has a spare pixel
        engine::EncodeRowPair(first.data(), second.data(), 8, image->image()->rowPairs[0], 1);
        first.resize(8 * 3);
        second.resize(8 * 3);
        EXPECT_EQ(Row(0), first);
        EXPECT_EQ(Row(1), second);
    }
}

}  // namespace
}  // namespace output_test
