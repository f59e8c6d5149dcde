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

// Hands the rows to the caller from the top; rowAt gives row y, or null when it cannot be had.
template <typename RowAt>
int32_t DeliverRows(int32_t height, RowAt rowAt, LoadRowCallback rowCallback, void* userData) {
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = rowAt(y);
        if (row == nullptr) return IMGLOW_ERROR_NOT_RECOGNISED;
        if (rowCallback(row, userData, y) != 0) return IMGLOW_STOPPED;
    }
    return IMGLOW_OK;
}

int32_t DecompressIlbm(std::vector<uint8_t>& file, LoadRowCallback rowCallback, void* userData,
                       ImageHeaderCallback headerCallback) {
    KitPicture picture;
    const int32_t result = DecodeIlbm(file, picture);
    std::vector<uint8_t>().swap(file);  // the encoded bytes are not needed while the rows go out
    if (result != IMGLOW_OK) return result;
    if (!ShowHeader(picture, userData, headerCallback)) return IMGLOW_STOPPED;
    return DeliverRows(
        picture.height, [&picture](int32_t y) { return picture.Row(y); }, rowCallback, userData);
}

// The header of a true-colour picture goes out before its pixels are decoded, so a caller that
// wants only the header (and stops there) does not wait for the decoding; other pictures are
// described once decoded. The rows go out one at a time from the decoded image.
int32_t DecompressWithGraphicsMagick(std::vector<uint8_t>& file, int32_t type, int32_t sizeIndex,
                                     LoadRowCallback rowCallback, void* userData,
                                     ImageHeaderCallback headerCallback) {
    KitPicture described;
    const bool headerShown = DescribeTrueColorPicture(file, type, described);
    if (headerShown && !ShowHeader(described, userData, headerCallback)) return IMGLOW_STOPPED;
    GmPicture picture;
    const int32_t result = picture.Decode(file, type, sizeIndex, headerShown);
    std::vector<uint8_t>().swap(file);  // the encoded bytes are not needed while the rows go out
    if (result != IMGLOW_OK) return result;
    const KitPicture& decoded = picture.Description();
    if (headerShown && (decoded.width != described.width || decoded.height != described.height))
        return IMGLOW_ERROR_NOT_RECOGNISED;
    if (!headerShown && !ShowHeader(decoded, userData, headerCallback)) return IMGLOW_STOPPED;
    std::vector<uint8_t> row(decoded.RowBytes());
    return DeliverRows(
        decoded.height, [&](int32_t y) { return picture.ReadRow(y, row.data()) ? row.data() : nullptr; },
        rowCallback, userData);
}

int32_t Decompress(int fd, int32_t sizeIndex, LoadRowCallback rowCallback, void* userData,
                   ImageHeaderCallback headerCallback) {
    std::vector<uint8_t> file;
    const int32_t result = ReadWholeFile(fd, file);
    if (result != IMGLOW_OK) return result;
    const int32_t type = DetectFileType(MemoryByteReader(file));
    if (type < 0) return type;
    if (type == IMGLOW_TYPE_IFF) return DecompressIlbm(file, rowCallback, userData, headerCallback);
    return DecompressWithGraphicsMagick(file, type, sizeIndex, rowCallback, userData, headerCallback);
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
