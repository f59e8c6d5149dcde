// The CMYK TIFF and EPS writers, read back by independent tools: libtiff's tiffinfo and
// GraphicsMagick read the TIFF, Ghostscript parses and renders the EPS; both give the separation
// engine's inks for the canvas's rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/colour_models.h"
#include "image_file_fixture.h"
#include "output/eps_file.h"
#include "output/image_files.h"
#include "output/separation_engine.h"
#include "shell/record_defaults.h"
#include "shell/stored_records.h"
#include "tests/support/run_command.h"

namespace output_test {
namespace {

// Fixture for the two CMYK writers. Each test paints a canvas, saves it, and compares the file's
// ink bytes with inks computed in the test from the same canvas rows, so the writers' row order,
// folding and set-up are all checked against one reference.
class CmykFiles : public InkImageTest {
  protected:
    // The PostScript options start from their defaults in each test, so a test sets just the
    // fields it is about. The processor count is in a program-wide record rather than in the
    // fixture.
    void SetUp() override {
        InkImageTest::SetUp();
        shell::SetPostScriptOptionsDefaults(&block->postScript);
        // The writers' rows go through the engine's workers; the inks are compared with one thread's.
        shell::gOperationParameterBlock.settings.numberOfProcessors = 8;
    }
    // The parameter block is global and outlives the fixture, so the count goes back to 1 for
    // tests that run later in the same process.
    void TearDown() override { shell::gOperationParameterBlock.settings.numberOfProcessors = 1; }

    // A canvas of colour ramps, so that every row and column differs.
    void MakePicture(int32_t width, int32_t height) {
        MakeCanvas(width, height);
        for (int32_t y = 0; y < height; ++y) {
            std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
            for (int32_t x = 0; x < width; ++x) {
                // Integer division keeps the ramp below 255: a width of 3 gives 0, 85 and 170. The
                // third channel instead wraps at 256, so x = 7, y = 0 gives 280 - 256 = 24.
                row[3 * x] = static_cast<uint8_t>(255 * x / width);
                row[3 * x + 1] = static_cast<uint8_t>(255 * y / height);
                row[3 * x + 2] = static_cast<uint8_t>(40 * x + 90 * y);
            }
            WriteRow(y, row);
        }
    }

    // Canvas row 0 is the bottom of the picture, so the rows are gathered from height - 1 down to
    // 0 to match files that begin with the top row. Pass fold as false for TIFF data and true for
    // EPS data, whose inks have had the black folded in.
    std::vector<uint8_t> TopDownInks(bool fold) {
        std::vector<uint8_t> all;
        for (int32_t y = canvas.height - 1; y >= 0; --y) {
            const std::vector<uint8_t> row = Inks(y, fold);
            all.insert(all.end(), row.begin(), row.end());
        }
        return all;
    }

    TempFolder folder;
};

// Reads a little-endian number by starting at its highest byte: the bytes 2a 00 give 0 << 8 | 0x2a
// = 42. There is no bounds check, so callers assert the file size first, and size may be at most
// 4.
uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
    return value;
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// ---- CMYK TIFF -----------------------------------------------------------------------------------

TEST_F(CmykFiles, TiffLayoutAndPixelsTopRowFirst) {
    MakePicture(3, 2);
    const std::string path = folder / "small.tif";
    ASSERT_EQ(Save(path, output::kSaveFormatCmykTiff), 0);
    const std::vector<uint8_t> file = ReadFileBytes(path);
    // The pixels start after 8 header bytes, a 2-byte entry count, 15 entries of 12 bytes, a
    // 4-byte link, 8 bytes of sample depths and two 8-byte resolutions: 8 + 2 + 180 + 4 + 8 + 16 =
    // 218. The picture adds 3 x 2 pixels of 4 inks, 24 bytes. This must be an assertion, because
    // the reads below index into the file.
    ASSERT_EQ(file.size(), 218u + 24u);
    EXPECT_EQ(Little(file, 0, 2), 0x4949u);
    EXPECT_EQ(Little(file, 2, 2), 42u);
    EXPECT_EQ(Little(file, 4, 4), 8u);
    ASSERT_EQ(Little(file, 8, 2), 15u);
    // tag, type, count, value
    const uint32_t entries[15][4] = {
        {255, 3, 1, 1},  {256, 3, 1, 3},   {257, 3, 1, 2},   {258, 3, 4, 194}, {259, 3, 1, 1},
        {262, 3, 1, 5},  {273, 4, 1, 218}, {274, 3, 1, 1},   {277, 3, 1, 4},   {278, 3, 1, 2},
        {279, 4, 1, 24}, {282, 5, 1, 202}, {283, 5, 1, 210}, {284, 3, 1, 1},   {296, 3, 1, 2},
    };
    // Entry i starts at 10 + 12 * i, so the sample depths (tag 258, i = 3) are at 46. A value of
    // up to 4 bytes sits in the entry itself. Four 2-byte depths or an 8-byte fraction do not fit,
    // so those entries hold the offsets 194, 202 and 210. Reading all 4 value bytes also checks
    // that the padding after a short value is zero.
    for (size_t i = 0; i < 15; ++i) {
        const size_t at = 10 + 12 * i;
        EXPECT_EQ(Little(file, at, 2), entries[i][0]) << i;
        EXPECT_EQ(Little(file, at + 2, 2), entries[i][1]) << i;
        EXPECT_EQ(Little(file, at + 4, 4), entries[i][2]) << i;
        EXPECT_EQ(Little(file, at + 8, 4), entries[i][3]) << i;
    }
    // A zero link ends the chain of directories, so the file holds one image.
    EXPECT_EQ(Little(file, 190, 4), 0u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Little(file, 194 + 2 * i, 2), 8u);
    EXPECT_EQ(Little(file, 202, 4), 72u);
    EXPECT_EQ(Little(file, 206, 4), 1u);
    EXPECT_EQ(Little(file, 210, 4), 72u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 218, file.end()), TopDownInks(false));
}

TEST_F(CmykFiles, TiffReadByLibtiffAndGraphicsMagick) {
    MakePicture(37, 23);
    canvas.unit = canvas::kUnitMillimetres;
    canvas.resolutionX = canvas.resolutionY = 10.0f;  // 256 pixels per inch
    const std::string path = folder / "photo.tif", raw = folder / "photo.cmyk";
    ASSERT_EQ(Save(path, output::kSaveFormatCmykTiff), 0);
    std::string info;
    // Standard error is merged into the captured text; otherwise a libtiff warning would not reach
    // the search for "Warning" below.
    ASSERT_EQ(testsupport::RunCommand("tiffinfo " + path + " 2>&1", &info), 0);
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
    EXPECT_NE(info.find("Image Width: 37 Image Length: 23"), std::string::npos) << info;
    EXPECT_NE(info.find("Resolution: 256, 256 pixels/inch"), std::string::npos) << info;
    EXPECT_NE(info.find("separated"), std::string::npos) << info;
    // The raw CMYK output has no header and one byte per ink, top row first, so it can be compared
    // directly with the gathered rows.
    ASSERT_EQ(RunTool("gm convert " + path + " -depth 8 cmyk:" + raw), 0);
    EXPECT_EQ(ReadFileBytes(raw), TopDownInks(false));
}

// The save uses its operation's copy of the set-up, not the program's.
TEST_F(CmykFiles, TiffUsesTheOperationsSetup) {
    MakePicture(25, 4);
    // The two set-ups are filled separately: the operation's asks for no black, the program's gets
    // its defaults.
    block->separation.blackGeneration = output::kBlackNone;
    shell::SetSeparationSetupDefaults(&shell::gOperationParameterBlock.separation);
    const std::string path = folder / "none.tif";
    ASSERT_EQ(Save(path, output::kSaveFormatCmykTiff), 0);
    const std::vector<uint8_t> file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), 218u + 25 * 4 * 4);
    // Black is the fourth byte of each pixel, so the check starts at 218 + 3 and steps by 4.
    for (size_t i = 218 + 3; i < file.size(); i += 4) ASSERT_EQ(file[i], 0) << i;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 218, file.end()), TopDownInks(false));
}

// Just a non-zero result is required here, so the two writers may report different codes.
TEST_F(CmykFiles, SaveIntoMissingFolderFailsForBothWriters) {
    MakePicture(4, 4);
    for (const int32_t format : {output::kSaveFormatCmykTiff, output::kSaveFormatEps})
        EXPECT_NE(Save(folder / "missing/x.out", format), 0) << format;
}

// ---- EPS -----------------------------------------------------------------------------------------

TEST_F(CmykFiles, EpsHeaderAndStructure) {
    MakePicture(100, 50);
    const std::string path = folder / "PHOTO.EPS";
    ASSERT_EQ(Save(path, output::kSaveFormatEps), 0);
    const std::string eps = Text(ReadFileBytes(path));
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // "starts with" test. The text stops before the creation date, which changes with each run.
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Tintora for OS/2 V2.0\n%%CreationDate: ", 0),
              0u);
    // The box is the 36-point margin plus the printed size: 36 + 100 = 136 and 36 + 50 = 86. The
    // image matrix has a positive height, so the first data row lands at the bottom, which is why
    // EPS rows run opposite to the TIFF's.
    EXPECT_NE(eps.find("\n%%BoundingBox: 36 36 136 86\n%%LanguageLevel: 2\n%%Title: PHOTO\n"
                       "%%DocumentProcessColors: Cyan Magenta Yellow Black\n%%EndComments\n\n"
                       "36 36 translate\n100 50 scale\n\n\n/DeviceCMYK setcolorspace\n"
                       "<<\n /ImageType 1\n /Width 100\n /Height 50\n /BitsPerComponent 8\n"
                       " /Decode [0 1 0 1 0 1 0 1]\n /ImageMatrix [100 0 0 50 0 0]\n"
                       " /DataSource currentfile /ASCIIHexDecode filter\n>>\nimage\n\n"),
              std::string::npos)
        << eps.substr(0, 600);
    // With the default options neither a screen dictionary nor interpolation may appear.
    EXPECT_EQ(eps.find("ColorHalftone"), std::string::npos);
    EXPECT_EQ(eps.find("/Interpolate"), std::string::npos);
    // The printed size stays with the program's options.
    EXPECT_EQ(shell::gOperationParameterBlock.postScript.scaleX, 100);
    EXPECT_EQ(shell::gOperationParameterBlock.postScript.scaleY, 50);

    // One line of hexadecimal inks, the bottom row first, then the end of the data and the page.
    std::string hex;
    for (int32_t y = 0; y < canvas.height; ++y)
        for (const uint8_t ink : Inks(y, true)) {
            // Two digits and the terminator. The leading zero matters, since ink 7 must be written
            // as "07" to keep the digit pairs aligned.
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", ink);
            hex += pair;
        }
    // The closing ">\nshowpage" is 1 + 1 + 8 = 10 characters, so the compared tail begins exactly
    // at the first ink and must reach the end of the file.
    EXPECT_EQ(eps.substr(eps.size() - hex.size() - 10), hex + ">\nshowpage");
}

TEST_F(CmykFiles, EpsRenderedByGhostscriptGivesTheEnginesInks) {
    MakePicture(31, 17);
    const std::string path = folder / "render.eps", raw = folder / "render.cmyk";
    ASSERT_EQ(Save(path, output::kSaveFormatEps), 0);
    std::string box;
    // The bbox device reports on standard error.
    ASSERT_EQ(
        testsupport::RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + path + " 2>&1", &box), 0);
    // Ghostscript rounds its integer box outwards, so the exact box is its high-resolution one.
    double box4[4] = {};
    const size_t at = box.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << box;
    // In a scanf format each "%%" matches one percent sign, so four are needed for the two in the
    // text.
    ASSERT_EQ(std::sscanf(box.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box4[0], &box4[1],
                          &box4[2], &box4[3]),
              4);
    // The margin of 36 plus 31 columns and 17 rows at one point per pixel.
    const double expected[4] = {36, 36, 67, 53};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(box4[i], expected[i], 0.01) << box;
    // Cropping to the box at 72 dots per inch gives one device pixel per image pixel, and 256
    // levels give one byte per ink, so the rendering can be compared byte for byte. The device
    // writes the top row first although the EPS data starts at the bottom.
    ASSERT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=bitcmyk -dGrayValues=256 "
                      "-sOutputFile=" +
                      raw + " " + path),
              0);
    EXPECT_EQ(ReadFileBytes(raw), TopDownInks(true));
}

TEST_F(CmykFiles, EpsCustomScreensParseInGhostscript) {
    MakePicture(8, 8);
    shell::PostScriptOptions& options = block->postScript;
    options.customScreen = options.accurateScreens = options.interpolate = 1;
    std::strcpy(options.spotFunction[1], "Euclidean");
    std::strcpy(options.spotFunction[3], "No Such Dot");  // gets the default's procedure
    const std::string path = folder / "screens.eps";
    ASSERT_EQ(Save(path, output::kSaveFormatEps), 0);
    const std::string eps = Text(ReadFileBytes(path));
    // Numbers are padded to eight characters, so the blanks before each line break are part of the
    // expected text.
    const size_t screens = eps.find(
        "/ColorHalftone 7 dict def\nColorHalftone begin\n /HalftoneType 5 def\n"
        " /AccurateScreens true def\n /Cyan <<\n   /HalftoneType 1\n"
        "   /Frequency 53.00   \n   /Angle 15.00   \n"
        "   /SpotFunction {dup mul exch dup mul add 1 exch sub}\n >> def\n /Magenta <<\n");
    EXPECT_NE(screens, std::string::npos) << eps.substr(0, 900);
    EXPECT_NE(eps.find(" /Yellow <<\n   /HalftoneType 1\n   /Frequency 53.00   \n   /Angle 0.00    \n"),
              std::string::npos);
    EXPECT_NE(eps.find("{abs exch abs 2 copy add 1 gt{"), std::string::npos);
    EXPECT_NE(eps.find(" /Default <<\n   /HalftoneType 1\n   /Frequency 53.00   \n   /Angle 45.00   \n"
                       "   /SpotFunction {dup mul exch dup mul add 1 exch sub}\n"),
              std::string::npos);
    // The dictionary has to be closed and installed before the image is painted, or the screens
    // would not apply to it.
    EXPECT_NE(eps.find("end\nColorHalftone sethalftone\n"), std::string::npos);
    EXPECT_NE(eps.find(" /Interpolate true\n>>\nimage\n"), std::string::npos);
    // The null device draws nothing but still runs the whole program, so a PostScript error in the
    // screens makes the command fail.
    EXPECT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + path), 0);
}

// Negative, emulsion down and the printer gamma change the row before it is separated.
TEST_F(CmykFiles, EpsPageSetupStepsBeforeSeparation) {
    MakePicture(21, 3);
    canvas.printOptions[canvas::kPrintNegativeOption] = 1;
    canvas.printOptions[canvas::kEmulsionDownOption] = 1;
    block->print.printerGamma = 2.0f;
    const std::string path = folder / "negative.eps";
    ASSERT_EQ(Save(path, output::kSaveFormatEps), 0);
    const std::string eps = Text(ReadFileBytes(path));
    std::string hex;
    for (int32_t y = 0; y < canvas.height; ++y) {
        std::vector<uint8_t> rgb = Row(y), cmyk(static_cast<size_t>(canvas.width) * 4);
        std::vector<uint8_t> prepared(rgb.size());
        for (int32_t x = 0; x < canvas.width; ++x)
            for (int c = 0; c < 3; ++c) {
                // Mirroring makes x = 0 read column 20 of 21. The negative comes before the gamma,
                // and the order shows: 155 becomes 100, then 100 * 100 / 255 = 39 after
                // truncation, while gamma first would give 94 and then 161.
                const double v = (255 - rgb[3 * (canvas.width - 1 - x) + c]) / 255.0;
                prepared[3 * x + c] = static_cast<uint8_t>(255.0 * v * v);
            }
        output::ConvertPixelsToCmyk(prepared.data(), cmyk.data(), canvas.width, &block->separation, &canvas);
        // Folding works on separated inks, so it must follow the conversion.
        output::FoldBlackIntoInks(cmyk.data(), canvas.width);
        for (const uint8_t ink : cmyk) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", ink);
            hex += pair;
        }
    }
    EXPECT_EQ(eps.substr(eps.size() - hex.size() - 10), hex + ">\nshowpage");
}

// A stored name that is none of the spot functions is replaced when it is read.
TEST(PostScriptOptionsRead, UnknownSpotFunctionBecomesTheDefault) {
    shell::PostScriptOptions options{};
    shell::SetPostScriptOptionsDefaults(&options);
    std::strcpy(options.spotFunction[0], "Elliptical");
    std::strcpy(options.spotFunction[2], "Square");
    // Fills the whole field and leaves no terminator, so the check must not read the name as an
    // ordinary string. The result must be terminated again.
    std::memset(options.spotFunction[3], 'x', sizeof options.spotFunction[3]);
    shell::LimitPostScriptOptions(&options);
    EXPECT_STREQ(options.spotFunction[0], "Elliptical");
    EXPECT_STREQ(options.spotFunction[1], "Round");
    EXPECT_STREQ(options.spotFunction[2], "Round");
    EXPECT_STREQ(options.spotFunction[3], "Round");
}

TEST(EpsText, ControlCharactersLeaveCommentsAndScaleStaysInRange) {
    // The line breaks, 0x7f and 0x01 go, while the space stays. A line break left in a title would
    // end the comment, and the rest would be read as PostScript.
    EXPECT_EQ(output::WithoutControlCharacters("a\nb\rc\x7f\x01 d"), "abc d");
    EXPECT_NE(
        output::DscHeaderText("/tmp/odd\nname.eps", shell::PostScriptOptions{}).find("%%Title: oddname\n"),
        std::string::npos);
    canvas::CanvasRecord canvas{};
    canvas.width = canvas.height = 12000;
    canvas.unit = canvas::kUnitPixels;
    canvas.resolutionX = 1e-30f;  // a printed size far beyond 32 bits
    canvas.resolutionY = 0.0f;    // no printed size
    int32_t x = 0, y = 0;
    output::ComputeEpsScale(canvas, &x, &y);
    // 12000 / 1e-30 is about 1.2e34, which is held at the largest 32-bit value instead of
    // overflowing; the zero resolution gives 0 rather than a division by zero.
    EXPECT_EQ(x, 2147483647);
    EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace output_test
