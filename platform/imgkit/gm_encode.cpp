#include <cstring>
#include <new>

#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/gm_codec.h"
#include "platform/imgkit/gm_library.h"

namespace platform::imgkit {

namespace {

struct Encoder {
    const char* magick;
    CompressionType compression;
};

bool EncoderFor(int32_t formatCode, Encoder& encoder) {
    switch (formatCode) {
        case IMGLOW_SAVE_TIFF:
            encoder = {"TIFF", NoCompression};
            return true;
        case IMGLOW_SAVE_TIFF_LZW:
            encoder = {"TIFF", LZWCompression};
            return true;
        case IMGLOW_SAVE_BMP:
            encoder = {"BMP3", NoCompression};
            return true;
        case IMGLOW_SAVE_PCX:
            encoder = {"PCX", RLECompression};
            return true;
        case IMGLOW_SAVE_TGA:
            encoder = {"TGA", NoCompression};
            return true;
        case IMGLOW_SAVE_GIF:
            encoder = {"GIF", LZWCompression};
            return true;
        case IMGLOW_SAVE_SUN_RASTER:
            encoder = {"SUN", NoCompression};
            return true;
        case IMGLOW_SAVE_JPEG:
            encoder = {"JPEG", JPEGCompression};
            return true;
        case IMGLOW_SAVE_PICT:
            encoder = {"PICT", NoCompression};
            return true;
        default:
            return false;
    }
}

PixelPacket PacketOf(uint8_t blue, uint8_t green, uint8_t red) {
    PixelPacket p{};
    p.blue = ScaleCharToQuantum(blue);
    p.green = ScaleCharToQuantum(green);
    p.red = ScaleCharToQuantum(red);
    p.opacity = OpaqueOpacity;
    return p;
}

bool FillIndexed(Image* image, const KitPicture& picture) {
    if (!AllocateImageColormap(image, 256)) return false;
    for (size_t i = 0; i < 256; ++i) {
        const ImageKitColor& c = picture.palette[i];
        image->colormap[i] = PacketOf(c.blue, c.green, c.red);
    }
    for (int32_t y = 0; y < picture.height; ++y) {
        PixelPacket* q = SetImagePixels(image, 0, y, image->columns, 1);
        IndexPacket* indexes = AccessMutableIndexes(image);
        if (q == nullptr || indexes == nullptr) return false;
        const uint8_t* row = picture.Row(y);
        for (int32_t x = 0; x < picture.width; ++x) {
            indexes[x] = row[x];
            q[x] = image->colormap[row[x]];
        }
        if (!SyncImagePixels(image)) return false;
    }
    return true;
}

void SetDescription(Image* image, const ImageInfo* info, const KitPicture& picture) {
    std::strncpy(image->magick, info->magick, MaxTextExtent - 1);  // the encoder to write with
    image->depth = 8;
    image->matte = 0;
    image->x_resolution = picture.resolutionX;
    image->y_resolution = picture.resolutionY;
    image->units = PixelsPerInchResolution;
    image->compression = info->compression;
}

// A 24-bit picture is taken over in one conversion of its blue, green, red rows; an 8-bit one
// through its colour map.
ImagePtr BuildImage(const ImageInfo* info, const KitPicture& picture) {
    ImagePtr image;
    if (picture.bitsPerPixel == 8) {
        image.reset(AllocateImage(info));
        if (!image) return image;
        image->columns = static_cast<unsigned long>(picture.width);
        image->rows = static_cast<unsigned long>(picture.height);
        if (!FillIndexed(image.get(), picture)) image.reset();
    } else {
        GmException exception;
        image.reset(ConstituteImage(static_cast<unsigned long>(picture.width),
                                    static_cast<unsigned long>(picture.height), "BGR", CharPixel,
                                    picture.pixels.data(), exception.get()));
    }
    if (image) SetDescription(image.get(), info, picture);
    return image;
}

}  // namespace

int32_t EncodeWithGraphicsMagick(const KitPicture& picture, int32_t formatCode, int32_t jpegQuality, int fd) {
    Encoder encoder{};
    if (!EncoderFor(formatCode, encoder)) return IMGLOW_ERROR_INVALID;
    EnsureGraphicsMagick();
    ImageInfoPtr info = MakeImageInfo(encoder.magick);
    if (!info) return IMGLOW_ERROR_NO_MEMORY;
    info->compression = encoder.compression;
    info->quality = static_cast<unsigned long>(jpegQuality);
    ImagePtr image = BuildImage(info.get(), picture);
    if (!image) return IMGLOW_ERROR_NO_MEMORY;
    GmException exception;
    size_t length = 0;
    void* blob = ImageToBlob(info.get(), image.get(), &length, exception.get());
    image.reset();
    int32_t result = IMGLOW_ERROR_WRITE;
    if (blob != nullptr && length != 0 && exception.get()->severity < ErrorException)
        result = WriteWholeFile(fd, static_cast<const uint8_t*>(blob), length);
    MagickFree(blob);
    return result;
}

}  // namespace platform::imgkit
