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

// Every format cut short: a clean failure, or (where the decoder keeps what it had) whole rows.
TEST_F(ImgkitUntrustedInput, TruncatedFilesFailCleanly) {
    for (int32_t code :
         {IMGLOW_SAVE_TIFF, IMGLOW_SAVE_TIFF_LZW, IMGLOW_SAVE_BMP, IMGLOW_SAVE_PCX, IMGLOW_SAVE_TGA,
          IMGLOW_SAVE_GIF, IMGLOW_SAVE_SUN_RASTER, IMGLOW_SAVE_JPEG, IMGLOW_SAVE_PICT, IMGLOW_SAVE_IFF}) {
        Bytes whole = Written(code);
        for (size_t keep : {size_t{1}, size_t{20}, whole.size() / 2, whole.size() - 1}) {
            LoadResult load = LoadBytes(Truncated(whole, keep));
            if (load.result == IMGLOW_OK) {
                EXPECT_EQ(load.rows.size(), 30u) << code << " cut to " << keep;
            } else {
                EXPECT_LT(load.result, 0) << code << " cut to " << keep;
                EXPECT_EQ(load.headerCalls, 0) << code << " cut to " << keep;
            }
        }
    }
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
