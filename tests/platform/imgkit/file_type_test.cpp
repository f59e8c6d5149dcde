// Type detection by content, on signatures built in the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kit_test_support.h"

namespace imgkit_test {
namespace {

using namespace platform;
using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
// Zeros surround the bytes. The size is the larger of total and the end of the bytes, so a
// signature is never cut: four bytes at 522 with total 600 fill 522 to 525 of 600.
Bytes At(size_t offset, const Bytes& bytes, size_t total) {
    Bytes out(std::max(total, offset + bytes.size()), 0);
    std::copy(bytes.begin(), bytes.end(), out.begin() + offset);
    return out;
}

// A big-endian TIFF whose one directory entry is compression (259, SHORT) = value.
Bytes BigEndianTiff(uint8_t compression) {
    // The header points to offset 8, where a count of one entry is followed by the entry itself. A
    // SHORT sits at the left of the four-byte value field, so in big-endian order its low byte is
    // byte 19, where compression goes.
    return {'M', 'M', 0, 42, 0, 0,           0, 8, 0, 1, 0x01, 0x03, 0, 3,
            0,   0,   0, 1,  0, compression, 0, 0, 0, 0, 0,    0,    0, 0};
}

Bytes BmpWithHeaderSize(uint8_t size) {
    // The size of the information header follows the 14-byte file header, low byte first. It alone
    // tells the variants apart: 40 for Windows, 12 for OS/2.
    Bytes file = At(14, {size, 0, 0, 0}, 64);
    file[0] = 'B';
    file[1] = 'M';
    return file;
}

Bytes Form(const std::string& kind) {
    // The kind follows "FORM" and a four-byte length, which is 4 because it counts only the kind.
    // The kind must therefore have four characters.
    Bytes file = At(8, Bytes(kind.begin(), kind.end()), 12);
    const uint8_t head[8] = {'F', 'O', 'R', 'M', 0, 0, 0, 4};
    std::copy(head, head + 8, file.begin());
    return file;
}

Bytes TargaFooterOnly() {
    // The filler is not zero, so that the start does not pass for a Targa header and only the
    // footer can decide.
    Bytes file(64, 0x77);
    std::string footer = "TRUEVISION-XFILE.";
    // The footer text has 17 characters and a closing zero, 18 bytes in all, here bytes 46 to 63.
    std::copy(footer.begin(), footer.end(), file.end() - 18);
    file.back() = 0;
    return file;
}

Bytes OldTargaHeader(uint8_t imageType, uint8_t depth) {
    // Width and height, 4 each, are at bytes 12 and 14 and the depth at byte 16. The resize leaves
    // room for 4 x 4 pixels of three bytes, 66 bytes in all.
    Bytes h = {0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, depth, 0};
    h.resize(18 + 4 * 4 * 3, 0);
    return h;
}

// Near misses stand beside the matches: the same PCX bytes count in a file of 128 bytes but not in
// one of 60, and a FORM counts only with a picture kind.
TEST(ImgkitFileType, SignaturesGiveTheKitsTypeNumbers) {
    struct Case {
        const char* what;
        Bytes file;
        int32_t type;
    } cases[] = {
        {"TIFF big-endian, uncompressed", BigEndianTiff(1), IMGLOW_TYPE_TIFF},
        {"TIFF big-endian, LZW", BigEndianTiff(5), IMGLOW_TYPE_TIFF_LZW},
        {"TIFF with its directory past the end", {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}, IMGLOW_TYPE_TIFF},
        {"BMP, Windows header", BmpWithHeaderSize(40), IMGLOW_TYPE_BMP},
        {"BMP, OS/2 1.x header", BmpWithHeaderSize(12), IMGLOW_TYPE_BMP_OS2},
        {"BMP, header size of no version", BmpWithHeaderSize(99), IMGLOW_ERROR_NOT_RECOGNISED},
        {"GIF87a", At(0, Text("GIF87a"), 32), IMGLOW_TYPE_GIF},
        {"JPEG", At(0, {0xFF, 0xD8, 0xFF, 0xE0}, 32), IMGLOW_TYPE_JPEG},
        {"EPS", Text("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n"), IMGLOW_TYPE_EPS},
        {"EPS with a binary preview", At(0, {0xC5, 0xD0, 0xD3, 0xC6}, 64), IMGLOW_TYPE_EPS},
        {"plain PostScript", Text("%!PS-Adobe-3.0\n%%Pages: 1\n"), IMGLOW_ERROR_NOT_RECOGNISED},
        {"PICT version 2", At(522, {0x00, 0x11, 0x02, 0xFF}, 600), IMGLOW_TYPE_PICT},
        {"PICT version 1", At(522, {0x11, 0x01}, 600), IMGLOW_TYPE_PICT},
        {"PCX", At(0, {0x0A, 5, 1, 8}, 128), IMGLOW_TYPE_PCX},
        {"PCX header too short", At(0, {0x0A, 5, 1, 8}, 60), IMGLOW_ERROR_NOT_RECOGNISED},
        {"IFF ILBM", Form("ILBM"), IMGLOW_TYPE_IFF},
        {"IFF sound", Form("8SVX"), IMGLOW_ERROR_NOT_RECOGNISED},
        {"Sun raster", At(0, {0x59, 0xA6, 0x6A, 0x95}, 32), IMGLOW_TYPE_SUN_RASTER},
        {"Photo CD", At(0x800, Text("PCD_IPI"), 0x1000), IMGLOW_TYPE_PHOTO_CD},
        {"Targa version 2 footer", TargaFooterOnly(), IMGLOW_TYPE_TGA},
        {"Targa true colour header", OldTargaHeader(2, 24), IMGLOW_TYPE_TGA},
        {"Targa header with a bad depth", OldTargaHeader(2, 7), IMGLOW_ERROR_NOT_RECOGNISED},
        {"PNG", At(0, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 64), IMGLOW_ERROR_NOT_RECOGNISED},
        {"text", Text("just some words\n"), IMGLOW_ERROR_NOT_RECOGNISED},
        {"one byte", {0x0A}, IMGLOW_ERROR_NOT_RECOGNISED},
        {"empty", {}, IMGLOW_ERROR_NOT_RECOGNISED},
    };
    TempDirectory dir;
    for (const Case& c : cases) {
        WriteBytes(dir / "file", c.file);
        EXPECT_EQ(FileTypeOf(dir / "file"), c.type) << c.what;
    }
}

// The type is read from the start of the file without moving the caller's file position.
TEST(ImgkitFileType, LeavesTheFilePositionAlone) {
    TempDirectory dir;
    WriteBytes(dir / "file", At(0, Text("GIF89a"), 64));
    int fd = open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC);
    // Position 10 lies beyond the six-byte signature, so detection succeeds only if it reads from
    // the start whatever the position.
    ASSERT_EQ(lseek(fd, 10, SEEK_SET), 10);
    EXPECT_EQ(IMGLOW_get_filetype_fd(fd), IMGLOW_TYPE_GIF);
    // Seeking by zero from the current position reports it without moving it.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 10);
    close(fd);
}

}  // namespace
}  // namespace imgkit_test
