#include <cmath>
#include <cstring>
#include <limits>

#include "platform/imgkit/byte_reader.h"
#include "platform/imgkit/gm_codec.h"
#include "platform/imgkit/gm_library.h"
#include "platform/imgkit/indexed_layout.h"
#include "platform/imgkit/photo_cd.h"

namespace platform::imgkit {

namespace {

constexpr int32_t kMostResolution = std::numeric_limits<int32_t>::max();

const char* DecoderFor(int32_t type) {
    switch (type) {
        case IMGLOW_TYPE_TIFF:
        case IMGLOW_TYPE_TIFF_LZW:
            return "TIFF";
        case IMGLOW_TYPE_BMP:
        case IMGLOW_TYPE_BMP_OS2:
            return "BMP";
        case IMGLOW_TYPE_PCX:
            return "PCX";
        case IMGLOW_TYPE_TGA:
            return "TGA";
        case IMGLOW_TYPE_GIF:
            return "GIF";
        case IMGLOW_TYPE_SUN_RASTER:
            return "SUN";
        case IMGLOW_TYPE_JPEG:
            return "JPEG";
        case IMGLOW_TYPE_PICT:
            return "PICT";
        case IMGLOW_TYPE_PHOTO_CD:
            return "PCD";
        default:
            return nullptr;
    }
}

// Pixels per inch; 0 when the file gives no resolution (none at all, 0, or a value without a
// unit, which is only an aspect ratio), so that the caller can choose its own.
int32_t ToPixelsPerInch(double resolution, ResolutionType units) {
    if (units == UndefinedResolution) return 0;
    if (units == PixelsPerCentimeterResolution) resolution *= 2.54;
    if (!(resolution >= 0.5)) return 0;
    if (resolution >= kMostResolution) return kMostResolution;
    return static_cast<int32_t>(std::lround(resolution));
}

// GraphicsMagick turns a Photo CD picture upright as it reads it; the caller wants it as stored.
bool TurnBackToStored(ImagePtr& image, int32_t rotation, ExceptionInfo* exception) {
    if (rotation == 0) return true;
    Image* turned = RotateImage(image.get(), rotation == 270 ? 90.0 : -90.0, exception);
    if (turned == nullptr) return false;
    image.reset(turned);
    return true;
}

ImageKitColor ColorOf(const PixelPacket& p) {
    return ImageKitColor{ScaleQuantumToChar(p.blue), ScaleQuantumToChar(p.green), ScaleQuantumToChar(p.red),
                         0};
}

bool IsIndexed(const Image* image) {
    return image->storage_class == PseudoClass && image->colormap != nullptr && image->colors >= 1 &&
           image->colors <= 256;
}

int32_t FailureOf(const ExceptionInfo* exception) {
    return exception->severity == ResourceLimitError ? IMGLOW_ERROR_NO_MEMORY : IMGLOW_ERROR_NOT_RECOGNISED;
}

// Reads the first picture (or, when pinging, only its description) into image, upright as the
// file stores it and in RGB. IMGLOW_OK or the failure.
int32_t ReadWithGraphicsMagick(const std::vector<uint8_t>& file, int32_t type, int32_t sizeIndex, bool ping,
                               ImagePtr& image) {
    const char* decoder = DecoderFor(type);
    if (decoder == nullptr || file.empty()) return IMGLOW_ERROR_NOT_RECOGNISED;
    EnsureGraphicsMagick();
    ImageInfoPtr info = MakeImageInfo(decoder);
    if (!info) return IMGLOW_ERROR_NO_MEMORY;
    info->subimage = type == IMGLOW_TYPE_PHOTO_CD
                         ? static_cast<unsigned long>(PhotoCdResolutionForSizeIndex(sizeIndex))
                         : 0;
    info->subrange = 1;
    GmException exception;
    image.reset(ping ? PingBlob(info.get(), file.data(), file.size(), exception.get())
                     : BlobToImage(info.get(), file.data(), file.size(), exception.get()));
    if (!image || exception.get()->severity >= ErrorException) return FailureOf(exception.get());
    if (!IsPictureSizeSane(image->columns, image->rows)) return IMGLOW_ERROR_NO_MEMORY;
    if (ping) return IMGLOW_OK;
    if (type == IMGLOW_TYPE_PHOTO_CD &&
        !TurnBackToStored(image, PhotoCdRotation(MemoryByteReader(file)), exception.get()))
        return FailureOf(exception.get());
    if (image->colorspace != RGBColorspace && !TransformColorspace(image.get(), RGBColorspace))
        return IMGLOW_ERROR_NOT_RECOGNISED;
    return IMGLOW_OK;
}

// The image's size and resolution, as a 24-bit picture.
void DescribeTrueColor(const Image* image, KitPicture& picture) {
    picture.width = static_cast<int32_t>(image->columns);
    picture.height = static_cast<int32_t>(image->rows);
    picture.bitsPerPixel = 24;
    picture.resolutionX = ToPixelsPerInch(image->x_resolution, image->units);
    picture.resolutionY = ToPixelsPerInch(image->y_resolution, image->units);
}

}  // namespace

int32_t GmPicture::Decode(const std::vector<uint8_t>& file, int32_t type, int32_t sizeIndex, bool trueColor) {
    int32_t result = ReadWithGraphicsMagick(file, type, sizeIndex, false, image_);
    if (result != IMGLOW_OK) return result;
    KitPicture& picture = description_;
    DescribeTrueColor(image_.get(), picture);
    if (trueColor || !IsIndexed(image_.get())) return IMGLOW_OK;
    std::vector<ImageKitColor> colors;
    for (unsigned long i = 0; i < image_->colors; ++i) colors.push_back(ColorOf(image_->colormap[i]));
    const IndexedLayout layout = ChooseIndexedLayout(colors);
    picture.bitsPerPixel = layout.bits;
    picture.palette = layout.palette;
    kitIndex_ = layout.kitIndex;
    fileColors_ = colors.size();
    return IMGLOW_OK;
}

bool GmPicture::ReadRow(int32_t y, uint8_t* row) {
    if (description_.bitsPerPixel < 24) return ReadIndexedRow(y, row);
    GmException exception;
    return DispatchImage(image_.get(), 0, y, image_->columns, 1, "BGR", CharPixel, row, exception.get()) != 0;
}

bool GmPicture::ReadIndexedRow(int32_t y, uint8_t* row) {
    GmException exception;
    if (AcquireImagePixels(image_.get(), 0, y, image_->columns, 1, exception.get()) == nullptr) return false;
    const IndexPacket* indexes = AccessImmutableIndexes(image_.get());
    if (indexes == nullptr) return false;
    const int bits = description_.bitsPerPixel;
    std::memset(row, 0, description_.RowBytes());
    for (int32_t x = 0; x < description_.width; ++x)
        PutPackedIndex(row, x, bits, indexes[x] < fileColors_ ? kitIndex_[indexes[x]] : 0);
    return true;
}

bool DescribeTrueColorPicture(const std::vector<uint8_t>& file, int32_t type, KitPicture& picture) {
    // JPEG headers say all the decoder will (size, resolution, colour model); other formats' readers
    // leave parts of the description to the decoding.
    if (type != IMGLOW_TYPE_JPEG) return false;
    ImagePtr image;
    if (ReadWithGraphicsMagick(file, type, 0, true, image) != IMGLOW_OK) return false;
    if (image->storage_class != DirectClass || image->columns == 0 || image->rows == 0) return false;
    DescribeTrueColor(image.get(), picture);
    return true;
}

}  // namespace platform::imgkit
