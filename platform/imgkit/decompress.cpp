// IMGLOW_decompress_bitmap: the file read whole, decoded, then handed to the caller row by row.
#include <cstring>
#include <new>

#include "platform/imgkit/byte_reader.h"
#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/file_type.h"
#include "platform/imgkit/gm_codec.h"
#include "platform/imgkit/iff_ilbm.h"
#include "platform/imgkit/imgkit.h"
#include "platform/imgkit/kit_picture.h"

namespace platform::imgkit {

namespace {

// The header with its colour table, in a buffer of the largest size.
void FillHeader(const KitPicture& picture, uint8_t* buffer) {
    std::memset(buffer, 0, kImageKitHeaderBufferBytes);
    ImageKitHeader header{};
    header.headerSize = sizeof(ImageKitHeader);
    header.width = picture.width;
    header.height = picture.height;
    header.planes = 1;
    header.bitsPerPixel = static_cast<uint16_t>(picture.bitsPerPixel);
    header.resolutionX = picture.resolutionX;
    header.resolutionY = picture.resolutionY;
    header.colorsUsed = header.colorsImportant = static_cast<uint32_t>(picture.palette.size());
    std::memcpy(buffer, &header, sizeof header);
    if (!picture.palette.empty())
        std::memcpy(buffer + sizeof header, picture.palette.data(),
                    picture.palette.size() * sizeof(ImageKitColor));
}

// Hands the header (with its colour table) to the caller; false when the caller stops.
bool ShowHeader(const KitPicture& picture, void* userData, ImageHeaderCallback headerCallback) {
    alignas(ImageKitHeader) uint8_t buffer[kImageKitHeaderBufferBytes];
    FillHeader(picture, buffer);
    return headerCallback(reinterpret_cast<ImageKitHeader*>(buffer), userData) == 0;
}

int32_t DeliverRows(KitPicture& picture, LoadRowCallback rowCallback, void* userData) {
    for (int32_t y = 0; y < picture.height; ++y)
        if (rowCallback(picture.Row(y), userData, y) != 0) return IMGLOW_STOPPED;
    return IMGLOW_OK;
}

// The header of a true-colour picture goes out before its pixels are decoded, so a caller that
// wants only the header (and stops there) does not wait for the decoding; other pictures are
// described once decoded.
int32_t Decompress(int fd, int32_t sizeIndex, LoadRowCallback rowCallback, void* userData,
                   ImageHeaderCallback headerCallback) {
    KitPicture picture;
    bool headerShown = false;
    {
        std::vector<uint8_t> file;
        int32_t result = ReadWholeFile(fd, file);
        if (result != IMGLOW_OK) return result;
        const int32_t type = DetectFileType(MemoryByteReader(file));
        if (type < 0) return type;
        KitPicture described;
        headerShown = type != IMGLOW_TYPE_IFF && DescribeTrueColorPicture(file, type, described);
        if (headerShown && !ShowHeader(described, userData, headerCallback)) return IMGLOW_STOPPED;
        result = type == IMGLOW_TYPE_IFF
                     ? DecodeIlbm(file, picture)
                     : DecodeWithGraphicsMagick(file, type, sizeIndex, headerShown, picture);
        if (result != IMGLOW_OK) return result;
        if (headerShown && (picture.width != described.width || picture.height != described.height))
            return IMGLOW_ERROR_NOT_RECOGNISED;
    }
    if (!headerShown && !ShowHeader(picture, userData, headerCallback)) return IMGLOW_STOPPED;
    return DeliverRows(picture, rowCallback, userData);
}

}  // namespace

}  // namespace platform::imgkit

namespace platform {

int32_t IMGLOW_decompress_bitmap(int fd, int32_t /*reserved*/, int32_t sizeIndex, LoadRowCallback rowCallback,
                                 void* userData, ImageHeaderCallback headerCallback) {
    if (rowCallback == nullptr || headerCallback == nullptr) return IMGLOW_ERROR_INVALID;
    try {
        return imgkit::Decompress(fd, sizeIndex, rowCallback, userData, headerCallback);
    } catch (const std::bad_alloc&) {
        return IMGLOW_ERROR_NO_MEMORY;
    }
}

}  // namespace platform
