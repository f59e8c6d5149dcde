#include <array>
#include <vector>

#include "platform/imgkit/encoded_file.h"
#include "platform/imgkit/tiff_codec.h"
#include "platform/imgkit/tiff_file.h"

namespace platform::imgkit {

namespace {

// 8-bit colour-table values widened to libtiff's 16 bits (0..255 to 0..65535).
constexpr uint16_t kColorMapScale = 257;

void SetColorMap(TIFF* tiff, const KitPicture& picture) {
    std::array<uint16_t, 256> red{}, green{}, blue{};
    for (size_t i = 0; i < red.size(); ++i) {
        red[i] = static_cast<uint16_t>(picture.palette[i].red * kColorMapScale);
        green[i] = static_cast<uint16_t>(picture.palette[i].green * kColorMapScale);
        blue[i] = static_cast<uint16_t>(picture.palette[i].blue * kColorMapScale);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

void SetTags(TIFF* tiff, const KitPicture& picture, bool lzw) {
    const bool mapped = picture.bitsPerPixel == 8;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, mapped ? 1 : 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, mapped ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    // Differences of neighbouring samples compress colour pictures better; indexes gain nothing.
    if (lzw && !mapped) TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(picture.resolutionX));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(picture.resolutionY));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (mapped) SetColorMap(tiff, picture);
}

// The caller's blue, green, red pixels in the file's red, green, blue order.
void ToRedGreenBlue(const uint8_t* row, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x, row += 3, out += 3) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
    }
}

int32_t WriteRows(TIFF* tiff, const KitPicture& picture, const SaveRowSource& source) {
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    std::vector<uint8_t> samples(picture.bitsPerPixel == 8 ? 0 : row.size());
    for (int32_t y = 0; y < picture.height; ++y) {
        const int32_t result = source(y, row.data());
        if (result != IMGLOW_OK) return result;
        uint8_t* line = row.data();
        if (!samples.empty()) {
            ToRedGreenBlue(row.data(), picture.width, samples.data());
            line = samples.data();
        }
        if (TIFFWriteScanline(tiff, line, static_cast<uint32_t>(y), 0) < 0) return IMGLOW_ERROR_WRITE;
    }
    return TIFFFlush(tiff) ? IMGLOW_OK : IMGLOW_ERROR_WRITE;
}

int32_t WriteTiff(int fd, const KitPicture& picture, const SaveRowSource& source, bool lzw) {
    TiffStream stream;
    stream.fd = fd;
    TiffPtr tiff = OpenTiff(stream, "wl");
    if (!tiff) return IMGLOW_ERROR_WRITE;
    SetTags(tiff.get(), picture, lzw);
    const int32_t result = WriteRows(tiff.get(), picture, source);
    tiff.reset();
    if (result != IMGLOW_OK) return result;
    return stream.failed ? IMGLOW_ERROR_WRITE : IMGLOW_OK;
}

}  // namespace

int32_t EncodeTiff(const KitPicture& picture, const SaveRowSource& source, bool lzw, int fd) {
    return WriteEncodedFile(fd, [&](int target) { return WriteTiff(target, picture, source, lzw); });
}

}  // namespace platform::imgkit
