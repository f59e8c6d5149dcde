// Pictures written through IMGLOW_save_bitmap and read back through IMGLOW_decompress_bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "kit_test_support.h"

namespace imgkit_test {
namespace {

using namespace platform;

// One row of a format table. The code asked for on saving and the type detected afterwards are
// separate sets of constants, so both are listed.
struct FormatCase {
    const char* name;
    int32_t saveCode;
    int32_t detectedType;
    bool readsBackIndexed = true;  // GraphicsMagick reads 8-bit PICT back as true colour
};

// The result becomes part of the test's name, so names must be unique within a table and hold only
// letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<FormatCase>& info) {
    return info.param.name;
}

// Formats that must return 24-bit pixels unchanged. GIF is left out because its colour tables stop
// at 256 entries, JPEG because it is lossy.
const FormatCase kLosslessFormats[] = {
    {"Tiff", IMGLOW_SAVE_TIFF, IMGLOW_TYPE_TIFF},
    {"TiffLzw", IMGLOW_SAVE_TIFF_LZW, IMGLOW_TYPE_TIFF_LZW},
    {"Bmp", IMGLOW_SAVE_BMP, IMGLOW_TYPE_BMP},
    {"Pcx", IMGLOW_SAVE_PCX, IMGLOW_TYPE_PCX},
    {"Targa", IMGLOW_SAVE_TGA, IMGLOW_TYPE_TGA},
    {"SunRaster", IMGLOW_SAVE_SUN_RASTER, IMGLOW_TYPE_SUN_RASTER},
    {"Pict", IMGLOW_SAVE_PICT, IMGLOW_TYPE_PICT},
    {"Iff", IMGLOW_SAVE_IFF, IMGLOW_TYPE_IFF},
};

// GIF joins here, as 8-bit pictures fit its colour table. PICT is marked false, so only its
// colours are compared, not its depth or indices.
const FormatCase kPaletteFormats[] = {
    {"Tiff", IMGLOW_SAVE_TIFF, IMGLOW_TYPE_TIFF},
    {"TiffLzw", IMGLOW_SAVE_TIFF_LZW, IMGLOW_TYPE_TIFF_LZW},
    {"Bmp", IMGLOW_SAVE_BMP, IMGLOW_TYPE_BMP},
    {"Pcx", IMGLOW_SAVE_PCX, IMGLOW_TYPE_PCX},
    {"Targa", IMGLOW_SAVE_TGA, IMGLOW_TYPE_TGA},
    {"Gif", IMGLOW_SAVE_GIF, IMGLOW_TYPE_GIF},
    {"SunRaster", IMGLOW_SAVE_SUN_RASTER, IMGLOW_TYPE_SUN_RASTER},
    {"Pict", IMGLOW_SAVE_PICT, IMGLOW_TYPE_PICT, false},
    {"Iff", IMGLOW_SAVE_IFF, IMGLOW_TYPE_IFF},
};

class ImgkitLosslessRoundTrip : public testing::TestWithParam<FormatCase> {
  protected:
    TempDirectory dir;
};

// An odd width catches row padding and packing faults; rows must come back top-first, unchanged.
TEST_P(ImgkitLosslessRoundTrip, TrueColorRowsComeBackByteIdentical) {
    const FormatCase& format = GetParam();
    TestPicture picture = MakeTrueColorPicture(37, 23);
    // The name has no extension, and the kit is given only a descriptor, so the type has to be
    // found from the content.
    auto path = dir / "picture";
    ASSERT_EQ(SavePicture(path, picture, format.saveCode), IMGLOW_OK);
    EXPECT_EQ(FileTypeOf(path), format.detectedType);

    LoadResult load = LoadPicture(path);
    ASSERT_EQ(load.result, IMGLOW_OK);
    EXPECT_EQ(load.headerCalls, 1);
    EXPECT_EQ(load.header.headerSize, 40u);
    EXPECT_EQ(load.header.width, 37);
    EXPECT_EQ(load.header.height, 23);
    EXPECT_EQ(load.header.bitsPerPixel, 24);
    // Guards the loop below, which indexes the rows directly. A row is 37 * 3 = 111 bytes, one
    // short of a multiple of four, so any padding left in would shift or lengthen it.
    ASSERT_EQ(load.rows.size(), 23u);
    for (int32_t y = 0; y < 23; ++y) {
        // Rows must arrive in order from the top, numbered from 0.
        EXPECT_EQ(load.kitRows[y], y);
        EXPECT_EQ(load.rows[y], picture.rows[y]) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImgkitLosslessRoundTrip, testing::ValuesIn(kLosslessFormats), CaseName);

class ImgkitPaletteRoundTrip : public testing::TestWithParam<FormatCase> {
  protected:
    TempDirectory dir;
};

// 8-bit saves keep every one of 256 different colours; formats that keep the table keep the indices.
TEST_P(ImgkitPaletteRoundTrip, EightBitSaveReadsBackTheSameColours) {
    const FormatCase& format = GetParam();
    // 256 pixels, each with a different index, so a single lost or merged colour shows.
    TestPicture picture = MakeIndexedPicture(16, 16);
    auto path = dir / "picture";
    ASSERT_EQ(SavePicture(path, picture, format.saveCode), IMGLOW_OK);
    EXPECT_EQ(FileTypeOf(path), format.detectedType);

    LoadResult load = LoadPicture(path);
    ASSERT_EQ(load.result, IMGLOW_OK);
    // Compares colours, not indices, so it holds for files read back at any depth and with the
    // table in any order.
    EXPECT_EQ(ExpandToTrueColor(load), TrueColorRows(picture));
    if (!format.readsBackIndexed) return;
    ASSERT_EQ(load.header.bitsPerPixel, 8);
    if (load.rows == picture.rows) return;
    // A writer may reorder the table; then each file index must still name the colour of ours.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const ImageKitColor& ours = picture.palette[picture.rows[y][x]];
            const ImageKitColor& theirs = load.palette[load.rows[y][x]];
            EXPECT_EQ(std::tie(ours.blue, ours.green, ours.red),
                      std::tie(theirs.blue, theirs.green, theirs.red));
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImgkitPaletteRoundTrip, testing::ValuesIn(kPaletteFormats), CaseName);

class ImgkitJpegRoundTrip : public testing::Test {
  protected:
    // Finds the largest difference in any one channel byte. The bytes are promoted to int before
    // the subtraction, so a negative difference is measured correctly. The load must have at least
    // the rows and row lengths of the picture; the caller checks depth and row count first.
    static int MaxDifference(const TestPicture& a, const LoadResult& b) {
        int worst = 0;
        for (size_t y = 0; y < a.rows.size(); ++y)
            for (size_t i = 0; i < a.rows[y].size(); ++i)
                worst = std::max(worst, std::abs(a.rows[y][i] - b.rows[y][i]));
        return worst;
    }
    TempDirectory dir;
};

TEST_F(ImgkitJpegRoundTrip, HighQualityStaysWithinToleranceAndLowQualityIsSmaller) {
    TestPicture picture = MakeSmoothPicture(64, 48);
    IMGLOW_set_comp_quality(95);
    ASSERT_EQ(SavePicture(dir / "fine.jpg", picture, IMGLOW_SAVE_JPEG), IMGLOW_OK);
    IMGLOW_set_comp_quality(5);
    ASSERT_EQ(SavePicture(dir / "coarse.jpg", picture, IMGLOW_SAVE_JPEG), IMGLOW_OK);
    // The quality stays in force after a save and is shared by the whole process, so it is set
    // high again for tests that run later.
    IMGLOW_set_comp_quality(100);

    EXPECT_EQ(FileTypeOf(dir / "fine.jpg"), IMGLOW_TYPE_JPEG);
    LoadResult fine = LoadPicture(dir / "fine.jpg");
    ASSERT_EQ(fine.result, IMGLOW_OK);
    ASSERT_EQ(fine.header.bitsPerPixel, 24);
    ASSERT_EQ(fine.rows.size(), 48u);
    // JPEG is lossy, so a channel may be off by up to 12 of 255 even at quality 95.
    EXPECT_LE(MaxDifference(picture, fine), 12);
    EXPECT_LT(std::filesystem::file_size(dir / "coarse.jpg"),
              std::filesystem::file_size(dir / "fine.jpg") / 2);
}

TEST_F(ImgkitJpegRoundTrip, EightBitRowsAreWrittenAsTheirColours) {
    TestPicture picture = MakeIndexedPicture(16, 16);
    ASSERT_EQ(SavePicture(dir / "indexed.jpg", picture, IMGLOW_SAVE_JPEG), IMGLOW_OK);
    LoadResult load = LoadPicture(dir / "indexed.jpg");
    ASSERT_EQ(load.result, IMGLOW_OK);
    // JPEG has no colour table, so the indexed picture comes back as 24 bits. Only depth and row
    // count are checked, not the colours.
    EXPECT_EQ(load.header.bitsPerPixel, 24);
    EXPECT_EQ(load.rows.size(), 16u);
}

// The header's resolution goes into the file and comes back from it.
TEST(ImgkitResolutionRoundTrip, PixelsPerInchSurviveTiffJpegAndBmp) {
    TempDirectory dir;
    TestPicture picture = MakeTrueColorPicture(8, 8);
    // Two different values, so a swap of the axes would show. BMP stores whole pixels per metre,
    // and 150 per inch is about 5905.5, so getting exactly 150 back relies on rounding.
    picture.resolutionX = 150;
    picture.resolutionY = 300;
    for (int32_t code : {IMGLOW_SAVE_TIFF, IMGLOW_SAVE_TIFF_LZW, IMGLOW_SAVE_JPEG, IMGLOW_SAVE_BMP}) {
        ASSERT_EQ(SavePicture(dir / "res", picture, code), IMGLOW_OK);
        LoadResult load = LoadPicture(dir / "res");
        EXPECT_EQ(load.header.resolutionX, 150) << code;
        EXPECT_EQ(load.header.resolutionY, 300) << code;
    }
}

// A file that gives no resolution (none in the format, 0 pixels per metre, or a JPEG density
// without a unit, which is only an aspect ratio) is read with resolution 0, so that the caller
// can choose its own; a unit-less IFF bitmap header too.
TEST(ImgkitResolutionRoundTrip, FilesWithoutAResolutionGiveNone) {
    TempDirectory dir;
    using Bytes = std::vector<uint8_t>;
    auto unchanged = [](Bytes&) {};
    auto noPixelsPerMetre = [](Bytes& bmp) {
        // An assertion that fails here leaves only the lambda; the loop below still goes on with
        // the unedited bytes.
        ASSERT_GE(bmp.size(), 46u);
        // The file header takes 14 bytes and the two fields start 24 bytes into the info header,
        // so they fill bytes 38 to 45.
        std::fill(bmp.begin() + 38, bmp.begin() + 46, 0);  // the info header's two pels-per-metre
    };
    // JFIF: units 0, then the densities given (x high, x low, y high, y low).
    auto withoutUnit = [](Bytes x, Bytes y) {
        // Captured by copy, because the returned function runs after withoutUnit has ended and its
        // parameters are gone.
        return [x, y](Bytes& jpeg) {
            // After these five bytes come two of version, then the unit at offset 7 and the
            // densities at 8 and 10, each with its high byte first. {0, 150} is therefore 150.
            const Bytes jfif = {'J', 'F', 'I', 'F', 0};
            const auto found = std::search(jpeg.begin(), jpeg.end(), jfif.begin(), jfif.end());
            ASSERT_LT(found + 12, jpeg.end());
            *(found + 7) = 0;
            std::copy(x.begin(), x.end(), found + 8);
            std::copy(y.begin(), y.end(), found + 10);
        };
    };
    struct Case {
        const char* name;
        int32_t code;
        TestPicture picture;
        std::function<void(Bytes&)> strip;
    } cases[] = {
        {"none.gif", IMGLOW_SAVE_GIF, MakeIndexedPicture(8, 8), unchanged},
        {"none.tga", IMGLOW_SAVE_TGA, MakeTrueColorPicture(8, 8), unchanged},
        {"none.iff", IMGLOW_SAVE_IFF, MakeTrueColorPicture(8, 8), unchanged},
        {"none.bmp", IMGLOW_SAVE_BMP, MakeTrueColorPicture(8, 8), noPixelsPerMetre},
        {"square.jpg", IMGLOW_SAVE_JPEG, MakeSmoothPicture(8, 8), withoutUnit({0, 1}, {0, 1})},
        {"aspect.jpg", IMGLOW_SAVE_JPEG, MakeSmoothPicture(8, 8), withoutUnit({0, 150}, {0, 150})},
    };
    // The test pictures carry the default resolution of 72, so a 0 after loading shows that the
    // value came from the file and not from the picture.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SavePicture(dir / c.name, c.picture, c.code), IMGLOW_OK);
        Bytes bytes = ReadBytes(dir / c.name);
        // Edits the saved bytes in memory; they replace the file before it is loaded, so the kit
        // decodes the stripped version.
        c.strip(bytes);
        WriteBytes(dir / c.name, bytes);
        const LoadResult load = LoadPicture(dir / c.name);
        ASSERT_EQ(load.result, IMGLOW_OK);
        EXPECT_EQ(load.header.resolutionX, 0);
        EXPECT_EQ(load.header.resolutionY, 0);
    }
}

}  // namespace
}  // namespace imgkit_test
