// The 8-bit save's colour reduction: nearest-colour searches, both ditherings on hand-made rows,
// and 8-bit files written from small canvases, their indices read back from the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "engine/palette_indexes.h"
#include "image_file_fixture.h"
#include "output/image_files.h"

namespace output_test {
namespace {

using namespace platform;

// A save palette of 236 entries, all black but the ones set.
struct Palette {
    uint8_t bytes[output::kSavePaletteBytes] = {};
    void Set(int index, uint8_t red, uint8_t green, uint8_t blue) {
        bytes[4 * index] = blue;
        bytes[4 * index + 1] = green;
        bytes[4 * index + 2] = red;
    }
};

std::vector<uint8_t> GreyRow(std::initializer_list<int> values) {
    std::vector<uint8_t> row;
    for (int v : values) row.insert(row.end(), 3, static_cast<uint8_t>(v));
    return row;
}

TEST(NearestPaletteColor, SmallestDistanceLowerIndexOnTiesAndSignedErrors) {
    Palette palette;
    for (int i = 0; i < output::kSavePaletteEntries; ++i) palette.Set(i, 200, 200, 200);
    palette.Set(3, 10, 20, 30);
    palette.Set(7, 30, 20, 10);  // as far from (20, 20, 20) as entry 3
    int32_t er, eg, eb;
    EXPECT_EQ(output::FindNearestPaletteColor(palette.bytes, 20, 20, 20, &er, &eg, &eb), 3);
    EXPECT_EQ(std::tie(er, eg, eb), std::make_tuple(10, 0, -10));
    EXPECT_EQ(output::FindNearestPaletteColor(palette.bytes, 31, 19, 9, &er, &eg, &eb), 7);
    EXPECT_EQ(std::tie(er, eg, eb), std::make_tuple(1, -1, -1));
}

TEST(NearestPaletteColor, CachedSearchAnswersACellOnceFromFourBitLevels) {
    Palette palette;  // already at 4-bit levels, as the ordered save keeps it
    for (int i = 0; i < output::kSavePaletteEntries; ++i) palette.Set(i, 15, 15, 15);
    palette.Set(5, 2, 9, 14);
    std::vector<uint8_t> cache(output::kColorCacheCells, output::kEmptyCacheCell);
    EXPECT_EQ(engine::FindNearestPaletteColor(palette.bytes, 0x20, 0x90, 0xE0, cache.data()), 5);
    EXPECT_EQ(cache[2 * 256 + 9 * 16 + 14], 5);
    // Another colour of the same cell is answered from the cache, not searched again.
    palette.Set(5, 15, 15, 15);
    EXPECT_EQ(engine::FindNearestPaletteColor(palette.bytes, 0x2F, 0x9A, 0xE7, cache.data()), 5);
    EXPECT_EQ(engine::FindNearestPaletteColor(palette.bytes, 0x30, 0x90, 0xE0, cache.data()), 0);
}

// Black and white: grey 100 goes black and pushes +100 on; 7/16, 3/16, 5/16 and 1/16 of it
// (truncated) reach the right pixel and the three below.
TEST(ErrorDiffusion, SpreadsTheErrorRightAndBelowTruncatedAndClamped) {
    Palette palette;
    palette.Set(1, 255, 255, 255);
    canvas::CanvasRecord canvas{};
    canvas.width = 3;
    std::vector<uint8_t> current = GreyRow({100, 100, 250});
    std::vector<uint8_t> next = GreyRow({10, 10, 250});
    uint8_t indices[3];
    output::DitherRowErrorDiffusion(current.data(), indices, palette.bytes, &canvas, next.data());
    // x0: 100 -> 0, error +100: right 100 + 43 = 143, below 10 + 31, below right 10 + 6.
    // x1: 143 -> 255, error -112: right 250 - 49 = 201, below left 41 - 21, below 16 - 35 -> 0,
    //     below right 250 - 7.  x2: 201 -> 255, error -54: below left 0 - 10 -> 0, below 243 - 16.
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 3), (std::vector<uint8_t>{0, 1, 1}));
    EXPECT_EQ(next, GreyRow({20, 0, 227}));
}

TEST(ErrorDiffusion, LastRowRunsWithNoRowBelow) {
    Palette palette;
    palette.Set(1, 255, 255, 255);
    canvas::CanvasRecord canvas{};
    canvas.width = 2;
    std::vector<uint8_t> current = GreyRow({100, 100});
    uint8_t indices[2];
    output::DitherRowErrorDiffusion(current.data(), indices, palette.bytes, &canvas, nullptr);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 1);  // 100 + 43
}

// Grey 127 lies between the 4-bit levels 7 and 8: the matrix's positive offsets lift it to 8.
TEST(OrderedDither, MatrixOffsetsPickTheLevelAboveWherePositive) {
    Palette palette;
    for (int i = 0; i < output::kSavePaletteEntries; ++i) palette.Set(i, 0, 0, 0);
    palette.Set(0, 7, 7, 7);
    palette.Set(1, 8, 8, 8);
    canvas::CanvasRecord canvas{};
    canvas.width = 4;
    constexpr int kMatrix[4][4] = {{-7, -4, 3, 0}, {5, -3, 7, 1}, {-4, 4, -6, 2}, {8, 0, 6, -2}};
    for (int32_t y = 0; y < 8; ++y) {
        std::vector<uint8_t> row = GreyRow({127, 127, 127, 127});
        std::vector<uint8_t> cache(output::kColorCacheCells, output::kEmptyCacheCell);
        uint8_t indices[4];
        output::DitherRowOrdered(row.data(), indices, palette.bytes, &canvas, cache.data(), y, true);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(indices[x], kMatrix[x][y % 4] > 0 ? 1 : 0) << x << "," << y;
        output::DitherRowOrdered(row.data(), indices, palette.bytes, &canvas, cache.data(), y, false);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(indices[x], 0) << "undithered " << x;
    }
}

// What a decode of an 8-bit file gives: its colour table and its rows of indices from the top.
struct IndexedFile {
    std::vector<ImageKitColor> palette;
    std::vector<std::vector<uint8_t>> rows;
    int32_t width = 0, bits = 0;
};

IndexedFile ReadIndexed(const std::string& path) {
    IndexedFile file;
    const int fd = open(path.c_str(), O_RDONLY);
    auto header = [](ImageKitHeader* h, void* user) -> int32_t {
        auto* f = static_cast<IndexedFile*>(user);
        f->width = h->width;
        f->bits = h->bitsPerPixel;
        if (h->bitsPerPixel == 8) {
            const auto* table =
                reinterpret_cast<const ImageKitColor*>(reinterpret_cast<uint8_t*>(h) + h->headerSize);
            f->palette.assign(table, table + 256);
        }
        return 0;
    };
    auto row = [](uint8_t* data, void* user, int32_t) -> int32_t {
        auto* f = static_cast<IndexedFile*>(user);
        f->rows.emplace_back(data, data + f->width);
        return 0;
    };
    IMGLOW_decompress_bitmap(fd, 0, 0, row, &file, header);
    close(fd);
    return file;
}

class EightBitSave : public ImageFileTest {
  protected:
    // The colour of file pixel (x, kit row) as grey, or -1 when its channels differ.
    static int GreyAt(const IndexedFile& file, int32_t x, int32_t kitRow) {
        const ImageKitColor& c = file.palette[file.rows[kitRow][x]];
        return c.red == c.green && c.green == c.blue ? c.red : -1;
    }
    TempFolder folder;
};

// Rows 0 to 3 grey 127, row 4 grey 136: the palette holds the levels 112 and 128 spread to 119
// and 136, the 4-bit levels 7 and 8; the matrix lifts 127 to level 8 where its offset is positive.
TEST_F(EightBitSave, OrderedDitherWritesThePaletteAndTheMatrixPattern) {
    MakeCanvas(4, 5);
    for (int32_t y = 0; y < 4; ++y) WriteRow(y, GreyRow({127, 127, 127, 127}));
    WriteRow(4, GreyRow({136, 136, 136, 136}));
    const std::string path = folder / "ordered.bmp";
    ASSERT_EQ(Save(path, IMGLOW_SAVE_BMP, 8, output::kDitherOrdered), 0);
    const IndexedFile file = ReadIndexed(path);
    ASSERT_EQ(file.bits, 8);
    ASSERT_EQ(file.rows.size(), 5u);
    constexpr int kMatrix[4][4] = {{-7, -4, 3, 0}, {5, -3, 7, 1}, {-4, 4, -6, 2}, {8, 0, 6, -2}};
    for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(GreyAt(file, x, 0), 136) << x;  // the top row
        for (int32_t y = 0; y < 4; ++y)
            EXPECT_EQ(GreyAt(file, x, 4 - y), kMatrix[x][y] > 0 ? 136 : 119) << x << "," << y;
    }
}

// Palette 85 and 119 (grey 95 lies in the level-80 cell, 120 in the level-112 cell). The top row's
// error, carried into the row below, lifts its middle pixel over the half-way mark 102: without
// the carry the bottom row would be 85, 85, 119.
TEST_F(EightBitSave, ErrorDiffusionCarriesTheErrorDownTheImage) {
    MakeCanvas(3, 2);
    WriteRow(1, GreyRow({95, 95, 95}));
    WriteRow(0, GreyRow({95, 95, 120}));
    const std::string path = folder / "diffused.bmp";
    ASSERT_EQ(Save(path, IMGLOW_SAVE_BMP, 8, output::kDitherErrorDiffusion), 0);
    const IndexedFile file = ReadIndexed(path);
    ASSERT_EQ(file.rows.size(), 2u);
    const int expected[2][3] = {{85, 85, 85}, {85, 119, 119}};
    for (int32_t kitRow = 0; kitRow < 2; ++kitRow)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(GreyAt(file, x, kitRow), expected[kitRow][x]) << x << "," << kitRow;
}

// GIF is written in 8 bits with ordered dither even when 24 are asked for, JPEG in 24 when 8 are.
TEST_F(EightBitSave, FormatsTakeTheDepthTheyCanHold) {
    MakeCanvas(16, 8);
    for (int32_t y = 0; y < 8; ++y) {
        std::vector<uint8_t> row;
        for (int32_t x = 0; x < 16; ++x) row.insert(row.end(), {uint8_t(x * 16), uint8_t(y * 32), 200});
        WriteRow(y, row);
    }
    ASSERT_EQ(Save(folder / "deep.gif", IMGLOW_SAVE_GIF, 24, 0), 0);
    EXPECT_EQ(block->saveBitsPerPixel, 8);
    EXPECT_EQ(block->imageFiles.ditherMethod, output::kDitherOrdered);
    EXPECT_EQ(ReadIndexed(folder / "deep.gif").bits, 8);
    ASSERT_EQ(Save(folder / "shallow.jpg", IMGLOW_SAVE_JPEG, 8, output::kDitherErrorDiffusion), 0);
    EXPECT_EQ(block->saveBitsPerPixel, 24);
    std::string type;
    ASSERT_EQ(RunTool("gm identify -format '%r' '" + (folder / "deep.gif") + "'", &type), 0);
    EXPECT_EQ(type, "Palette");
    ASSERT_EQ(RunTool("gm identify -format '%r' '" + (folder / "shallow.jpg") + "'", &type), 0);
    EXPECT_EQ(type, "TrueColor");
}

// One row: the error diffusion has no row below to read or carry into (the sanitizers watch the
// row buffers); 120's error of +1 leaves the last pixel in its place.
TEST_F(EightBitSave, OneRowImageIsDiffusedAlone) {
    MakeCanvas(3, 1);
    WriteRow(0, GreyRow({90, 120, 95}));
    ASSERT_EQ(Save(folder / "row.bmp", IMGLOW_SAVE_BMP, 8, output::kDitherErrorDiffusion), 0);
    const IndexedFile file = ReadIndexed(folder / "row.bmp");
    ASSERT_EQ(file.rows.size(), 1u);
    EXPECT_EQ(GreyAt(file, 0, 0), 85);
    EXPECT_EQ(GreyAt(file, 1, 0), 119);
    EXPECT_EQ(GreyAt(file, 2, 0), 85);
}

}  // namespace
}  // namespace output_test
