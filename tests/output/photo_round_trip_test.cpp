// Real photographs through ReadImageFile and SaveImageFile in every format the kit writes, the
// files checked with GraphicsMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "image_file_fixture.h"
#include "output/image_files.h"
#include "tests/support/photo.h"

namespace output_test {
namespace {

using namespace platform;

struct FormatCase {
    const char* name;
    int32_t saveCode;
    const char* gmFormat;   // what gm identify reports; null where gm cannot read our file
    const char* extension;  // for gm, which cannot tell a Targa file by its contents
    bool lossless;
};

const FormatCase kFormats[] = {
    {"Tiff", IMGLOW_SAVE_TIFF, "TIFF", "tif", true},
    {"TiffLzw", IMGLOW_SAVE_TIFF_LZW, "TIFF", "tif", true},
    {"Bmp", IMGLOW_SAVE_BMP, "BMP", "bmp", true},
    {"Pcx", IMGLOW_SAVE_PCX, "PCX", "pcx", true},
    {"Targa", IMGLOW_SAVE_TGA, "TGA", "tga", true},
    {"SunRaster", IMGLOW_SAVE_SUN_RASTER, "SUN", "ras", true},
    {"Pict", IMGLOW_SAVE_PICT, "PICT", "pict", true},
    {"Iff", IMGLOW_SAVE_IFF, nullptr, "iff", true},
    {"Jpeg", IMGLOW_SAVE_JPEG, "JPEG", "jpg", false},
};

class PhotoRoundTrip : public ImageFileTest, public testing::WithParamInterface<FormatCase> {
  protected:
    void SetUp() override {
        ImageFileTest::SetUp();
        if (RunTool("gm version") != 0) GTEST_SKIP() << "gm is not installed";
        photo = test_support::PhotoPath("coffee.png");
        if (ReadFileBytes(photo).empty()) GTEST_SKIP() << "run scripts/photo for " << photo;
        // The kit does not read PNG: the photograph comes in as a TIFF.
        ASSERT_EQ(RunTool("gm convert '" + photo + "' '" + (folder / "coffee.tif") + "'"), 0);
        ASSERT_EQ(RunTool("gm convert '" + photo + "' -depth 8 'rgb:" + (folder / "coffee.rgb") + "'"), 0);
    }
    TempFolder folder;
    std::string photo;
};

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return a.empty() ? 0 : sum / static_cast<double>(a.size());
}

void PrintTo(const FormatCase& format, std::ostream* out) {
    *out << format.name;
}

// gm compare's mean absolute error over all channels, or -1 when it cannot compare.
double GmMeanError(const std::string& a, const std::string& b) {
    std::string text;
    if (RunTool("gm compare -metric MAE '" + a + "' '" + b + "' | grep Total", &text) != 0) return -1;
    double error = -1;
    return std::sscanf(text.c_str(), " Total: %lf", &error) == 1 ? error : -1;
}

// The kit's first row is the top of the picture; the canvas keeps it as its last row.
TEST_F(PhotoRoundTrip, LoadKeepsThePhotographBottomRowFirst) {
    ASSERT_EQ(Load(folder / "coffee.tif"), 0);
    EXPECT_STREQ(record.widthText, "600");
    EXPECT_STREQ(record.heightText, "400");
    EXPECT_STREQ(record.formatDescription, "TIF - Tagged image file format");
    EXPECT_STREQ(record.colorDescription, "16,777,216 - 24 bit RGB True-Color");
    EXPECT_EQ(canvas.fileFormat, IMGLOW_SAVE_TIFF);
    EXPECT_EQ(TopDownRgb(), ReadFileBytes(folder / "coffee.rgb"));
}

TEST_P(PhotoRoundTrip, SavedFileReadsBackAsThePhotograph) {
    const FormatCase& format = GetParam();
    ASSERT_EQ(Load(folder / "coffee.tif"), 0);
    const std::vector<uint8_t> original = TopDownRgb();
    const std::string saved = folder / (std::string("saved.") + format.extension);
    ASSERT_EQ(Save(saved, format.saveCode), 0);

    if (format.gmFormat != nullptr) {
        std::string identified;
        ASSERT_EQ(RunTool("gm identify -format '%m %w %h' '" + saved + "'", &identified), 0);
        EXPECT_EQ(identified, std::string(format.gmFormat) + " 600 400");
        if (format.lossless) {
            EXPECT_EQ(GmMeanError(photo, saved), 0.0);
        }
    }

    ASSERT_EQ(Load(saved), 0);
    ASSERT_EQ(canvas.width, 600);
    ASSERT_EQ(canvas.height, 400);
    EXPECT_EQ(canvas.fileFormat, format.saveCode);
    if (format.lossless)
        EXPECT_EQ(TopDownRgb(), original);
    else
        EXPECT_LT(MeanDifference(TopDownRgb(), original), 2.0);  // quality 100
}

INSTANTIATE_TEST_SUITE_P(Formats, PhotoRoundTrip, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// 8-bit saves of the photograph: at most the palette's 236 colours, near the original either way.
TEST_F(PhotoRoundTrip, EightBitSavesKeepThePhotographNearWithTheirPalette) {
    ASSERT_EQ(Load(folder / "coffee.tif"), 0);
    const std::vector<uint8_t> original = TopDownRgb();
    for (int32_t dither : {output::kDitherOrdered, output::kDitherErrorDiffusion}) {
        const std::string path = folder / ("eight" + std::to_string(dither) + ".bmp");
        ASSERT_EQ(Save(path, IMGLOW_SAVE_BMP, 8, dither), 0);
        std::string identified;
        ASSERT_EQ(RunTool("gm identify -format '%r %k' '" + path + "'", &identified), 0);
        int colours = 0;
        ASSERT_EQ(std::sscanf(identified.c_str(), "Palette %d", &colours), 1) << identified;
        EXPECT_LE(colours, output::kSavePaletteEntries) << dither;
        EXPECT_GT(colours, 100) << dither;
        ASSERT_EQ(Load(path), 0);
        EXPECT_STREQ(record.colorDescription, "256 - 8 bit color mapped");
        EXPECT_LT(MeanDifference(TopDownRgb(), original), 12.0) << dither;
        ASSERT_EQ(Load(folder / "coffee.tif"), 0);
    }
}

// A compressed canvas is read and written through the engine's row cache.
TEST_F(PhotoRoundTrip, CompressedCanvasRoundTripsThroughTheRowCache) {
    ASSERT_EQ(Load(folder / "coffee.tif", true), 0);
    EXPECT_EQ(TopDownRgb(), ReadFileBytes(folder / "coffee.rgb"));
    ASSERT_EQ(Save(folder / "again.bmp", IMGLOW_SAVE_BMP), 0);
    ASSERT_EQ(Load(folder / "again.bmp"), 0);
    EXPECT_EQ(TopDownRgb(), ReadFileBytes(folder / "coffee.rgb"));
}

// Gamma 1.0 keeps every value; another gamma maps once on the way out and once on the way in.
TEST_F(PhotoRoundTrip, GammaOtherThanOneChangesDarkValuesSlightly) {
    ASSERT_EQ(Load(folder / "coffee.tif"), 0);
    const std::vector<uint8_t> original = TopDownRgb();
    SetGamma(0.86, true);
    ASSERT_EQ(Save(folder / "gamma.tif", IMGLOW_SAVE_TIFF), 0);
    SetGamma(0.86, false);
    ASSERT_EQ(Load(folder / "gamma.tif"), 0);
    const std::vector<uint8_t> back = TopDownRgb();
    EXPECT_NE(back, original);
    EXPECT_LT(MeanDifference(back, original), 2.0);
}

}  // namespace
}  // namespace output_test
