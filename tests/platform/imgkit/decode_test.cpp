// Decoding: callbacks and stopping, pictures made by other writers, and untrusted input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "kit_test_support.h"

namespace imgkit_test {
namespace {

using namespace platform;
using Bytes = std::vector<uint8_t>;

class ImgkitDecodeCallbacks : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SavePicture(path, MakeTrueColorPicture(5, 9), IMGLOW_SAVE_BMP), IMGLOW_OK);
    }
    TempDirectory dir;
    std::filesystem::path path = dir / "nine_rows.bmp";
};

TEST_F(ImgkitDecodeCallbacks, RowCallbackStopStopsAtOnce) {
    LoadResult settings;
    settings.stopAfterRows = 3;
    LoadResult load = LoadPicture(path, 0, settings);
    EXPECT_EQ(load.result, IMGLOW_STOPPED);
    EXPECT_EQ(load.headerCalls, 1);
    EXPECT_EQ(load.kitRows, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ImgkitDecodeCallbacks, HeaderCallbackStopGivesNoRows) {
    LoadResult settings;
    settings.stopAtHeader = true;
    LoadResult load = LoadPicture(path, 0, settings);
    EXPECT_EQ(load.result, IMGLOW_STOPPED);
    EXPECT_EQ(load.headerCalls, 1);
    EXPECT_EQ(load.header.width, 5);
    EXPECT_EQ(load.header.height, 9);
    EXPECT_TRUE(load.rows.empty());
}

TEST_F(ImgkitDecodeCallbacks, MissingCallbacksAreRefused) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto header = [](ImageKitHeader*, void*) -> int32_t { return 0; };
    auto row = [](uint8_t*, void*, int32_t) -> int32_t { return 0; };
    EXPECT_EQ(IMGLOW_decompress_bitmap(fd, 0, 0, nullptr, nullptr, header), IMGLOW_ERROR_INVALID);
    EXPECT_EQ(IMGLOW_decompress_bitmap(fd, 0, 0, row, nullptr, nullptr), IMGLOW_ERROR_INVALID);
    close(fd);
}

// Pictures written by GraphicsMagick's own tool, with palettes of several sizes, other sample depths
// and colour spaces: handed over at the depth the caller expands, with the pixels gm itself decodes.
struct ForeignCase {
    const char* name;
    const char* make;  // gm convert arguments before the output name
    const char* file;
    int32_t type;
    int bits;
};

const ForeignCase kForeign[] = {
    {"BilevelBmp", "-size 9x2 pattern:gray50 -monochrome BMP3:", "a.bmp", IMGLOW_TYPE_BMP, 1},
    {"WhiteFirstBilevelBmp", "-size 9x2 pattern:gray50 -colors 2 -negate BMP3:", "w.bmp", IMGLOW_TYPE_BMP, 1},
    {"GreyPairBmp", "-size 9x2 pattern:checkerboard -monochrome BMP3:", "p.bmp", IMGLOW_TYPE_BMP, 4},
    {"FourColourGif", "-size 30x4 gradient:red-blue -colors 16 GIF:", "a.gif", IMGLOW_TYPE_GIF, 4},
    {"TwoColourPcx", "-size 30x4 gradient:red-blue -colors 2 PCX:", "a.pcx", IMGLOW_TYPE_PCX, 8},
    {"RunLengthTarga", "-size 30x4 gradient:red-blue -compress RLE TGA:", "a.tga", IMGLOW_TYPE_TGA, 4},
    {"RunLengthBmp", "-size 30x5 gradient:red-blue -colors 50 -compress RLE BMP3:", "b.bmp", IMGLOW_TYPE_BMP,
     4},
    {"Os2Bmp", "-size 13x5 gradient:red-blue BMP2:", "c.bmp", IMGLOW_TYPE_BMP_OS2, 4},
    {"GreyTiff", "-size 30x4 gradient:white-black -type Grayscale TIFF:", "g.tif", IMGLOW_TYPE_TIFF, 24},
    {"SixteenBitTiff", "-size 30x4 gradient:red-blue -depth 16 TIFF:", "d.tif", IMGLOW_TYPE_TIFF, 24},
    {"ZipTiff", "-size 31x21 plasma:fractal -compress Zip TIFF:", "z.tif", IMGLOW_TYPE_TIFF, 24},
    {"TiledTiff", "-size 31x21 plasma:fractal -define tiff:tile-geometry=16x16 TIFF:", "t.tif",
     IMGLOW_TYPE_TIFF, 24},
    {"PlanarTiff", "-size 31x21 plasma:fractal -interlace Plane TIFF:", "p.tif", IMGLOW_TYPE_TIFF, 24},
    {"SubsampledJpeg", "-size 31x21 plasma:fractal -quality 75 JPEG:", "s.jpg", IMGLOW_TYPE_JPEG, 24},
    {"FullColourJpeg", "-size 31x21 plasma:fractal -quality 95 JPEG:", "f.jpg", IMGLOW_TYPE_JPEG, 24},
    {"ProgressiveJpeg", "-size 31x21 plasma:fractal -interlace Line JPEG:", "p.jpg", IMGLOW_TYPE_JPEG, 24},
    {"GreyJpeg", "-size 31x21 gradient:white-black -type Grayscale JPEG:", "g.jpg", IMGLOW_TYPE_JPEG, 8},
};

class ImgkitForeignFiles : public testing::TestWithParam<ForeignCase> {
  protected:
    void SetUp() override {
        if (!HaveCommand("gm")) GTEST_SKIP() << "gm is not installed";
    }
    // gm's own decode of the file as 24-bit blue-green-red rows.
    std::vector<Bytes> ReferenceRows(const std::filesystem::path& file, int32_t width, int32_t height) {
        auto ppm = dir / "reference.ppm";
        EXPECT_EQ(RunCommand("gm convert '" + file.string() + "' -depth 8 'PPM:" + ppm.string() + "'"), 0);
        Bytes bytes = ReadBytes(ppm);
        size_t pixels = static_cast<size_t>(width) * height * 3;
        std::vector<Bytes> rows;
        if (bytes.size() < pixels) return rows;
        const uint8_t* p = bytes.data() + bytes.size() - pixels;
        for (int32_t y = 0; y < height; ++y) {
            Bytes row;
            for (int32_t x = 0; x < width; ++x, p += 3) row.insert(row.end(), {p[2], p[1], p[0]});
            rows.push_back(row);
        }
        return rows;
    }
    TempDirectory dir;
};

TEST_P(ImgkitForeignFiles, AreHandedOverAtTheExpandedDepthWithGmsPixels) {
    const ForeignCase& c = GetParam();
    auto file = dir / c.file;
    ASSERT_EQ(RunCommand(std::string("gm convert ") + c.make + "'" + file.string() + "'"), 0);
    EXPECT_EQ(FileTypeOf(file), c.type);
    LoadResult load = LoadPicture(file);
    ASSERT_EQ(load.result, IMGLOW_OK);
    EXPECT_EQ(load.header.bitsPerPixel, c.bits);
    EXPECT_EQ(ExpandToTrueColor(load), ReferenceRows(file, load.header.width, load.header.height));
}

INSTANTIATE_TEST_SUITE_P(Files, ImgkitForeignFiles, testing::ValuesIn(kForeign),
                         [](const testing::TestParamInfo<ForeignCase>& info) { return info.param.name; });

// A resolution recorded in centimetres comes out in pixels per inch, from the direct decoders and
// from a CMYK JPEG, which is left to GraphicsMagick and comes out in its colours too.
TEST(ImgkitForeignHeaders, ResolutionsInCentimetresComeOutPerInch) {
    if (!HaveCommand("gm")) GTEST_SKIP() << "gm is not installed";
    TempDirectory dir;
    for (const char* format : {"JPEG:", "-type TrueColor TIFF:", "-colorspace CMYK JPEG:"}) {
        const auto file = dir / "red";
        ASSERT_EQ(RunCommand(
                      std::string("gm convert -size 8x6 xc:red -units PixelsPerCentimeter -density 100x50 ") +
                      format + "'" + file.string() + "'"),
                  0);
        const LoadResult load = LoadPicture(file);
        ASSERT_EQ(load.result, IMGLOW_OK) << format;
        EXPECT_EQ(load.header.resolutionX, 254) << format;
        EXPECT_EQ(load.header.resolutionY, 127) << format;
        ASSERT_EQ(load.header.bitsPerPixel, 24) << format;
        ASSERT_EQ(load.rows.size(), 6u) << format;
        const uint8_t* pixel = load.rows[0].data();
        EXPECT_TRUE(pixel[0] < 40 && pixel[1] < 40 && pixel[2] > 215) << format;
    }
}

// ---- Untrusted input ------------------------------------------------------------------------------

Bytes Le16(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
Bytes Le32(uint32_t v) {
    Bytes b = Le16(v & 0xFFFF);
    Bytes high = Le16(v >> 16);
    b.insert(b.end(), high.begin(), high.end());
    return b;
}
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- Sun rasters ---------------------------------------------------------------------------------

uint32_t Be32At(const Bytes& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}
void PutBe32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

constexpr size_t kSunHeaderBytes = 32, kSunDepth = 12, kSunLength = 16, kSunType = 20, kSunMapLength = 28;

// A standard Sun raster (type 1) of 24 or 32 bits: blue, green and red for every pixel, at 32 bits
// after a pad byte; rows are padded to an even length.
Bytes SunStandard(const TestPicture& picture, uint32_t depth) {
    Bytes file(kSunHeaderBytes);
    PutBe32(file, 0, 0x59A66A95);
    PutBe32(file, 4, static_cast<uint32_t>(picture.width));
    PutBe32(file, 8, static_cast<uint32_t>(picture.height));
    PutBe32(file, kSunDepth, depth);
    PutBe32(file, kSunType, 1);
    for (const Bytes& row : picture.rows) {
        for (size_t x = 0; x < row.size(); x += 3) {
            if (depth == 32) file.push_back(0);
            file.insert(file.end(), {row[x], row[x + 1], row[x + 2]});
        }
        if (file.size() % 2 != 0) file.push_back(0);
    }
    PutBe32(file, kSunLength, static_cast<uint32_t>(file.size() - kSunHeaderBytes));
    return file;
}

// The raster re-encoded with Sun's run-length scheme (type 2): 0x80 n v stands for n + 1 bytes v,
// 0x80 0 for one byte 0x80, any other byte for itself.
Bytes SunRunLength(const Bytes& standard) {
    const size_t dataAt = kSunHeaderBytes + Be32At(standard, kSunMapLength);
    Bytes file(standard.begin(), standard.begin() + static_cast<std::ptrdiff_t>(dataAt));
    for (size_t i = dataAt; i < standard.size();) {
        const uint8_t value = standard[i];
        size_t run = 1;
        while (i + run < standard.size() && run < 256 && standard[i + run] == value) ++run;
        if (run >= 3)
            file.insert(file.end(), {0x80, static_cast<uint8_t>(run - 1), value});
        else
            for (size_t k = 0; k < run; ++k)
                value == 0x80 ? file.insert(file.end(), {0x80, 0}) : file.insert(file.end(), value);
        i += run;
    }
    PutBe32(file, kSunLength, static_cast<uint32_t>(file.size() - dataAt));
    PutBe32(file, kSunType, 2);
    return file;
}

// Run-length encoded true-colour rasters keep the blue, green, red order of standard ones (as
// netpbm's rasttopnm reads them): the rows come back as the picture's, red and blue in their places.
TEST(ImgkitSunRaster, RunLengthTrueColorRastersReadLikeStandardOnes) {
    TempDirectory dir;
    TestPicture picture = MakeTrueColorPicture(37, 9);  // an odd width: 24-bit rows are padded
    for (Bytes& row : picture.rows) {
        std::fill(row.begin(), row.begin() + 60, 0x80);  // long runs, of the byte that is the escape
        row[70] = 0x80;                                  // and a single one
    }
    for (uint32_t depth : {24u, 32u}) {
        const Bytes standard = SunStandard(picture, depth);
        const Bytes encoded = SunRunLength(standard);
        for (const Bytes* file : {&standard, &encoded}) {
            WriteBytes(dir / "input.ras", *file);
            const LoadResult load = LoadPicture(dir / "input.ras");
            ASSERT_EQ(load.result, IMGLOW_OK) << depth;
            EXPECT_EQ(load.header.bitsPerPixel, 24) << depth;
            EXPECT_EQ(load.rows, picture.rows) << depth << " bits, type " << Be32At(*file, kSunType);
        }
    }
}

// A BMP header declaring width x height at 24 bits, followed by a few bytes of pixels.
Bytes HugeBmp(uint32_t width, uint32_t height) {
    return Concat({{'B', 'M'},
                   Le32(70),
                   Le32(0),
                   Le32(54),
                   Le32(40),
                   Le32(width),
                   Le32(height),
                   Le16(1),
                   Le16(24),
                   Le32(0),
                   Le32(0),
                   Le32(2835),
                   Le32(2835),
                   Le32(0),
                   Le32(0),
                   Bytes(16, 0x55)});
}

Bytes HugeTarga() {
    return Concat(
        {{0, 0, 2, 0, 0, 0, 0, 0}, Le16(0), Le16(0), Le16(65535), Le16(65535), {24, 0}, Bytes(30, 1)});
}

Bytes HugeGif() {
    return Concat({{'G', 'I', 'F', '8', '9', 'a'},
                   Le16(65535),
                   Le16(65535),
                   {0x80, 0, 0},
                   Bytes(6, 0),
                   {','},
                   Le16(0),
                   Le16(0),
                   Le16(65535),
                   Le16(65535),
                   {0, 8, 2, 0x4C, 0x01, 0, ';'}});
}

Bytes HugePcx() {
    Bytes header = Concat({{0x0A, 5, 1, 8}, Le16(0), Le16(0), Le16(65534), Le16(65534), Bytes(52, 0)});
    header.push_back(0);
    header.push_back(3);  // planes
    Bytes rest = Concat({Le16(65535), Le16(1), Bytes(58, 0), Bytes(20, 0xC1)});
    return Concat({header, rest});
}

Bytes HugeSun() {
    auto be32 = [](uint32_t v) {
        return Bytes{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    };
    return Concat({{0x59, 0xA6, 0x6A, 0x95},
                   be32(90000),
                   be32(90000),
                   be32(24),
                   be32(0),
                   be32(1),
                   be32(0),
                   be32(0),
                   Bytes(40, 7)});
}

// A JPEG of ours with its frame header patched to a huge size.
Bytes HugeJpeg(const std::filesystem::path& scratch) {
    if (SavePicture(scratch, MakeSmoothPicture(16, 16), IMGLOW_SAVE_JPEG) != IMGLOW_OK) return {};
    Bytes jpeg = ReadBytes(scratch);
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xFF;
            jpeg[i + 6] = jpeg[i + 8] = 0xF0;
            break;
        }
    return jpeg;
}

Bytes Truncated(const Bytes& file, size_t keep) {
    return Bytes(file.begin(), file.begin() + std::min(keep, file.size()));
}

class ImgkitUntrustedInput : public testing::Test {
  protected:
    LoadResult LoadBytes(const Bytes& bytes) {
        WriteBytes(dir / "input", bytes);
        return LoadPicture(dir / "input");
    }
    Bytes Written(int32_t code) {
        EXPECT_EQ(SavePicture(dir / "written", MakeTrueColorPicture(40, 30), code), IMGLOW_OK);
        return ReadBytes(dir / "written");
    }
    TempDirectory dir;
};

// Declared sizes beyond the limits are refused before pixels are allocated, with no callback made.
TEST_F(ImgkitUntrustedInput, HugeDeclaredSizesAreRefusedWithoutCallbacks) {
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"BMP wider than 100,000", HugeBmp(200000, 2)},
        {"BMP over 2^31 bytes", HugeBmp(50000, 50000)},
        {"Targa 65535 square", HugeTarga()},
        {"GIF 65535 square", HugeGif()},
        {"PCX 65535 square", HugePcx()},
        {"Sun raster 90000 square", HugeSun()},
        {"JPEG 65520 square", HugeJpeg(dir / "small.jpg")},
    };
    for (const Case& c : cases) {
        LoadResult load = LoadBytes(c.file);
        EXPECT_TRUE(load.result == IMGLOW_ERROR_NO_MEMORY || load.result == IMGLOW_ERROR_NOT_RECOGNISED)
            << c.what << ": " << load.result;
        EXPECT_EQ(load.headerCalls, 0) << c.what;
    }
}

// Every format cut short: a clean failure before any callback, the whole picture (where nothing
// the decoder needs was lost), or a damaged file with its header and at most every row.
TEST_F(ImgkitUntrustedInput, TruncatedFilesFailCleanly) {
    for (int32_t code :
         {IMGLOW_SAVE_TIFF, IMGLOW_SAVE_TIFF_LZW, IMGLOW_SAVE_BMP, IMGLOW_SAVE_PCX, IMGLOW_SAVE_TGA,
          IMGLOW_SAVE_GIF, IMGLOW_SAVE_SUN_RASTER, IMGLOW_SAVE_JPEG, IMGLOW_SAVE_PICT, IMGLOW_SAVE_IFF}) {
        Bytes whole = Written(code);
        for (size_t keep : {size_t{1}, size_t{20}, whole.size() / 2, whole.size() - 1}) {
            LoadResult load = LoadBytes(Truncated(whole, keep));
            if (load.result == IMGLOW_OK) {
                EXPECT_EQ(load.rows.size(), 30u) << code << " cut to " << keep;
            } else if (load.result == IMGLOW_ERROR_DAMAGED) {
                EXPECT_EQ(load.headerCalls, 1) << code << " cut to " << keep;
                EXPECT_LE(load.rows.size(), 30u) << code << " cut to " << keep;
            } else {
                EXPECT_LT(load.result, 0) << code << " cut to " << keep;
                EXPECT_EQ(load.headerCalls, 0) << code << " cut to " << keep;
            }
        }
    }
}

// An uncompressed RGB TIFF with its directory first and one strip a row, so that a file cut short
// loses rows but keeps its directory (libtiff's writer puts the directory last).
Bytes DirectoryFirstTiff(const TestPicture& picture) {
    const auto rows = static_cast<uint32_t>(picture.height);
    const auto rowBytes = static_cast<uint32_t>(picture.width) * 3;
    constexpr uint16_t kShort = 3, kLong = 4;
    constexpr uint32_t kEntries = 10, kBitsAt = 8 + 2 + kEntries * 12 + 4, kOffsetsAt = kBitsAt + 6;
    const uint32_t countsAt = kOffsetsAt + 4 * rows, pixelsAt = countsAt + 4 * rows;
    auto entry = [](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        return Concat({Le16(tag), Le16(type), Le32(count), Le32(value)});
    };
    Bytes file = Concat({{'I', 'I', 42, 0},
                         Le32(8),
                         Le16(kEntries),
                         entry(256, kLong, 1, picture.width),
                         entry(257, kLong, 1, rows),
                         entry(258, kShort, 3, kBitsAt),
                         entry(259, kShort, 1, 1),
                         entry(262, kShort, 1, 2),
                         entry(273, kLong, rows, kOffsetsAt),
                         entry(277, kShort, 1, 3),
                         entry(278, kLong, 1, 1),
                         entry(279, kLong, rows, countsAt),
                         entry(284, kShort, 1, 1),
                         Le32(0),
                         Le16(8),
                         Le16(8),
                         Le16(8)});
    for (uint32_t y = 0; y < rows; ++y) file = Concat({file, Le32(pixelsAt + y * rowBytes)});
    for (uint32_t y = 0; y < rows; ++y) file = Concat({file, Le32(rowBytes)});
    for (const Bytes& row : picture.rows)
        for (size_t x = 0; x < row.size(); x += 3) file.insert(file.end(), {row[x + 2], row[x + 1], row[x]});
    return file;
}

// Where the n-th scan's marker (0xFF 0xDA; 0 the first) starts in a JPEG file, or the file's size.
size_t ScanStart(const Bytes& jpeg, int n) {
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA && n-- == 0) return i;
    return jpeg.size();
}

// A JPEG cut short inside its coded data, baseline (in its only scan) or progressive (in its second
// scan), is never a plain success: its decoder makes up the missing part (grey or blurred rows), so
// every row goes out and the file is reported damaged. A cut inside a later scan's marker stops the
// decoder: the file is reported damaged with the rows it gave.
TEST_F(ImgkitUntrustedInput, JpegFilesCutShortAreReportedDamaged) {
    ASSERT_EQ(SavePicture(dir / "baseline.jpg", MakeSmoothPicture(64, 48), IMGLOW_SAVE_JPEG), IMGLOW_OK);
    struct Case {
        std::string file;
        int scan;  // the scan cut in the middle of its data
    };
    std::vector<Case> cases = {{"baseline.jpg", 0}};
    if (HaveCommand("gm")) {
        ASSERT_EQ(RunCommand("gm convert '" + (dir / "baseline.jpg").string() +
                             "' -interlace Line 'JPEG:" + (dir / "progressive.jpg").string() + "'"),
                  0);
        cases.push_back({"progressive.jpg", 1});
    }
    for (const Case& c : cases) {
        const Bytes whole = ReadBytes(dir / c.file);
        ASSERT_EQ(LoadBytes(whole).result, IMGLOW_OK) << c.file;
        const size_t cut = (ScanStart(whole, c.scan) + ScanStart(whole, c.scan + 1)) / 2;
        const LoadResult load = LoadBytes(Truncated(whole, cut));
        EXPECT_EQ(load.result, IMGLOW_ERROR_DAMAGED) << c.file;
        EXPECT_EQ(load.headerCalls, 1) << c.file;
        EXPECT_EQ(load.rows.size(), 48u) << c.file;
        if (c.scan == 0) continue;  // the first scan's marker is part of the header
        const LoadResult inMarker = LoadBytes(Truncated(whole, ScanStart(whole, c.scan) + 5));
        EXPECT_EQ(inMarker.result, IMGLOW_ERROR_DAMAGED) << c.file;
        EXPECT_EQ(inMarker.headerCalls, 1) << c.file;
    }
}

// A TIFF whose strips are cut off gives the rows it still has, then is reported damaged.
TEST_F(ImgkitUntrustedInput, TiffCutShortGivesTheRowsItHasAndIsReportedDamaged) {
    const TestPicture picture = MakeTrueColorPicture(9, 6);
    const Bytes whole = DirectoryFirstTiff(picture);
    const LoadResult sound = LoadBytes(whole);
    ASSERT_EQ(sound.result, IMGLOW_OK);
    EXPECT_EQ(sound.rows, picture.rows);
    const LoadResult cut = LoadBytes(Truncated(whole, whole.size() - 3 * 9 * 3));
    EXPECT_EQ(cut.result, IMGLOW_ERROR_DAMAGED);
    EXPECT_EQ(cut.headerCalls, 1);
    EXPECT_EQ(cut.rows, std::vector<Bytes>(picture.rows.begin(), picture.rows.begin() + 3));
}

TEST_F(ImgkitUntrustedInput, FilesThatAreNoPicturesAreNotRecognised) {
    const Bytes cases[] = {{}, {'x'}, Bytes(5000, 0), Bytes(100, 0xFF), {'h', 'e', 'l', 'l', 'o', '\n'}};
    for (const Bytes& bytes : cases) {
        WriteBytes(dir / "input", bytes);
        EXPECT_EQ(FileTypeOf(dir / "input"), IMGLOW_ERROR_NOT_RECOGNISED) << bytes.size();
        LoadResult load = LoadPicture(dir / "input");
        EXPECT_EQ(load.result, IMGLOW_ERROR_NOT_RECOGNISED) << bytes.size();
        EXPECT_EQ(load.headerCalls, 0);
    }
}

// EPS is told apart so the caller can name it, but the kit does not render PostScript.
TEST_F(ImgkitUntrustedInput, EpsIsRecognisedButNotDecoded) {
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n";
    WriteBytes(dir / "input.eps", Bytes(eps.begin(), eps.end()));
    EXPECT_EQ(FileTypeOf(dir / "input.eps"), IMGLOW_TYPE_EPS);
    LoadResult load = LoadPicture(dir / "input.eps");
    EXPECT_EQ(load.result, IMGLOW_ERROR_NOT_RECOGNISED);
    EXPECT_EQ(load.headerCalls, 0);
}

TEST_F(ImgkitUntrustedInput, DirectoriesAndBadDescriptorsAreFileErrors) {
    WriteBytes(dir / "picture", Written(IMGLOW_SAVE_BMP));
    int directory = open(dir.path().c_str(), O_RDONLY | O_CLOEXEC);
    int writeOnly = open((dir / "picture").c_str(), O_WRONLY | O_CLOEXEC);
    auto header = [](ImageKitHeader*, void*) -> int32_t { return 0; };
    auto row = [](uint8_t*, void*, int32_t) -> int32_t { return 0; };
    for (int fd : {directory, writeOnly, -1, 9999}) {
        EXPECT_EQ(IMGLOW_get_filetype_fd(fd), IMGLOW_ERROR_NOT_RECOGNISED) << fd;
        EXPECT_EQ(IMGLOW_decompress_bitmap(fd, 0, 0, row, nullptr, header), IMGLOW_ERROR_FILE) << fd;
    }
    close(directory);
    close(writeOnly);
}

}  // namespace
}  // namespace imgkit_test
