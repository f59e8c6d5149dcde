// IMGLOW_decompress_bitmap: JPEG and TIFF decoded as they are read, row by row; other formats read
// whole, decoded, then handed to the caller row by row.
#include <new>

#include "platform/imgkit/byte_reader.h"
#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/file_type.h"
#include "platform/imgkit/gm_codec.h"
#include "platform/imgkit/iff_ilbm.h"
#include "platform/imgkit/imgkit.h"
#include "platform/imgkit/jpeg_codec.h"
#include "platform/imgkit/kit_picture.h"
#include "platform/imgkit/row_callbacks.h"
#include "platform/imgkit/tiff_codec.h"

namespace platform::imgkit {

namespace {

// Hands the rows to the caller from the top; rowAt gives row y, or null when it cannot be had.
template <typename RowAt>
int32_t DeliverRows(int32_t height, RowAt rowAt, const LoadCallbacks& callbacks) {
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = rowAt(y);
        if (row == nullptr) return IMGLOW_ERROR_DAMAGED;
        if (!callbacks.ShowRow(row, y)) return IMGLOW_STOPPED;
    }
    return IMGLOW_OK;
}

int32_t DecompressIlbm(std::vector<uint8_t>& file, const LoadCallbacks& callbacks) {
    KitPicture picture;
    const int32_t result = DecodeIlbm(file, picture);
    std::vector<uint8_t>().swap(file);  // the encoded bytes are not needed while the rows go out
    if (result != IMGLOW_OK) return result;
    if (!callbacks.ShowHeader(picture)) return IMGLOW_STOPPED;
    return DeliverRows(
        picture.height, [&picture](int32_t y) { return picture.Row(y); }, callbacks);
}

// The picture is described once decoded; the rows go out one at a time from the decoded image.
// A picture the decoder made up parts of goes out whole, and is then reported damaged.
int32_t DecompressWithGraphicsMagick(std::vector<uint8_t>& file, int32_t type, int32_t sizeIndex,
                                     const LoadCallbacks& callbacks) {
    GmPicture picture;
    const int32_t result = picture.Decode(file, type, sizeIndex);
    std::vector<uint8_t>().swap(file);  // the encoded bytes are not needed while the rows go out
    if (result != IMGLOW_OK) return result;
    const KitPicture& decoded = picture.Description();
    if (!callbacks.ShowHeader(decoded)) return IMGLOW_STOPPED;
    std::vector<uint8_t> row(decoded.RowBytes());
    const int32_t delivered = DeliverRows(
        decoded.height, [&](int32_t y) { return picture.ReadRow(y, row.data()) ? row.data() : nullptr; },
        callbacks);
    return delivered == IMGLOW_OK && picture.Damaged() ? IMGLOW_ERROR_DAMAGED : delivered;
}

// The direct codec of the type, when it has one: kLeftToGraphicsMagick for the others.
int32_t DecodeDirectly(int fd, uint64_t size, int32_t type, const LoadCallbacks& callbacks) {
    switch (type) {
        case IMGLOW_TYPE_JPEG:
            return DecodeJpeg(fd, size, callbacks);
        case IMGLOW_TYPE_TIFF:
        case IMGLOW_TYPE_TIFF_LZW:
            return DecodeTiff(fd, size, callbacks);
        default:
            return kLeftToGraphicsMagick;
    }
}

int32_t Decompress(int fd, int32_t sizeIndex, const LoadCallbacks& callbacks) {
    uint64_t size = 0;
    int32_t result = QueryFileSize(fd, &size);
    if (result != IMGLOW_OK) return result;
    if (!IsOpenForReading(fd)) return IMGLOW_ERROR_FILE;
    const int32_t type = DetectFileType(DescriptorByteReader(fd, size));
    if (type < 0) return type;
    result = DecodeDirectly(fd, size, type, callbacks);
    if (result != kLeftToGraphicsMagick) return result;
    std::vector<uint8_t> file;
    result = ReadWholeFile(fd, file);
    if (result != IMGLOW_OK) return result;
    if (type == IMGLOW_TYPE_IFF) return DecompressIlbm(file, callbacks);
    return DecompressWithGraphicsMagick(file, type, sizeIndex, callbacks);
}

}  // namespace

}  // namespace platform::imgkit

namespace platform {

int32_t IMGLOW_decompress_bitmap(int fd, int32_t /*reserved*/, int32_t sizeIndex, LoadRowCallback rowCallback,
                                 void* userData, ImageHeaderCallback headerCallback) {
    if (rowCallback == nullptr || headerCallback == nullptr) return IMGLOW_ERROR_INVALID;
    try {
        return imgkit::Decompress(fd, sizeIndex,
                                  imgkit::LoadCallbacks(rowCallback, headerCallback, userData));
    } catch (const std::bad_alloc&) {
        return IMGLOW_ERROR_NO_MEMORY;
    }
}

}  // namespace platform
