// Loading into a canvas: small pictures in the corner of a 101-pixel canvas, palette rows expanded,
// Photo CD pictures turned, and progress counted row by row.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image_file_fixture.h"
#include "output/image_files.h"

namespace output_test {
namespace {

using namespace platform;

std::vector<uint8_t> Pixels(std::initializer_list<std::array<uint8_t, 3>> pixels) {
    std::vector<uint8_t> row;
    for (const auto& p : pixels) row.insert(row.end(), p.begin(), p.end());
    return row;
}

class ImageLoad : public ImageFileTest {
  protected:
    // A width x height picture whose every pixel tells its place: blue x, green y, red 7.
    void FillPlaces(int32_t width, int32_t height) {
        MakeCanvas(width, height);
        for (int32_t y = 0; y < height; ++y) {
            std::vector<uint8_t> row;
            for (int32_t x = 0; x < width; ++x) row.insert(row.end(), {uint8_t(x), uint8_t(y), 7});
            WriteRow(y, row);
        }
    }
    TempFolder folder;
};

TEST_F(ImageLoad, SmallPictureFillsTheLowerLeftOfA101PixelCanvas) {
    FillPlaces(50, 40);
    ASSERT_EQ(Save(folder / "small.bmp", IMGLOW_SAVE_BMP), 0);
    ASSERT_EQ(Load(folder / "small.bmp"), 0);
    EXPECT_STREQ(record.widthText, "101");
    EXPECT_STREQ(record.heightText, "101");
    EXPECT_EQ(record.width, 50);
    EXPECT_EQ(record.lastRow, 39);
    ASSERT_EQ(canvas.width, 101);
    ASSERT_EQ(canvas.height, 101);
    for (int32_t y = 0; y < 101; ++y) {
        const std::vector<uint8_t> row = Row(y);
        for (int32_t x = 0; x < 101; ++x) {
            const uint8_t* p = &row[3 * x];
            if (x < 50 && y < 40)
                ASSERT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{uint8_t(x), uint8_t(y), 7}))
                    << x << "," << y;
            else
                ASSERT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{255, 255, 255}))
                    << x << "," << y;
        }
    }
}

class PaletteRows : public ImageFileTest {
  protected:
    void SetUp() override {
        ImageFileTest::SetUp();
        MakeCanvas(5, 2);
        record.width = 5;
        record.rowBuffer = rowBuffer;
        record.filePalette = palette;
        // Entry i is blue 10 i, green 20 i, red 30 i; entry 0 and 1 are far from black and white.
        for (int i = 0; i < 256; ++i) {
            palette[4 * i] = uint8_t(10 * i + 1);
            palette[4 * i + 1] = uint8_t(20 * i + 2);
            palette[4 * i + 2] = uint8_t(30 * i + 3);
        }
    }
    std::vector<uint8_t> Entries(std::initializer_list<int> indices) {
        std::vector<uint8_t> row;
        for (int i : indices) row.insert(row.end(), {palette[4 * i], palette[4 * i + 1], palette[4 * i + 2]});
        return row;
    }
    uint8_t palette[1024];
    uint8_t rowBuffer[5 * 3];
};

TEST_F(PaletteRows, OneBitPixelsAreBlackAndWhiteWhateverTheTable) {
    record.bitsPerPixel = 1;
    const uint8_t bits[] = {0b10110000};
    output::ExpandPaletteRow(context.get(), &record, 1, bits);
    EXPECT_EQ(Row(1), Pixels({{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}));
}

TEST_F(PaletteRows, FourBitOddWidthTakesTheLastPixelFromTheHighHalf) {
    record.bitsPerPixel = 4;
    const uint8_t halves[] = {0x12, 0x34, 0x5F};
    output::ExpandPaletteRow(context.get(), &record, 0, halves);
    EXPECT_EQ(Row(0), Entries({1, 2, 3, 4, 5}));
}

TEST_F(PaletteRows, EightBitIndicesTakeTheirEntriesThroughTheLoadGamma) {
    record.bitsPerPixel = 8;
    const uint8_t indices[] = {0, 7, 3, 7, 255};
    output::ExpandPaletteRow(context.get(), &record, 1, indices);
    EXPECT_EQ(Row(1), Entries({0, 7, 3, 7, 255}));
    SetGamma(2.0, false);
    output::ExpandPaletteRow(context.get(), &record, 0, indices);
    std::vector<uint8_t> mapped = Entries({0, 7, 3, 7, 255});
    for (uint8_t& v : mapped) v = uint8_t(255.0 * (v / 255.0) * (v / 255.0));
    EXPECT_EQ(Row(0), mapped);
}

// The header callback's record: sizes, depth and texts; palette pictures get their buffers only
// for a real load.
TEST_F(ImageLoad, HeaderFillsTheRecordAndPaletteBuffersOnlyForALoad) {
    alignas(ImageKitHeader) uint8_t buffer[kImageKitHeaderBufferBytes] = {};
    auto* header = reinterpret_cast<ImageKitHeader*>(buffer);
    *header = ImageKitHeader{40, 640, 99, 1, 4, 0, 0, 300, 150, 16, 16};
    buffer[40] = 11;  // the first colour-table entry's blue
    record.stopFlag = output::kReadHeaderOnly;
    EXPECT_EQ(output::ImageHeaderCallback(header, &record), -1);
    EXPECT_STREQ(record.widthText, "640");
    EXPECT_STREQ(record.heightText, "101");
    EXPECT_EQ(record.lastRow, 98);
    EXPECT_EQ(record.resolutionX, 300);
    EXPECT_EQ(record.resolutionY, 150);
    EXPECT_STREQ(record.colorDescription, "16 - 4 bit color mapped");
    EXPECT_STREQ(record.displayable, "Yes");
    EXPECT_EQ(record.filePalette, nullptr);

    record.stopFlag = output::kReadWholeImage;
    EXPECT_EQ(output::ImageHeaderCallback(header, &record), 0);
    ASSERT_NE(record.filePalette, nullptr);
    EXPECT_EQ(record.filePalette[0], 11);
    std::free(record.filePalette);
    std::free(record.rowBuffer);
}

// Depths other than 1, 4, 8 and 24, and palette pictures reported turned, are not expanded:
// their rows, shorter than a canvas line, are left out rather than read past.
TEST_F(ImageLoad, RowsOfDepthsThatAreNotExpandedAreLeftOut) {
    MakeCanvas(40, 2);
    struct Case {
        uint16_t bits;
        int32_t orientation;
    } cases[] = {{8, 90}, {4, 270}, {16, 0}, {2, 0}};
    for (const Case& c : cases) {
        alignas(ImageKitHeader) uint8_t buffer[kImageKitHeaderBufferBytes] = {};
        auto* header = reinterpret_cast<ImageKitHeader*>(buffer);
        *header = ImageKitHeader{40, 2, 40, 1, c.bits, 0, 0, 72, 72, 0, 0};
        record.stopFlag = output::kReadWholeImage;
        record.orientation = c.orientation;
        ASSERT_EQ(output::ImageHeaderCallback(header, &record), 0) << c.bits;
        std::vector<uint8_t> row(4, 0);  // a two-pixel kit row at the widest depth
        EXPECT_EQ(output::LoadRowCallback(row.data(), &record, 0), 0);
        EXPECT_EQ(Row(1), std::vector<uint8_t>(40 * 3, 255)) << c.bits << " " << c.orientation;
        std::free(record.filePalette);
        std::free(record.rowBuffer);
        record.filePalette = record.rowBuffer = nullptr;
    }
}

// Progress runs over the rows of the picture and the row count ends one past the last row.
TEST_F(ImageLoad, EveryRowIsCountedOnce) {
    FillPlaces(120, 130);
    ASSERT_EQ(Save(folder / "counted.tif", IMGLOW_SAVE_TIFF), 0);
    ASSERT_EQ(Load(folder / "counted.tif"), 0);
    EXPECT_EQ(record.rowCount, 130);
    EXPECT_EQ(record.filePalette, nullptr);
    EXPECT_EQ(record.rowBuffer, nullptr);
}

class PhotoCdLoad : public ImageLoad {
  protected:
    void SetUp() override {
        ImageLoad::SetUp();
        if (RunTool("gm version") != 0) GTEST_SKIP() << "gm is not installed";
        ASSERT_EQ(
            RunTool("gm convert -size 768x512 gradient:red-blue -fill white -draw 'rectangle 0,0 200,100' "
                    "'PCD:" +
                    (folder / "stored.pcd") + "'"),
            0);
        block->imageFiles.photoCdResolution = 2;  // 192 x 128
    }
    // The file with its rotation field set.
    std::string Turned(uint8_t field) {
        std::vector<uint8_t> bytes = ReadFileBytes(folder / "stored.pcd");
        bytes.at(0xE02) = field;
        const std::string path = folder / ("turned" + std::to_string(field) + ".pcd");
        WriteFileBytes(path, bytes);
        return path;
    }
    // Every pixel of the canvas, rows from the bottom.
    std::vector<std::vector<uint8_t>> Image() {
        std::vector<std::vector<uint8_t>> rows;
        for (int32_t y = 0; y < canvas.height; ++y) rows.push_back(Row(y));
        return rows;
    }
    static std::vector<uint8_t> At(const std::vector<std::vector<uint8_t>>& image, int32_t x, int32_t y) {
        return std::vector<uint8_t>(&image[y][3 * x], &image[y][3 * x] + 3);
    }
};

// Kit row n, pixel j of a file turned 90 degrees becomes canvas column width - 1 - n, image row
// height - 1 - j; turned 270 it becomes column n, row j.
TEST_F(PhotoCdLoad, TurnedPicturesTurnTheCanvas) {
    ASSERT_EQ(Load(folder / "stored.pcd"), 0);
    EXPECT_STREQ(record.formatDescription, "PCD - Photo CD image file format");
    ASSERT_EQ(canvas.width, 192);
    ASSERT_EQ(canvas.height, 128);
    const auto stored = Image();
    for (uint8_t field : {uint8_t{3}, uint8_t{1}}) {
        ASSERT_EQ(Load(Turned(field)), 0);
        const int32_t degrees = record.orientation;
        ASSERT_EQ(degrees, field == 3 ? 90 : 270);
        ASSERT_EQ(canvas.width, 128);
        ASSERT_EQ(canvas.height, 192);
        const auto turned = Image();
        for (int32_t n = 0; n < 128; n += 9)
            for (int32_t j = 0; j < 192; j += 7) {
                const auto expected = At(stored, j, 127 - n);
                const auto got = degrees == 90 ? At(turned, 127 - n, 191 - j) : At(turned, n, j);
                ASSERT_EQ(got, expected) << degrees << " kit row " << n << " pixel " << j;
            }
        EXPECT_EQ(record.rowCount, 128);  // one per file row, each a canvas column
    }
}

}  // namespace
}  // namespace output_test
