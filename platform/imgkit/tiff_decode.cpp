/*
 * Turns 8-bit RGB or grey TIFF pictures into rows of 24-bit pixels. The tags decide first whether
 * the layout is taken at all; then the picture is described, the header is shown, and a loop
 * reads, converts and hands on one row at a time. Either callback can stop the work by returning
 * false. The stream and the handle share a failed flag, which is cleared after the header and
 * looked at again once the last row is out.
 */
#include <vector>

#include "platform/imgkit/resolution.h"
#include "platform/imgkit/tiff_codec.h"
#include "platform/imgkit/tiff_file.h"

namespace platform::imgkit {

namespace {

enum class Layout { kOther, kRgb, kGrey };

// libtiff writes the value through an untyped pointer, so T must be the tag's exact type (uint16_t
// for the tags read here). A tag the file leaves out yields the default, such as one bit per
// sample.
template <typename T>
T Defaulted(TIFF* tiff, ttag_t tag) {
    T value{};
    TIFFGetFieldDefaulted(tiff, tag, &value);
    return value;
}

// The layouts read here: 8-bit unsigned samples, interleaved, in strips, of a codec libtiff has;
// RGB with three samples a pixel or grey (black at zero) with one.
Layout LayoutOf(TIFF* tiff) {
    uint16_t photometric = 0;
    // The photometric tag has no default, so a file without it counts as kOther.
    if (TIFFIsTiled(tiff) || !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return Layout::kOther;
    if (Defaulted<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE) != 8 ||
        Defaulted<uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT) != SAMPLEFORMAT_UINT ||
        Defaulted<uint16_t>(tiff, TIFFTAG_PLANARCONFIG) != PLANARCONFIG_CONTIG ||
        !TIFFIsCODECConfigured(Defaulted<uint16_t>(tiff, TIFFTAG_COMPRESSION)))
        return Layout::kOther;
    const auto samples = Defaulted<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL);
    if (photometric == PHOTOMETRIC_RGB && samples == 3) return Layout::kRgb;
    if (photometric == PHOTOMETRIC_MINISBLACK && samples == 1) return Layout::kGrey;
    return Layout::kOther;
}

ResolutionUnit UnitOf(uint16_t unit) {
    switch (unit) {
        case RESUNIT_INCH:
            return ResolutionUnit::kInch;
        case RESUNIT_CENTIMETER:
            return ResolutionUnit::kCentimetre;
        default:
            return ResolutionUnit::kNone;
    }
}

int32_t ResolutionOf(TIFF* tiff, ttag_t tag, ResolutionUnit unit) {
    float resolution = 0;
    if (!TIFFGetField(tiff, tag, &resolution)) resolution = 0;
    return ToPixelsPerInch(resolution, unit);
}

int32_t Describe(TIFF* tiff, KitPicture& picture) {
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
        return IMGLOW_ERROR_NOT_RECOGNISED;
    // Grey files are described as 24 bits too, because their single sample is spread over blue,
    // green and red before a row goes out.
    const int32_t result = DescribePicture(picture, width, height, 24);
    if (result != IMGLOW_OK) return result;
    const ResolutionUnit unit = UnitOf(Defaulted<uint16_t>(tiff, TIFFTAG_RESOLUTIONUNIT));
    picture.resolutionX = ResolutionOf(tiff, TIFFTAG_XRESOLUTION, unit);
    picture.resolutionY = ResolutionOf(tiff, TIFFTAG_YRESOLUTION, unit);
    return IMGLOW_OK;
}

// A row of the file's samples as blue, green, red pixels.
void ToBlueGreenRed(Layout layout, const uint8_t* samples, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x, out += 3) {
        if (layout == Layout::kRgb) {
            out[0] = samples[2];
            out[1] = samples[1];
            out[2] = samples[0];
            samples += 3;
        } else {
            out[0] = out[1] = out[2] = *samples++;
        }
    }
}

int32_t DeliverRows(TIFF* tiff, const TiffStream& stream, Layout layout, const KitPicture& picture,
                    const LoadCallbacks& callbacks) {
    std::vector<uint8_t> samples(static_cast<size_t>(TIFFScanlineSize(tiff)));
    std::vector<uint8_t> row(picture.RowBytes());
    const size_t needed = static_cast<size_t>(picture.width) * (layout == Layout::kRgb ? 3 : 1);
    // TIFFScanlineSize gives 0 when it fails; this check keeps ToBlueGreenRed from reading past
    // the buffer. An RGB row of 100 pixels needs 300 bytes, a grey one 100.
    if (samples.size() < needed) return IMGLOW_ERROR_DAMAGED;
    for (int32_t y = 0; y < picture.height; ++y) {
        if (TIFFReadScanline(tiff, samples.data(), static_cast<uint32_t>(y), 0) < 0)
            return IMGLOW_ERROR_DAMAGED;
        ToBlueGreenRed(layout, samples.data(), picture.width, row.data());
        if (!callbacks.ShowRow(row.data(), y)) return IMGLOW_STOPPED;
    }
    // Catches an error that was recorded although no row's read returned a failure.
    return stream.failed ? IMGLOW_ERROR_DAMAGED : IMGLOW_OK;
}

}  // namespace

int32_t DecodeTiff(int fd, uint64_t size, const LoadCallbacks& callbacks) {
    // Declared before the handle so that it is destroyed after it: closing the handle still goes
    // through the stream.
    TiffStream stream;
    stream.fd = fd;
    stream.size = size;
    TiffPtr tiff = OpenTiff(stream, "r");
    if (!tiff) return IMGLOW_ERROR_NOT_RECOGNISED;
    const Layout layout = LayoutOf(tiff.get());
    if (layout == Layout::kOther) return kLeftToGraphicsMagick;
    KitPicture picture;
    const int32_t described = Describe(tiff.get(), picture);
    if (described != IMGLOW_OK) return described;
    if (!callbacks.ShowHeader(picture)) return IMGLOW_STOPPED;
    stream.failed = false;  // from here on, an error of libtiff's means rows lost
    return DeliverRows(tiff.get(), stream, layout, picture, callbacks);
}

}  // namespace platform::imgkit
