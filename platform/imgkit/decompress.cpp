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

int32_t DecodePicture(const std::vector<uint8_t>& file, int32_t sizeIndex, KitPicture& picture) {
    int32_t type = DetectFileType(MemoryByteReader(file));
    if (type < 0) return type;
    if (type == IMGLOW_TYPE_IFF) return DecodeIlbm(file, picture);
    return DecodeWithGraphicsMagick(file, type, sizeIndex, picture);
}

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

int32_t DeliverPicture(KitPicture& picture, LoadRowCallback rowCallback, void* userData,
                       ImageHeaderCallback headerCallback) {
    alignas(ImageKitHeader) uint8_t buffer[kImageKitHeaderBufferBytes];
    FillHeader(picture, buffer);
    if (headerCallback(reinterpret_cast<ImageKitHeader*>(buffer), userData) != 0) return IMGLOW_STOPPED;
    for (int32_t y = 0; y < picture.height; ++y)
        if (rowCallback(picture.Row(y), userData, y) != 0) return IMGLOW_STOPPED;
    return IMGLOW_OK;
}

int32_t Decompress(int fd, int32_t sizeIndex, LoadRowCallback rowCallback, void* userData,
                   ImageHeaderCallback headerCallback) {
    KitPicture picture;
    {
        std::vector<uint8_t> file;
        int32_t result = ReadWholeFile(fd, file);
        if (result == IMGLOW_OK) result = DecodePicture(file, sizeIndex, picture);
        if (result != IMGLOW_OK) return result;
    }
    return DeliverPicture(picture, rowCallback, userData, headerCallback);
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
