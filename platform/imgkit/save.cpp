// IMGLOW_save_bitmap: rows asked for from the top; JPEG and TIFF encode each row as it comes, the
// other formats gather them into a picture that is then encoded.
#include <fcntl.h>

#include <cstring>
#include <new>

#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/gm_codec.h"
#include "platform/imgkit/iff_ilbm.h"
#include "platform/imgkit/imgkit.h"
#include "platform/imgkit/jpeg_codec.h"
#include "platform/imgkit/jpeg_quality.h"
#include "platform/imgkit/kit_picture.h"
#include "platform/imgkit/tiff_codec.h"

namespace platform::imgkit {

namespace {

constexpr int32_t kDefaultResolution = 72;

// Checked before Save runs, so its default case sees only listed codes that have no case of their
// own there, such as BMP or GIF.
bool IsSaveCode(int32_t code) {
    switch (code) {
        case IMGLOW_SAVE_TIFF:
        case IMGLOW_SAVE_BMP:
        case IMGLOW_SAVE_PCX:
        case IMGLOW_SAVE_TGA:
        case IMGLOW_SAVE_GIF:
        case IMGLOW_SAVE_SUN_RASTER:
        case IMGLOW_SAVE_TIFF_LZW:
        case IMGLOW_SAVE_JPEG:
        case IMGLOW_SAVE_PICT:
        case IMGLOW_SAVE_IFF:
            return true;
        default:
            return false;
    }
}

bool IsWritable(int fd) {
    int flags = fcntl(fd, F_GETFL);
    // A negative result means that fd is not an open descriptor. The access mode is a field of
    // several bits, so it is masked out and compared as a whole; write-only and read-write both
    // pass.
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// headerSize must match exactly because DescribeSave uses it to find the colour table behind the
// header.
bool IsHeaderUsable(const ImageKitHeader* header) {
    return header != nullptr && header->headerSize == sizeof(ImageKitHeader) &&
           (header->bitsPerPixel == 24 || header->bitsPerPixel == 8) &&
           IsPictureSizeSane(header->width, header->height);
}

int32_t ResolutionOr72(int32_t resolution) {
    return resolution > 0 ? resolution : kDefaultResolution;
}

// For an 8-bit picture the caller's header must be followed directly in memory by 256 colours,
// whatever colorsUsed says.
int32_t DescribeSave(const ImageKitHeader* header, KitPicture& picture) {
    // Comes before the copy below because it gives the palette the 256 entries that the copy
    // fills.
    int32_t result = DescribePicture(picture, header->width, header->height, header->bitsPerPixel);
    if (result != IMGLOW_OK) return result;
    if (picture.bitsPerPixel == 8)
        std::memcpy(picture.palette.data(), reinterpret_cast<const uint8_t*>(header) + header->headerSize,
                    256 * sizeof(ImageKitColor));
    picture.resolutionX = ResolutionOr72(header->resolutionX);
    picture.resolutionY = ResolutionOr72(header->resolutionY);
    return IMGLOW_OK;
}

// The ILBM encoder takes the picture whole: every row is gathered first.
int32_t SaveIlbm(KitPicture& picture, const SaveRowSource& source, int fd) {
    picture.pixels.resize(picture.RowBytes() * static_cast<size_t>(picture.height));
    // Rows are fetched into this wider buffer, not straight into the picture, because the source
    // clears and may fill 3 bytes a pixel.
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    for (int32_t y = 0; y < picture.height; ++y) {
        const int32_t result = source(y, row.data());
        if (result != IMGLOW_OK) return result;
        // Keeps only the bytes the depth needs: for an 8-bit picture 100 pixels wide, the first
        // 100 of the 300 in the buffer.
        std::memcpy(picture.Row(y), row.data(), picture.RowBytes());
    }
    std::vector<uint8_t> file;
    const int32_t result = EncodeIlbm(picture, file);
    return result == IMGLOW_OK ? WriteWholeFile(fd, file) : result;
}

int32_t Save(int fd, const ImageKitHeader* header, int32_t formatCode, SaveRowCallback rowCallback,
             void* userData) {
    KitPicture picture;
    const int32_t result = DescribeSave(header, picture);
    if (result != IMGLOW_OK) return result;
    // Rows are asked for into a buffer of 3 bytes a pixel whatever the depth, so a caller that fills
    // too much stays inside it; what it leaves unfilled is zero.
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    // Captures by reference, so it may be called only while Save is running; picture, rowBytes and
    // the callback's arguments all live in this frame.
    const SaveRowSource source = [&](int32_t y, uint8_t* row) {
        std::memset(row, 0, rowBytes);
        // Any non-zero answer from the caller ends the save, and the encoders pass IMGLOW_STOPPED
        // back as their own result.
        return rowCallback(userData, row, y) != 0 ? IMGLOW_STOPPED : IMGLOW_OK;
    };
    switch (formatCode) {
        case IMGLOW_SAVE_IFF:
            return SaveIlbm(picture, source, fd);
        case IMGLOW_SAVE_JPEG:
            // The quality is read once as the encoding starts, so a change made during a save
            // applies to the next one.
            return EncodeJpeg(picture, source, CurrentJpegQuality(), fd);
        case IMGLOW_SAVE_TIFF:
        case IMGLOW_SAVE_TIFF_LZW:
            return EncodeTiff(picture, source, formatCode == IMGLOW_SAVE_TIFF_LZW, fd);
        default:
            return EncodeWithGraphicsMagick(picture, source, formatCode, fd);
    }
}

}  // namespace

}  // namespace platform::imgkit

namespace platform {

int32_t IMGLOW_save_bitmap(int fd, const ImageKitHeader* header, int32_t formatCode,
                           SaveRowCallback rowCallback, void* userData) {
    // The arguments are checked before anything is asked of fd, so a bad header or format code
    // gives IMGLOW_ERROR_INVALID even when fd is not writable either.
    if (rowCallback == nullptr || !imgkit::IsHeaderUsable(header) || !imgkit::IsSaveCode(formatCode))
        return IMGLOW_ERROR_INVALID;
    if (!imgkit::IsWritable(fd)) return IMGLOW_ERROR_WRITE;
    // The row buffers and pictures below are vectors that throw when memory runs out; the
    // exception is turned into a result code here so that it does not reach the caller.
    try {
        return imgkit::Save(fd, header, formatCode, rowCallback, userData);
    } catch (const std::bad_alloc&) {
        return IMGLOW_ERROR_NO_MEMORY;
    }
}

}  // namespace platform
