/*
 * Decodes a file held in memory through GraphicsMagick and hands out its rows. Decode must succeed
 * first: it stores the decoded image, the description and either the channel order or the index
 * table. ReadRow then picks its path by the described depth, converting true-colour rows directly
 * and translating palette rows from file indexes to delivered ones.
 */
#include <cstring>

#include "platform/imgkit/byte_reader.h"
#include "platform/imgkit/gm_codec.h"
#include "platform/imgkit/gm_library.h"
#include "platform/imgkit/indexed_layout.h"
#include "platform/imgkit/photo_cd.h"
#include "platform/imgkit/resolution.h"

namespace platform::imgkit {

namespace {

// Names the GraphicsMagick format for a type. A type without an entry, such as EPS, gives null,
// which ReadWithGraphicsMagick reports as not recognised.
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

int32_t GmPixelsPerInch(double resolution, ResolutionType units) {
    switch (units) {
        case PixelsPerInchResolution:
            return ToPixelsPerInch(resolution, ResolutionUnit::kInch);
        case PixelsPerCentimeterResolution:
            return ToPixelsPerInch(resolution, ResolutionUnit::kCentimetre);
        default:
            return ToPixelsPerInch(resolution, ResolutionUnit::kNone);
    }
}

// GraphicsMagick's Sun raster decoder gives run-length encoded true-colour rasters (type 2, 24 or 32
// bits) with red and blue exchanged; their bytes are in the same blue, green, red order as those of
// a standard raster.
bool SunRasterSwapsRedAndBlue(const std::vector<uint8_t>& file) {
    auto be32 = [&file](size_t at) {
        // Reading past the end gives 0, so a file with a cut header matches neither the depth nor
        // the type test.
        return at + 4 <= file.size() ? uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 |
                                           uint32_t{file[at + 2]} << 8 | file[at + 3]
                                     : 0;
    };
    constexpr size_t kDepthOffset = 12, kTypeOffset = 20;
    constexpr uint32_t kRunLengthType = 2;
    const uint32_t depth = be32(kDepthOffset);
    return (depth == 24 || depth == 32) && be32(kTypeOffset) == kRunLengthType;
}

// GraphicsMagick turns a Photo CD picture upright as it reads it; the caller wants it as stored.
bool TurnBackToStored(ImagePtr& image, int32_t rotation, ExceptionInfo* exception) {
    if (rotation == 0) return true;
    // A turn of 270 is completed to a full circle by 90 more; other non-zero values get -90, which
    // undoes a turn of 90. RotateImage returns a new image, and the old one stays in place if it
    // fails.
    Image* turned = RotateImage(image.get(), rotation == 270 ? 90.0 : -90.0, exception);
    if (turned == nullptr) return false;
    image.reset(turned);
    return true;
}

ImageKitColor ColorOf(const PixelPacket& p) {
    // Scaling to 8 bits keeps this independent of the quantum depth GraphicsMagick was built with.
    return ImageKitColor{ScaleQuantumToChar(p.blue), ScaleQuantumToChar(p.green), ScaleQuantumToChar(p.red),
                         0};
}

bool IsIndexed(const Image* image) {
    // More than 256 colours would not fit the index table, so such an image is delivered as true
    // colour.
    return image->storage_class == PseudoClass && image->colormap != nullptr && image->colors >= 1 &&
           image->colors <= 256;
}

int32_t FailureOf(const ExceptionInfo* exception) {
    return exception->severity == ResourceLimitError ? IMGLOW_ERROR_NO_MEMORY : IMGLOW_ERROR_NOT_RECOGNISED;
}

// Decoders report data they could not read (a file cut short, a broken stream) as a corrupt-image
// warning, on the image or on the read's exception, and make up the pixels that are missing.
bool ReportsDamage(const Image* image, const ExceptionInfo* exception) {
    return image->exception.severity == CorruptImageWarning || exception->severity == CorruptImageWarning;
}

// Reads the first picture into image, upright as the file stores it and in RGB. IMGLOW_OK or the
// failure; damaged tells whether the decoder met damaged data.
int32_t ReadWithGraphicsMagick(const std::vector<uint8_t>& file, int32_t type, int32_t sizeIndex,
                               ImagePtr& image, bool& damaged) {
    const char* decoder = DecoderFor(type);
    if (decoder == nullptr || file.empty()) return IMGLOW_ERROR_NOT_RECOGNISED;
    EnsureGraphicsMagick();
    ImageInfoPtr info = MakeImageInfo(decoder);
    if (!info) return IMGLOW_ERROR_NO_MEMORY;
    // For Photo CD the subimage number selects a resolution; for other types 0 selects the first
    // picture.
    info->subimage = type == IMGLOW_TYPE_PHOTO_CD
                         ? static_cast<unsigned long>(PhotoCdResolutionForSizeIndex(sizeIndex))
                         : 0;
    info->subrange = 1;
    GmException exception;
    image.reset(BlobToImage(info.get(), file.data(), file.size(), exception.get()));
    // An image can come back together with an error, and is then refused. Warnings lie below
    // ErrorException and pass.
    if (!image || exception.get()->severity >= ErrorException) return FailureOf(exception.get());
    // This runs before DescribeTrueColor narrows columns and rows to int32_t.
    if (!IsPictureSizeSane(image->columns, image->rows)) return IMGLOW_ERROR_NO_MEMORY;
    // Must be read before the picture is turned, because turning replaces the image, along with
    // the warning recorded on it, and reuses the exception.
    damaged = ReportsDamage(image.get(), exception.get());
    if (type == IMGLOW_TYPE_PHOTO_CD &&
        !TurnBackToStored(image, PhotoCdRotation(MemoryByteReader(file)), exception.get()))
        return FailureOf(exception.get());
    // The colour map and the channel order used later both take the values as red, green and blue.
    if (image->colorspace != RGBColorspace && !TransformColorspace(image.get(), RGBColorspace))
        return IMGLOW_ERROR_NOT_RECOGNISED;
    return IMGLOW_OK;
}

// The image's size and resolution, as a 24-bit picture.
void DescribeTrueColor(const Image* image, KitPicture& picture) {
    picture.width = static_cast<int32_t>(image->columns);
    picture.height = static_cast<int32_t>(image->rows);
    picture.bitsPerPixel = 24;
    picture.resolutionX = GmPixelsPerInch(image->x_resolution, image->units);
    picture.resolutionY = GmPixelsPerInch(image->y_resolution, image->units);
}

}  // namespace

int32_t GmPicture::Decode(const std::vector<uint8_t>& file, int32_t type, int32_t sizeIndex) {
    int32_t result = ReadWithGraphicsMagick(file, type, sizeIndex, image_, damaged_);
    if (result != IMGLOW_OK) return result;
    KitPicture& picture = description_;
    // Sets 24 bits for each picture first; an indexed one overwrites the depth below.
    DescribeTrueColor(image_.get(), picture);
    // Asking for the opposite order cancels the decoder's exchange, so the row still comes out
    // blue, green, red. Indexed rows do not use channels_.
    if (type == IMGLOW_TYPE_SUN_RASTER && SunRasterSwapsRedAndBlue(file)) channels_ = "RGB";
    if (!IsIndexed(image_.get())) return IMGLOW_OK;
    std::vector<ImageKitColor> colors;
    // Colours are kept in file order, duplicates included, so a pixel's file index is also its
    // place in this list and in kitIndex_.
    for (unsigned long i = 0; i < image_->colors; ++i) colors.push_back(ColorOf(image_->colormap[i]));
    const IndexedLayout layout = ChooseIndexedLayout(colors);
    picture.bitsPerPixel = layout.bits;
    picture.palette = layout.palette;
    kitIndex_ = layout.kitIndex;
    // Bounds the file indexes that ReadIndexedRow may look up in kitIndex_.
    fileColors_ = colors.size();
    return IMGLOW_OK;
}

bool GmPicture::ReadRow(int32_t y, uint8_t* row) {
    if (description_.bitsPerPixel < 24) return ReadIndexedRow(y, row);
    GmException exception;
    // Writes three bytes per pixel, so a width of 5 fills 15 bytes and any row padding keeps its
    // previous content. A zero result means failure.
    return DispatchImage(image_.get(), 0, y, image_->columns, 1, channels_, CharPixel, row,
                         exception.get()) != 0;
}

bool GmPicture::ReadIndexedRow(int32_t y, uint8_t* row) {
    GmException exception;
    // The indexes fetched next belong to the region acquired last, so this call must come first
    // even though its pixel pointer is not used.
    if (AcquireImagePixels(image_.get(), 0, y, image_->columns, 1, exception.get()) == nullptr) return false;
    const IndexPacket* indexes = AccessImmutableIndexes(image_.get());
    if (indexes == nullptr) return false;
    const int bits = description_.bitsPerPixel;
    // DecompressWithGraphicsMagick passes the same buffer for each row; clearing it keeps the
    // previous row out of unused bits and padding.
    std::memset(row, 0, description_.RowBytes());
    // A pixel index at or beyond the file's colour count becomes delivered index 0 instead of
    // being looked up: with 16 colours, index 20 gives 0.
    for (int32_t x = 0; x < description_.width; ++x)
        PutPackedIndex(row, x, bits, indexes[x] < fileColors_ ? kitIndex_[indexes[x]] : 0);
    return true;
}

}  // namespace platform::imgkit
