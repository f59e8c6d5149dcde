/*
 * Saves a picture through GraphicsMagick: the format code picks a coder and compression, the
 * caller's rows are copied into an in-memory Image, and that Image is then written to the
 * descriptor. An 8-bit picture keeps its indexes by way of a 256-entry colour map; otherwise rows
 * are blue, green, red bytes. The ImageInfo made at the start carries the coder name and
 * compression through both stages. Writing begins only once each row has been stored, so a source
 * that stops or fails ends the save before any output.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/imgkit/encoded_file.h"
#include "platform/imgkit/gm_codec.h"
#include "platform/imgkit/gm_library.h"

namespace platform::imgkit {

namespace {

struct Encoder {
    const char* magick;
    CompressionType compression;
};

// Pairs a save code with the GraphicsMagick coder name and the compression to ask of it. A code
// without a case, such as IMGLOW_SAVE_JPEG, answers false and leaves encoder as it was.
bool EncoderFor(int32_t formatCode, Encoder& encoder) {
    switch (formatCode) {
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
        case IMGLOW_SAVE_PICT:
            encoder = {"PICT", NoCompression};
            return true;
        default:
            return false;
    }
}

// Takes the bytes in the order the kit's rows hold them and widens each to the library's quantum:
// with 16-bit quanta, 0x80 becomes 0x8080.
PixelPacket PacketOf(uint8_t blue, uint8_t green, uint8_t red) {
    PixelPacket p{};
    p.blue = ScaleCharToQuantum(blue);
    p.green = ScaleCharToQuantum(green);
    p.red = ScaleCharToQuantum(red);
    p.opacity = OpaqueOpacity;
    return p;
}

// Reads 256 palette entries, so the palette must hold that many and the image's colour map must
// already be allocated for them.
void SetColormap(Image* image, const KitPicture& picture) {
    for (size_t i = 0; i < 256; ++i) {
        const ImageKitColor& c = picture.palette[i];
        image->colormap[i] = PacketOf(c.blue, c.green, c.red);
    }
}

// Stores one row of the caller's: blue, green, red bytes, or colour-map indexes for an 8-bit picture.
bool StoreRow(Image* image, int32_t y, const uint8_t* row, bool indexed) {
    PixelPacket* q = SetImagePixels(image, 0, y, image->columns, 1);
    if (q == nullptr) return false;
    if (indexed) {
        // The indexes belong to the region SetImagePixels has just opened, so they can be fetched
        // only after it.
        IndexPacket* indexes = AccessMutableIndexes(image);
        if (indexes == nullptr) return false;
        for (unsigned long x = 0; x < image->columns; ++x) {
            indexes[x] = row[x];
            // The pixel is set along with its index so that the two agree whichever of them a
            // coder reads.
            q[x] = image->colormap[row[x]];
        }
    } else {
        for (unsigned long x = 0; x < image->columns; ++x, row += 3) q[x] = PacketOf(row[0], row[1], row[2]);
    }
    // Commits the opened region to the image; without it the row's changes may be lost.
    return SyncImagePixels(image) != 0;
}

void SetDescription(Image* image, const ImageInfo* info, const KitPicture& picture) {
    std::snprintf(image->magick, sizeof image->magick, "%s", info->magick);  // the encoder to write with
    // Eight bits a sample are asked for even when the library's quanta are wider, as the source
    // has no more.
    image->depth = 8;
    image->matte = 0;
    image->x_resolution = picture.resolutionX;
    image->y_resolution = picture.resolutionY;
    image->units = PixelsPerInchResolution;
    image->compression = info->compression;
}

// The image filled from the caller's rows one at a time, an 8-bit picture through its colour map.
// IMGLOW_OK, IMGLOW_STOPPED or IMGLOW_ERROR_NO_MEMORY.
int32_t BuildImage(const ImageInfo* info, const KitPicture& picture, const SaveRowSource& source,
                   ImagePtr& image) {
    image.reset(AllocateImage(info));
    if (!image) return IMGLOW_ERROR_NO_MEMORY;
    image->columns = static_cast<unsigned long>(picture.width);
    image->rows = static_cast<unsigned long>(picture.height);
    const bool indexed = picture.bitsPerPixel == 8;
    if (indexed) {
        // The colour map must exist before the first row: it gives the image its indexes, and
        // StoreRow looks each pixel up in it.
        if (!AllocateImageColormap(image.get(), 256)) return IMGLOW_ERROR_NO_MEMORY;
        SetColormap(image.get(), picture);
    }
    // Sized for 24-bit rows and shared by both depths: at 100 pixels wide it has 300 bytes, of
    // which an 8-bit row uses the first 100.
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    for (int32_t y = 0; y < picture.height; ++y) {
        const int32_t result = source(y, row.data());
        // The source's own result is passed on, which keeps a stop distinct from a failure.
        if (result != IMGLOW_OK) return result;
        if (!StoreRow(image.get(), y, row.data(), indexed)) return IMGLOW_ERROR_NO_MEMORY;
    }
    SetDescription(image.get(), info, picture);
    return IMGLOW_OK;
}

// GraphicsMagick writes the file through a stream of its own on a copy of the descriptor.
int32_t WriteImageTo(const ImageInfo* info, Image* image, int fd) {
    // The stream gets a duplicate because fclose closes its descriptor; the caller's fd stays
    // open.
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    FILE* stream = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (stream == nullptr) {
        if (copy >= 0) close(copy);
        return IMGLOW_ERROR_WRITE;
    }
    ImageInfoPtr streamInfo(CloneImageInfo(info));
    bool written = streamInfo != nullptr;
    if (written) {
        streamInfo->file = stream;
        // A severity below ErrorException is at most a warning and does not fail the save.
        written = WriteImage(streamInfo.get(), image) != 0 && image->exception.severity < ErrorException;
    }
    // Flushing brings out errors held back by buffering, such as a full disk. The calls stand left
    // of written so that they run even after a failure.
    written = std::fflush(stream) == 0 && std::ferror(stream) == 0 && written;
    written = std::fclose(stream) == 0 && written;
    return written ? IMGLOW_OK : IMGLOW_ERROR_WRITE;
}

}  // namespace

int32_t EncodeWithGraphicsMagick(const KitPicture& picture, const SaveRowSource& source, int32_t formatCode,
                                 int fd) {
    Encoder encoder{};
    // An unsupported code is turned away before the library is initialised or a row is requested.
    if (!EncoderFor(formatCode, encoder)) return IMGLOW_ERROR_INVALID;
    EnsureGraphicsMagick();
    ImageInfoPtr info = MakeImageInfo(encoder.magick);
    if (!info) return IMGLOW_ERROR_NO_MEMORY;
    // BuildImage copies this to the Image, and the ImageInfo cloned for writing carries it too.
    info->compression = encoder.compression;
    ImagePtr image;
    int32_t result = BuildImage(info.get(), picture, source, image);
    if (result != IMGLOW_OK) return result;
    return WriteEncodedFile(fd, [&](int target) { return WriteImageTo(info.get(), image.get(), target); });
}

}  // namespace platform::imgkit
