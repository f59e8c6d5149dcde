/*
 * Writes a picture as a little-endian TIFF, pulling its rows from the source in order from the
 * top. The tags are set first, since libtiff needs them before it accepts pixel data; rows are
 * then converted into a strip buffer, which is written whenever it is full or the picture ends.
 * SetTags and WriteRows both take the strip height from RowsPerStrip, so the tag and the strips
 * written agree. WriteTiff reports success only after the handle is closed and the stream shows no
 * failure.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/imgkit/encoded_file.h"
#include "platform/imgkit/tiff_codec.h"
#include "platform/imgkit/tiff_file.h"

namespace platform::imgkit {

namespace {

// 8-bit colour-table values widened to libtiff's 16 bits (0..255 to 0..65535).
constexpr uint16_t kColorMapScale = 257;

// Needs BITSPERSAMPLE set beforehand, because libtiff takes the number of entries from it (256 for
// 8 bits). It copies the three arrays, so they may be locals.
void SetColorMap(TIFF* tiff, const KitPicture& picture) {
    std::array<uint16_t, 256> red{}, green{}, blue{};
    for (size_t i = 0; i < red.size(); ++i) {
        red[i] = static_cast<uint16_t>(picture.palette[i].red * kColorMapScale);
        green[i] = static_cast<uint16_t>(picture.palette[i].green * kColorMapScale);
        blue[i] = static_cast<uint16_t>(picture.palette[i].blue * kColorMapScale);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

// Strips of about this size: few writes, and a buffer of one strip.
constexpr size_t kStripBytes = size_t{256} << 10;

size_t FileRowBytes(const KitPicture& picture) {
    return static_cast<size_t>(picture.width) * (picture.bitsPerPixel == 8 ? 1 : 3);
}

// The width must be above zero, as the row size is a divisor. For 1000 RGB pixels a row is 3000
// bytes and 262144 / 3000 gives 87 rows, cut to the height if the picture is lower; a row longer
// than kStripBytes gives 0, raised to 1.
uint32_t RowsPerStrip(const KitPicture& picture) {
    const size_t rows = std::max<size_t>(1, kStripBytes / FileRowBytes(picture));
    return static_cast<uint32_t>(std::min<size_t>(rows, static_cast<size_t>(picture.height)));
}

void SetTags(TIFF* tiff, const KitPicture& picture, bool lzw) {
    const bool mapped = picture.bitsPerPixel == 8;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, mapped ? 1 : 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, mapped ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Comes before the predictor, a tag libtiff knows only once the LZW codec is selected.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    // Differences of neighbouring samples compress colour pictures better; indexes gain nothing.
    if (lzw && !mapped) TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, RowsPerStrip(picture));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(picture.resolutionX));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(picture.resolutionY));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (mapped) SetColorMap(tiff, picture);
}

// The caller's row in the file's layout: blue, green, red pixels as red, green, blue; indexes as
// they are.
void ToFileRow(const KitPicture& picture, const uint8_t* row, uint8_t* out) {
    if (picture.bitsPerPixel == 8) {
        std::memcpy(out, row, static_cast<size_t>(picture.width));
        return;
    }
    for (int32_t x = 0; x < picture.width; ++x, row += 3, out += 3) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
    }
}

// The rows gathered a strip at a time; an uncompressed strip goes to the file as it is.
int32_t WriteRows(TIFF* tiff, const KitPicture& picture, const SaveRowSource& source, bool lzw) {
    const size_t rowBytes = FileRowBytes(picture);
    const uint32_t rowsPerStrip = RowsPerStrip(picture);
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    std::vector<uint8_t> strip(rowBytes * rowsPerStrip);
    for (int32_t y = 0; y < picture.height; ++y) {
        const int32_t result = source(y, row.data());
        if (result != IMGLOW_OK) return result;
        const uint32_t inStrip = static_cast<uint32_t>(y) % rowsPerStrip;
        ToFileRow(picture, row.data(), strip.data() + inStrip * rowBytes);
        // Goes on gathering until the strip is full or the last row is in. With 87 rows a strip
        // and a height of 200, strips 0 and 1 are full and strip 2 is written with 26 rows.
        if (inStrip + 1 < rowsPerStrip && y + 1 < picture.height) continue;
        const uint32_t index = static_cast<uint32_t>(y) / rowsPerStrip;
        const auto bytes = static_cast<tmsize_t>((inStrip + 1) * rowBytes);
        const tmsize_t written = lzw ? TIFFWriteEncodedStrip(tiff, index, strip.data(), bytes)
                                     : TIFFWriteRawStrip(tiff, index, strip.data(), bytes);
        if (written < 0) return IMGLOW_ERROR_WRITE;
    }
    return TIFFFlush(tiff) ? IMGLOW_OK : IMGLOW_ERROR_WRITE;
}

int32_t WriteTiff(int fd, const KitPicture& picture, const SaveRowSource& source, bool lzw) {
    TiffStream stream;
    stream.fd = fd;
    TiffPtr tiff = OpenTiff(stream, "wl");
    if (!tiff) return IMGLOW_ERROR_WRITE;
    SetTags(tiff.get(), picture, lzw);
    const int32_t result = WriteRows(tiff.get(), picture, source, lzw);
    // Closing may still write and fail, so it has to happen before stream.failed is read.
    tiff.reset();
    if (result != IMGLOW_OK) return result;
    return stream.failed ? IMGLOW_ERROR_WRITE : IMGLOW_OK;
}

}  // namespace

int32_t EncodeTiff(const KitPicture& picture, const SaveRowSource& source, bool lzw, int fd) {
    return WriteEncodedFile(fd, [&](int target) { return WriteTiff(target, picture, source, lzw); });
}

}  // namespace platform::imgkit
