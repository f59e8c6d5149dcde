// The colour grids' cell geometry, the Color Editor's component arithmetic, the continuous-tone
// palette's cells, the Canvas Information values and the palette search.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas/colour_editors.h"
#include "canvas/colour_selection.h"
#include "canvas/continuous_palette.h"
#include "canvas/display_palette.h"
#include "canvas/palette_grid.h"
#include "engine/colour_models.h"
#include "shell/parameter_block.h"

namespace canvas {
namespace {

struct CellCase {
    int32_t width, height, columns, rows;
    int32_t x, y;
    int32_t cell;
};

// A 100 x 200 client holds 10 x 20 cells of 10 x 10 pels, numbered down each column from the top.
TEST(PaletteGridTest, PointsHitTheCellsOfTheirColumnAndRow) {
    const CellCase cases[] = {
        {100, 200, 10, 20, 0, 199, 0},   {100, 200, 10, 20, 0, 0, 19},   {100, 200, 10, 20, 99, 0, 199},
        {100, 200, 10, 20, 15, 185, 21}, {105, 200, 10, 20, 104, 0, -1},  // the strip no cell covers
        {100, 200, 10, 20, -1, 10, -1},  {100, 200, 10, 20, 10, -1, -1}, {100, 210, 10, 20, 0, 209, -1},
    };
    for (const CellCase& c : cases) {
        const GridGeometry grid = GridGeometryOf(c.columns, c.rows, {0, 0, c.width, c.height});
        EXPECT_EQ(GridCellAt(grid, c.x, c.y), c.cell)
            << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

TEST(PaletteGridTest, CellRectanglesTileFromTheTopOfTheClient) {
    const GridGeometry grid = GridGeometryOf(10, 20, {0, 0, 100, 200});
    const platform::RECTL first = GridCellRect(grid, 0);
    EXPECT_EQ(first.xLeft, 0);
    EXPECT_EQ(first.yBottom, 190);
    EXPECT_EQ(first.xRight, 10);
    EXPECT_EQ(first.yTop, 200);
    const platform::RECTL last = GridCellRect(grid, 199);
    EXPECT_EQ(last.xLeft, 90);
    EXPECT_EQ(last.yBottom, 0);
    for (int32_t cell : {0, 21, 199}) {
        const platform::RECTL r = GridCellRect(grid, cell);
        EXPECT_EQ(GridCellAt(grid, r.xLeft, r.yBottom), cell);
        EXPECT_EQ(GridCellAt(grid, r.xRight - 1, r.yTop - 1), cell);
    }
}

ColorEditorRecord EditorOf(uint8_t red, uint8_t green, uint8_t blue) {
    ColorEditorRecord editor{};
    editor.red = red;
    editor.green = green;
    editor.blue = blue;
    ComputeModelsFromRgb(editor);
    return editor;
}

TEST(ColorEditorComponentTest, CyanMagentaAndYellowAreComplementsOfRgb) {
    ColorEditorRecord editor = EditorOf(200, 100, 50);
    EXPECT_EQ(ComponentOf(editor, kCyanStrip), 55);
    EXPECT_EQ(ComponentOf(editor, kMagentaStrip), 155);
    EXPECT_EQ(ComponentOf(editor, kYellowStrip), 205);
    SetColorComponent(editor, kCyanStrip, 255);
    EXPECT_EQ(editor.red, 0);
    EXPECT_EQ(editor.green, 100);
    SetColorComponent(editor, kYellowStrip, 0);
    EXPECT_EQ(editor.blue, 255);
}

// Setting one model's component brings the other models into step: pure red at HSB hue 120 is
// pure green, and its HLS follows.
TEST(ColorEditorComponentTest, EveryModelFollowsAChange) {
    ColorEditorRecord editor = EditorOf(255, 0, 0);
    EXPECT_EQ(editor.hsbHue, 0);
    EXPECT_EQ(editor.hlsLightness, 50);
    SetColorComponent(editor, kHsbHueStrip, 120);
    EXPECT_EQ(editor.red, 0);
    EXPECT_EQ(editor.green, 255);
    EXPECT_EQ(editor.blue, 0);
    EXPECT_EQ(editor.hlsHue, 120);
    SetColorComponent(editor, kHlsLightnessStrip, 100);
    EXPECT_EQ(editor.red, 255);
    EXPECT_EQ(editor.green, 255);
    EXPECT_EQ(editor.blue, 255);
    EXPECT_EQ(editor.hsbSaturation, 0);
    SetColorComponent(editor, kBlueStrip, 0);
    EXPECT_EQ(editor.hsbHue, 60);  // yellow
    EXPECT_EQ(editor.hlsSaturation, 100);
}

TEST(ColorEditorComponentTest, ValuesStayInsideTheirRanges) {
    ColorEditorRecord editor = EditorOf(10, 10, 10);
    SetColorComponent(editor, kHsbHueStrip, 400);
    EXPECT_EQ(editor.hsbHue, 359);
    SetColorComponent(editor, kRedStrip, -3);
    EXPECT_EQ(editor.red, 0);
    SetColorComponent(editor, kHlsSaturationStrip, 150);
    EXPECT_EQ(editor.hlsSaturation, 100);
    const ColorEditorRecord before = editor;
    SetColorComponent(editor, kLoadPaletteSwatches, 5);  // not a component: nothing changes
    EXPECT_EQ(editor.red, before.red);
    EXPECT_EQ(ComponentOf(editor, kColorPaletteGrid), -1);
}

// RGB lays the 32 blue levels out in blocks of 8 x 4 cells, 32 blocks across for green and 32 block
// rows for red; HLS and HSB rows step the hue by 2 degrees, columns lightness and saturation by 1.
TEST(ContinuousPaletteTest, CellsShowTheirModelsColours) {
    struct Case {
        int32_t mode, column, row;
        int32_t color;
    };
    uint8_t r = 0, g = 0, b = 0;
    engine::ConvertHlsToRgb(20, 50, 50, &r, &g, &b);
    const int32_t hls = r << 16 | g << 8 | b;
    engine::ConvertHsvToRgb(358, 100, 100, &r, &g, &b);
    const int32_t hsb = r << 16 | g << 8 | b;
    const Case cases[] = {
        {kContinuousRgb, 0, 0, 0x000000},
        {kContinuousRgb, 255, 127, 0xF8F8F8},
        {kContinuousRgb, 3 * 8 + 1, 5 * 4 + 1, 5 * 8 << 16 | 3 * 8 << 8 | 9 * 8},
        {kContinuousRgb, 256, 0, -1},
        {kContinuousRgb, 0, 128, -1},
        {kContinuousHls, 49, 10, hls},
        {kContinuousHsb, 99, 179, hsb},
        {kContinuousHls, 100, 0, -1},
        {kContinuousHsb, 0, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContinuousCellColor(c.mode, c.column, c.row), c.color)
            << c.mode << " " << c.column << "," << c.row;
    }
    EXPECT_EQ(ContinuousGridOf(kContinuousRgb).columns, 256);
    EXPECT_EQ(ContinuousGridOf(kContinuousHls).rows, 180);
}

// Canvas Information: a plain canvas has no compression to report; a compressed one its stored size
// and what that saves; the palette type follows the custom palette and its dithering.
TEST(CanvasInformationTest, ReportsSizeCompressionPaletteAndUndoLevels) {
    CanvasRecord canvas{};
    std::strcpy(canvas.name, "Untitled 1");
    canvas.width = 640;
    canvas.height = 480;
    canvas.undoLevels = 7;
    CanvasInformation plain = DescribeCanvas(canvas);
    EXPECT_EQ(plain.name, "Untitled 1");
    EXPECT_EQ(plain.size, "900Kb");
    EXPECT_EQ(plain.compressionType, "None");
    EXPECT_EQ(plain.compressionRatio, "None");
    EXPECT_EQ(plain.bytesSaved, "None");
    EXPECT_EQ(plain.width, "640");
    EXPECT_EQ(plain.height, "480");
    EXPECT_EQ(plain.paletteType, "Default palette");
    EXPECT_EQ(plain.undoLevels, "7");

    // 240 row pairs of 1,500 bytes in their four codes: 351 Kb stored of 900.
    std::vector<engine::CompressedRowPair> pairs(240);
    std::vector<engine::CompressedRowPair*> rows;
    for (engine::CompressedRowPair& pair : pairs) {
        pair.sizes[0] = 1000;
        pair.sizes[3] = 500;
        rows.push_back(&pair);
    }
    canvas.compressed = 1;
    canvas.compressedRows = rows.data();
    canvas.compressionTechnique = 1;
    canvas.customPalette = 1;
    CanvasInformation packed = DescribeCanvas(canvas);
    EXPECT_EQ(packed.size, "351Kb");
    EXPECT_EQ(packed.compressionType, "Lossless");
    EXPECT_EQ(packed.compressionRatio, "2.56  : 1");
    EXPECT_EQ(packed.bytesSaved, "549Kb");
    EXPECT_EQ(packed.paletteType, "Optimized palette, without diffusion");
    canvas.compressionTechnique = 0;
    canvas.dither = 1;
    EXPECT_EQ(DescribeCanvas(canvas).compressionType, "Lossy");
    EXPECT_EQ(DescribeCanvas(canvas).paletteType, "Optimized palette, with diffusion");
}

TEST(PaletteSearchTest, FirstOrLastEqualEntry) {
    shell::DrawingPalette saved = shell::gDrawingPalette;
    for (uint32_t& entry : shell::gDrawingPalette.entries) entry = 0x010203;
    shell::gDrawingPalette.entries[5] = 0xABCDEF;
    shell::gDrawingPalette.entries[17] = 0xABCDEF;
    EXPECT_EQ(FindPaletteEntry(0xABCDEF, false), 5);
    EXPECT_EQ(FindPaletteEntry(0xABCDEF, true), 17);
    EXPECT_EQ(FindPaletteEntry(0x123456, false), -1);
    EXPECT_EQ(FindPaletteEntry(0x010203, true), 199);
    shell::gDrawingPalette = saved;
}

}  // namespace
}  // namespace canvas
