// Files the kit writes, checked by decoders that are not the kit: GraphicsMagick's command-line tool
// and, for IFF, netpbm's ILBM converters (which also make IFF files for the kit to read).
#include <gtest/gtest.h>

#include <sstream>

#include "kit_test_support.h"

namespace imgkit_test {
namespace {

using namespace platform;

// One row of the table: what to save, how gm should describe the result, and how strictly the
// pixels are compared.
struct WrittenCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int32_t saveCode;
    int bits;
    const char* identified;  // gm identify -format "%m %w %h %q %r %C"
    // Decides two things: which picture is saved and whether the comparison allows any error.
    bool lossless;
    const char* extension;  // Targa has no signature: gm needs the name's extension
};

// The sizes in the expected texts follow from PictureFor: 24-bit cases are 37 x 23 and 8-bit cases
// 16 x 16. Changing a picture size there means changing these texts too.
const WrittenCase kWritten[] = {
    {"Tiff24", IMGLOW_SAVE_TIFF, 24, "TIFF 37 23 8 TrueColor No", true, ".tif"},
    {"TiffLzw24", IMGLOW_SAVE_TIFF_LZW, 24, "TIFF 37 23 8 TrueColor LZW", true, ".tif"},
    {"Bmp24", IMGLOW_SAVE_BMP, 24, "BMP 37 23 8 TrueColor Undefined", true, ".bmp"},
    {"Pcx24", IMGLOW_SAVE_PCX, 24, "PCX 37 23 8 TrueColor Undefined", true, ".pcx"},
    {"Targa24", IMGLOW_SAVE_TGA, 24, "TGA 37 23 8 TrueColor Undefined", true, ".tga"},
    {"Sun24", IMGLOW_SAVE_SUN_RASTER, 24, "SUN 37 23 8 TrueColor Undefined", true, ".ras"},
    {"Pict24", IMGLOW_SAVE_PICT, 24, "PICT 37 23 8 TrueColor Undefined", true, ".pct"},
    {"Jpeg24", IMGLOW_SAVE_JPEG, 24, "JPEG 37 23 8 TrueColor JPEG", false, ".jpg"},
    {"Tiff8", IMGLOW_SAVE_TIFF, 8, "TIFF 16 16 8 Palette No", true, ".tif"},
    {"TiffLzw8", IMGLOW_SAVE_TIFF_LZW, 8, "TIFF 16 16 8 Palette LZW", true, ".tif"},
    {"Bmp8", IMGLOW_SAVE_BMP, 8, "BMP 16 16 8 Palette Undefined", true, ".bmp"},
    {"Pcx8", IMGLOW_SAVE_PCX, 8, "PCX 16 16 8 Palette Undefined", true, ".pcx"},
    {"Targa8", IMGLOW_SAVE_TGA, 8, "TGA 16 16 8 Palette Undefined", true, ".tga"},
    {"Gif8", IMGLOW_SAVE_GIF, 8, "GIF 16 16 8 Palette LZW", true, ".gif"},
    {"Sun8", IMGLOW_SAVE_SUN_RASTER, 8, "SUN 16 16 8 Palette Undefined", true, ".ras"},
};

TestPicture PictureFor(int bits) {
    return bits == 8 ? MakeIndexedPicture(16, 16) : MakeTrueColorPicture(37, 23);
}

// Lossy formats are checked on a smooth picture, where a good quality stays close.
TestPicture PictureForCase(const WrittenCase& c) {
    return c.lossless ? PictureFor(c.bits) : MakeSmoothPicture(37, 23);
}

// The total peak absolute error that `gm compare` reports between two files, on a 0..255 scale.
double PeakError(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::string output;
    // Both output streams are captured, so the result is found whichever one gm prints it to. The
    // paths are quoted for the shell and must not contain a single quote.
    if (RunCommand("gm compare -metric PAE '" + a.string() + "' '" + b.string() + "' 2>&1", &output) != 0)
        return -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string label;
        double normalised = 0, absolute = -1;
        // A line such as "Total: 0.003922 1.0" gives 0.003922 * 255, about 1 step of 255. The
        // third column must parse but is not used, as its scale depends on how gm was built.
        if (words >> label >> normalised >> absolute && label == "Total:") return normalised * 255;
    }
    // No total was found. Callers need no special case for -1: it fails both the test for exactly
    // 0 and the one for 0 to 12.
    return -1;
}

class ImgkitGraphicsMagickReadsOurFiles : public testing::TestWithParam<WrittenCase> {
  protected:
    // A skip raised in SetUp keeps the test body from running, so a machine without the tool
    // reports a skip and not a failure.
    void SetUp() override {
        if (!HaveCommand("gm")) GTEST_SKIP() << "gm is not installed";
    }
    TempDirectory dir;
};

TEST_P(ImgkitGraphicsMagickReadsOurFiles, WithTheRightSizeDepthAndPixels) {
    const WrittenCase& c = GetParam();
    TestPicture picture = PictureForCase(c);
    auto written = dir / (std::string("written") + c.extension);
    auto reference = dir / "reference.ppm";
    ASSERT_EQ(SavePicture(written, picture, c.saveCode), IMGLOW_OK);
    // The reference is made from the picture in memory and not from the saved file, so an error in
    // saving cannot appear on both sides of the comparison.
    WritePpm(reference, picture);

    std::string identified;
    ASSERT_EQ(RunCommand("gm identify -format '%m %w %h %q %r %C' '" + written.string() + "'", &identified),
              0);
    // Only the first line is compared, which also drops the newline that ends gm's output.
    EXPECT_EQ(identified.substr(0, identified.find('\n')), c.identified);
    // Lossless formats must match exactly; for JPEG the worst sample may be off by up to 12 of
    // 255.
    double error = PeakError(written, reference);
    if (c.lossless)
        EXPECT_EQ(error, 0.0);
    else
        EXPECT_TRUE(error >= 0 && error <= 12) << error;
}

INSTANTIATE_TEST_SUITE_P(Formats, ImgkitGraphicsMagickReadsOurFiles, testing::ValuesIn(kWritten),
                         [](const testing::TestParamInfo<WrittenCase>& info) { return info.param.name; });

class ImgkitNetpbmAndOurIff : public testing::Test {
  protected:
    void SetUp() override {
        // gm is needed here as well, because PeakError does the comparing.
        if (!HaveCommand("ilbmtoppm") || !HaveCommand("ppmtoilbm") || !HaveCommand("gm"))
            GTEST_SKIP() << "netpbm or gm is not installed";
    }
    TempDirectory dir;
};

TEST_F(ImgkitNetpbmAndOurIff, NetpbmReadsOurTrueColorAndPaletteFiles) {
    // Both rounds use the same file names, so each must finish its comparison before the next
    // overwrites them.
    for (int bits : {24, 8}) {
        TestPicture picture = PictureFor(bits);
        ASSERT_EQ(SavePicture(dir / "ours.iff", picture, IMGLOW_SAVE_IFF), IMGLOW_OK);
        WritePpm(dir / "reference.ppm", picture);
        ASSERT_EQ(RunCommand("ilbmtoppm '" + (dir / "ours.iff").string() + "' > '" +
                             (dir / "theirs.ppm").string() + "' 2>/dev/null"),
                  0);
        EXPECT_EQ(PeakError(dir / "theirs.ppm", dir / "reference.ppm"), 0.0) << bits << " bits";
    }
}

// ppmtoilbm's files: 24 planes packed and unpacked, and a colour-mapped one with an odd-length CMAP.
TEST_F(ImgkitNetpbmAndOurIff, WeReadNetpbmFiles) {
    TestPicture truecolor = MakeTrueColorPicture(37, 23);
    // Only the 17 x 9 size is kept from this picture; the loops below replace every sample.
    TestPicture nineColors = MakeTrueColorPicture(17, 9);
    // (x + y) % 9 gives nine colours, from 0,1,2 up to 224,225,226. At x = 5, y = 6 the remainder
    // is 2 and the pixel 56,57,58. Nine entries of 3 bytes make a colour map of 27 bytes, the odd
    // length wanted.
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 17; ++x)
            for (int i = 0; i < 3; ++i)
                nineColors.rows[y][3 * x + i] = static_cast<uint8_t>(((x + y) % 9) * 28 + i);
    struct Case {
        const TestPicture* picture;
        const char* options;
        // The depth the kit should report. Nine colours do not fit in 3 planes, which hold 8, so
        // the last case expects 4.
        int bits;
    } cases[] = {{&truecolor, "-24force", 24},
                 {&truecolor, "-24force -nocompress", 24},
                 {&nineColors, "-maxplanes 8", 4}};
    for (const Case& c : cases) {
        WritePpm(dir / "in.ppm", *c.picture);
        ASSERT_EQ(RunCommand(std::string("ppmtoilbm ") + c.options + " '" + (dir / "in.ppm").string() +
                             "' > '" + (dir / "theirs.iff").string() + "' 2>/dev/null"),
                  0);
        LoadResult load = LoadPicture(dir / "theirs.iff");
        ASSERT_EQ(load.result, IMGLOW_OK) << c.options;
        EXPECT_EQ(load.header.bitsPerPixel, c.bits) << c.options;
        // The colour-mapped file is expanded through its palette first, so all three cases compare
        // as 24-bit rows and the order of palette entries does not matter.
        EXPECT_EQ(ExpandToTrueColor(load), c.picture->rows) << c.options;
    }
}

}  // namespace
}  // namespace imgkit_test
